// Saving production orders with their postings in one unit, the sales
// follow-up, closing, reopening, cancelling and the reversal of movements,
// and two workstations on one order.
#include "ProgressFixture.h"

#include "RetryingUnit.h"
#include "TorvikError.h"
#include "controls/cGrid.h"
#include "modMessage.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmPosPick.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <barrier>
#include <thread>

using namespace production_test;

namespace {

class OdpSave : public ProgressTest
{
protected:
    int Movements(qint32 id)
    {
        return Count(QStringLiteral("DMOV1"), QStringLiteral("DOCRIF = ? AND TDCRIF = 'P'"), {id});
    }
    // A sales order of the customer 1 with one line of item and quantity; its id.
    qint32 SalesOrder(const char* item, const char* qty, const char* type = "ODC")
    {
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT) "
                                 "VALUES (?, 'OP', 2026, ?, 1, ?, ?)"),
                  {QString::fromLatin1(type), ++salesNumber, QDate(2026, 2, 1), QDate(2026, 4, 1)});
        const qint32 id = DB().GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)")).toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYDL) "
                                 "VALUES (?, 1, 'OP', ?, ?, 'PZ', 0)"),
                  {id, QString::fromLatin1(item), QVariant::fromValue(Q(qty))});
        return id;
    }
    Quantity Delivered(qint32 sales)
    {
        return StockValues::ToQty(Value(QStringLiteral("DODV2"), QStringLiteral("QTYDL"),
                                        QStringLiteral("DOCID = ? AND POSID = 1"), {sales}));
    }
    // The delivery of the sales side, as lines noted and QTYDL raised in the unit.
    void Deliveries(cDocProduction& doc)
    {
        doc.SalesDelivery = [this](clsDB& db, qint32 sales, const std::vector<cDocProduction::DeliveryLine>& lines) {
            for (const auto& l : lines) {
                delivered << QStringLiteral("%1 %2 %3 %4").arg(l.posId).arg(l.matId, l.qty.ToPlainDisplay(), l.umQty);
                db.Exec(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) + ? WHERE DOCID = ? AND POSID = ?"),
                        {QVariant::fromValue(l.qty), sales, l.posId});
            }
        };
    }
    int salesNumber = 0;
    QStringList delivered;
};

TORVIK_ON_BOTH_BACKENDS(OdpSave);

TEST_P(OdpSave, ConfirmedProgressPostsMovementsStockAndRowsTogether)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    // Nothing progressed: nothing posted, the order saved.
    {
        auto doc = Loaded(id);
        EXPECT_TRUE(doc->pSaveDoc());
        EXPECT_EQ(postingWindows, 0);
        EXPECT_EQ(Movements(id), 0);
    }
    // "Annulla" in the posting window: nothing written.
    {
        auto doc = Loaded(id);
        doc->AdvanceRemainder(2);
        answerPosting = false;
        EXPECT_FALSE(doc->pSaveDoc());
        answerPosting = true;
        EXPECT_EQ(Movements(id), 0);
        EXPECT_EQ(Free("P"), Q("0"));
        EXPECT_EQ(Stored(id)[0], QStringLiteral("OP"));
    }
    // A fault after the movements, inside the follow-up: all of it rolled back.
    {
        auto doc = Loaded(id);
        doc->AdvanceRemainder(2);
        doc->Fault = [](const char* step) {
            if (QLatin1String(step) == QLatin1String("followUp"))
                throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
        };
        EXPECT_NE(testdb::ErrorNumber([&] { doc->pSaveDoc(); }), 0);
        EXPECT_EQ(Movements(id), 0);
        EXPECT_EQ(Free("P"), Q("0"));
        EXPECT_EQ(Free("M1"), Q("1000"));
        EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OP 10 0"));
    }
    // Confirmed: the movements, the stock, the rows and states.
    auto doc = Loaded(id);
    doc->AdvanceRemainder(2);
    EXPECT_TRUE(doc->pSaveDoc());
    EXPECT_GT(Movements(id), 0);
    EXPECT_EQ(Free("P"), Q("10"));
    EXPECT_EQ(Free("S"), Q("1000"));
    EXPECT_EQ(Free("M1"), Q("980"));
    EXPECT_EQ(Free("M2"), Q("990"));
    EXPECT_EQ(Stored(id), (QStringList{"OP", "P 1 OP 10 0", "P 2 CL 10 10", "F 2/0 M2 10 10", "F 2/1 M1 20 20"}));
    // Posted once: a second save of the same object posts nothing again.
    const int movements = Movements(id);
    EXPECT_TRUE(doc->MovRequests().empty());
    EXPECT_TRUE(doc->pSaveDoc());
    EXPECT_EQ(Movements(id), movements);
    EXPECT_EQ(Free("P"), Q("10"));
}

