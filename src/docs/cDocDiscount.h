#pragma once

#include "Fixed.h"

#include <QString>

#include <optional>

class cBase;
class clsDB;

// The document discount: a whole discount split into its taxable part and
// its VAT for one rate, and the discount item and VAT group remembered in the
// company parameter "ODV_DISC_MAT" (text: the item, number: the VAT code).
class cDocDiscount
{
public:
    static inline const QString ParamName = QStringLiteral("ODV_DISC_MAT");

    struct Split
    {
        Currency whole;   // D
        Currency taxable; // N
        Currency vat;     // V
    };
    // D is the amount when given (as it is), else total x percentage / 100
    // rounded to the cent; N = D x 100 / (rate + 100) and V = rate x N / 100,
    // each rounded to the cent half away from zero; N = D - V when the two
    // parts do not add up to D.
    static Split Compute(Currency total, Rate percentage, std::optional<Currency> amount, Rate rate);

    // What "ODV_DISC_MAT" holds.
    struct Remembered
    {
        QString item;
        qint32 vatCode = 0; // 0: none
    };
    static Remembered Recall(cBase& base);
    // Both columns in one transaction. A VAT code that is not a whole number
    // reading back as the same text ("04", "N4") is kept as 0, so that no
    // other code is offered next time; the item is kept in every case.
    static void Remember(clsDB& db, cBase& base, const QString& item, const QString& vatCode);
    static qint32 StoredVatCode(const QString& vatCode);
};
