/*
 * Books quantities on the STOCK and STOP tables with SQL that does the arithmetic in the database.
 * Single bookings go through pSetWMQty, or directly from SetBPQty, into UpdateOrInsert, which
 * tries the UPDATE first and inserts only when no row matched. AddRows takes a second path: it
 * merges a batch in memory and sends multi-row upserts. Both paths build the STOCK key alike, so
 * they meet on the same rows. No transaction is opened here; bookings that must stand or fall
 * together need one from the caller.
 */
#include "cStockRows.h"

#include "DataError.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "clsDB.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace {

const QString kSource = QStringLiteral("cMaterials");

// The quantity bound as an exact decimal: MariaDB would add a text parameter
// as a double.
const QString kQtyParam = QStringLiteral("CAST(? AS DECIMAL(19,6))");

} // namespace

// The table, key and column names are pasted into the SQL text, so they must be fixed names from
// the code; only the values are bound. keys must follow the order of keyColumns and also that of
// the placeholders in keyWhere.
void cStockRows::UpdateOrInsert(const QString& table, const QString& keyWhere, const QStringList& keyColumns,
                                const QVariantList& keys, const QString& column, Quantity qty, bool bAdd)
{
    const QString update = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                               .arg(table, column, bAdd ? column + QStringLiteral(" + ") + kQtyParam : kQtyParam,
                                    keyWhere);
    // The loop runs one step past the key columns, so the last mark is the quantity's and is
    // replaced by the cast. The two STOP keys give "?, ?, CAST(? AS DECIMAL(19,6))".
    QStringList marks;
    for (qsizetype i = 0; i <= keyColumns.size(); ++i)
        marks << QStringLiteral("?");
    marks.back() = kQtyParam;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                               .arg(table, keyColumns.join(QStringLiteral(", ")), column, marks.join(QStringLiteral(", ")));
    // The same values in two orders: the quantity stands in SET before the WHERE keys, but after
    // the key columns in the INSERT.
    const QVariantList updateParams = QVariantList{QVariant::fromValue(qty)} + keys;
    const QVariantList insertParams = keys + QVariantList{QVariant::fromValue(qty)};
    // After a duplicate key the next round's UPDATE should find the new row. The fifth duplicate
    // goes to the caller, as does any other error at once.
    for (int attempt = 1;; ++attempt) {
        // A row that exists is matched even when the quantity adds 0.
        if (m_db.Exec(update, updateParams) > 0)
            return;
        try {
            m_db.Exec(insert, insertParams);
            return;
        } catch (const TorvikError& e) {
            // Another workstation created the row between the two statements.
            if (e.Number() != DataError::DuplicateKey || attempt >= kRowAttempts)
                throw;
        }
    }
}

void cStockRows::pSetWMQty(const QString& sMatID, qint32 sStoreID, Quantity qty, bool bAdd, StockColumn column,
                           const QString& sLotId, qint32 BPSID)
{
    // A partner given for a column not kept per partner is dropped, so those bookings share one
    // row per item, store and batch.
    const qint32 partner = StockKinds::PartnerColumn(column) ? BPSID : 0;
    UpdateOrInsert(QStringLiteral("STOCK"), QStringLiteral("MATID = ? AND STOID = ? AND LOTID = ? AND BPSID = ?"),
                   {QStringLiteral("MATID"), QStringLiteral("STOID"), QStringLiteral("LOTID"), QStringLiteral("BPSID")},
                   {sMatID.trimmed(), sStoreID, StockValues::Lot(sLotId), partner}, StockKinds::ColumnName(column), qty,
                   bAdd);
}

