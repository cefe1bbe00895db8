/*
 * Answers stock questions for whole lists of items with grouped statements instead of one query
 * per item. Sums does the work for the free-stock and stock-by-kind totals read from the database.
 * StockRowsOf loads the STOCK rows once, and GiacMatSetOf then computes the same kind of totals
 * from those rows in memory, so the rows must be loaded first with the columns needed later. Codes
 * are matched in upper case; the totals and partner results are keyed by the caller's own
 * spelling, while pGetFreeStoreSet returns upper-case keys.
 */
#include "cProdStock.h"

#include "DataError.h"
#include "InChunks.h"
#include "JsonCodes.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "Variant.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QVariantList>

#include <algorithm>

namespace {

// Items bound per statement: well inside what both backends accept.
constexpr qsizetype Chunk = 500;

// The summed column per item of the rows of source for every chunk of items.
QHash<QString, Quantity> Sums(clsDB& db, const QString& source, const QString& column, const QString& extraWhere,
                              const QVariantList& extraParams, const QStringList& items)
{
    QHash<QString, Quantity> byKey;
    auto read = [&](const QString& marks, QVariantList params) {
        // The extra values go after the item codes because the extra condition stands after the IN
        // list in the statement, and the placeholders are filled in order.
        params += extraParams;
        db.ReadForward(QStringLiteral("SELECT MATID, COALESCE(SUM(%1), 0) FROM %2 WHERE MATID IN (%3)%4 GROUP BY MATID")
                           .arg(column, source, marks, extraWhere),
                       params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                           // Added rather than assigned: the database may return two groups whose
                           // codes differ only in letter case, and both belong to the same
                           // upper-case key. Groups of 4 and 3 give 7.
                           byKey[v[0].toString().toUpper()] += StockValues::ToQty(v[1]);
                       });
    };
    if (db.Kind() == DbKind::SQLite) {
        // All the codes in one value: one statement text whatever their number.
        if (!items.isEmpty())
            read(QString::fromLatin1(JsonCodes::InSelect), {JsonCodes::Array(items)});
    } else {
        // Here the marks are one placeholder per bound code, so a long list is split over several
        // statements that all add into byKey.
        InChunks::ForEach(items, {}, read);
    }
    QHash<QString, Quantity> out;
    // Every requested item gets an entry under the spelling it came in with; an item without stock
    // rows gets a default quantity instead of being absent.
    for (const QString& item : items)
        out.insert(item, byKey.value(item.toUpper()));
    return out;
}

} // namespace

QHash<QString, QString> cProdStock::pGetFreeStoreSet(const QStringList& items)
{
    // pGetFreeStore's order without the item: the first row seen of each item wins.
    QHash<QString, QString> out;
    // Up to 500 codes are bound per pass, so 1200 items run as 500, 500 and 200. An empty list
    // runs no statement at all.
    for (qsizetype at = 0; at < items.size(); at += Chunk) {
        QStringList marks;
        QVariantList params;
        for (const QString& item : items.mid(at, Chunk)) {
            marks << QStringLiteral("?");
            params << item;
        }
        DB().ReadForward(QStringLiteral("SELECT MATID, STOID FROM STOCK WHERE MATID IN (%1) "
                                        "ORDER BY FREQY DESC, STOID, LOTID, BPSID")
                             .arg(marks.join(u',')),
                         params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                             const QString key = modDBMain::NullToStr(v[0]).trimmed().toUpper();
                             // The rows arrive with the highest FREQY first, then the lowest
                             // store, so keeping the first one per item is what makes the choice.
                             // Overwriting would select the worst row. Items without rows stay out
                             // of the result.
                             if (!out.contains(key))
                                 out.insert(key, modDBMain::NullToStr(v[1]));
                         });
    }
    return out;
}

// A null connection means the object's own DB(); callers pass one to read through a different
// connection.
QHash<QString, Quantity> cProdStock::GetDispoMatSet(const QStringList& items, clsDB* on)
{
    // LDISPO's rows read from STOCK itself: on MariaDB a statement kept
    // prepared over a view is slower at every run.
    return Sums(on ? *on : DB(), QStringLiteral("STOCK"), QStringLiteral("FREQY"), QString(), {}, items);
}

