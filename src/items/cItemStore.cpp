#include "cItemStore.h"

#include "CardSave.h"
#include "DataError.h"
#include "InChunks.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "ValueBounds.h"
#include "ValueRules.h"
#include "Variant.h"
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

// The card's quantities and measures, with their captions: none below 0.
struct NumberField
{
    const char* column;
    const char* caption;
};
const NumberField kNumbers[] = {
    {"MISEXT", "Lunghezza"},         {"MISWID", "Larghezza"},      {"MISHEI", "Altezza"},
    {"VOLMT", "Volume"},             {"PESMT", "Peso"},            {"LOTMM", "Q.tà Conf."},
    {"MINMM", "Q.tà min Acq"},       {"TIMEAP", "Tempo Approv."},  {"LOTSD", "Q.tà Conf"},
    {"MINSD", "Q.tà min Vend."},     {"QTYSEQ", "Scorta di sicurezza (Q.tà)"},
    {"QTYMIN", "Q.tà minima a mag."}, {"UPCST", "Unità di prezzo del costo"},
};

// Refuses the first of them the save would write below 0: every one of a
// new item, the changed ones of an edited item (a stored value stays).
void CheckNumbers(const Recordset& card, bool changedOnly)
{
    for (const NumberField& n : kNumbers) {
        const int i = card.FieldIndex(QLatin1String(n.column));
        if (i < 0)
            continue;
        const QVariant v = card.Value(i);
        if (!HasValue(v) || (changedOnly && modDBMain::SameValue(v, card.OriginalValue(i))))
            continue;
        const QVariant q = ValueRules::Coerce(v, ColumnKind::Decimal6, 0, false, QLatin1String(n.column));
        ValueBounds::Check(q.value<Quantity>(), ValueBounds::Bound::NotBelowZero, QString::fromUtf8(n.caption));
    }
}

} // namespace

void cItemStore::Insert(Recordset& card, const QString& matId, const QList<ItemPropRow>& props)
{
    CheckNumbers(card, false);
    TransactionScope tx(m_db, TransactionScope::Immediate);
    RecordsetPtr row = m_db.GetRS(SelectItem, {QString()}, 2);
    row->AddNew();
    clsDB::CopyRec(card, *row);
    row->SetValue(QStringLiteral("MATID"), matId);
    row->Update();
    // A new item has only added rows: no other item's row is written under its ids.
    QList<ItemPropRow> added;
    for (const ItemPropRow& r : props)
        if (r.state == QLatin1String("I"))
            added << r;
    WriteProperties(matId, added);
    tx.Commit();
}

void cItemStore::Update(Recordset& card, const QString& matId, const QList<ItemPropRow>& props,
                        const QList<ItemPropRow>& loaded)
{
    CheckNumbers(card, true);
    TransactionScope tx(m_db, TransactionScope::Immediate);
    // The item first, then its rows: two saves of one item queue here.
    RecordsetPtr row = CardSave::ReadStored(m_db, QStringLiteral("MMAT1"), QStringLiteral("MATID"), matId, card);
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
    QVariantList changed, deleted;
    for (const ItemPropRow& r : props) {
        if (r.state == QLatin1String("I"))
            m_db.Exec(QStringLiteral("INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES (?, ?, ?)"),
                      {matId, r.propId, r.value});
        else if (Rewrites(r))
            (r.state == QLatin1String("U") ? changed : deleted) << r.recId;
    }
    // The rows rewritten or deleted are the ones just read under the item's
    // lock, exactly the rows loaded (one property may occur twice on an
    // item): one statement a chunk.
    QHash<qint64, QString> values;
    for (const ItemPropRow& r : props)
        if (r.state == QLatin1String("U"))
            values.insert(r.recId, r.value);
    for (qsizetype at = 0; at < changed.size(); at += InChunks::Size) {
        const QVariantList part = changed.mid(at, InChunks::Size);
        QString cases;
        QVariantList params;
        for (const QVariant& id : part) {
            cases += QStringLiteral(" WHEN ? THEN ?");
            params << id << values.value(id.toLongLong());
        }
        m_db.Exec(QStringLiteral("UPDATE MMAT2 SET PTEXT = CASE RECID") + cases + QStringLiteral(" END WHERE RECID IN (")
                      + InChunks::Marks(part.size()) + u')',
                  params + part);
    }
    for (qsizetype at = 0; at < deleted.size(); at += InChunks::Size) {
        const QVariantList part = deleted.mid(at, InChunks::Size);
        m_db.Exec(QStringLiteral("DELETE FROM MMAT2 WHERE RECID IN (") + InChunks::Marks(part.size()) + u')', part);
    }
}
