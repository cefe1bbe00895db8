#pragma once

#include "Fixed.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class clsDB;

// The statements of the planning run over one connection: each input read
// once and set-based, the result written in prepared multi-row inserts.
// Everything throws; the run holds the transaction.
class cMrpStore
{
public:
    explicit cMrpStore(clsDB& db);

    struct Item
    {
        QString matId;
        QString tipAp;            // as stored, "" when NULL
        std::optional<Quantity> qtyMin;
    };
    struct Total
    {
        QString matId;
        Quantity qyTot;
        QString tipAp; // "" when NULL
    };
    // One row of a line view.
    struct Line
    {
        QString matId;
        Quantity qyRes;
        QString umQty, docTp;
        QVariant docId;
        QString nDoc;  // number "." year " Pos. " position
        QVariant dtDoc; // the line's date, or null
    };
    // The four line views in the run's order, with their sign.
    struct LineView
    {
        const char* name;
        const char* sign;
        const char* dateColumn;
    };
    static const std::vector<LineView>& LineViews();

    // Every item of the master, in code order.
    std::vector<Item> Items();
    // L_MRP_TOTU_2 (outgoing) or L_MRP_TOTE_2, for one item when material is given.
    std::vector<Total> Totals(bool outgoing, const QString& material);
    // The rows of one line view, for one item when material is given, in (MATID, DOCID, POSID) order.
    std::vector<Line> Lines(const LineView& view, const QString& material);

    void DeleteAll();
    qint32 InsertRun(const QDateTime& start);
    void FinishRun(qint32 mrpId, const QDateTime& end);

    struct Result
    {
        QString msign, matId;
        Quantity qtySt;
        QString tipAp;
        Quantity qtyUm, qtyEm;
        std::optional<Quantity> qtySc;
        QString pNote; // NULL when empty
    };
    struct Detail
    {
        QString matId, msign;
        qint32 count = 0;
        const Line* line = nullptr;
    };
    // Called after each chunk of result rows with the rows written so far (a test seam).
    std::function<void(qsizetype written)> afterResultChunk;
    void InsertResults(qint32 mrpId, const std::vector<Result>& rows);
    void InsertDetails(qint32 mrpId, const std::vector<Detail>& rows);

    qint64 Statements() const { return m_statements; }

private:
    clsDB& m_db;
    qint64 m_statements = 0;
};
