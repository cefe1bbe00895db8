/*
 * Appends test positions to a position set that the caller owns. Item key and text follow the
 * row's index, while quantity, prices and VAT code are the same in each row, so the cost of a run
 * depends on the number of lines alone.
 */
#pragma once

#include "Fixed.h"
#include "cPositionSet.h"

#include <QDate>
#include <QVariant>

// The sales benchmarks' positions: lines rows of the same shape.
inline void FillSet(cPositionSet& set, int lines)
{
    for (int i = 0; i < lines; ++i) {
        // The new row must be current before Rs() is used, and Update completes it. Rows already
        // in the set stay, and a count of zero adds nothing.
        set.AppendNew();
        Recordset& rs = set.Rs();
        rs.SetValue(QStringLiteral("MATID"), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')));
        rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(*Quantity::Parse(QStringLiteral("3.5"))));
        rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
        rs.SetValue(QStringLiteral("MTEXT"), QStringLiteral("Articolo di prova %1").arg(i));
        rs.SetValue(QStringLiteral("PRZNET"), QVariant::fromValue(*Currency::Parse(QStringLiteral("12.34"))));
        // 3.5 * 12.34 = 43.19; 22 % of that is 9.50 when rounded to cents, and the total is 52.69.
        rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(*Currency::Parse(QStringLiteral("43.19"))));
        rs.SetValue(QStringLiteral("VALSCO"), QVariant::fromValue(*Rate::Parse(QStringLiteral("5"))));
        rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(*Currency::Parse(QStringLiteral("9.50"))));
        rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(*Currency::Parse(QStringLiteral("52.69"))));
        rs.SetValue(QStringLiteral("PRZLST"), QVariant::fromValue(*Currency::Parse(QStringLiteral("13"))));
        rs.SetValue(QStringLiteral("LISID"), QStringLiteral("L1"));
        rs.SetValue(QStringLiteral("GRIVA"), QStringLiteral("22"));
        rs.SetValue(QStringLiteral("DTCON"), QDate(2026, 6, 1));
        rs.Update();
    }
}
