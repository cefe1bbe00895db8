/*
 * Fills a zcDocument with a repeatable table whose content depends only on the row count.
 * BuildList first sets up the page, then defines named templates, and lastly adds text blocks that
 * refer to those templates by name. The column constants and Cell supply the layout and the texts.
 */
#pragma once

// The print library's list printout of 8 columns by N rows, as a list window
// prints it: shared by the benchmarks that measure against it.
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"

#include <QString>

namespace bench {

inline constexpr int Columns = 8;
// They add up to 190, which fits the 200 left on an A4 page of 210 by the two side margins of 5.
inline const float Widths[Columns] = {25, 60, 20, 20, 15, 20, 15, 15}; // millimetres

// col counts from 0 and must stay below Columns, the length of words; Cell(3, 0) is "Vite 3".
inline QString Cell(int row, int col)
{
    static const char* words[] = {"Vite", "testa esagonale", "zincata", "M8x40", "pz", "magazzino", "12,50", "A"};
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(words[col])).arg(row);
}

// The document a list window prints: date, title, header row and rows.
inline void BuildList(zcDocument& doc, int rows)
{
    doc.Reset();
    doc.SetPageSize(eA4size);
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginBottom(10);
    doc.SetMarginTop(10);
    doc.SetMarginLeft(5);
    doc.SetMarginRight(5);
    doc.AddTemplateBlock("Arial", 8, "lblDate", false, false, false, 0, eLeft, 0, 0, 40);
    doc.AddTemplateBlock("Arial", 14, "lblTitle", true, false, false, 0, eCentre, 10, 0, 150);
    // Running left edge of the column: the third starts at 25 + 60 = 85. Header and value
    // templates share it, so they line up.
    float x = 0;
    for (int c = 1; c <= Columns; ++c) {
        const float w = Widths[c - 1];
        doc.AddTemplateBlock("Arial", 10, QStringLiteral("lblHeader%1").arg(c), true, false, false, 0, eLeft, x, 0, w, true);
        auto h = doc.Templates().ItemAs<zcFormatBlock>(QStringLiteral("lblHeader%1").arg(c));
        h->SetBorderMargin(1);
        h->SetShowBorder(true);
        h->SetBorderLine(1);
        h->SetBorderStyle(fbsAll);
        doc.AddTemplateBlock("Arial", 10, QStringLiteral("lblValue%1").arg(c), false, false, false, 0, eLeft, x, 0, w, true);
        doc.Templates().ItemAs<zcFormatBlock>(QStringLiteral("lblValue%1").arg(c))->SetBorderMargin(1);
        x += w;
    }
    doc.AddTextBlock("01/01/2024 10:00", "lblDate");
    doc.AddTextBlock("Elenco articoli", "lblTitle");
    for (int c = 1; c <= Columns; ++c)
        doc.AddTextBlock(QStringLiteral("Colonna %1").arg(c), QStringLiteral("lblHeader%1").arg(c));
    // Set once the row's eighth cell is in, not on the cells before it; the data rows below do the
    // same.
    doc.DocumentItems().RecentText()->SetVAlignNextItem(false);
    // The loop counts columns from 1 for the template names, while Cell counts from 0. With 0 rows
    // the header remains alone.
    for (int r = 0; r < rows; ++r) {
        for (int c = 1; c <= Columns; ++c)
            doc.AddTextBlock(Cell(r, c - 1), QStringLiteral("lblValue%1").arg(c));
        doc.DocumentItems().RecentText()->SetVAlignNextItem(false);
    }
}

} // namespace bench
