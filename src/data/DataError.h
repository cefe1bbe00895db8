#pragma once

#include "TorvikError.h"

#include <QString>

// Error numbers of the data layer. Database failures keep the database's own
// number (SQLite's result code, MariaDB's error number) with the exceptions
// that callers test for: a duplicate key is DuplicateKey and a text longer
// than its column ValueTooLong on every backend, and a lost server connection
// is reported with the server's number (2006, 2013).
namespace DataError {

// A unique or primary key refused a row: MariaDB 1062, SQLite's unique
// constraint (2067) and primary key (1555) all arrive as this number, so a
// numbering step can retry on it inside its transaction.
inline constexpr long DuplicateKey = 1062;

inline constexpr long Overflow = 6;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long TypeMismatch = 13;
inline constexpr long InvalidArgument = 3001;
inline constexpr long NoCurrentRecord = 3021;
inline constexpr long NotUpdatable = 3251;      // read-only set, or no base table with a key
inline constexpr long ItemNotFound = 3265;      // no field of that name or index
// A text longer than its column: the recordset's own check, SQLite's width
// check and MariaDB's 1406 all arrive as this number, with ValueTooLongText.
inline constexpr long ValueTooLong = 3367;
inline constexpr long NotOpen = 3704;           // closed recordset or connection
inline constexpr long RowNotFound = 3640;       // the row to update or delete is gone
inline constexpr long Refused = 3219;           // an operation refused in this state
inline constexpr long Schema = 3800;            // the schema file or an upgrade step
inline constexpr long BadFile = 3801;           // a saved recordset or workbook that cannot be read
inline constexpr long FileAccess = 75;          // a file or folder that cannot be read or written
// Inside a unit's own transaction: the series being numbered has no row yet
// (the unit runs again once the row is made; never shown).
inline constexpr long SeriesMissing = 3802;

// A save refused because another workstation changed, since the window read
// it, what the save would write over (a stored value, a row, the document's
// state): nothing is written, the unit is not run again, and the report is
// ChangedElsewhereText alone (modMessage::ReportError).
inline constexpr long ChangedElsewhere = TorvikError::ChangedElsewhere;
// "Il documento è stato modificato da un'altra postazione: operazione annullata."
const QString& ChangedElsewhereText();
[[noreturn]] void ThrowChangedElsewhere(const QString& source);

// Refusals another attempt may cure: MariaDB's deadlock (the server rolled
// the transaction back) and lock wait that timed out, SQLite's busy file
// (its result code 5 and the extended forms). They keep their numbers and
// reach the user in Italian, saying what to do.
inline constexpr long Deadlock = 1213;
inline constexpr long LockWaitTimeout = 1205;
bool IsBusy(long number);
// The Italian text of such a refusal; empty for any other number.
QString TransientText(long number);

[[noreturn]] void Throw(long number, const QString& source, const QString& description);

// "Il valore del campo X supera la lunghezza massima di N caratteri" (no width
// when it is not known, 0).
QString ValueTooLongText(const QString& column, int width);

} // namespace DataError
