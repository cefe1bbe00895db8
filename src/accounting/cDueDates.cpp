/*
 * Splits a total into dated amounts using integer arithmetic, so no binary fractions enter.
 * ShareOf and ScaledTo round once, in Cents; FromInstalments and FollowTotal leave the remainder
 * to the last row.
 */
#include "cDueDates.h"

#include <algorithm>

namespace modDueDates {

namespace {

// The amount of num / den cents, rounded once from the exact quotient.
Currency Cents(__int128 num, __int128 den)
{
    return Currency::FromRaw(fixed_detail::Narrow(fixed_detail::DivRound(num, den) * (Currency::Unit / 100)));
}

// total x share / 100 to the cent: total and share carry four decimals
// each, so the product over 100 has ten.
Currency ShareOf(Currency total, Rate share)
{
    // 100.00 at 33.33 percent: 1000000 x 333300 / 10^8 = 3333 cents.
    return Cents(__int128(total.Raw()) * share.Raw(), __int128(fixed_detail::Pow10(8)));
}

// amount x total / sum to the cent.
Currency ScaledTo(Currency amount, Currency total, Currency sum)
{
    // sum must not be 0; FollowTotal handles that case separately.
    return Cents(__int128(amount.Raw()) * total.Raw(), __int128(sum.Raw()) * (Currency::Unit / 100));
}

} // namespace

QVector<cDueDate> FollowTotal(QVector<cDueDate> dues, Currency total, const QDate& date)
{
    Currency sum;
    for (const cDueDate& d : dues)
        sum += d.amount;
    if (sum == total)
        return dues;
    if (dues.isEmpty()) {
        dues.append({date, QString(), total});
    } else if (sum.IsZero()) {
        dues.last().amount += total;
    } else {
        // Dues of 30 and 70 under a total of 120 become 36 and 120 - 36 = 84.
        Currency given;
        for (qsizetype i = 0; i + 1 < dues.size(); ++i) {
            dues[i].amount = ScaledTo(dues[i].amount, total, sum);
            given += dues[i].amount;
        }
        dues.last().amount = total - given;
    }
    dues.removeIf([](const cDueDate& d) { return d.amount.IsZero(); });
    return dues;
}

QDate DueDate(const QDate& invoiceDate, int days, bool endOfMonth)
{
    const QDate d = invoiceDate.addDays(days);
    // In a common year 31 January + 30 days is 2 March, or 31 March with endOfMonth.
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
    // Stable, so instalments sharing a number keep their incoming order.
    std::stable_sort(instalments.begin(), instalments.end(),
                     [](const cInstalment& a, const cInstalment& b) { return a.number < b.number; });
    Currency given;
    for (qsizetype i = 0; i < instalments.size(); ++i) {
        const cInstalment& p = instalments.at(i);
        const bool last = i + 1 == instalments.size();
        // Three shares of 33.33 on 100.00 give 33.33, 33.33 and 33.34; the last share is not read.
        const Currency amount = last ? total - given : ShareOf(total, p.share);
        given += amount;
        rows.append({DueDate(invoiceDate, p.days, p.endOfMonth), p.text, amount});
    }
    return rows;
}

} // namespace modDueDates