// An empty list runs no statement and returns 0.
int cStockRows::AddRows(const std::vector<Addition>& rows)
{
    constexpr size_t kRows = 100;
    // Each stock row once, with every column it changes, and the rows in the
    // key's order: two workstations lock the rows they share in one order, and
    // a row is never locked by one statement and again by a later one.
    struct Row
    {
        QString matId, lot;
        qint32 store = 0, partner = 0;
        std::array<Quantity, kStockColumns> qty{};
    };
    // Keyed as the key compares: codes and batches without case.
    std::map<std::tuple<QString, qint32, QString, qint32>, Row> byKey;
    // Marks the columns that at least one addition changes. Every row of the statement lists all
    // of them, so a row that leaves one alone adds 0 there.
    std::array<bool, kStockColumns> used{};
    for (const Addition& a : rows) {
        Row r;
        r.matId = a.matId.trimmed();
        r.store = a.store;
        r.lot = StockValues::Lot(a.lot);
        r.partner = StockKinds::PartnerColumn(a.column) ? a.partner : 0;
        // Upper case serves the comparison only; the stored code and batch keep the spelling of
        // the first addition.
        auto key = std::make_tuple(r.matId.toUpper(), r.store, r.lot.toUpper(), r.partner);
        // An existing key keeps its first Row and only gains quantities: "ab1" with 5 on FREQY and
        // "AB1 " with 3 on LOCQY, same store and batch, become one row carrying 5 and 3.
        Row& row = byKey.try_emplace(std::move(key), std::move(r)).first->second;
        row.qty[size_t(int(a.column))] += a.qty;
        used[size_t(int(a.column))] = true;
    }
    std::vector<Row> merged;
    merged.reserve(byKey.size());
    // The map hands out its rows in key order, and the vector keeps that order while allowing
    // chunks by index.
    for (auto& [key, r] : byKey)
        merged.push_back(std::move(r));
    QStringList names, adds;
    QString row = QStringLiteral("(?, ?, ?, ?");
    const bool maria = m_db.Kind() == DbKind::MariaDB;
    // Columns are named in ascending enum order; the parameter loop further down must walk them in
    // the same order.
    for (size_t c = 0; c < used.size(); ++c) {
        if (!used[c])
            continue;
        const QString name = StockKinds::ColumnName(StockColumn(int(c)));
        names << name;
        row += QStringLiteral(", ") + kQtyParam;
        // A row that exists adds the quantity in the statement itself.
        adds << (maria ? QStringLiteral("%1 = %1 + VALUES(%1)") : QStringLiteral("%1 = %1 + excluded.%1")).arg(name);
    }
    row += u')';
    const QString add = maria ? QStringLiteral(" ON DUPLICATE KEY UPDATE ") + adds.join(QStringLiteral(", "))
                              : QStringLiteral(" ON CONFLICT (MATID, STOID, LOTID, BPSID) DO UPDATE SET ") +
                                    adds.join(QStringLiteral(", "));
    int statements = 0;
    // 250 merged rows make three statements of 100, 100 and 50 rows.
    for (size_t at = 0; at < merged.size(); at += kRows) {
        const size_t end = std::min(merged.size(), at + kRows);
        QStringList values;
        QVariantList params;
        for (size_t i = at; i < end; ++i) {
            const Row& r = merged[i];
            values << row;
            // Each row binds its four key values and then one quantity per used column, matching
            // the marks in row.
            params << r.matId << r.store << r.lot << r.partner;
            for (size_t c = 0; c < used.size(); ++c)
                if (used[c])
                    params << QVariant::fromValue(r.qty[c]);
        }
        m_db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, ") + names.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES ") + values.join(u',') + add,
                  params);
        ++statements;
    }
    return statements;
}

void cStockRows::AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                           const QString& sField, const QString& sLotId, qint32 BPSID)
{
    const StockColumn column = *StockKinds::ColumnFor(StockOp::AddMovQty, sField);
    // 5 with sign "-" is booked as -5, so a negative quantity with "-" raises the column.
    pSetWMQty(sMatID, sStoreID, sSign == u"+" ? lQty : -lQty, true, column, sLotId, BPSID);
}

void cStockRows::AddFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock, qint32 BPSID)
{
    pSetWMQty(sMatID, sStoreID, lQty, true, *StockKinds::ColumnFor(StockOp::AddFreeQty, sStock), sLotId, BPSID);
}

void cStockRows::SetFreeQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId,
                            const QString& sStock)
{
    // Only the partner 0 row is replaced; CLIQY held on rows of other partners stays as it is.
    pSetWMQty(sMatID, sStoreID, lQty, false, *StockKinds::ColumnFor(StockOp::SetFreeQty, sStock), sLotId, 0);
}

void cStockRows::AddLockedQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sLotId)
{
    pSetWMQty(sMatID, sStoreID, lQty, true, StockColumn::LOCQY, sLotId, 0);
}

void cStockRows::SetBPQty(const QString& sMatID, qint32 BPSID, Quantity qty, bool bAdd, const QString& sKind)
{
    const auto column = StockKinds::ColumnFor(StockOp::SetBPQty, sKind);
    if (!column)
        throw TorvikError(DataError::InvalidArgument, kSource,
                          QStringLiteral("Tipo di giacenza non valido: '%1'").arg(sKind));
    // STOP is keyed by item and partner alone, so this bypasses pSetWMQty and uses the partner as
    // given, for every kind.
    UpdateOrInsert(QStringLiteral("STOP"), QStringLiteral("MATID = ? AND BPSID = ?"),
                   {QStringLiteral("MATID"), QStringLiteral("BPSID")}, {sMatID.trimmed(), BPSID},
                   StockKinds::ColumnName(*column), qty, bAdd);
}
