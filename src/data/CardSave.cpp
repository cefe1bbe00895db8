#include "CardSave.h"

#include "DataError.h"
#include "Recordset.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QList>

namespace CardSave {

QString LockingRead(const clsDB& db)
{
    return db.Kind() == DbKind::MariaDB ? QStringLiteral(" FOR UPDATE") : QString();
}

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
    QStringList names;
    QVariantList now, was, held;
    for (int i = 0; i < card.FieldCount(); ++i) {
        const QString& name = card.Info(i).name;
        if (skip.contains(name, Qt::CaseInsensitive))
            continue;
        const int at = stored.FieldIndex(name);
        names << name;
        now << card.Value(i);
        was << card.OriginalValue(i);
        // A column the stored row lacks can hold nothing the card loaded.
        held << (at < 0 ? QVariant() : stored.Value(at));
    }
    const QList<int> changed = Changed(now, was, held, source);
    for (int i : changed)
        stored.SetValue(names[i], now[i]);
    return !changed.isEmpty();
}

} // namespace CardSave
