#pragma once

#include <QList>
#include <QString>

class Recordset;
class clsDB;

// One property row of the item card (MMAT2) as the card holds it. State ""
// read and unchanged, "I" added, "U" value changed, "D" deleted; recId 0 on
// an added row.
struct ItemPropRow
{
    QString state;
    qint64 recId = 0;
    qint64 propId = 0;
    QString value; // PTEXT
};

// The writes of the item card, without windows: the item row (MMAT1) and its
// property rows in one immediate transaction; a failure writes nothing. A
// quantity or measure of the card written below 0 is refused (ValueBounds).
class cItemStore
{
public:
    explicit cItemStore(clsDB& db) : m_db(db) {}

    // A new item: the card's pending row under matId, then its "I" rows.
    void Insert(Recordset& card, const QString& matId, const QList<ItemPropRow>& props);
    // The edited item matId: the item row held first, then only the columns
    // the user changed on the card, then the property rows by state, the
    // added ones as new rows. Each column and each "U" or "D" row is written
    // over only while it still holds what the card loaded (loaded: the
    // property rows as read): else DataError::ChangedElsewhere. An item gone
    // meanwhile is refused with RowNotFound.
    void Update(Recordset& card, const QString& matId, const QList<ItemPropRow>& props,
                const QList<ItemPropRow>& loaded);

private:
    void CheckProperties(const QString& matId, const QList<ItemPropRow>& props, const QList<ItemPropRow>& loaded);
    void WriteProperties(const QString& matId, const QList<ItemPropRow>& props);

    clsDB& m_db;
};
