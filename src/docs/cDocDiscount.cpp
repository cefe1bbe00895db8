#include "cDocDiscount.h"

#include "TransactionScope.h"
#include "cBase.h"

namespace {

// The value of raw units of 1/den as a Currency, rounded to the cent half away from zero.
Currency Cents(__int128 num, __int128 den)
{
    return Currency::FromRaw(fixed_detail::Narrow(fixed_detail::DivRound(num, den) * 100));
}

} // namespace

cDocDiscount::Split cDocDiscount::Compute(Currency total, Rate percentage, std::optional<Currency> amount, Rate rate)
{
    Split s;
    // total x percentage (scale 8) / 100, in cents: / (100 x 10^6).
    s.whole = amount ? *amount : Cents(__int128(total.Raw()) * percentage.Raw(), __int128(100) * 1000000);
    // N x 100 = D x 10^4 / (rate + 100) in raw units of scale 4.
    s.taxable = Cents(__int128(s.whole.Raw()) * 10000, __int128(rate.Raw()) + 100 * Rate::Unit);
    // V x 100 = rate (scale 4) x N (cents) / 10^6.
    s.vat = Cents(__int128(rate.Raw()) * (s.taxable.Raw() / 100), 1000000);
    if (s.vat + s.taxable != s.whole)
        s.taxable = s.whole - s.vat;
    return s;
}

cDocDiscount::Remembered cDocDiscount::Recall(cBase& base)
{
    return {base.GetParamString(ParamName, QString()), base.GetParamNum(ParamName, 0)};
}

qint32 cDocDiscount::StoredVatCode(const QString& vatCode)
{
    bool ok = false;
    const qint32 n = vatCode.toInt(&ok);
    return ok && QString::number(n) == vatCode ? n : 0;
}

void cDocDiscount::Remember(clsDB& db, cBase& base, const QString& item, const QString& vatCode)
{
    TransactionScope tx(db);
    base.SetParamString(ParamName, item);
    base.SetParamNum(ParamName, StoredVatCode(vatCode));
    tx.Commit();
}
