#pragma once

#include <QString>

class clsDB;

// The pieces every writing action of the sales flow shares: the state claims
// that guard a document between workstations, and the one report of a unit
// that failed.
namespace SalesUnit {

// "Il documento è stato modificato da un'altra postazione: operazione annullata."
const QString& ChangedElsewhereText();

// Throws the failure a lost claim gives: the unit rolls back and
// ReportFailure shows the text above.
[[noreturn]] void ThrowChanged(const QString& source);

// UPDATE table SET DOCST = to WHERE DOCID = docid AND DOCST = from; any other
// row count throws as above. The claim is the first write of its unit, so the
// second workstation waits on the row and then finds it changed.
void ClaimState(clsDB& db, const QString& table, qint32 docid, const QString& from, const QString& to);

// " FOR UPDATE" on MariaDB, empty on SQLite (whose immediate transaction
// already holds the write lock).
QString LockingRead(const clsDB& db);

// Inside a catch block: a lost claim shows its text (exclamation, OK,
// "Brantel Torvik."), any other failure the standard box with place
// (modMessage::ReportError).
void ReportFailure(const QString& place);

} // namespace SalesUnit
