#pragma once

#include <QDate>
#include <QString>

#include <functional>

class clsDB;

// The daily stock snapshots (ASTOC per item and store, ASTCL per item, store
// and batch). Each run is one transaction: it either writes the whole day or
// nothing, so running it again is the restart. These are the throwing forms;
// the menu functions and the unattended job show or log the outcome.
namespace StockSnapshot {

enum class SaveOutcome { Copied, AlreadyTaken };

// "Calcolo eseguito correttamente" / "Calcolo già eseguito in data corrente".
QString Text(SaveOutcome outcome);
// "Calcolo eseguito correttamente".
QString DoneText();

// A day counts as taken when ASTOC holds a row of it.
bool IsTaken(clsDB& db, const QDate& day);

// Today's copy of MSTCL into ASTCL, then of MSTOC into ASTOC. The primary keys
// refuse a second copy of the day: a workstation that loses the race runs the
// unit again and finds the day taken. afterDetail runs between the two copies
// (a test's failure point).
SaveOutcome Save(clsDB& db, const QDate& today, const std::function<void()>& afterDetail = {});

// Rebuilds day D of ASTOC from today's STOCK, less the movements dated from D
// to today: the delete and the one INSERT ... SELECT in one transaction.
// afterDelete runs between them (a test's failure point).
void Rebuild(clsDB& db, const QDate& day, const QDate& today, const std::function<void()>& afterDelete = {});

// The unattended job's body: no box; the outcome or the error's text in logText.
bool RunJob(clsDB* db, QString& logText);

} // namespace StockSnapshot
