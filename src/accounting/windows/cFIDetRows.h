#pragma once

#include "cFIDetQuery.h"
#include "windows/cFIDetModel.h"

#include <QDateTime>

#include <optional>
#include <vector>

// The rows of the schedule window's three lists, built from the views' records.
namespace FIDetRows {

struct Totals
{
    Currency in;
    Currency out;
};

// One record of a page, its columns read by name in any case.
class Record
{
public:
    Record(const cFIDetQuery::Page& page, const std::vector<QVariant>& values) : m_page(page), m_values(values) {}
    QVariant operator[](const char* name) const;
    QString Text(const char* name) const;

private:
    const cFIDetQuery::Page& m_page;
    const std::vector<QVariant>& m_values;
};

// An amount of the views as Currency; 0 for Null.
Currency Amount(const QVariant& v);

std::vector<cFIDetColumn> ScadColumns();
std::vector<cFIDetColumn> PaymColumns();
std::vector<cFIDetColumn> PortColumns();

// None for a due date whose total is 0: the schedule leaves it out.
std::optional<cFIDetModel::Row> ScadRow(const Record& r, const QDateTime& now, Totals& totals);
cFIDetModel::Row PaymRow(const Record& r, Totals& totals);
cFIDetModel::Row PortRow(const Record& r, Totals& totals);
// The composed description of a payment.
QString PaymentDescription(const Record& r);

constexpr quint32 RedText = 255;
constexpr quint32 SettledBack = 14745319;
constexpr quint32 PartBack = 12648447;

} // namespace FIDetRows