TEST_P(OdpSave, AnOrderFromASalesOrderDeliversTheSumOfItsReceipts)
{
    const qint32 sales = SalesOrder("K", "20");
    const qint32 id = StoredOrder({{"K", "20"}}, QStringLiteral("ODP"), sales);
    auto doc = Loaded(id);
    Deliveries(*doc);
    for (const char* q : {"3", "4"}) {
        qint32 pos = 1;
        Quantity qty = Q(q);
        ASSERT_TRUE(doc->pPosProgress(pos, qty));
    }
    // A failing delivery rolls back the movements and the order.
    doc->SalesDelivery = [](clsDB&, qint32, const std::vector<cDocProduction::DeliveryLine>&) {
        throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("numero rifiutato"));
    };
    EXPECT_NE(testdb::ErrorNumber([&] { doc->pSaveDoc(); }), 0);
    EXPECT_EQ(Movements(id), 0);
    EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OP 20 0"));
    Deliveries(*doc);
    EXPECT_TRUE(doc->pSaveDoc());
    EXPECT_EQ(delivered, QStringList{"1 K 7 PZ"});
    EXPECT_EQ(Delivered(sales), Q("7"));
    EXPECT_EQ(Free("K"), Q("7"));
    // Without the sales side the save says so and writes nothing.
    auto again = Loaded(id);
    again->SalesDelivery = nullptr;
    qint32 pos = 1;
    Quantity one = Q("1");
    ASSERT_TRUE(again->pPosProgress(pos, one));
    const int movements = Movements(id);
    EXPECT_NE(testdb::ErrorNumber([&] { again->pSaveDoc(); }), 0);
    EXPECT_EQ(Movements(id), movements);
}

TEST_P(OdpSave, TheSalesSideDeliversInsideTheSaveOrNotAtAll)
{
    const qint32 sales = SalesOrder("K", "20");
    const qint32 id = StoredOrder({{"K", "20"}}, QStringLiteral("ODP"), sales);
    auto progress = [&](cDocProduction& doc, const char* q) {
        qint32 pos = 1;
        Quantity qty = Q(q);
        ASSERT_TRUE(doc.pPosProgress(pos, qty));
    };
    // A fault after the delivery: no note, no movement, no order change.
    {
        auto doc = Loaded(id);
        progress(*doc, "3");
        doc->Fault = [](const char* step) {
            if (QLatin1String(step) == QLatin1String("followUp"))
                throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
        };
        EXPECT_NE(testdb::ErrorNumber([&] { doc->pSaveDoc(); }), 0);
        EXPECT_EQ(Count(QStringLiteral("DDEL1")), 0);
        EXPECT_EQ(Delivered(sales), Q("0"));
        EXPECT_EQ(Movements(id), 0);
    }
    // Two progresses: one note line with their sum; the next save goes on the open note.
    auto doc = Loaded(id);
    progress(*doc, "3");
    progress(*doc, "4");
    ASSERT_TRUE(doc->pSaveDoc());
    EXPECT_EQ(Count(QStringLiteral("DDEL1"), QStringLiteral("RFTYP = 'O' AND RFDOC = ?"), {sales}), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, ORQTY FROM DDEL2")).size(), 1);
    EXPECT_EQ(Delivered(sales), Q("7"));
    auto again = Loaded(id);
    progress(*again, "2");
    ASSERT_TRUE(again->pSaveDoc());
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    EXPECT_EQ(Delivered(sales), Q("9"));
}

TEST_P(OdpSave, AContractOrderAllotsTheCustomersMaterialIssued)
{
    // K made on contract from the customer's C1: 2 for each piece.
    Header(QStringLiteral("K"), QStringLiteral("DL"));
    Position(QStringLiteral("K"), QStringLiteral("C1"), "2", QStringLiteral("DL"));
    DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'C1'"));
    PutStock("C1", "0", 9, "50");
    const qint32 sales = SalesOrder("K", "20", "OCL");
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, RFTYP, RFDOC, CONDT) VALUES ('DTA', 'CL', 9, 'O', ?, ?)"),
              {sales, QDate(2026, 3, 1)});
    const qint32 incoming = DB().GetFieldVal(QStringLiteral("DODA1"), QStringLiteral("MAX(DOCID)")).toInt();
    DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, 1, 'CL', 'C1', 10, 0)"),
              {incoming});
    const qint32 id = StoredOrder({{"K", "20"}}, QStringLiteral("ODL"), sales);
    auto doc = Loaded(id);
    qint32 pos = 1;
    Quantity qty = Q("3");
    ASSERT_TRUE(doc->pPosProgress(pos, qty));
    EXPECT_EQ(Requests(*doc), (QStringList{"K 3 + EMPR", "C1 6 - UMCL"}));
    ASSERT_TRUE(doc->pSaveDoc());
    EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODA2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ?"), {incoming})),
              Q("6"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5")),
              QStringList{QStringLiteral("%1|1|%2|1|C1").arg(sales).arg(incoming)});
    EXPECT_EQ(Delivered(sales), Q("3"));
}

