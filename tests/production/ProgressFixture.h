/*
 * Prepares items, bills and stock for orders that are produced step by step, and reads the results
 * back in a form tests can compare. StoredOrder builds an order through cDocProduction's own
 * adding, exploding and saving and returns its id; Loaded opens it again in a fresh document, so a
 * test starts from what the database holds. Positions and Requests show the document in memory,
 * Stored and Free the tables. Posting windows are answered by a handler that lives from SetUp to
 * TearDown.
 */
#pragma once

#include "ProductionFixture.h"

#include "DataError.h"
#include "StockValues.h"
#include "cDocProduction.h"
#include "cProdStock.h"
#include "modModal.h"
#include "windows/frmDoc2Mov.h"

#include <QPushButton>

namespace production_test {

// Orders to progress: P made of the semi-finished S (from M1) and of M2; K
// without a bill; materials in stock; the posting window confirmed unless a
// test says otherwise.
class ProgressTest : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* id : {"P", "S", "K", "M1", "M2", "C1"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id),
                    QStringLiteral("PRDF"), QStringLiteral("NM"), QStringLiteral("AQ"));
        // Only the three items that are made get TIPAP 'PR'; M1, M2 and C1 stay as AddItem left
        // them.
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'PR' WHERE MATID IN ('P', 'S', 'K')"));
        Header(QStringLiteral("P"));
        Position(QStringLiteral("P"), QStringLiteral("S"), "1");
        Position(QStringLiteral("P"), QStringLiteral("M2"), "1", QStringLiteral("DB"), QString(), 2);
        Header(QStringLiteral("S"));
        // Two M1 to one S: building 5 P together with their S takes 5 M2 and 10 M1.
        Position(QStringLiteral("S"), QStringLiteral("M1"), "2");
        // P and K start without a stock row here, so what Free finds for them was put there during
        // the test.
        for (const char* m : {"M1", "M2", "S", "C1"})
            PutStock(m, "1000");
        // answerPosting is read when a window opens, so a test can change it between two postings;
        // cancelled windows are counted too.
        confirm = std::make_unique<modModal::ScopedHandler<frmDoc2Mov>>([this](frmDoc2Mov& f) {
            ++postingWindows;
            (answerPosting ? f.cmdOk : f.cmdCancel)->click();
        });
    }
    void TearDown() override
    {
        confirm.reset();
        ProductionTest::TearDown();
    }
    void PutStock(const char* item, const char* free, qint32 partner = 0, const char* customer = "0")
    {
        DB().Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, 1, '', ?, ?, ?)"),
                  {QString::fromLatin1(item), partner, QVariant::fromValue(Q(free)), QVariant::fromValue(Q(customer))});
    }
    Quantity Free(const char* item)
    {
        // Adds up the rows of the item over its stores and partners, leaving CLIQY out. SUM over
        // no rows is NULL, which COALESCE turns into 0.
        return StockValues::ToQty(DB().GetFieldVal(QStringLiteral("STOCK"), QStringLiteral("COALESCE(SUM(FREQY), 0)"),
                                                   QStringLiteral("MATID = ?"), QString(), {QString::fromLatin1(item)}));
    }
    // A stored open order of the positions (item, plan), exploded; its id.
    qint32 StoredOrder(std::initializer_list<std::pair<const char*, const char*>> positions,
                       const QString& type = QStringLiteral("ODP"), qint32 rfDoc = 0)
    {
        cDocProduction doc(*app);
        doc.ShowWarnings = false;
        OdpOrder& o = doc.Order();
        o.head.docTp = type;
        o.head.docSt = QStringLiteral("OP");
        o.head.docYe = 2026;
        o.head.ordDt = QDate(2026, 3, 1);
        if (rfDoc) {
            o.head.rfDoc = rfDoc;
            o.head.rfTyp = QStringLiteral("O");
        }
        qint32 pos = 0;
        for (const auto& [item, qty] : positions) {
            ++pos;
            // Positions count from 1 in the order given, and the same number goes to the explosion
            // below, which ties it to the row just added.
            cDocProduction::pAddPosRow(o, QString::fromLatin1(item), Q(qty), QStringLiteral("PZ"), QString(),
                                       QStringLiteral("OP"), QStringLiteral("I"), pos, Quantity(), QString(), 0);
            // An ODL order explodes the DL bill, any other type the DB bill.
            QString kind = type == u"ODL" ? QStringLiteral("DL") : QStringLiteral("DB");
            doc.pExplodePos(o, QString::fromLatin1(item), pos, Q(qty), kind);
        }
        doc.pSaveNew();
        return doc.Docid();
    }
    std::unique_ptr<cDocProduction> Loaded(qint32 id)
    {
        auto doc = std::make_unique<cDocProduction>(*app);
        doc->ShowWarnings = false;
        // A failed load marks the test as failed but still returns the document, as EXPECT does
        // not leave the function.
        EXPECT_TRUE(doc->LoadOrder(id));
        return doc;
    }
    static const OdpPosition& Pos(const cDocProduction& d, qint32 posId)
    {
        for (const OdpPosition& p : d.Order().positions)
            if (p.posId == posId)
                return p;
        // There is no position to refer to, so the exception ends the test. The reference returned
        // above points into the order of d and must not outlive it.
        throw std::runtime_error("no position");
    }
    // "pos STATE PSTAT QTY QTYEM" of every position.
    static QStringList Positions(const cDocProduction& d)
    {
        QStringList out;
        // An empty state is written as "-" to keep five fields: "1 - OP 5 0" is position 1 with
        // PSTAT OP, quantity 5 and a qtyEm that is zero or not set.
        for (const OdpPosition& p : d.Order().positions)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(p.posId)
                       .arg(p.state.isEmpty() ? QStringLiteral("-") : p.state, p.pStat, p.qty.ToPlainDisplay(),
                            p.qtyEm.value_or(Quantity()).ToPlainDisplay());
        return out;
    }
    // "MATID QTY SIGN MOVID" of the requests.
    static QStringList Requests(const cDocProduction& d)
    {
        QStringList out;
        for (const MovPosting::Request& r : d.MovRequests())
            out << QStringLiteral("%1 %2 %3 %4").arg(r.matId, r.qty.ToPlainDisplay(), r.sign, r.movId);
        return out;
    }
    // The stored rows: "DOCST", then "P pos POSST ORQTY QTYUM" and "F pos/sub MATID ORQTY QTYUM".
    QStringList Stored(qint32 id)
    {
        QStringList out{Value(QStringLiteral("DODP1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"), {id})
                            .toString()
                            .trimmed()};
        for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT POSID, POSST, ORQTY, QTYUM FROM DODP2 WHERE DOCID = ? "
                                                         "ORDER BY POSID"),
                                          {id});
             !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("P %1 %2 %3 %4")
                       .arg(rs->Value(0).toInt())
                       .arg(modDBMain::NullToStr(rs->Value(1)).trimmed(), StockValues::ToQty(rs->Value(2)).ToPlainDisplay(),
                            StockValues::ToQty(rs->Value(3)).ToPlainDisplay());
        // FABID settles the order of rows with equal position and sub-position but isn't printed,
        // so two such lines can differ only in item or quantities.
        for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT POSID, SUBPS, MATID, ORQTY, QTYUM FROM DODP3 WHERE DOCID = ? "
                                                         "ORDER BY POSID, SUBPS, FABID"),
                                          {id});
             !rs->Eof(); rs->MoveNext())
            out << QStringLiteral("F %1/%2 %3 %4 %5")
                       .arg(rs->Value(0).toInt())
                       .arg(rs->Value(1).toInt())
                       .arg(modDBMain::NullToStr(rs->Value(2)).trimmed(), StockValues::ToQty(rs->Value(3)).ToPlainDisplay(),
                            StockValues::ToQty(rs->Value(4)).ToPlainDisplay());
        return out;
    }

    bool answerPosting = true;
    int postingWindows = 0;
    std::unique_ptr<modModal::ScopedHandler<frmDoc2Mov>> confirm;
};

} // namespace production_test
