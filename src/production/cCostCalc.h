#pragma once

#include "Fixed.h"
#include "cBillService.h"
#include "cCostStore.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class clsDB;
class cMaterials;

// One row the calculation gives a list: its tag and its cells.
struct CostRow
{
    QString tag;
    QStringList cells;
};

// One message record, as the window's check set takes it.
struct CostCheck
{
    QString type;
    qint32 posId = 0;
    QString matId;
    Currency prz;
    QString umQty;
    QString eText;
    QString matXt;
};

// What one calculation leaves: the rows of the bill, phase and summary lists
// in their order, the message records in theirs, the outermost total and the
// produced components it computed (each once, with its cost per unit).
struct CostResult
{
    QString item;
    Quantity qty;
    std::vector<CostRow> bill, phases, totals;
    std::vector<CostCheck> checks;
    Currency total;
    bool enablesSave = false; // some calculation, nested or not, ended above 0
    std::vector<std::pair<QString, Currency>> computed;
    qint64 statements = 0;
};

// The standard cost of an item for a quantity: its single-level "DB" bill
// priced component by component (purchase price, stored standard cost, or a
// nested calculation of the component for quantity 1), plus its phases at
// their work centres' hourly cost. The database is read level by level, in
// sets; the lists are assembled in memory, depth first. Throws on a database
// failure and on a cyclic bill (the path named); never a partial result.
class cCostCalc
{
public:
    cCostCalc(clsDB& db, cMaterials& mat, cBillService& bills);

    CostResult Calculate(const QString& item, Quantity qty, bool computeComponents);

    static inline const QString Place = QStringLiteral("Form frmCCST->pCCST");

private:
    struct Node
    {
        BillRows rows;
        std::vector<CostPhase> phases;
    };
    struct Fragment
    {
        std::vector<CostRow> bill, phases, totals;
        std::vector<CostCheck> checks;
        std::vector<std::pair<QString, Currency>> computed;
        Currency total;
        bool enablesSave = false;
    };
    void Load(const QString& item, Quantity qty, bool computeComponents);
    bool NeedsNested(const BillRow& r, bool computeComponents) const;
    Fragment Run(const QString& item, Quantity qty, bool computeComponents);
    const Fragment& Nested(const QString& item, bool computeComponents);

    cCostStore m_store;
    cMaterials& m_mat;
    cBillService& m_bills;
    qint64 m_statements = 0;
    QHash<QString, Node> m_nodes;
    QHash<QString, Currency> m_stored;
    QHash<QString, std::pair<bool, std::pair<Currency, QString>>> m_purchase;
    QHash<QString, std::pair<QString, Currency>> m_centres; // text, hourly cost
    QHash<QString, Fragment> m_memo;
    QStringList m_path;
    QSet<QString> m_onPath;
};
