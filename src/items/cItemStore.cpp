#include "cItemStore.h"

#include "CardSave.h"
#include "DataError.h"
#include "InChunks.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QHash>

namespace {

const QString Source = QStringLiteral("cMaterial");
const QString SelectItem = QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = ?");

bool Rewrites(const ItemPropRow& r)
{
    return (r.state == QLatin1String("U") || r.state == QLatin1String("D")) && r.recId > 0;
}

} // namespace

void cItemStore::Insert(Recordset& card, const QString& matId, const QList<ItemPropRow>& props)
{
    TransactionScope tx(m_db, TransactionScope::Immediate);
    RecordsetPtr row = m_db.GetRS(SelectItem, {QString()}, 2);
    row->AddNew();
    clsDB::CopyRec(card, *row);
    row->SetValue(QStringLiteral("MATID"), matId);
    row->Update();
    WriteProperties(matId, props);
    tx.Commit();
}

void cItemStore::Update(Recordset& card, const QString& matId, const QList<ItemPropRow>& props,
                        const QList<ItemPropRow>& loaded)
{
    TransactionScope tx(m_db, TransactionScope::Immediate);
    // The item first, then its rows: two saves of one item queue here.
    RecordsetPtr row = m_db.GetRS(SelectItem + CardSave::LockingRead(m_db), {matId}, 2);
    if (row->Eof())
        DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("Il materiale non esiste più"));
    if (CardSave::WriteChanged(card, *row, Source))
        row->Update();
    CheckProperties(matId, props, loaded);
    WriteProperties(matId, props);
    tx.Commit();
}

// The stored rows the save rewrites or deletes, read by their ids, must be
// the ones the card loaded.
void cItemStore::CheckProperties(const QString& matId, const QList<ItemPropRow>& props,
                                 const QList<ItemPropRow>& loaded)
{
    QHash<qint64, const ItemPropRow*> was;
    for (const ItemPropRow& r : loaded)
        was.insert(r.recId, &r);
    QVariantList ids;
    for (const ItemPropRow& r : props)
        if (Rewrites(r))
            ids << r.recId;
    QHash<qint64, ItemPropRow> stored;
    for (qsizetype at = 0; at < ids.size(); at += InChunks::Size) {
        const QVariantList part = ids.mid(at, InChunks::Size);
        m_db.ReadRows(QStringLiteral("SELECT RECID, MATID, PROPID, PTEXT FROM MMAT2 WHERE RECID IN (")
                          + InChunks::Marks(part.size()) + u')' + CardSave::LockingRead(m_db),
                      part, [&](const QVariantList& v) {
                          // Another item's row under this id is no row of this card.
                          if (modDBMain::NullToStr(v[1]) == matId)
                              stored.insert(v[0].toLongLong(), {QString(), v[0].toLongLong(), v[2].toLongLong(),
                                                                modDBMain::NullToStr(v[3])});
                      });
    }
    for (const ItemPropRow& r : props) {
        if (!Rewrites(r))
            continue;
        const auto s = stored.constFind(r.recId);
        const ItemPropRow* w = was.value(r.recId);
        if (s == stored.cend() || !w || s->propId != w->propId || s->value != w->value)
            DataError::ThrowChangedElsewhere(Source);
    }
}

void cItemStore::WriteProperties(const QString& matId, const QList<ItemPropRow>& props)
{
    for (const ItemPropRow& r : props) {
        if (r.state == QLatin1String("I")) {
            m_db.Exec(QStringLiteral("INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES (?, ?, ?)"),
                      {matId, r.propId, r.value});
        } else if (Rewrites(r)) {
            // Exactly the row loaded: one property may occur twice on an item.
            const int n = r.state == QLatin1String("U")
                              ? m_db.Exec(QStringLiteral("UPDATE MMAT2 SET PTEXT = ? WHERE RECID = ?"), {r.value, r.recId})
                              : m_db.Exec(QStringLiteral("DELETE FROM MMAT2 WHERE RECID = ?"), {r.recId});
            if (n != 1)
                DataError::Throw(DataError::RowNotFound, Source, QStringLiteral("La proprietà non esiste più"));
        }
    }
}