TEST_P(OdpSave, ClosingReopeningAndCancellingThroughTheWindow)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 3, POSST = 'OW' WHERE DOCID = ? AND POSID = 1"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {id});
    auto drive = [&](const char* key, std::initializer_list<modMessage::Result> answers, bool edit = true) {
        boxes.Clear();
        for (auto a : answers)
            boxes.Queue(a);
        bool stillOpen = false;
        modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
            w.ebcShow_ItemClick(QString::fromLatin1(key));
            stillOpen = w.isVisible() || !w.OK;
            if (w.isVisible())
                w.cmdCancel->click();
        });
        cDocProduction doc(*app);
        doc.ShowWarnings = false;
        doc.OpenDoc(QString::number(id), edit);
        return stillOpen;
    };
    const QString closeQuestion =
        QStringLiteral("Attenzione: questa operazione chiude definitivamente il documento di produzione, \r\n"
                       "lasciando allo stato attuale eventuali posizioni non completate\r\n"
                       "Chiudere tecnicamente l'ordine di produzione?");
    // No changes nothing.
    drive("CLDOC", {modMessage::No});
    EXPECT_EQ(boxes.Prompts(), QStringList{closeQuestion});
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Richiesta conferma"));
    EXPECT_EQ(Stored(id)[0], QStringLiteral("OW"));
    // "Annulla OdP" is not offered on an order in work; asked anyway it refuses after the question.
    {
        auto doc = Loaded(id);
        boxes.Clear();
        EXPECT_FALSE(doc->CancelDoc());
        EXPECT_EQ(boxes.Prompts(),
                  (QStringList{"Annullare l'ordine di produzione?", "Il documento non è annullabile."}));
    }
    // "Chiudi OdP": header, positions and sub-positions closed, quantities kept.
    drive("CLDOC", {modMessage::Yes});
    EXPECT_EQ(Stored(id), (QStringList{"CL", "P 1 CL 10 3", "P 2 CL 10 0", "F 2/0 M2 10 0", "F 2/1 M1 20 0"}));
    EXPECT_EQ(Count(QStringLiteral("DODP4"), QStringLiteral("DOCID = ? AND POSST <> 'CL'"), {id}), 0);
    // "Apri OdP" on the closed order (opened read-only): the incomplete positions in work again.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 12 WHERE DOCID = ? AND POSID = 2"), {id});
    drive("RODOC", {modMessage::Yes});
    EXPECT_EQ(Stored(id)[0], QStringLiteral("OW"));
    EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OW 10 3"));
    EXPECT_EQ(Stored(id)[2], QStringLiteral("P 2 CL 10 12"));
    // Nothing incomplete: the refusal, and still closed with OK.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 10 WHERE DOCID = ? AND POSID = 1"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL' WHERE DOCID = ?"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CL' WHERE DOCID = ?"), {id});
    drive("RODOC", {modMessage::Yes});
    EXPECT_EQ(boxes.Prompts().mid(1), QStringList{"Impossibile riaprire il documento corrente:\r\n"
                                                  "non sono presenti posizioni incomplete."});
    EXPECT_EQ(Stored(id)[0], QStringLiteral("CL"));

    // "Annulla OdP" on an open order: header, positions and sub-positions; DODP3 untouched.
    const qint32 open = StoredOrder({{"P", "5"}});
    const QStringList fabbs = Rows(QStringLiteral("SELECT MATID, ORQTY, QTYUM FROM DODP3 WHERE DOCID = %1").arg(open));
    {
        auto doc = Loaded(open);
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        EXPECT_TRUE(doc->CancelDoc());
    }
    EXPECT_EQ(Stored(open)[0], QStringLiteral("CA"));
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ? AND POSST <> 'CA'"), {open}), 0);
    EXPECT_EQ(Count(QStringLiteral("DODP4"), QStringLiteral("DOCID = ? AND POSST <> 'CA'"), {open}), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, ORQTY, QTYUM FROM DODP3 WHERE DOCID = %1").arg(open)), fabbs);
    // Loaded while open, put in work meanwhile elsewhere: refused as changed, not cancelled.
    const qint32 other = StoredOrder({{"K", "5"}});
    auto stale = Loaded(other);
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {other});
    boxes.Clear();
    EXPECT_FALSE(stale->CancelDoc());
    EXPECT_EQ(boxes.Prompts().last(), cOdpStore::ConflictText);
    EXPECT_EQ(Stored(other)[0], QStringLiteral("OW"));
}

