/*
 * Builds one stored production order with its components, phases and stock before each test, then
 * gives the test helpers to load it, answer the dialog it raises and read the results back as
 * short texts. A test typically opens a cDocProdEx with Open, keeps a Movements object alive while
 * it acts on the document, and compares Comp, Head, Moves, Free or Held afterwards. Those readers
 * query the tables directly, so they show what was stored and not what the document holds in
 * memory. The ids set in SetUp are the shared state. The clock and the delivery core are
 * process-wide and are put back in TearDown.
 */
#pragma once

#include "PhasedFixture.h"

#include "StockValues.h"
#include "cProdStock.h"
#include "modEnvironment.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmListDet.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace production_test {

// A stored order with phases to execute: the product P (10 pieces, number
// 12.2010), the components C1 (10) and C2 (20), a contract-work item H held
// for partner 7, the phases 10 and 20, stock in store 1.
class ExecTest : public PhasedTest
{
protected:
    void SetUp() override
    {
        PhasedTest::SetUp();
        // A fatal assertion in the base returns only from the base's own SetUp, so without this
        // check the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        AddItem(QStringLiteral("P"), QStringLiteral("Prodotto"));
        AddItem(QStringLiteral("C1"), QStringLiteral("Componente 1"));
        AddItem(QStringLiteral("C2"), QStringLiteral("Componente 2"));
        AddItem(QStringLiteral("H"), QStringLiteral("Conto lavoro"), QStringLiteral("PRDF"), QStringLiteral("NM"),
                QStringLiteral("CL"));
        AddItem(QStringLiteral("B"), QStringLiteral("Acquistato"), QStringLiteral("PRDF"), QStringLiteral("NM"),
                QStringLiteral("AQ"));
        DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (7, 'C', 'Cliente Sette')"));
        order = StoredOrder(QStringLiteral("P"), "10");
        c1 = StoredComponent(order, 1, QStringLiteral("C1"), "10");
        c2 = StoredComponent(order, 2, QStringLiteral("C2"), "20");
        StoredPhase(order, 10);
        StoredPhase(order, 20);
        // 100 of each covers the 10 of C1 and the 20 of C2 that the order needs, so a shortage has
        // to be arranged by the test itself.
        Stock(QStringLiteral("C1"), "100");
        Stock(QStringLiteral("C2"), "100");
        // Fixes the current time at 9:00 on 10 March 2010, in the year of the order's number, so
        // results that depend on the date do not change with the day of the run.
        modEnvironment::SetNow(QDateTime(QDate(2010, 3, 10), QTime(9, 0)));
    }
    void TearDown() override
    {
        modEnvironment::SetNow(QDateTime());
        // Static, like the clock above: a core installed by one test would otherwise still be in
        // place for the next.
        cDocProdEx::SetDeliveryCore(nullptr);
        // topLevelWidgets() returns a list by value, so deleting a window does not disturb the
        // loop. This catches the lists a test left open without calling Lists().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmListDet*>(w))
                delete w;
        PhasedTest::TearDown();
    }
    // The order loaded as an opening for editing loads it.
    std::unique_ptr<cDocProdEx> Open(clsDB* db = nullptr, qint32 id = 0)
    {
        auto doc = db ? std::make_unique<cDocProdEx>(*app, *db) : std::make_unique<cDocProdEx>(*app);
        // The id must be set before pLoadDoc(), which takes no argument. An id of 0 stands for the
        // fixture's own order. A failed load is recorded as a test failure, but the document is
        // still returned.
        doc->mDocID = id ? id : order;
        EXPECT_TRUE(doc->pLoadDoc());
        return doc;
    }
    // "Gestione movimenti merci" confirmed (or cancelled) whenever it opens.
    struct Movements
    {
        // The handler captures this, so the object must stay where it was built, and it answers
        // the dialog only during its own lifetime.
        explicit Movements(bool confirm = true)
            : handler([this, confirm](frmDoc2Mov& f) {
                  ++shown;
                  if (confirm)
                      f.cmdOk->click();
                  else
                      f.cmdCancel->click();
              })
        {
        }
        // Counts the openings, so a test can also check that the dialog did not appear. Declared
        // before handler, it is initialised before the handler exists.
        int shown = 0;
        modModal::ScopedHandler<frmDoc2Mov> handler;
    };
    // Adds up FREQY over all stores, lots and partners of the item, while Held takes CLIQY for a
    // single partner.
    Quantity Free(const QString& item)
    {
        return StockValues::ToQty(Value(QStringLiteral("STOCK"), QStringLiteral("SUM(FREQY)"), QStringLiteral("MATID = ?"), {item}));
    }
    Quantity Held(const QString& item, int bpsid)
    {
        return StockValues::ToQty(Value(QStringLiteral("STOCK"), QStringLiteral("SUM(CLIQY)"),
                                        QStringLiteral("MATID = ? AND BPSID = ?"), {item, bpsid}));
    }
    // "QTYUM/CFQTY" of a component row.
    QString Comp(qint32 recId)
    {
        // Stays empty when no row has this id, so a comparison with an expected text fails
        // visibly.
        QString out;
        DB().ReadRows(QStringLiteral("SELECT QTYUM, CFQTY FROM DODP3 WHERE RECID = ?"), {recId}, [&](const QVariantList& r) {
            out = StockValues::ToQty(r[0]).ToPlainDisplay() + u'/' + StockValues::ToQty(r[1]).ToPlainDisplay();
        });
        return out;
    }
    // "DOCST QTYUM" of the header.
    QString Head(qint32 id = 0)
    {
        QString out;
        DB().ReadRows(QStringLiteral("SELECT DOCST, QTYUM FROM DODP1 WHERE DOCID = ?"), {id ? id : order},
                      [&](const QVariantList& r) {
                          out = r[0].toString().trimmed() + u' ' + StockValues::ToQty(r[1]).ToPlainDisplay();
                      });
        return out;
    }
    // The movement lines of the order: "MOVID MATID QTY" in writing order.
    QStringList Moves(qint32 id = 0)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT h.MOVID, p.MATID, p.MVQTY, p.FLQTY, p.MSIGN FROM DMOV2 p "
                                     "JOIN DMOV1 h ON h.DOCID = p.DOCID WHERE h.DOCRIF = ? AND h.TDCRIF = 'P' "
                                     "AND h.MOVST = 0 ORDER BY h.DOCID, p.POSID"),
                      {id ? id : order}, [&](const QVariantList& r) {
                          // The sign comes from MSIGN alone: the quantity is made absolute first,
                          // so a stored 20 or -20 with MSIGN "-" both read as -20. FLQTY closes
                          // the line, and when it is empty the line ends in a space.
                          const Quantity q = StockValues::ToQty(r[2]).Abs();
                          out << r[0].toString().trimmed() + u' ' + r[1].toString().trimmed() + u' ' +
                                     (r[4].toString() == u"-" ? QStringLiteral("-") : QString()) + q.ToPlainDisplay() +
                                     u' ' + r[3].toString().trimmed();
                      });
        return out;
    }
    // The confirmation dialog's hand-over: times of phase 10 (t1..t4, "" none).
    static cDocProdEx::ConfInput Times(std::array<const char*, 4> t, bool cic = true, const char* note = "")
    {
        // Each of the four entries must be a real string, with "" for no time: an entry left out
        // of the array is a null pointer and is dereferenced below.
        cDocProdEx::ConfInput in;
        in.cic = cic;
        in.eText = QString::fromUtf8(note);
        cDocProdEx::ConfTimeRow r;
        r.posNr = 10;
        r.operId = QStringLiteral("OP1");
        r.cdlId = QStringLiteral("CDL1");
        for (int i = 0; i < 4; ++i) {
            if (*t[i])
                r.tcic[i] = Quantity::ParseDisplay(QString::fromUtf8(t[i]));
            r.umtc[i] = QStringLiteral("MIN");
        }
        in.rows.push_back(r);
        // Phase 20 copies operation, work centre and units from phase 10 but has its times
        // cleared, so only phase 10 carries times.
        cDocProdEx::ConfTimeRow r2 = r;
        r2.posNr = 20;
        r2.tcic = {};
        in.rows.push_back(r2);
        return in;
    }
    // The open check lists (frmListDet) as "title: item qty note" lines, closed after reading.
    QStringList Lists()
    {
        // Reading consumes the windows: a second call returns only lists opened since. A window
        // without rows adds no line but is closed all the same.
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmListDet*>(w)) {
                for (int i = 0; i < f->lvList->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* it = f->lvList->topLevelItem(i);
                    out << f->windowTitle() + QStringLiteral(": ") + it->text(1) + u' ' + it->text(3) + u' ' + it->text(5);
                }
                delete f;
            }
        return out;
    }

    // Row ids filled by SetUp. No stored row is expected under 0, which lets the helpers use it as
    // the default meaning "this order".
    qint32 order = 0, c1 = 0, c2 = 0;
};

} // namespace production_test
