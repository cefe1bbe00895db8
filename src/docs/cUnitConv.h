#pragma once

#include "Fixed.h"

#include <QString>

#include <optional>

class clsDB;

// The conversion of a quantity of one item between two units by the item's
// factor, and the factors kept per item and pair of units in MMAT6: UMSOU
// the starting unit, UMDES the target unit, FACTM the number of starting
// units in one target unit (target quantity = starting quantity / FACTM).
class cUnitConv
{
public:
    struct Result
    {
        Quantity qtyFrom; // the starting quantity, rounded up to whole target units
        Quantity qtyTo;   // the converted quantity: always a whole number
        bool qtyFromChanged = false;
    };
    // n = q / f rounded to the nearest whole number (halves to even), m = q - n f;
    // m = 0: q / f as it is; otherwise the starting quantity becomes (n + 1) f
    // for m above 0 and n f below, and the converted one that whole number.
    // f must be above 0.
    static Result Convert(Quantity q, Factor f);

    // The stored factor of the item and pair; none without a row, and none
    // for a stored factor of 0 or below, which converts nothing. Failures
    // pass to the caller.
    static std::optional<Factor> FindFactor(clsDB& db, const QString& matId, const QString& umFrom,
                                            const QString& umTo);
    // Writes the factor of the item and pair: the row is changed, added when
    // there is none, and changed after all when another workstation added it
    // meanwhile. Failures pass to the caller.
    static void StoreFactor(clsDB& db, const QString& matId, const QString& umFrom, const QString& umTo,
                            Factor factor);

    // The texts of the boxes, in the Italian notation without thousands
    // separators: a rounded starting quantity with two to five decimals
    // ("0.00###"), a factor with two to nine ("0.00#####"), a converted
    // quantity with the decimals it has.
    static QString RoundedQtyText(Quantity q);
    static QString FactorText(Factor f);
    static QString PlainText(Quantity q) { return q.ToPlainDisplay(); }
};