TEST_P(OdpSave, ReversalTakesBackPickedMovementsOnce)
{
    const qint32 sales = SalesOrder("K", "20");
    const qint32 id = StoredOrder({{"K", "20"}, {"P", "10"}}, QStringLiteral("ODP"), sales);
    // Two saves: 5 of K, then 3 of K and the whole P.
    for (const char* q : {"5", "3"}) {
        auto doc = Loaded(id);
        Deliveries(*doc);
        qint32 pos = 1;
        Quantity qty = Q(q);
        ASSERT_TRUE(doc->pPosProgress(pos, qty));
        if (QLatin1String(q) == QLatin1String("3"))
            doc->AdvanceRemainder(2);
        ASSERT_TRUE(doc->pSaveDoc());
    }
    EXPECT_EQ(Delivered(sales), Q("8"));
    struct Mov
    {
        qint32 id;
        QString movId;
    };
    std::vector<Mov> movs;
    for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT DOCID, MOVID FROM DMOV1 WHERE DOCRIF = ? ORDER BY DOCID"), {id});
         !rs->Eof(); rs->MoveNext())
        movs.push_back({rs->Value(0).toInt(), modDBMain::NullToStr(rs->Value(1)).trimmed()});
    ASSERT_GE(movs.size(), 3u);
    // The first receipt (K 5) and the issue of the second save (UMPR of M1, M2 and S).
    const qint32 receipt = movs[0].id;
    qint32 issue = 0;
    for (const Mov& m : movs)
        if (m.movId == u"UMPR")
            issue = m.id;
    ASSERT_NE(issue, 0);

    auto pick = [&](std::initializer_list<qint32> ids, bool confirm, QStringList* listed = nullptr) {
        return [=, this](frmCheckPos& f) {
            if (listed) {
                *listed << f.windowTitle() << f.lblTitle->text();
                for (int r = 1; r <= f.grdSel->Rows(); ++r)
                    *listed << f.grdSel->CellText(r, 1);
            }
            for (int r = 1; r <= f.grdSel->Rows(); ++r)
                for (qint32 i : ids)
                    if (f.grdSel->CellText(r, 1).toInt() == i)
                        f.SetChecked(r, true);
            (confirm ? f.cmdOk : f.cmdCancel)->click();
        };
    };
    // "Annulla" changes nothing.
    {
        auto doc = Loaded(id);
        modModal::ScopedHandler<frmCheckPos> h(pick({receipt}, false));
        boxes.Clear();
        EXPECT_FALSE(doc->ReverseMovements());
        EXPECT_FALSE(doc->Finished());
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST <> 0")), 0);
    }
    // A failure in the middle: nothing reversed, nothing corrected, the window stays.
    {
        auto doc = Loaded(id);
        int n = 0;
        doc->Fault = [&n](const char* step) {
            if (QLatin1String(step) == QLatin1String("reverse") && ++n == 2)
                throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
        };
        modModal::ScopedHandler<frmCheckPos> h(pick({receipt, issue}, true));
        boxes.Clear();
        doc->ReverseMovements();
        EXPECT_FALSE(doc->Finished());
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("cDocProduction->ReverseMovements")));
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST <> 0")), 0);
        EXPECT_EQ(Delivered(sales), Q("8"));
    }
    // Both: the receipt of 5 on 8 leaves 3 and the sales order's 8 falls by 5;
    // the issue gives back what it withdrew.
    const QStringList before = Stored(id);
    QStringList listed;
    {
        auto doc = Loaded(id);
        modModal::ScopedHandler<frmCheckPos> h(pick({receipt, issue}, true, &listed));
        boxes.Clear();
        doc->ReverseMovements();
        EXPECT_TRUE(doc->Finished());
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Documenti: %1, %2 stornati correttamente.")
                                                   .arg(std::min(receipt, issue))
                                                   .arg(std::max(receipt, issue))});
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
    }
    EXPECT_EQ(listed.mid(0, 2), (QStringList{"Storno movimenti", "Seleziona movimenti da stornare"}));
    EXPECT_EQ(listed.size(), 2 + int(movs.size()));
    EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OW 20 3"));
    EXPECT_EQ(Delivered(sales), Q("3"));
    EXPECT_EQ(Free("K"), Q("3"));
    // The issue of M1 and M2 is back: nothing withdrawn for P any more, its product still received.
    EXPECT_EQ(Stored(id)[2], QStringLiteral("P 2 CL 10 10"));
    EXPECT_EQ(Stored(id).mid(3), (QStringList{"F 2/0 M2 10 0", "F 2/1 M1 20 0"}));
    EXPECT_EQ(Free("M1"), Q("1000"));
    EXPECT_NE(before, Stored(id));
    // Reversed movements are not listed again; "Conferma" without marks saves and closes.
    listed.clear();
    {
        auto doc = Loaded(id);
        modModal::ScopedHandler<frmCheckPos> h(pick({}, true, &listed));
        boxes.Clear();
        doc->ReverseMovements();
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        EXPECT_TRUE(doc->Finished());
    }
    EXPECT_FALSE(listed.contains(QString::number(receipt)));
    EXPECT_FALSE(listed.contains(QString::number(issue)));
    EXPECT_EQ(listed.size(), 2 + int(movs.size()) - 2);
    // A movement reversed meanwhile by another workstation is skipped and named.
    {
        auto doc = Loaded(id);
        const qint32 last = movs.back().id == issue ? movs[movs.size() - 2].id : movs.back().id;
        modModal::ScopedHandler<frmCheckPos> h([&](frmCheckPos& f) {
            for (int r = 1; r <= f.grdSel->Rows(); ++r)
                if (f.grdSel->CellText(r, 1).toInt() == last)
                    f.SetChecked(r, true);
            EXPECT_TRUE(app->PeS()->CancMovDoc(QString::number(last), QStringLiteral("P")));
            f.cmdOk->click();
        });
        const QStringList stored = Stored(id);
        boxes.Clear();
        doc->ReverseMovements();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Movimenti già stornati, non modificati: %1").arg(last)});
        EXPECT_EQ(Stored(id), stored);
    }
}

