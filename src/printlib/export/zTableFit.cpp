// Fitting the columns of a table of document items to the available width.
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// One table cell: its position in the document's items, its first column counted from 1, and its
// widths in twips. An image keeps singleWord true, so it counts as content that cannot wrap.
struct Cell {
    qint32 item;
    int firstColumn;
    int span;
    float natural = 0;
    float extra = 0;
    bool singleWord = true;
};

// An object that is not a document item does not chain and so ends its row.
bool Chains(zcObject* o)
{
    auto* item = dynamic_cast<zcDocItem*>(o);
    return item && item->VAlignNextItem();
}

} // namespace

// Measures all cells, shares the printable width among the columns and writes positions and widths
// back. Returns 0 when done, -1 when lItem is outside the document, -2 when it lies inside a row
// and -3 when the fixed columns alone are too wide. No block is changed on a negative result.
qint16 zcPrinter::Table_BestFit(qint32 lItem, float sColumnGap)
{
    zcDocument& doc = *m_document;
    zcolDocItems& items = doc.DocumentItems();
    const qint32 n = items.Count();
    if (lItem < 1 || lItem > n)
        return -1;
    if (lItem > 1 && Chains(items.At(lItem - 1)))
        return -2;
    doc.Pages();

    auto spanOf = [&](qint32 i) -> int {
        zcObject* o = items.At(i);
        if (auto* tb = dynamic_cast<zcTextBlock*>(o))
            return doc.TemplateOf(*tb).ColumnSpan();
        if (auto* fb = dynamic_cast<zcFormatBlock*>(o))
            return fb->ColumnSpan();
        if (auto* img = dynamic_cast<zcImage*>(o))
            return img->ColumnSpan();
        return 1;
    };
    // The first row fixes the number of columns.
    std::vector<Cell> cells;
    int columns = 0;
    qint32 i = lItem;
    for (; i <= n; ++i) {
        // The running total gives each cell its first column: spans of 1, 2 and 1 start at columns
        // 1, 2 and 4 and make 4 columns.
        cells.push_back({i, columns + 1, spanOf(i)});
        columns += cells.back().span;
        if (!Chains(items.At(i))) {
            ++i;
            break;
        }
    }
    // Further rows are taken when they span exactly as many columns.
    while (i <= n) {
        std::vector<Cell> row;
        int total = 0;
        bool ended = false;
        bool tooLong = false;
        for (; i <= n; ++i) {
            row.push_back({i, total + 1, spanOf(i)});
            total += row.back().span;
            const bool chains = Chains(items.At(i));
            // The row is already full and still goes on, so it is longer than the first one. The
            // rest is skipped through its last item, so that the next pass starts at a row's
            // beginning.
            if (total >= columns && chains) {
                tooLong = true;
                while (i <= n && Chains(items.At(i)))
                    ++i;
                ++i;
                break;
            }
            if (!chains) {
                ended = true;
                ++i;
                break;
            }
        }
        // A row that does not fit is left out but does not end the table: the scan runs to the end
        // of the document, and later rows with the right count still join. A chain cut off by that
        // end sets neither flag and is kept.
        if (tooLong || (ended && total != columns))
            continue;
        cells.insert(cells.end(), row.begin(), row.end());
    }

    const float pixel = zPrinterDevice::Current().TwipsPerPixelX();
    for (Cell& c : cells) {
        zcObject* o = items.At(c.item);
        if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
            const zcFormatBlock& tpl = doc.TemplateOf(*tb);
            // The text block's own border style wins unless it defers to the template.
            const qint32 style = tb->BorderStyle() == fbsUseTemplate ? tpl.BorderStyle() : tb->BorderStyle();
            c.natural = static_cast<float>(tb->TotalLineWidth());
            // Margin and line count on both sides, and the line width is in pixels: a margin of 60
            // and a line of 1 at 15 twips per pixel add 120 + 30 = 150.
            c.extra = 2 * tpl.BorderMarginTwip() +
                      (tpl.ShowBorder() && style != fbsNone ? 2 * static_cast<float>(tpl.BorderLine()) * pixel : 0);
            c.singleWord = !tb->Text().contains(QLatin1Char(' '));
        } else if (auto* fb = dynamic_cast<zcFormatBlock*>(o)) {
            c.natural = static_cast<float>(fb->TotalLineWidth());
            c.extra = 2 * fb->BorderMarginTwip() +
                      (fb->ShowBorder() && fb->BorderStyle() != fbsNone ? 2 * static_cast<float>(fb->BorderLine()) * pixel
                                                                        : 0);
            c.singleWord = !fb->Text().contains(QLatin1Char(' '));
        } else if (auto* img = dynamic_cast<zcImage*>(o)) {
            c.natural = img->InnerWidthTwip();
            c.extra = img->OuterWidth() - img->InnerWidthTwip();
        }
    }

    // Indexed by column from 1, with slot 0 unused. w holds the widest cell, f the widest cell
    // without a space, and fixed marks columns having such a cell, which must not become narrower
    // than f.
    std::vector<float> w(static_cast<size_t>(columns) + 1, 0);
    std::vector<float> f(static_cast<size_t>(columns) + 1, 0);
    std::vector<bool> fixed(static_cast<size_t>(columns) + 1, false);
    for (const Cell& c : cells) {
        // A cell across several columns says nothing about any single one, so it does not affect
        // the widths.
        if (c.span != 1)
            continue;
        const auto k = static_cast<size_t>(c.firstColumn);
        const float value = c.natural + c.extra;
        w[k] = std::max(w[k], value);
        if (c.singleWord && value > f[k]) {
            f[k] = value;
            fixed[k] = true;
        }
    }
    // The last column is always flexible, so there is one to take up the remaining space.
    fixed[static_cast<size_t>(columns)] = false;
    const float gap = modDeclare::ToTwips(sColumnGap);
    float fixedTotal = 0;
    float flexibleTotal = 0;
    for (int k = 1; k <= columns; ++k) {
        const auto j = static_cast<size_t>(k);
        if (fixed[j]) {
            fixedTotal += f[j];
            // A column with both words and longer texts counts in two parts: for w of 3000 and f
            // of 1000, 1000 is fixed and 2000 can stretch or shrink.
            if (f[j] != w[j])
                flexibleTotal += w[j] - f[j];
        } else {
            flexibleTotal += w[j];
        }
    }
    doc.ReadPrinterArea();
    const float available = modDeclare::Layout().PrintableWidth;
    if (fixedTotal > available)
        return -3;
    const float space = available - fixedTotal - gap * static_cast<float>(columns - 1);
    // Nothing flexible to share the space: the widths stay as measured.
    if (flexibleTotal > 0) {
        // With 9000 available, a gap of 100, a fixed column of 1000 and a flexible one of 3000,
        // the space is 7900 and the ratio about 2.63. The second column becomes 7900, and the row
        // fills the width exactly.
        const float ratio = space / flexibleTotal;
        for (int k = 1; k <= columns; ++k) {
            const auto j = static_cast<size_t>(k);
            if (!fixed[j])
                w[j] = w[j] * ratio;
            else if (f[j] != w[j])
                w[j] = f[j] + (w[j] - f[j]) * ratio;
        }
    }
    std::vector<float> left(static_cast<size_t>(columns) + 2, 0);
    for (int k = 1; k < columns; ++k)
        left[static_cast<size_t>(k) + 1] = left[static_cast<size_t>(k)] + w[static_cast<size_t>(k)] + gap;

    // Many text blocks share one template, so the first cell using it sets position and width, and
    // later ones are passed over.
    QSet<const zcFormatBlock*> templatesSet;
    for (const Cell& c : cells) {
        const float cellLeft = modDeclare::FromTwips(left[static_cast<size_t>(c.firstColumn)]);
        float width = 0;
        for (int k = c.firstColumn; k < c.firstColumn + c.span && k <= columns; ++k)
            width += w[static_cast<size_t>(k)];
        width = modDeclare::FromTwips(width);
        zcObject* o = items.At(c.item);
        if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
            zcFormatBlock& tpl = doc.TemplateOf(*tb);
            if (templatesSet.contains(&tpl))
                continue;
            templatesSet.insert(&tpl);
            tpl.SetIndentLeft(cellLeft);
            tpl.SetWidth(width);
        } else if (auto* fb = dynamic_cast<zcFormatBlock*>(o)) {
            fb->SetIndentLeft(cellLeft);
            fb->SetWidth(width);
        } else if (auto* img = dynamic_cast<zcImage*>(o)) {
            // An image is only moved; its size stays as it is.
            img->SetLeft(cellLeft);
        }
    }
    return 0;
}
