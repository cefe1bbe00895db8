#pragma once

#include "Fixed.h"

#include <QDate>
#include <QString>

#include <functional>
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
    // Test seam: inside the unit after the reversals and the movements.
    std::function<void()> AfterMovements;

private:
    cApplication& m_app;
    clsDB& m_db;
};
