// A list view in report view turned into document content: a table, or a
// record of label and value rows per list item.
#include "PagolyError.h"
#include "export/zControls.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "windows/zcPrinter.h"

#include <QTreeWidget>
#include <algorithm>

// Wraps the widget in a zTreeListView and leaves the work to the overload below, which knows only
// the zIListView interface. A null pointer fails the cast just like a widget of another class.
void zcPrinter::ListView_Document(QWidget* lvList, bool bReportStyle, float sColumnGap, float sRowGap,
                                  float BorderMargin)
{
    auto* tree = qobject_cast<QTreeWidget*>(lvList);
    if (!tree) {
        // Not a list view: nothing is added, and the scale unit is twips as after any call.
        m_document->SetScaleMode(eTwip);
        return;
    }
    ListView_Document(zTreeListView(*tree), bReportStyle, sColumnGap, sRowGap, BorderMargin);
}

// Creates a head and an item template per column, adds the texts and icons that use them, and has
// Table_BestFit adjust the widths. Without bReportStyle it builds one header row and a row per
// list item; with it, each list item becomes a group of rows pairing a header with its value.
void zcPrinter::ListView_Document(const zIListView& lv, bool bReportStyle, float sColumnGap, float sRowGap,
                                  float BorderMargin)
{
    zcDocument& doc = *m_document;
    // The caller's unit is read before the switch to twips, because the three distances are given
    // in that unit. The document stays in twips afterwards, also on the early return.
    const qint32 scale = doc.ScaleMode();
    doc.SetScaleMode(eTwip);
    const float gap = modDeclare::UnitToTwips(scale, sColumnGap);
    const float rowGap = modDeclare::UnitToTwips(scale, sRowGap);
    const float margin = modDeclare::UnitToTwips(scale, BorderMargin);
    // Position of the first item this call will add, so that Table_BestFit leaves earlier content
    // out.
    const qint32 firstItem = doc.DocumentItems().Count() + 1;
    if (lv.TypeName() != QLatin1String("ListView") || lv.View() != 3)
        return;

    zPrinterDevice& printer = zPrinterDevice::Current();
    printer.Font().Name = lv.FontName();
    // The headers are measured in the size they are printed in.
    printer.Font().Size = lv.FontSize();
    const QString name = lv.Name();
    const QString font = lv.FontName();
    const float size = lv.FontSize();
    const bool icons = lv.HasSmallIcons();
    float iconWidth = 0;
    if (icons) {
        for (int i = 1; i <= lv.IconCount(); ++i) {
            doc.AddBankImage(lv.IconKey(i), lv.IconPicture(i));
            // The widest icon sets the width of the icon column for all rows.
            iconWidth = std::max(iconWidth, doc.BankImages().Item(lv.IconKey(i))->Width());
        }
    }
    const int n = lv.ColumnCount();
    // Headers are printed bold and so are measured bold. Only this flag is put back; font name and
    // size stay set on the printer.
    const bool bold = printer.Font().Bold;
    printer.Font().Bold = true;
    float widest = 0;
    for (int k = 1; k <= n; ++k)
        widest = std::max(widest, printer.TextWidth(lv.ColumnText(k)));
    printer.Font().Bold = bold;

    // Template and item keys start with the list's name, as in "lvHead1" for a list named lv, so
    // two lists in one document need different names to keep their keys apart.
    auto head = [&](int k) { return name + QStringLiteral("Head") + QString::number(k); };
    auto itemKey = [&](int k) { return name + QStringLiteral("Item") + QString::number(k); };
    auto tpl = [&](const QString& key) { return doc.Templates().ItemAs<zcFormatBlock>(key); };
    float labelWidth = 0;
    if (!bReportStyle) {
        if (n == 0)
            throw PagolyError::DivisionByZero(QStringLiteral("Pagoly"));
        // The gaps lie only between columns: 9000 twips for 4 columns with a gap of 100 give (9000
        // - 300) / 4 = 2175 each.
        const float width = (doc.AvailableWidth() - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        float indent = 0;
        for (int k = 1; k <= n; ++k) {
            doc.AddTemplateBlock(font, size, head(k), true, false, false, 0, eLeft, indent, 0, width, true, true);
            auto h = tpl(head(k));
            h->SetShowBorder(true);
            h->SetBorderMargin(margin);
            h->SetBorderShading(12895428);
            // The first header starts at 0, and everything after it moves right to make room for
            // the icon. With a width of 2175, a gap of 100 and icons of 240, the first item column
            // starts at 340 and the second header at 2615.
            if (k == 1)
                indent = iconWidth + gap;
            doc.AddTemplateBlock(font, size, itemKey(k), false, false, false, 0, eLeft, indent, 0, width, true, true);
            tpl(itemKey(k))->SetTop(rowGap);
            indent += width + gap;
        }
        if (n > 0) {
            // The icon is a cell of its own in each item row, so the first header spans two
            // columns to give both kinds of row the same count.
            if (icons)
                tpl(head(1))->SetColumnSpan(2);
            // The last block must not chain, since that is what ends a row.
            tpl(head(n))->SetVAlignNextItem(false);
            tpl(itemKey(n))->SetVAlignNextItem(false);
            tpl(itemKey(1))->SetIndentLeft(iconWidth + gap);
        }
    } else {
        // The widest header plus the margin on both sides; the values get what remains after one
        // gap.
        labelWidth = widest + 2 * margin;
        const float valueWidth = doc.AvailableWidth() - labelWidth - gap;
        for (int k = 1; k <= n; ++k) {
            doc.AddTemplateBlock(font, size, head(k), true, false, false, 0, eLeft, 0, 0, labelWidth, true, true);
            tpl(head(k))->SetBorderMargin(margin);
            tpl(head(k))->SetTop(rowGap);
            doc.AddTemplateBlock(font, size, itemKey(k), false, false, false, 0, eLeft, labelWidth + gap, 0,
                                 valueWidth, false, false);
            tpl(itemKey(k))->SetBorderMargin(60);
        }
        if (icons && n >= 1) {
            // Label, gap, icon and gap come before the value in the first row of a record. That
            // row has three cells, so the value in the second row spans two columns to match.
            tpl(itemKey(1))->SetIndentLeft(iconWidth + labelWidth + 2 * gap);
            if (n >= 2)
                tpl(itemKey(2))->SetColumnSpan(2);
            for (int k = 1; k <= std::min(n, 2); ++k) {
                tpl(head(k))->SetTop(rowGap);
                tpl(itemKey(k))->SetTop(rowGap);
            }
        }
    }

    auto text = [&](const QString& t, const QString& templateKey, const QString& key) {
        doc.AddTextBlock(t, templateKey, false, true, false, key, QVariant(), QVariant(), false, true);
    };
    // An item's icon; a key the image list does not hold gives an empty picture, not a failure.
    auto icon = [&](int i) -> zcImage& {
        const QString bankKey = lv.ItemSmallIcon(i);
        const QString key = name + QStringLiteral("Icon") + QString::number(i);
        if (doc.BankImages().Exists(bankKey))
            doc.AddImage(false, QImage(), QString(), bankKey, true, key);
        else
            doc.AddImage(false, QImage(), QString(), QString(), true, key);
        // RecentImage is read straight after AddImage, so the caller can position the image just
        // added.
        return *doc.DocumentItems().RecentImage();
    };
    const int count = lv.ItemCount();
    if (!bReportStyle) {
        for (int k = 1; k <= n; ++k)
            text(lv.ColumnText(k), head(k), QString());
        for (int i = 1; i <= count; ++i) {
            for (int k = 1; k <= n; ++k) {
                // The icon has to be added before the text, as the order of the items is the order
                // of the cells in the row.
                if (k == 1 && icons)
                    icon(i).SetTop(rowGap);
                // Column 1 is the item's own text, so column k reads sub-item k - 1. The third
                // item's second column in a list named lv gets the key "lvI3S2".
                text(k == 1 ? lv.ItemText(i) : lv.SubItem(i, k - 1), itemKey(k),
                     name + QStringLiteral("I%1S%2").arg(i).arg(k));
            }
        }
    } else {
        for (int i = 1; i <= count; ++i) {
            for (int k = 1; k <= n; ++k) {
                if (k == 1) {
                    text(lv.ColumnText(1), head(1), QString());
                    if (icons) {
                        zcImage& img = icon(i);
                        img.SetLeft(labelWidth);
                        img.SetTop(rowGap);
                        img.SetBorderMargin(60);
                    }
                    text(lv.ItemText(i), itemKey(1), QString());
                } else {
                    text(lv.ColumnText(k), head(k), name + QStringLiteral("I%1H%2").arg(i).arg(k));
                    text(lv.SubItem(i, k - 1), itemKey(k), name + QStringLiteral("I%1").arg(i));
                }
            }
        }
    }
    // The result is not used: when the fit returns a negative code, the widths set above remain.
    // That includes the case where no item was added and firstItem lies past the end.
    Table_BestFit(firstItem, gap);
}
