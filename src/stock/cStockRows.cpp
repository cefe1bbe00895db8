#include "cStockRows.h"

#include "DataError.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "clsDB.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace {

const QString kSource = QStringLiteral("cMaterials");

// The quantity bound as an exact decimal: MariaDB would add a text parameter
// as a double.
const QString kQtyParam = QStringLiteral("CAST(? AS DECIMAL(19,6))");

} // namespace

void cStockRows::UpdateOrInsert(const QString& table, const QString& keyWhere, const QStringList& keyColumns,
                                const QVariantList& keys, const QString& column, Quantity qty, bool bAdd)
{
    const QString update = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                               .arg(table, column, bAdd ? column + QStringLiteral(" + ") + kQtyParam : kQtyParam,
                                    keyWhere);
    QStringList marks;
    for (qsizetype i = 0; i <= keyColumns.size(); ++i)
        marks << QStringLiteral("?");
    marks.back() = kQtyParam;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                               .arg(table, keyColumns.join(QStringLiteral(", ")), column, marks.join(QStringLiteral(", ")));
    const QVariantList updateParams = QVariantList{QVariant::fromValue(qty)} + keys;
    const QVariantList insertParams = keys + QVariantList{QVariant::fromValue(qty)};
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
    const qint32 partner = StockKinds::PartnerColumn(column) ? BPSID : 0;
    UpdateOrInsert(QStringLiteral("STOCK"), QStringLiteral("MATID = ? AND STOID = ? AND LOTID = ? AND BPSID = ?"),
                   {QStringLiteral("MATID"), QStringLiteral("STOID"), QStringLiteral("LOTID"), QStringLiteral("BPSID")},
                   {sMatID.trimmed(), sStoreID, StockValues::Lot(sLotId), partner}, StockKinds::ColumnName(column), qty,
                   bAdd);
}

int cStockRows::AddRows(const std::vector<Addition>& rows)
{
    constexpr size_t kRows = 100;
    int statements = 0;
    std::vector<StockColumn> columns;
    for (const Addition& a : rows)
        if (std::find(columns.begin(), columns.end(), a.column) == columns.end())
            columns.push_back(a.column);
    const bool maria = m_db.Kind() == DbKind::MariaDB;
    for (StockColumn column : columns) {
        std::vector<const Addition*> mine;
        for (const Addition& a : rows)
            if (a.column == column)
                mine.push_back(&a);
        const QString name = StockKinds::ColumnName(column);
        const QString row = QStringLiteral("(?, ?, ?, ?, ") + kQtyParam + u')';
        for (size_t at = 0; at < mine.size(); at += kRows) {
            const size_t end = std::min(mine.size(), at + kRows);
            QStringList values;
            QVariantList params;
            for (size_t i = at; i < end; ++i) {
                const Addition& a = *mine[i];
                values << row;
                params << a.matId.trimmed() << a.store << StockValues::Lot(a.lot)
                       << (StockKinds::PartnerColumn(column) ? a.partner : 0) << QVariant::fromValue(a.qty);
            }
            // A row that exists adds the quantity in the statement itself.
            const QString add = maria ? QStringLiteral(" ON DUPLICATE KEY UPDATE %1 = %1 + VALUES(%1)").arg(name)
                                      : QStringLiteral(" ON CONFLICT (MATID, STOID, LOTID, BPSID) DO UPDATE SET "
                                                       "%1 = %1 + excluded.%1")
                                            .arg(name);
            m_db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, %1) VALUES ").arg(name) +
                          values.join(u',') + add,
                      params);
            ++statements;
        }
    }
    return statements;
}

void cStockRows::AddMovQty(const QString& sMatID, qint32 sStoreID, Quantity lQty, const QString& sSign,
                           const QString& sField, const QString& sLotId, qint32 BPSID)
{
    const StockColumn column = *StockKinds::ColumnFor(StockOp::AddMovQty, sField);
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
    UpdateOrInsert(QStringLiteral("STOP"), QStringLiteral("MATID = ? AND BPSID = ?"),
                   {QStringLiteral("MATID"), QStringLiteral("BPSID")}, {sMatID.trimmed(), BPSID},
                   StockKinds::ColumnName(*column), qty, bAdd);
}
