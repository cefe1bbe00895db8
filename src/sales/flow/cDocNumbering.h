#pragma once

#include <QString>

#include <optional>

class clsDB;

// The yearly document numbers: the highest number of the series plus one,
// from 1, read through the series' key inside the caller's write transaction
// once the unit holds the series (RetryingUnit::NextNumber), so that
// workstations numbering one series at once queue, one after the other. The
// unique key of each series refuses what still slips through; the caller's
// unit then runs again (RetryingUnit). A deleted last number is given again;
// inner gaps are never filled.
namespace cDocNumbering {

// The numbering kinds: the table of each series.
enum Kind { kSales = 0, kDelivery = 1, kInvoice = 2, kTransport = 3 };

// The header table of a kind; empty for an unknown kind.
QString TableOf(int kind);
// A year given as text ("2026", blanks around allowed); a type mismatch otherwise.
int YearOf(const QString& year);
// The next number of kind's series in year; with invoiceClass (kind 2 only,
// FTYPE "C" or "V") the series of that class. Throws on an unknown kind, outside
// a transaction and on any database failure: never 0.
qint32 Next(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass = std::nullopt);
// The number Next would give now, read without a lock and without a
// transaction: only shown, never written (another workstation may take it).
qint32 Peek(clsDB& db, int year, int kind, const std::optional<QString>& invoiceClass = std::nullopt);

} // namespace cDocNumbering
