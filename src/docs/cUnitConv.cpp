#include "cUnitConv.h"

#include "DataError.h"
#include "TorvikError.h"
#include "clsDB.h"

namespace {

const QString kTable = QStringLiteral("MMAT6");
const QString kWhere = QStringLiteral("MATID = ? AND UMSOU = ? AND UMDES = ?");

// n / d rounded to the nearest whole number, halves to the even one.
__int128 RoundHalfEven(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    // Now n = q d + r with 0 <= r < d.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        q += 1;
    return q;
}

// The display of a value with at least two decimals and at most max.
template <int S>
QString Decimals(Fixed<S> v, int max)
{
    QString t = v.Rounded(max).ToDisplay(max, false);
    const int comma = t.indexOf(u',');
    if (comma < 0)
        return t;
    while (t.size() > comma + 3 && t.endsWith(u'0'))
        t.chop(1);
    return t;
}

} // namespace

cUnitConv::Result cUnitConv::Convert(Quantity q, Factor f)
{
    if (f.Raw() <= 0)
        throw TorvikError(DataError::InvalidArgument, QStringLiteral("cUnitConv"),
                          QStringLiteral("Rapporto di conversione non valido"));
    // Both at scale 9, exactly.
    const __int128 q9 = __int128(q.Raw()) * 1000;
    const __int128 f9 = f.Raw();
    const __int128 n = RoundHalfEven(q9, f9);
    const __int128 m9 = q9 - n * f9;
    Result r;
    if (m9 == 0) {
        r.qtyFrom = q;
        r.qtyTo = Quantity::FromInt(std::int64_t(n));
        return r;
    }
    const __int128 k = m9 > 0 ? n + 1 : n;
    r.qtyFrom = Quantity::From(Factor::FromRaw(fixed_detail::Narrow(k * f9)));
    r.qtyTo = Quantity::FromInt(std::int64_t(k));
    r.qtyFromChanged = r.qtyFrom != q;
    return r;
}

std::optional<Factor> cUnitConv::FindFactor(clsDB& db, const QString& matId, const QString& umFrom,
                                            const QString& umTo)
{
    const RecordsetPtr rs =
        db.GetRsData(kTable, QStringLiteral("FACTM"), 0, kWhere, QString(), {matId, umFrom, umTo});
    if (rs->Eof() || rs->Value(0).isNull())
        return std::nullopt;
    const Factor f = rs->Value(0).value<Factor>();
    if (f.Raw() <= 0)
        return std::nullopt;
    return f;
}

void cUnitConv::StoreFactor(clsDB& db, const QString& matId, const QString& umFrom, const QString& umTo,
                            Factor factor)
{
    const QVariant value = QVariant::fromValue(factor);
    const QString update = QStringLiteral("UPDATE MMAT6 SET FACTM = ? WHERE ") + kWhere;
    // MariaDB counts changed rows only: an unchanged factor comes back as 0,
    // and the insert below then meets the row and changes it.
    if (db.Exec(update, {value, matId, umFrom, umTo}) > 0)
        return;
    try {
        db.Exec(QStringLiteral("INSERT INTO MMAT6 (MATID, UMSOU, UMDES, FACTM) VALUES (?, ?, ?, ?)"),
                {matId, umFrom, umTo, value});
    } catch (const TorvikError& e) {
        if (e.Number() != DataError::DuplicateKey)
            throw;
        db.Exec(update, {value, matId, umFrom, umTo});
    }
}

QString cUnitConv::RoundedQtyText(Quantity q) { return Decimals(q, 5); }

QString cUnitConv::FactorText(Factor f) { return Decimals(f, 9); }
