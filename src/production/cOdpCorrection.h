#pragma once

#include "Field.h"
#include "Fixed.h"
#include "cMovPosting.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class cApplication;
class clsDB;

// The correction of the production movements of an order with phases: every
// unreversed movement document of the order is reversed and the receipts
// and issues are posted again from its stored confirmations, with the
// components' withdrawn and consumed quantities rebuilt from 0, all in one
// unit.
class cOdpCorrection
{
public:
    cOdpCorrection(cApplication& app, clsDB& db);

    struct Listed
    {
        qint32 docId = 0;
        QString number; // "number/year"
        QString matId, maTxt, docSt;
        QDate lastConf;
    };
    // The orders with phases in work or confirmed, with a cycle and more than
    // one confirmation, with their newest confirmation date; one read.
    std::vector<Listed> List();
    // Corrects one order after the goods-movement window; shows the outcome.
    // True once committed.
    bool Correct(qint32 docId, const QString& ref);

    // A component as stored (quantities NULL: none).
    struct StoredComponent
    {
        qint32 recId = 0;
        qint32 posId = 0;
        QString matId, umQty;
        Quantity orQty;
        std::optional<Quantity> qtyUm, cfQty;
        bool operator==(const StoredComponent&) const = default;
    };
    // What the correction is computed from, read in one go: compared again
    // inside the unit (the order's kind, state and cycle, the product and its
    // quantity, the components it rewrites, the confirmations it posts from
    // and the movements it replaces).
    struct Basis
    {
        bool phased = false; // NEWOP 1
        QString docSt, tdcic; // trimmed
        Quantity orQty;
        QString matId, umQty;
        std::vector<StoredComponent> components; // in the order of the requests
        std::vector<std::pair<qint32, Quantity>> confirmations; // CONID, CFQTY
        std::vector<qint32> movDocs;
        bool operator==(const Basis&) const = default;
    };
    // A correction computed and not yet written.
    struct Plan
    {
        qint32 docId = 0;
        Basis basis;
        std::vector<Quantity> qtyUm, cfQty; // each component's rebuilt quantities, as basis.components
        RecordsetPtr mov;                   // the requests the goods-movement window opens with
        MovPosting::Options options;
        MovPosting::ReverseTexts texts;
    };
    // The list's rule on a basis: an order with phases in work or confirmed,
    // with a cycle and more than one confirmation.
    static bool Qualifies(const Basis& b);
    // Correct's steps, the window between the first two: the order read and
    // the requests built (empty when it cannot be corrected, reported; an
    // order that no longer qualifies throws cOdpStore::Conflict, as the list
    // showed it qualifying); then the unit: the order locked, its basis
    // compared with what is stored (a change throws cOdpStore::Conflict),
    // then Write. Failures of the database pass to the caller of either.
    std::optional<Plan> Compute(qint32 docId, const QString& ref);
    void Commit(const Plan& plan, const MovPosting::Posting& posting);
    // The write half alone, in the caller's unit, without any check: every
    // movement document of the basis reversed, the posting written, the
    // components whose stored quantities differ from the rebuilt ones updated.
    void Write(const Plan& plan, const MovPosting::Posting& posting);
    // Test seam: inside the unit after the reversals and the movements.
    std::function<void()> AfterMovements;

private:
    cApplication& m_app;
    clsDB& m_db;
};
