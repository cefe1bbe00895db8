#include "cDueDates.h"

#include <algorithm>

namespace modDueDates {

namespace {

// total x share / 100 rounded once, to the cent, from the exact product.
Currency ShareOf(Currency total, Rate share)
{
    // total and share carry four decimals each; the product over 100 has ten.
    const __int128 product = __int128(total.Raw()) * share.Raw();
    const __int128 cents = fixed_detail::DivRound(product, __int128(fixed_detail::Pow10(8)));
    return Currency::FromRaw(fixed_detail::Narrow(cents * (Currency::Unit / 100)));
}

} // namespace

QDate DueDate(const QDate& invoiceDate, int days, bool endOfMonth)
{
    const QDate d = invoiceDate.addDays(days);
    if (!endOfMonth || !d.isValid())
        return d;
    return QDate(d.year(), d.month(), d.daysInMonth());
}

QVector<cDueDate> FromInstalments(Currency total, const QDate& invoiceDate, QVector<cInstalment> instalments)
{
    QVector<cDueDate> rows;
    if (instalments.isEmpty()) {
        rows.append({invoiceDate, QString(), total});
        return rows;
    }
    std::stable_sort(instalments.begin(), instalments.end(),
                     [](const cInstalment& a, const cInstalment& b) { return a.number < b.number; });
    Currency given;
    for (qsizetype i = 0; i < instalments.size(); ++i) {
        const cInstalment& p = instalments.at(i);
        const bool last = i + 1 == instalments.size();
        const Currency amount = last ? total - given : ShareOf(total, p.share);
        given += amount;
        rows.append({DueDate(invoiceDate, p.days, p.endOfMonth), p.text, amount});
    }
    return rows;
}

} // namespace modDueDates
