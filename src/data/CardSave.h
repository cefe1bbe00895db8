#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Recordset;
class clsDB;

// The save of a card (a master row loaded into a window, edited there and
// written back by its key, only the columns the user changed) that writes
// only over what the card read: each column it writes must still hold, in
// the database, the value the card loaded. Another workstation's change of a
// column the card did not change stays.
namespace CardSave {

// What a read that holds its rows until the commit appends: " FOR UPDATE"
// on MariaDB; SQLite's immediate transaction already holds the whole file.
QString LockingRead(const clsDB& db);

// The card's row as stored now, read for its save by a locking read: the
// key column and the columns of card whose value the user changed only (a
// wide row costs its reading), writable; no row when it is gone.
std::shared_ptr<Recordset> ReadStored(clsDB& db, const QString& table, const QString& key, const QVariant& keyValue,
                                      const Recordset& card);

// The indexes of the columns whose value now (the card's value) differs from
// was (the value the card loaded), after checking that each one's stored
// value (read inside the save's transaction, locked) is still was: else
// DataError::ChangedElsewhere (source). The three lists hold one value per
// column, in one order.
QList<int> Changed(const QVariantList& now, const QVariantList& was, const QVariantList& stored,
                   const QString& source);

// Writes into stored (the card's row read again inside the save's
// transaction, by a locking read) every column of card whose value the user
// changed since the load, skip left out. Before anything is set, each such
// column's stored value must still be the one the card loaded, else
// DataError::ChangedElsewhere (source). True when a column was set: stored
// then wants its Update. card itself stays as the user left it.
bool WriteChanged(const Recordset& card, Recordset& stored, const QString& source, const QStringList& skip = {});

} // namespace CardSave