QHash<QString, Quantity> cProdStock::GetGiacMatSet(const QStringList& items, const QString& tStock, qint32 BPSID,
                                                   std::optional<qint32> store, clsDB* on)
{
    // The kind of stock decides which STOCK column is summed. An unknown kind throws before any
    // statement is built, since the column name is placed directly in the SQL text.
    const auto column = StockKinds::ColumnFor(StockOp::GetGiacMat, tStock);
    if (!column)
        throw TorvikError(DataError::ItemNotFound, QStringLiteral("cProdStock"),
                          QStringLiteral("Tipo di giacenza non valido: '%1'").arg(tStock));
    QString where;
    QVariantList params;
    // Without a store the sum runs over all stores. The conditions and their values must be
    // appended in the same order, store before partner.
    if (store) {
        where += QStringLiteral(" AND STOID = ?");
        params << *store;
    }
    // BPSID counts only for kinds held per partner; for the others the argument is ignored and all
    // partners' rows are summed.
    if (StockKinds::PartnerKind(StockKinds::Parse(tStock))) {
        where += QStringLiteral(" AND BPSID = ?");
        params << BPSID;
    }
    return Sums(on ? *on : DB(), QStringLiteral("STOCK"), StockKinds::ColumnName(*column), where, params, items);
}

// Returns the raw rows, not totals, so that several questions can be answered from one read. An
// empty column list means all stock columns.
std::vector<cProdStock::ItemStockRow> cProdStock::StockRowsOf(const QStringList& items,
                                                              const QList<StockColumn>& columns)
{
    // Holds the indexes of the columns selected, in select order. It ties a position in the result
    // row back to its slot in qty.
    std::vector<size_t> read;
    for (size_t c = 0; c < kStockColumns; ++c)
        if (columns.isEmpty() || columns.contains(StockColumn(int(c))))
            read.push_back(c);
    QString select = QStringLiteral("SELECT MATID, STOID, BPSID");
    for (size_t c : read)
        select += QStringLiteral(", ") + StockKinds::ColumnName(StockColumn(int(c)));
    select += QStringLiteral(" FROM STOCK WHERE MATID IN (");
    std::vector<ItemStockRow> rows;
    InChunks::ForEach(items, {}, [&](const QString& marks, const QVariantList& params) {
        DB().ReadForward(select + marks + u')', params, [](const std::vector<ReadColumn>&) {},
                         [&](std::vector<QVariant>& v) {
                             ItemStockRow r;
                             r.key = modDBMain::NullToStr(v[0]).trimmed().toUpper();
                             r.store = qint32(modDBMain::NullToLng(v[1]));
                             r.partner = qint32(modDBMain::NullToLng(v[2]));
                             // The first three result columns are item, store and partner, so
                             // quantity i stands at 3 + i. With columns 0 and 4 selected, result
                             // column 4 goes to qty[4] and result column 3 to qty[0]. A Null or
                             // unselected column leaves its slot empty, which differs from a
                             // stored zero.
                             for (size_t i = 0; i < read.size(); ++i)
                                 if (HasValue(v[3 + i]))
                                     r.qty[read[i]] = StockValues::ToQty(v[3 + i]);
                             rows.push_back(std::move(r));
                         });
    });
    return rows;
}