// "Storna Movimenti" as the user reaches it: the order window's bar, the
// selection list, then the boxes; a failure leaves the window as it was.
TEST_P(OdpSave, ReversalThroughTheOrderWindow)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    for (const char* q : {"5", "2"}) {
        auto doc = Loaded(id);
        qint32 pos = 1;
        Quantity qty = Q(q);
        ASSERT_TRUE(doc->pPosProgress(pos, qty));
        ASSERT_TRUE(doc->pSaveDoc());
    }
    std::vector<qint32> movs;
    for (RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT DOCID FROM DMOV1 WHERE DOCRIF = ? AND MOVID = 'EMPR' "
                                                     "ORDER BY DOCID"),
                                      {id});
         !rs->Eof(); rs->MoveNext())
        movs.push_back(rs->Value(0).toInt());
    ASSERT_EQ(movs.size(), 2u);
    // Marks the given movements; "other" is reversed meanwhile by another workstation.
    auto pick = [&](std::vector<qint32> ids, qint32 other = 0) {
        return [=, this](frmCheckPos& f) {
            for (int r = 1; r <= f.grdSel->Rows(); ++r)
                for (qint32 i : ids)
                    if (f.grdSel->CellText(r, 1).toInt() == i)
                        f.SetChecked(r, true);
            if (other) {
                EXPECT_TRUE(app->PeS()->CancMovDoc(QString::number(other), QStringLiteral("P")));
            }
            f.cmdOk->click();
        };
    };
    // Runs "STOR" in the open window: whether it stayed open, and its rows and state before and after.
    struct Seen
    {
        bool open = false;
        QStringList before, after;
    };
    auto stor = [&](const std::function<void(frmCheckPos&)>& list, const std::function<void(cDocProduction&)>& prepare = {}) {
        Seen seen;
        auto rows = [](frmOdpDoc& w) {
            QStringList out{w.txtDocState->text()};
            for (int r = 1; r <= w.grdDet->Rows(); ++r) {
                QStringList cells;
                for (int c = 1; c <= w.grdDet->Columns(); ++c)
                    cells << w.grdDet->CellText(r, c);
                out << cells.join(u'|');
            }
            return out;
        };
        modModal::ScopedHandler<frmCheckPos> h(list);
        modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
            seen.before = rows(w);
            w.ebcShow_ItemClick(QStringLiteral("STOR"));
            seen.open = w.isVisible();
            seen.after = rows(w);
            if (w.isVisible())
                w.cmdCancel->click();
        });
        cDocProduction doc(*app);
        doc.ShowWarnings = false;
        if (prepare)
            prepare(doc);
        boxes.Clear();
        doc.OpenDoc(QString::number(id), true);
        return seen;
    };
    const QStringList stored = Stored(id);
    // A failure after the first reversal: one box, nothing reversed, the window as it was.
    {
        const Seen seen = stor(pick(movs), [](cDocProduction& d) {
            d.Fault = [](const char* step) {
                if (QLatin1String(step) == QLatin1String("reverse"))
                    throw TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto"));
            };
        });
        EXPECT_TRUE(seen.open);
        EXPECT_EQ(seen.after, seen.before);
        ASSERT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
        EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("cDocProduction->ReverseMovements")));
        EXPECT_TRUE(boxes.Prompts()[0].contains(QStringLiteral("guasto")));
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST <> 0")), 0);
        EXPECT_EQ(Stored(id), stored);
    }
    // One reversed here, the other meanwhile elsewhere: both boxes, in order, then the window closes.
    {
        const Seen seen = stor(pick(movs, movs[1]));
        EXPECT_FALSE(seen.open);
        EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Documenti: %1 stornati correttamente.").arg(movs[0]),
                                                QStringLiteral("Movimenti già stornati, non modificati: %1").arg(movs[1])}));
        ASSERT_EQ(boxes.Messages().size(), 2);
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly);
        EXPECT_EQ(boxes.Messages()[1].style, modMessage::OkOnly | modMessage::Exclamation);
        // Only the 5 reversed here leave the position's 7 produced.
        EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OW 10 2"));
    }
}

