/*
 * Reads work phases and work centres for the cost calculation and writes calculated costs back to
 * the item master. Both reads return hashes keyed by upper-case id, which is how cCostCalc looks
 * them up, and both add to one statement counter. The save runs as a single retried unit.
 */
#include "cCostStore.h"

#include "InChunks.h"
#include "RetryingUnit.h"
#include "StockValues.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "clsDB.h"

#include <algorithm>

namespace {

// A database NULL becomes an empty string, so callers test only isEmpty.
QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

cCostStore::cCostStore(clsDB& db)
    : m_db(db)
{
}

// The item list is split into chunks with one statement for each, and the rows are regrouped by
// item. An item without phases has no entry in the result.
QHash<QString, std::vector<CostPhase>> cCostStore::Phases(const QStringList& items)
{
    QHash<QString, std::vector<CostPhase>> out;
    InChunks::ForEach(items, {}, [&](const QString& marks, const QVariantList& params) {
        ++m_statements;
        m_db.ReadForward(QStringLiteral("SELECT MATID, POSNR, CDLID, TCIC1, TCIC2, TCIC3, UMTC1 FROM MCIC2 "
                                        "WHERE MATID IN (")
                             + marks + QStringLiteral(") ORDER BY MATID, POSNR"),
                         params, [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                             CostPhase p;
                             p.pos = v[1].toInt();
                             p.posNr = QString::number(p.pos);
                             p.cdlId = Text(v[2]);
                             p.t1 = StockValues::ToQty(v[3]);
                             p.t2 = StockValues::ToQty(v[4]);
                             p.t3 = StockValues::ToQty(v[5]);
                             p.umTc1 = Text(v[6]);
                             out[Text(v[0]).toUpper()].push_back(std::move(p));
                         });
    });
    // Chunks of one item never split; POSNR order within each item.
    for (auto& phases : out)
        std::stable_sort(phases.begin(), phases.end(), [](const CostPhase& a, const CostPhase& b) { return a.pos < b.pos; });
    return out;
}

// Reads the whole table in one statement. A NULL hourly cost becomes 0, which the calculation
// treats as no cost set. Ids that differ only in case share one key, and the last row read wins.
QHash<QString, std::pair<QString, Currency>> cCostStore::WorkCentres()
{
    QHash<QString, std::pair<QString, Currency>> out;
    ++m_statements;
    m_db.ReadForward(QStringLiteral("SELECT CDLID, STEXT, LTEXT, CSTH FROM MCLAV"), {},
                     [](const std::vector<ReadColumn>&) {}, [&](std::vector<QVariant>& v) {
                         const QString s = Text(v[1]);
                         out.insert(Text(v[0]).toUpper(),
                                    {s.isEmpty() ? Text(v[2]) : s, v[3].isNull() ? Currency() : v[3].value<Currency>()});
                     });
    return out;
}

// The oldest value is assigned first, because MariaDB evaluates assignments left to right and
// would otherwise copy values already overwritten. Saving 6 over 5, 4, 3 gives 6, 5, 4; over 5, 0,
// 3 it gives 6, 5, 3, since the 0 does not push out the 3. Saving 6 over 6, 6, 6 changes nothing,
// the case in which a count of 0 does not mean a missing item.
void cCostStore::SaveCosts(const std::vector<std::pair<QString, Currency>>& costs)
{
    if (costs.empty())
        return;
    // A throw inside leaves the unit, so costs of earlier items are not kept either.
    RetryingUnit::Run(m_db, [&] {
        for (const auto& [item, cost] : costs) {
            // One statement per item: the history shifts on the row itself, so
            // two workstations saving the same item shift it twice. Both
            // engines give the same result with the assignments in this order.
            const int changed = m_db.Exec(
                QStringLiteral("UPDATE MMAT1 SET CSTH3 = CASE WHEN COALESCE(CSTH2, 0) > 0 THEN CSTH2 ELSE CSTH3 END, "
                               "CSTH2 = CASE WHEN COALESCE(CSTH1, 0) > 0 THEN CSTH1 ELSE CSTH2 END, CSTH1 = ? "
                               "WHERE MATID = ?"),
                {QVariant::fromValue(cost), item});
            // An unchanged row counts 0 on MariaDB: the row is looked for then.
            if (changed == 0 && !m_db.RecordExist(QStringLiteral("MMAT1"), QStringLiteral("MATID = ?"), {item}))
                throw TorvikError(NoItem, QStringLiteral("cCostStore"),
                                  QStringLiteral("Il materiale '") + item
                                      + QStringLiteral("' non esiste in anagrafica: costi non salvati."));
            // When the unit is run again, this is called again for items it was already called
            // for.
            if (afterItem)
                afterItem(item);
        }
    });
}
