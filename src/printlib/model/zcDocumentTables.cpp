/*
 * Builds table columns and fills rows. CreateColumns splits the printable width by ratio into one
 * block per column, stored under the key prefix plus a 1-based number, either as templates or
 * directly in the flow. InsertRow rebuilds those same keys to find the templates, so columns must
 * first be created as templates under the prefix it is given. Each cell becomes a text block in
 * the flow that refers to its template by key.
 */
#include "model/zcDocument.h"

#include "PagolyError.h"
#include "model/modDeclare.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"

#include <vector>

QVariant zcDocument::CreateColumns(qint16 Columns, const QString& Key, bool CreateTemplates, const QString& FontName,
                                   float FontSize, zePrinterAlign Alignment, float IndentLeft, float IndentRight,
                                   zeCreateColumnRowType AutoStyleRowType, float GapBetweenColumns,
                                   const QVariantList& WidthRatios)
{
    if (Columns < 1)
        throw PagolyError::DivisionByZero(QStringLiteral("Pagoly"));
    std::vector<qint32> ratios(static_cast<size_t>(Columns), 1);
    // Columns without a numeric ratio keep weight 1, and ratios past the last column are ignored.
    for (int k = 0; k < WidthRatios.size() && k < Columns; ++k) {
        const QVariant& v = WidthRatios[k];
        if (!modDeclare::IsNumeric(v))
            continue;
        const qint32 r = modDeclare::RoundToLong(modDeclare::ToNumber(v));
        ratios[static_cast<size_t>(k)] = r < 1 ? 1 : r;
    }
    qint64 sum = 0;
    for (qint32 r : ratios)
        sum += r;
    // The gaps lie between columns, so there is one fewer than there are columns.
    const float span = modDeclare::FromTwips(modDeclare::Layout().PrintableWidth) - IndentLeft - IndentRight -
                       static_cast<float>(Columns - 1) * GapBetweenColumns;
    // With span 4000, gap 100, no left indent and ratios 1, 2, 1, the unit is 1000: widths are
    // 1000, 2000, 1000 and left edges 0, 1100, 3200.
    const float unit = span / static_cast<float>(sum);

    float x = IndentLeft;
    for (int j = 1; j <= Columns; ++j) {
        const float ratio = static_cast<float>(ratios[static_cast<size_t>(j - 1)]);
        auto block = std::make_shared<zcFormatBlock>();
        block->SetFontName(FontName);
        block->SetFontSize(FontSize);
        block->SetAlignment(Alignment);
        block->SetIndentLeft(x);
        block->SetWidth(ratio * unit);
        x = x + unit * ratio + GapBetweenColumns;
        if (AutoStyleRowType != ccrNone) {
            block->SetBorderLine(1);
            block->SetBorderColor(0);
            if (AutoStyleRowType == ccrFirstRow)
                block->SetFontBold(true);
            block->SetShowBorder(true);
        }
        // Only the last column carries the keep flag and clears the align flag; the columns before
        // it set the align flag.
        if (j == Columns) {
            if (AutoStyleRowType == ccrFirstRow || AutoStyleRowType == ccrMiddleRow)
                block->SetKeepWithNext(true);
            block->SetVAlignNextItem(false);
        } else {
            block->SetVAlignNextItem(true);
        }
        const QString key = Key + QString::number(j);
        block->SetKey(key);
        if (CreateTemplates) {
            block->SetIsTemplateCopy(true);
            block->SetItemType(TemplateBlock_dot);
            m_templates.Add(block, key);
        } else {
            block->SetItemType(FormatBlock_dot);
            m_items.Add(block, key);
        }
    }
    modDeclare::SetRepaginate();
    return QVariant();
}

void zcDocument::InsertRow(const QString& Template, const QString& AppendKey, bool LastRow,
                           const QVariantList& CellText)
{
    zcTextBlock* lastAdded = nullptr;
    for (int j = 1; j <= CellText.size(); ++j) {
        const QString columnKey = Template + QString::number(j);
        const qint32 position = m_templates.FindKey(columnKey);
        // A row with more cells than template columns ends here with an error; cells already added
        // stay in the flow.
        if (position < 1)
            throw PagolyErrors::NoTemplate(columnKey);
        auto* tpl = dynamic_cast<zcFormatBlock*>(m_templates.At(position));
        if (!tpl)
            continue;
        auto tb = std::make_shared<zcTextBlock>();
        tb->SetTemplate(columnKey);
        const QString key = AppendKey.isEmpty() ? QString() : columnKey + AppendKey;
        tb->SetKey(key);
        tb->SetText(CellText[j - 1].toString());
        tb->SetUseTemplateKeepNext(true);
        tb->SetVAlignNextItem(tpl->VAlignNextItem());
        tb->SetBorderStyle(fbsUseTemplate);
        m_items.Add(tb, key);
        lastAdded = tb.get();
    }
    // Both flags are cleared because the cell could otherwise still take the keep setting from its
    // template.
    if (LastRow && lastAdded) {
        lastAdded->SetKeepWithNext(false);
        lastAdded->SetUseTemplateKeepNext(false);
    }
}