// Two workstations reversing the same receipt at once (one after the other on
// SQLite), each with a progress of its own still to post in the same save:
// one reverses and posts, the other changes nothing, so the stock, the order
// and the sales order move back once and forward once.
TEST_P(OdpSave, TwoWorkstationsReversingOneReceiptReverseOnce)
{
    const qint32 sales = SalesOrder("K", "10");
    const qint32 id = StoredOrder({{"K", "10"}}, QStringLiteral("ODP"), sales);
    {
        auto doc = Loaded(id);
        Deliveries(*doc);
        qint32 pos = 1;
        Quantity q = Q("5");
        ASSERT_TRUE(doc->pPosProgress(pos, q));
        ASSERT_TRUE(doc->pSaveDoc());
    }
    const qint32 receipt =
        Value(QStringLiteral("DMOV1"), QStringLiteral("MAX(DOCID)"), QStringLiteral("DOCRIF = ? AND MOVID = 'EMPR'"), {id})
            .toInt();
    ASSERT_GT(receipt, 0);
    ASSERT_EQ(Free("K"), Q("5"));
    ASSERT_EQ(Delivered(sales), Q("5"));
    const int movementsBefore = Count(QStringLiteral("DMOV1"));

    std::unique_ptr<cDocProduction> docs[2] = {Loaded(id), Loaded(id)};
    MovPosting::Posting postings[2];
    for (int side = 0; side < 2; ++side) {
        Deliveries(*docs[side]);
        qint32 pos = 1;
        Quantity q = Q("1");
        ASSERT_TRUE(docs[side]->pPosProgress(pos, q));
        ASSERT_TRUE(docs[side]->pPostMov(postings[side]));
    }
    long results[2] = {-1, -1};
    cDocProduction::Reversal done[2];
    auto reverse = [&](int side) {
        std::unique_ptr<clsDB> db = Database().OpenAnother();
        results[side] = testdb::ErrorNumber(
            [&] { done[side] = docs[side]->pWriteReverse({receipt}, postings[side], db.get()); });
        db->CloseDB();
    };
    if (Database().GetBackend() == testdb::Backend::MariaDB) {
        std::barrier start(2);
        auto run = [&](int side) {
            start.arrive_and_wait();
            reverse(side);
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
    } else {
        reverse(0);
        reverse(1);
    }
    std::printf("reversing workstations: %ld (%zu reversed) %ld (%zu reversed)\n", results[0], done[0].reversed.size(),
                results[1], done[1].reversed.size());
    int winners = 0;
    for (int side = 0; side < 2; ++side) {
        if (results[side] == 0 && done[side].reversed == std::vector<qint32>{receipt}) {
            ++winners;
            continue;
        }
        // The other one's order changed under it: the message, nothing of it stays.
        EXPECT_EQ(results[side], cOdpStore::Conflict) << "side " << side;
    }
    EXPECT_EQ(winners, 1);
    // 5 received, 5 reversed, 1 received again.
    EXPECT_EQ(Free("K"), Q("1"));
    EXPECT_EQ(Delivered(sales), Q("1"));
    EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OW 10 1"));
    // The reversal and the winner's receipt.
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), movementsBefore + 2);
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST <> 0")), 1);
}

