/*
 * Sets up pages, registers block templates and writes text on them for the printed sales
 * documents. A printout calls SetUpPage first, then AddTemplates, and then writes blocks that
 * refer to the templates by key. The converters turn column values into printable text, and
 * RateCache spares repeated lookups of VAT rates.
 */
#include "cPageLayout.h"

#include "Fixed.h"
#include "Recordset.h"
#include "Variant.h"
#include "cBase.h"
#include "modDBMain.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"

namespace PageLayout {

namespace {

constexpr qint32 White = 0xFFFFFF;
const QString Arial = QStringLiteral("Arial");

} // namespace

void SetUpPage(zcDocument& doc, bool readArea)
{
    doc.SetPageSize(eA4size);
    doc.Reset();
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginBottom(5);
    doc.SetMarginTop(5);
    doc.SetMarginLeft(5);
    doc.SetMarginRight(5);
    if (readArea) {
        // The reads refresh the printable width the templates are narrowed to.
        (void)doc.AvailableWidth();
        (void)doc.AvailableHeight();
    }
}

void AddTemplates(zcDocument& doc, const TemplateDef* defs, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TemplateDef& d = defs[i];
        const QString key = QString::fromUtf8(d.key);
        doc.AddTemplateBlock(d.font ? QString::fromUtf8(d.font) : Arial, d.size, key, d.bold, false, false, 0,
                             d.alignAfter ? eLeft : d.align, d.left, 0, d.width, d.beside, false);
        // The block is fetched back by its key because its frame, top space and late alignment are
        // set on the block itself.
        const std::shared_ptr<zcFormatBlock> t = doc.Templates().ItemAs<zcFormatBlock>(key);
        t->SetBorderMargin(d.margin);
        if (d.sides != 0) {
            t->SetShowBorder(true);
            t->SetBorderLine(1);
            t->SetBorderColor(0);
            t->SetBorderStyle(d.sides);
        }
        t->SetTop(d.top);
        if (d.alignAfter)
            t->SetAlignment(d.align);
        t->SetBorderShading(White);
    }
}

void Text(zcDocument& doc, const QString& text, const QString& key)
{
    doc.AddTextBlock(text, key, false, true, false, QString(), QVariant(), QVariant(), false, true);
}

void Row(zcDocument& doc, std::initializer_list<std::pair<const char*, QString>> cells)
{
    for (const auto& [key, text] : cells)
        Text(doc, text, QString::fromUtf8(key));
}

float MeasuredBlock(zcDocument& doc, const QString& text, float left, float width, qint32 sides, bool beside,
                    const QString& key, bool calculate, const QString& font, float size)
{
    doc.AddFormatBlock(text, font.isEmpty() ? Arial : font, size, false, false, false, 0, eLeft, left, 0, width,
                       beside, false, false, key, QVariant(), QVariant(), calculate);
    // This must follow the adding directly: it returns the latest block, and another one added in
    // between would be framed and measured instead.
    const std::shared_ptr<zcFormatBlock> b = doc.DocumentItems().RecentFormat();
    b->SetBorderMargin(1);
    b->SetShowBorder(true);
    b->SetBorderLine(1);
    b->SetBorderStyle(sides);
    b->SetWidth(width);
    // Margin, frame and width are set before measuring because the height is read right after it.
    // A block with top 100 and height 12 gives 112, the place where the next one can start.
    b->GetSize(eMillimetre);
    return b->Top() + b->Height();
}

void ClosingRule(zcDocument& doc)
{
    MeasuredBlock(doc, QString(), 5, 175, fbsTop, false);
    // The latest block is the rule just added, so the page ends after it.
    doc.DocumentItems().RecentFormat()->SetNewPage(After_np);
}

void Spacer(zcDocument& doc)
{
    doc.AddFormatBlock(QString(), Arial, 10, false, false, false, 0, eLeft, 5, 0, 175, false, false, false);
}

QString Captioned(const QString& caption, const QString& value)
{
    // The line break comes after the small size has ended, so the value starts on its own line in
    // the block's own size.
    return QStringLiteral("<ALIGN=Left><SIZE=6>") + caption + QStringLiteral("</SIZE>\r\n</ALIGN>") + value;
}

QString Money(const QVariant& v)
{
    // An empty string counts as missing, like Null; a zero amount is a value and is still printed.
    return HasValue(v) && !(v.typeId() == QMetaType::QString && v.toString().isEmpty())
               ? v.value<Currency>().ToDisplay(2)
               : QString();
}

QString Plain(const QVariant& v) { return modDBMain::NullToStr(v); }

QString Date(const QVariant& v) { return modDBMain::Format(v, QStringLiteral("dd/mm/yyyy")); }

QVariant Value(const Recordset& rs, const QString& name)
{
    return rs.Eof() || rs.Bof() ? QVariant() : rs.Value(name);
}

Rate RateCache::Of(const QString& code)
{
    // The base is asked only for a code not met before. If that lookup throws, nothing is stored
    // and the next call asks again.
    auto it = m_rates.constFind(code);
    if (it == m_rates.constEnd())
        it = m_rates.insert(code, m_base.GetCIVAPerc(code));
    return *it;
}

} // namespace PageLayout