// The in-memory counterpart of GetGiacMatSet. The rows must carry the column of the asked kind: an
// unselected column looks like a missing quantity and adds nothing.
QHash<QString, Quantity> cProdStock::GiacMatSetOf(const std::vector<ItemStockRow>& rows, const QStringList& items,
                                                  const QString& tStock, qint32 BPSID, std::optional<qint32> store)
{
    const auto column = StockKinds::ColumnFor(StockOp::GetGiacMat, tStock);
    if (!column)
        throw TorvikError(DataError::ItemNotFound, QStringLiteral("cProdStock"),
                          QStringLiteral("Tipo di giacenza non valido: '%1'").arg(tStock));
    const size_t c = size_t(int(*column));
    const bool byPartner = StockKinds::PartnerKind(StockKinds::Parse(tStock));
    QHash<QString, Quantity> byKey;
    // Seeding the requested items with zero lets the loop below skip rows of other items by a
    // failed lookup.
    for (const QString& item : items)
        byKey.insert(item.trimmed().toUpper(), Quantity(0));
    for (const ItemStockRow& r : rows) {
        // With rows of 5 in store 1 and 3 in store 2, asking for store 2 gives 3 and asking
        // without a store gives 8.
        if ((store && r.store != *store) || (byPartner && r.partner != BPSID) || !r.qty[c])
            continue;
        if (auto it = byKey.find(r.key); it != byKey.end())
            *it += *r.qty[c];
    }
    QHash<QString, Quantity> out;
    for (const QString& item : items)
        out.insert(item, byKey.value(item.trimmed().toUpper()));
    return out;
}

// Expects rows loaded with CLIQY. Items for which the rows show no customer material are passed to
// the overload that reads the database.
QHash<QString, qint32> cProdStock::GetMatWorkBPSIDSet(const QStringList& items, const std::vector<ItemStockRow>& rows)
{
    QHash<QString, qint32> byKey;
    for (const ItemStockRow& r : rows)
        if (r.partner > 0 && r.qty[size_t(int(StockColumn::CLIQY))].value_or(Quantity(0)) > Quantity(0)) {
            // A new entry starts at 0 and accepted partners are above 0, so the maximum works from
            // the first row on: partners 3 and 7 give 7.
            qint32& bp = byKey[r.key];
            bp = std::max(bp, r.partner);
        }
    QStringList rest;
    for (const QString& item : items)
        if (!byKey.contains(item.trimmed().toUpper()))
            rest << item;
    // The second source for the items without such rows.
    const QHash<QString, qint32> others = rest.isEmpty() ? QHash<QString, qint32>() : GetMatWorkBPSIDSet(rest);
    QHash<QString, qint32> out;
    // The fallback result is keyed by the item as passed, so it is looked up unchanged, while
    // byKey needs the normalized code.
    for (const QString& item : items)
        out.insert(item, byKey.contains(item.trimmed().toUpper()) ? byKey.value(item.trimmed().toUpper())
                                                                 : others.value(item));
    return out;
}

QHash<QString, qint32> cProdStock::GetMatWorkBPSIDSet(const QStringList& items)
{
    // GetMatWorkBPSID's two sources, each read once per chunk: the highest
    // partner holding customer material, else the highest one the item came
    // from on incoming delivery notes.
    QHash<QString, qint32> byKey;
    auto read = [&](const QString& sql, const QStringList& codes) {
        InChunks::ForEach(codes, {}, [&](const QString& marks, const QVariantList& params) {
            DB().ReadForward(sql.arg(marks), params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                byKey.insert(v[0].toString().toUpper(), qint32(modDBMain::NullToLng(v[1])));
            });
        });
    };
    // The stock read must come first: whatever it finds is left out of the second read, which
    // gives it priority over the delivery notes.
    read(QStringLiteral("SELECT MATID, MAX(BPSID) FROM STOCK WHERE MATID IN (%1) AND BPSID > 0 AND CLIQY > 0 "
                        "GROUP BY MATID"),
         items);
    QStringList rest;
    for (const QString& item : items)
        if (!byKey.contains(item.toUpper()))
            rest << item;
    // The purchasing tables come with a later area.
    if (!rest.isEmpty() && DB().TableExists(QStringLiteral("DODA1")) && DB().TableExists(QStringLiteral("DODA2")))
        read(QStringLiteral("SELECT DODA2.MATID, MAX(DODA1.BPSID) FROM DODA1 INNER JOIN DODA2 ON DODA1.DOCID = "
                            "DODA2.DOCID WHERE DODA1.DOCTP = 'DTA' AND DODA2.MATID IN (%1) GROUP BY DODA2.MATID"),
             rest);
    QHash<QString, qint32> out;
    // An item found in neither source gets 0, meaning no partner.
    for (const QString& item : items)
        out.insert(item, byKey.value(item.toUpper()));
    return out;
}