TEST_P(OdpSave, TwoWorkstationsProgressingOneOrderPostOnce)
{
    const qint32 id = StoredOrder({{"K", "10"}, {"P", "10"}});
    // Each workstation loads the order, progresses a position and confirms its posting.
    std::unique_ptr<cDocProduction> docs[2] = {Loaded(id), Loaded(id)};
    for (auto& d : docs) {
        qint32 pos = 1;
        Quantity q = Q("4");
        ASSERT_TRUE(d->pPosProgress(pos, q));
    }
    MovPosting::Posting postings[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(docs[i]->pPostMov(postings[i]));
    long results[2] = {-1, -1};
    auto write = [&](int side) {
        return [&, side] {
            std::unique_ptr<clsDB> db = Database().OpenAnother();
            results[side] = testdb::ErrorNumber([&] { docs[side]->pWriteSave(&postings[side], db.get()); });
            db->CloseDB();
        };
    };
    if (Database().GetBackend() == testdb::Backend::MariaDB) {
        std::barrier start(2);
        auto run = [&](int side) {
            auto w = write(side);
            start.arrive_and_wait();
            w();
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
    } else {
        write(0)();
        write(1)();
    }
    std::printf("workstations: %ld %ld\n", results[0], results[1]);
    EXPECT_EQ((results[0] == 0) + (results[1] == 0), 1);
    EXPECT_TRUE(results[0] == cOdpStore::Conflict || results[1] == cOdpStore::Conflict);
    EXPECT_EQ(Free("K"), Q("4"));
    EXPECT_EQ(Stored(id)[1], QStringLiteral("P 1 OW 10 4"));
    EXPECT_EQ(Movements(id), 1);

    // The loser's window: the message, then the stored order again.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 5 WHERE DOCID = ? AND POSID = 1"), {id});
    int shown = 0;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        if (++shown == 1) {
            w.grdDet->SetSelectedRow(1);
            w.ebcShow_ItemClick(QStringLiteral("CLPOS"));
            // Another workstation saves meanwhile.
            DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = 6 WHERE DOCID = ? AND POSID = 1"), {id});
            boxes.Clear();
            w.cmdOk->click();
        } else {
            EXPECT_EQ(boxes.Prompts(), QStringList{cOdpStore::ConflictText});
            w.cmdCancel->click();
        }
    });
    cDocProduction doc(*app);
    doc.ShowWarnings = false;
    doc.OpenDoc(QString::number(id), true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Free("K"), Q("4"));
}

