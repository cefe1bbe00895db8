/*
 * Sums stock for all items in a single grouped read and starts the material requirements run
 * through hooks. The totals are keyed by upper-case code and hold only items that have rows.
 * Main_MRP and MRP_Show depend on m_mrpHooks being set and each handles a missing hook in its own
 * way.
 */
#include "cProdStock.h"

#include "DataError.h"
#include "StockKind.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "cHGlass.h"
#include "clsDB.h"
#include "modMessage.h"

namespace {

const QString MrpPlace = QStringLiteral("Modulo di classe cProdStock->Main_MRP");

QHash<QString, Quantity> SumsByItem(clsDB& db, const QString& source, const QString& column,
                                    const QString& where, const QVariantList& params)
{
    QHash<QString, Quantity> out;
    db.ReadForward(QStringLiteral("SELECT MATID, COALESCE(SUM(%1), 0) FROM %2%3 GROUP BY MATID")
                       .arg(column, source, where),
                   params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                       // Codes that differ only in letter case fall on one key, so their groups
                       // are added together.
                       out[v[0].toString().toUpper()] += StockValues::ToQty(v[1]);
                   });
    return out;
}

} // namespace

QHash<QString, Quantity> cProdStock::GetDispoMatAll(clsDB& db)
{
    return SumsByItem(db, QStringLiteral("LDISPO"), QStringLiteral("DISPO"), QString(), {});
}

QHash<QString, Quantity> cProdStock::GetGiacMatAll(clsDB& db, const QString& tStock, qint32 BPSID)
{
    // The column name goes into the SQL text, so an unknown kind is refused here first.
    const auto column = StockKinds::ColumnFor(StockOp::GetGiacMat, tStock);
    if (!column)
        throw TorvikError(DataError::ItemNotFound, QStringLiteral("cProdStock"),
                          QStringLiteral("Tipo di giacenza non valido: '%1'").arg(tStock));
    // The same flag chooses both the condition and its bound value, which keeps placeholder and
    // parameter count equal.
    const bool partner = StockKinds::PartnerKind(StockKinds::Parse(tStock));
    return SumsByItem(db, QStringLiteral("STOCK"), StockKinds::ColumnName(*column),
                      partner ? QStringLiteral(" WHERE BPSID = ?") : QString(),
                      partner ? QVariantList{BPSID} : QVariantList{});
}

bool cProdStock::Main_MRP(const QString& material)
{
    // This check stands outside the try block: a missing hook throws to the caller, while a
    // failure during the run is reported and returns false.
    if (!m_mrpHooks.Run)
        throw TorvikError(DataError::Refused, MrpPlace, QStringLiteral("Funzione non disponibile in questa installazione."));
    try {
        const cHGlass hourglass;
        m_mrpHooks.Run(material);
        return true;
    } catch (...) {
        modMessage::ReportCurrentError(MrpPlace);
        return false;
    }
}

void cProdStock::MRP_Show()
{
    // A missing hook gives a message here, not an exception.
    if (!m_mrpHooks.Show) {
        cApplication::ShowNotAvailable();
        return;
    }
    m_mrpHooks.Show();
}
