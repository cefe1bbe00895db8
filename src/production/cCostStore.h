#pragma once

#include "Fixed.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class clsDB;

// One phase of a work cycle, as the cost calculation reads it.
struct CostPhase
{
    QString posNr, cdlId, umTc1;
    qint32 pos = 0;
    Quantity t1, t2, t3;
};

// The statements of the standard cost: the phases and work centres it reads,
// and the save of the calculated costs into the items' cost history.
class cCostStore
{
public:
    explicit cCostStore(clsDB& db);

    // The phases of many items (MCIC2 by POSNR), keyed by the item in upper case.
    QHash<QString, std::vector<CostPhase>> Phases(const QStringList& items);
    // Every work centre: its text (the short one, else the long one) and its hourly cost.
    QHash<QString, std::pair<QString, Currency>> WorkCentres();
    qint64 Statements() const { return m_statements; }

    // Stores each cost as the item's new standard cost, shifting its history
    // (CSTH1 -> CSTH2 -> CSTH3, an empty or 0 value not shifted), all or none,
    // in one unit run again on a deadlock or a busy database. An item without
    // a master row throws NoItem naming it, and nothing is stored.
    void SaveCosts(const std::vector<std::pair<QString, Currency>>& costs);

    static constexpr long NoItem = 3021;
    // Called after each stored item, inside the unit (a test's fault seam).
    static inline std::function<void(const QString& item)> afterItem;

private:
    clsDB& m_db;
    qint64 m_statements = 0;
};