// Another workstation saved the order after the window read it: the
// confirmation is refused once in Italian and the window comes back with what
// the user typed; nothing of it is stored.
TEST_P(OdpSave, AnOvertakenWindowKeepsWhatTheUserTyped)
{
    const qint32 id = StoredOrder({{"K", "10"}});
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    int shown = 0;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        if (++shown == 1) {
            cDocProduction a(*app, *other);
            a.ShowWarnings = false;
            ASSERT_TRUE(a.LoadOrder(id));
            a.Order().head.hText = QStringLiteral("da A");
            a.pWriteSave(nullptr, other.get());
            QTest::keyClicks(w.txtEText, QStringLiteral("da B"));
            boxes.Clear();
            w.cmdOk->click();
        } else {
            EXPECT_EQ(boxes.Prompts(), QStringList{cOdpStore::ConflictText});
            EXPECT_EQ(w.txtEText->toPlainText(), QStringLiteral("da B"));
            w.cmdCancel->click();
        }
    });
    cDocProduction doc(*app);
    doc.ShowWarnings = false;
    doc.OpenDoc(QString::number(id), true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("HTEXT"), QStringLiteral("DOCID = ?"), {id}).toString(),
              QStringLiteral("da A"));
    other->CloseDB();
}

TEST_P(OdpSave, CancellingRacesASavedProgress)
{
    const qint32 id = StoredOrder({{"K", "10"}});
    auto progress = Loaded(id);
    qint32 pos = 1;
    Quantity q = Q("2");
    ASSERT_TRUE(progress->pPosProgress(pos, q));
    MovPosting::Posting posting;
    ASSERT_TRUE(progress->pPostMov(posting));
    long saved = -1;
    bool cancelled = false;
    // The cancellation's statement, run on its own connection as CancelDoc runs it.
    auto cancelOn = [&](clsDB& db) {
        RetryingUnit::Run(db, [&] {
            cancelled = db.Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CA' WHERE DOCID = ? AND DOCST = 'OP'"), {id}) == 1;
            if (cancelled)
                db.Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ?"), {id});
        });
    };
    RaceTwo(1, [&](clsDB& db, int side, int) {
        if (side == 0)
            saved = testdb::ErrorNumber([&] { progress->pWriteSave(&posting, &db); });
        else
            cancelOn(db);
    });
    std::printf("progress %ld, cancelled %d\n", saved, int(cancelled));
    EXPECT_NE(saved == 0, cancelled);
    EXPECT_EQ(Stored(id)[0], cancelled ? QStringLiteral("CA") : QStringLiteral("OW"));
    EXPECT_EQ(Free("K"), cancelled ? Q("0") : Q("2"));
}

} // namespace
