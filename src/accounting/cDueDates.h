#pragma once

#include "Fixed.h"

#include <QDate>
#include <QString>
#include <QVector>

// One instalment of a payment condition (a CPAYR row).
struct cInstalment
{
    int number = 0;          // PAYNR: the order of the instalments
    int days = 0;            // PDAYS after the invoice date
    Rate share;              // PPART, percent of the total
    bool endOfMonth = false; // EMONT: the last day of the due date's month
    QString text;            // PTEXT
};

// One proposed due date.
struct cDueDate
{
    QDate date;
    QString text;
    Currency amount;

    bool operator==(const cDueDate&) const = default;
};

namespace modDueDates {

// The due dates of an invoice from its condition's instalments, taken in
// instalment-number order. Every instalment but the last is total x share / 100
// rounded to the cent; the last takes what is left, so the rows always add up to
// the total exactly. No instalments: the whole total on the invoice date.
// Pure: it reads nothing and refuses nothing (a negative last row is the
// caller's to refuse).
QVector<cDueDate> FromInstalments(Currency total, const QDate& invoiceDate, QVector<cInstalment> instalments);

// The due dates made to add up to total, so that they follow a total that
// moved under them (another writer's rows): each but the last scaled by
// total / their sum to the cent, the last taking what is left; the
// difference on the last when they add up to 0; the whole total on date
// when there are none. A row that comes to 0 goes. Rows that already add up
// are kept as they are.
QVector<cDueDate> FollowTotal(QVector<cDueDate> dues, Currency total, const QDate& date);

// The due date of one instalment: invoice date + days, moved to the month's last
// day when asked.
QDate DueDate(const QDate& invoiceDate, int days, bool endOfMonth);

} // namespace modDueDates
