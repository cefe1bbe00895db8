/*
 * Saves an edited card by comparing, column by column, the value now, the value at load and the
 * value in the database. ReadStored fetches the key and the changed columns; WriteChanged then
 * copies the changes into that row, or raises an error if a changed column no longer holds what
 * was loaded. Columns the user left alone are not compared, so two users can edit different
 * columns of one card.
 */
#include "CardSave.h"

#include "DataError.h"
#include "Recordset.h"
#include "SqlDialect.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QList>

namespace CardSave {

// The row lock lasts until the transaction ends, so the read and the write must share one.
QString LockingRead(const clsDB& db)
{
    return db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString();
}

namespace {

// The card's columns the user changed since the load.
QList<int> ChangedColumns(const Recordset& card, const QStringList& skip)
{
    QList<int> changed;
    for (int i = 0; i < card.FieldCount(); ++i)
        if (!modDBMain::SameValue(card.Value(i), card.OriginalValue(i))
            && !skip.contains(card.Info(i).name, Qt::CaseInsensitive))
            changed << i;
    return changed;
}

} // namespace

RecordsetPtr ReadStored(clsDB& db, const QString& table, const QString& key, const QVariant& keyValue,
                        const Recordset& card)
{
    // The key keeps the column list from being empty when nothing changed.
    QStringList columns{SqlDialect::Quote(key)};
    for (int i : ChangedColumns(card, {key}))
        columns << SqlDialect::Quote(card.Info(i).name);
    return db.GetRS(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                        + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?") + LockingRead(db),
                    {keyValue}, 2);
}

// The lists match by index. Loaded 5, now 7: a stored 5 reports the index, a stored 6 or a missing
// value raises the error.
QList<int> Changed(const QVariantList& now, const QVariantList& was, const QVariantList& stored,
                   const QString& source)
{
    QList<int> changed;
    for (int i = 0; i < now.size(); ++i) {
        if (modDBMain::SameValue(now[i], was.value(i)))
            continue;
        if (i >= stored.size() || !modDBMain::SameValue(stored[i], was.value(i)))
            DataError::ThrowChangedElsewhere(source);
        changed << i;
    }
    return changed;
}

bool WriteChanged(const Recordset& card, Recordset& stored, const QString& source, const QStringList& skip)
{
    // The columns the user changed first; only theirs are looked up in the stored row.
    const QList<int> changed = ChangedColumns(card, skip);
    QVariantList now, was, held;
    for (int i : changed) {
        const int at = stored.FieldIndex(card.Info(i).name);
        now << card.Value(i);
        was << card.OriginalValue(i);
        // A column the stored row lacks can hold nothing the card loaded.
        held << (at < 0 ? QVariant() : stored.Value(at));
    }
    // All columns are checked before the first is set, so a conflict leaves the stored row as it
    // was. The result indexes "changed", not the card: with changed {2, 5}, 1 means card column 5.
    const QList<int> written = Changed(now, was, held, source);
    for (int k : written)
        stored.SetValue(card.Info(changed[k]).name, now[k]);
    return !written.isEmpty();
}

} // namespace CardSave
