// The production road through the assembled program: a production order of
// a product with a bill of two components entered in its window, the
// availability check against the stock area's real stock, the progress of
// the whole quantity posted through the stock area; made-to-order sales
// orders whose production orders come through the production hooks and
// whose delivery notes come from the progress; an order with phases
// withdrawn and declared; the MRP run and the standard cost.
#include "RoadFixture.h"

#include "cBase.h"
#include "cDocProduction.h"
#include "cProdStock.h"
#include "windows/frmCCST.h"
#include "windows/frmCICItem.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmListDet.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMRPList.h"
#include "windows/frmODPErr.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmOdpItem.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdConf.h"
#include "windows/frmProdItem.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>

using program_test::RoadTest;

namespace {

class ProductionRoad : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        if (HasFatalFailure())
            return;
        ProductionOfTel();
    }

    // A production order of TEL entered in its window ("NOdp"), the item
    // picked in the position dialog's search.
    void EnterOrder(const QString& qty)
    {
        modModal::ScopedHandler<frmOdpItem> position([&](frmOdpItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di produzione"));
            PickItem(d.cmbMatID, QStringLiteral("TEL"));
            EXPECT_EQ(d.txtPText->text(), QStringLiteral("Telaio saldato"));
            Type(d.txtQty, qty);
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdpDoc> window([](frmOdpDoc& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo documento: Ordine prod."));
            Command(w.ebcShow, QStringLiteral("VIEW2"));
            EXPECT_TRUE(w.cmdAdd->isVisible());
            w.cmdAdd->click();
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("NOdp"));
    }

    // Opens a stored order for editing as its list does, progresses the
    // first position by its whole remainder and confirms the window: the
    // texts the quantity dialog showed.
    QStringList ProgressWhole(qint32 order)
    {
        QStringList shown;
        modModal::ScopedHandler<frmProdItem> qty([&](frmProdItem& d) {
            shown << d.windowTitle() << d.txtQty->text();
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmDoc2Mov> posting([&](frmDoc2Mov& f) {
            shown << QStringLiteral("posting");
            f.cmdOk->click();
        });
        modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
            const int row = RowOf(w, QStringLiteral("P"));
            ASSERT_GT(row, 0);
            if (onOrder)
                onOrder(w, row);
            ClickRow(w.grdDet, row);
            Command(w.ebcShow, QStringLiteral("AVPOS"));
            if (w.isVisible())
                w.cmdOk->click();
        });
        bool edit = true;
        app->PeS()->showDoc(QString::number(order), edit);
        return shown;
    }
    // Movements of a document: "MOVID MATID QTY" in item order.
    QStringList Movements(qint32 docrif)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT H.MOVID, P.MATID, P.MVQTY FROM DMOV1 H JOIN DMOV2 P ON P.DOCID = H.DOCID "
                                     "WHERE H.DOCRIF = ? ORDER BY P.MATID"),
                      {docrif}, [&](const QVariantList& r) {
                          out << r[0].toString().trimmed() + u' ' + r[1].toString().trimmed() + u' ' +
                                     Quantity::Parse(r[2].toString())->ToPlainDisplay();
                      });
        return out;
    }

    // The component requirements of an order: "MATID QTY" in item order.
    QStringList Needs(qint32 order)
    {
        QStringList out;
        DB().ReadRows(QStringLiteral("SELECT MATID, ORQTY FROM DODP3 WHERE DOCID = ? ORDER BY MATID"), {order},
                      [&](const QVariantList& r) {
                          out << r[0].toString().trimmed() + u' ' + Quantity::Parse(r[1].toString())->ToPlainDisplay();
                      });
        return out;
    }

    std::function<void(frmOdpDoc&, int)> onOrder;

    // The first row of a kind ("P" a position) in the order's grid.
    static int RowOf(frmOdpDoc& w, const QString& kind)
    {
        for (int r = 1; r <= w.grdDet->Rows(); ++r)
            if (w.grdDet->CellText(r, frmOdpDoc::ColType) == kind)
                return r;
        return 0;
    }
};
TORVIK_ON_BOTH_BACKENDS(ProductionRoad);

TEST_P(ProductionRoad, AnOrderFromItsBillIsCheckedAndProgressedWhole)
{
    QStringList lists;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        lists << f.windowTitle();
        f.close();
    });
    // ---- The order of 5 frames, entered in its window.
    EnterOrder(QStringLiteral("5"));
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "OP");
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ? AND MATID = 'TEL'"), {order}), 1);
    // The bill's components are the order's requirements, scaled to 5.
    EXPECT_EQ(Needs(order), (QStringList{"LAM 10", "VIT 20"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    // ---- The availability check, then the whole quantity progressed.
    onOrder = [&](frmOdpDoc& w, int row) {
        ClickRow(w.grdDet, row);
        Command(w.ebcShow, QStringLiteral("CKDIS"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disponibilità materiali corretta")});
        boxes.Clear();
    };
    EXPECT_EQ(ProgressWhole(order),
              (QStringList{QStringLiteral("avanzamento di produzione"), QStringLiteral("5"), QStringLiteral("posting")}));
    EXPECT_TRUE(lists.isEmpty()) << lists.join(u',').toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("5"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("90"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("180"));
    EXPECT_EQ(Movements(order), (QStringList{"UMPR LAM -10", "EMPR TEL 5", "UMPR VIT -20"}));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CL");
}

// More than the stock holds: the check lists what the stock area lacks, and
// the progress is refused with the same list, nothing posted.
TEST_P(ProductionRoad, AShortOrderIsListedAndNotProgressed)
{
    QStringList lists;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        lists << f.windowTitle();
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            lists << f.lvList->topLevelItem(i)->text(1) + u' ' + f.lvList->topLevelItem(i)->text(3) + u' ' +
                         f.lvList->topLevelItem(i)->text(5);
        f.close();
    });
    EnterOrder(QStringLiteral("60"));
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    onOrder = [&](frmOdpDoc& w, int row) {
        ClickRow(w.grdDet, row);
        Command(w.ebcShow, QStringLiteral("CKDIS"));
    };
    const QStringList shown = ProgressWhole(order);
    const QStringList missing{QStringLiteral("Lista materiali senza disponibilità per doc. 1.2026"),
                              QStringLiteral("LAM 20 In Giacenza"), QStringLiteral("VIT 40 In Giacenza")};
    EXPECT_EQ(lists, missing + missing);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("avanzamento di produzione"), QStringLiteral("60")}));
    EXPECT_TRUE(Movements(order).isEmpty());
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("100"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "OP");
}

// Workstation B's window reads an order; workstation A, a program of its own,
// progresses it meanwhile and posts its goods movements through its stock
// area. B's progress of the same order is refused once in Italian and its
// window comes back: none of B's movements is posted, the stock is A's.
TEST_P(ProductionRoad, AStaleWindowIsRefusedAfterAnotherWorkstationsGoodsMovement)
{
    EnterOrder(QStringLiteral("5"));
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    int postings = 0;
    modModal::ScopedHandler<frmProdItem> qty([](frmProdItem& d) { d.cmdOk->click(); });
    modModal::ScopedHandler<frmDoc2Mov> posting([&](frmDoc2Mov& f) {
        ++postings;
        f.cmdOk->click();
    });
    int shown = 0;
    QStringList said;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& w) {
        if (++shown > 1) {
            said = boxes.Prompts();
            w.cmdCancel->click();
            return;
        }
        {
            // Workstation A: the whole quantity, posted on its own connection.
            cDocProduction a(*other);
            a.ShowWarnings = false;
            ASSERT_TRUE(a.LoadOrder(order));
            qint32 pos = 1;
            Quantity five = *Quantity::Parse(QStringLiteral("5"));
            ASSERT_TRUE(a.pPosProgress(pos, five));
            MovPosting::Posting moves;
            ASSERT_TRUE(a.pPostMov(moves));
            a.pWriteSave(&moves);
        }
        EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("5"));
        boxes.Clear();
        ClickRow(w.grdDet, RowOf(w, QStringLiteral("P")));
        Command(w.ebcShow, QStringLiteral("AVPOS"));
        w.cmdOk->click();
    });
    bool edit = true;
    app->PeS()->showDoc(QString::number(order), edit);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(said, QStringList{QStringLiteral(
                        "Il documento è stato modificato da un'altra postazione: operazione annullata.")})
        << Boxes();
    // A's posting and B's confirmation of its own, which the refusal left unposted.
    EXPECT_EQ(postings, 2);
    EXPECT_EQ(Movements(order), (QStringList{"UMPR LAM -10", "EMPR TEL 5", "UMPR VIT -20"}));
    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("5"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("90"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("180"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CL");
}

// A made-to-order sales order ("ODC") saved as final makes its production
// order through the sales area's production hook; the progress of that order
// delivers the product against the sales order in a delivery note.
TEST_P(ProductionRoad, AMadeToOrderSalesOrderIsProducedAndDeliveredFromProduction)
{
    modModal::ScopedHandler<frmListDet> list([](frmListDet& f) { f.close(); });
    const qint32 sales = EnterSalesOrder(QStringLiteral("NCom"), QStringLiteral("3"), QStringLiteral("150"));
    ASSERT_GT(sales, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCTP FROM DODV1 WHERE DOCID = ?"), {sales}), "ODC");
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = ?"), {sales}), "OW");
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT RFTYP FROM DODP1 WHERE DOCID = ?"), {order}), "O");
    EXPECT_EQ(Value(QStringLiteral("SELECT RFDOC FROM DODP1 WHERE DOCID = ?"), {order}).toInt(), sales);
    EXPECT_EQ(Plain(QStringLiteral("SELECT ORQTY FROM DODP2 WHERE DOCID = ? AND MATID = 'TEL'"), {order}),
              QStringLiteral("3"));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    EXPECT_EQ(ProgressWhole(order),
              (QStringList{QStringLiteral("avanzamento di produzione"), QStringLiteral("3"), QStringLiteral("posting")}));
    EXPECT_EQ(Movements(order), (QStringList{"UMPR LAM -6", "EMPR TEL 3", "UMPR VIT -12"}));
    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("3"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CL");
    // The delivery note of the sales order, made by the progress.
    const qint32 note = Value(QStringLiteral("SELECT MAX(DOCID) FROM DDEL1 WHERE RFTYP = 'O' AND RFDOC = ?"), {sales}).toInt();
    ASSERT_GT(note, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCTP FROM DDEL1 WHERE DOCID = ?"), {note}), "CON");
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = ?"), {note}), "OP");
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DDEL1 WHERE DOCID = ?"), {note}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCYE FROM DDEL1 WHERE DOCID = ?"), {note}).toInt(), 2026);
    EXPECT_EQ(Value(QStringLiteral("SELECT BPSID FROM DDEL1 WHERE DOCID = ?"), {note}).toInt(), 1);
    EXPECT_EQ(Plain(QStringLiteral("SELECT ORQTY FROM DDEL2 WHERE DOCID = ? AND MATID = 'TEL'"), {note}), QStringLiteral("3"));
    // The note's position refers to the order's.
    EXPECT_EQ(Count(QStringLiteral("DDEL2"), QStringLiteral("DOCID = ? AND RFTYP = 'O' AND RFDOC = ? AND POSRF = 1"),
                    {note, sales}),
              1);
    EXPECT_EQ(Plain(QStringLiteral("SELECT QTYDL FROM DODV2 WHERE DOCID = ?"), {sales}), QStringLiteral("3"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT POSST FROM DODV2 WHERE DOCID = ?"), {sales}), "CL");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
}

// An order with phases of an item with a work cycle, entered in its window;
// the withdrawal of its components, then the declaration of the whole
// quantity with the time of its phase.
TEST_P(ProductionRoad, AnOrderWithPhasesIsWithdrawnAndDeclared)
{
    CycleOfTel();
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    QStringList lists;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        lists << f.windowTitle();
        f.close();
    });
    {
        modModal::ScopedHandler<frmOdpDocN> window([](frmOdpDocN& w) {
            Type(w.txtQty, QStringLiteral("4"));
            PickItem(w.cmbMatID, QStringLiteral("TEL"));
            EXPECT_EQ(w.txtPText->text(), QStringLiteral("Telaio saldato"));
            w.cmdOk->click();
        });
        app->RunFCode(QStringLiteral("NOdp"));
    }
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(Value(QStringLiteral("SELECT NEWOP FROM DODP1 WHERE DOCID = ?"), {order}).toInt(), 1);
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT MATID FROM DODP1 WHERE DOCID = ?"), {order}), "TEL");
    EXPECT_EQ(Needs(order), (QStringList{"LAM 8", "VIT 16"}));
    EXPECT_EQ(Count(QStringLiteral("DODP5"), QStringLiteral("DOCID = ? AND POSNR = 10 AND OPERID = 'OP1'"), {order}), 1);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    // ---- The withdrawal, then the declaration with the phase's time.
    QStringList dialogs;
    modModal::ScopedHandler<frmProdItem> base([&](frmProdItem& d) {
        dialogs << d.windowTitle() + u':' + d.txtQty->text();
        d.cmdOk->click();
    });
    modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) {
        dialogs << QStringLiteral("selezione:") + QString::number(p.grdSel->Rows());
        p.cmdOk->click();
    });
    modModal::ScopedHandler<frmDoc2Mov> posting([&](frmDoc2Mov& f) {
        dialogs << QStringLiteral("movimenti");
        f.cmdOk->click();
    });
    modModal::ScopedHandler<frmCICItem> times([&](frmCICItem& c) {
        dialogs << c.windowTitle();
        Type(c.txtTmp[2], QStringLiteral("25"));
        c.cmdOk->click();
    });
    modModal::ScopedHandler<frmProdConf> declare([&](frmProdConf& d) {
        dialogs << d.windowTitle() + u':' + d.txtQty->text();
        EXPECT_EQ(d.grdFasi->Rows(), 1);
        // Quantity and times: the phase grid takes the double click once times are ticked.
        d.chkQty->setChecked(true);
        d.chkCic->setChecked(true);
        const QRect cell = d.grdFasi->CellBoundary(1, 2);
        const QPoint at = d.grdFasi->viewport()->mapFrom(d.grdFasi, cell.center());
        // A user's double click: press, release, double click, release.
        QTest::mousePress(d.grdFasi->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(d.grdFasi->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.grdFasi->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(d.grdFasi->viewport(), Qt::LeftButton, {}, at);
        d.cmdOk->click();
    });
    QStringList prompts;
    modModal::ScopedHandler<frmOdpDocN> window([&](frmOdpDocN& w) {
        Command(w.ebcShow, QStringLiteral("PRPOS"));
        prompts << boxes.Prompts();
        boxes.Clear();
        Command(w.ebcShow, QStringLiteral("AVPOS"));
        prompts << boxes.Prompts();
        boxes.Clear();
        // As the message asks, the order is saved.
        w.cmdOk->click();
    });
    bool edit = true;
    app->PeS()->showDoc(QString::number(order), edit);
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Prelievo materiali di produzione:4"), QStringLiteral("selezione:2"),
                                    QStringLiteral("movimenti"), QStringLiteral("Conferma avanzamento di produzione:4"),
                                    QStringLiteral("Acquisizione tempi di produzione"), QStringLiteral("movimenti")}));
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("Prelievo eseguito correttamente"),
                                    QStringLiteral("Conferma eseguita correttamente. Salvare il documento per "
                                                   "completare l'operazione.")}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_TRUE(lists.isEmpty()) << lists.join(u',').toStdString();
    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("4"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("92"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("184"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CF");
    EXPECT_EQ(Plain(QStringLiteral("SELECT CFQTY FROM DODP6 WHERE DOCID = ?"), {order}), QStringLiteral("4"));
    EXPECT_EQ(Plain(QStringLiteral("SELECT TCIC3 FROM DODP7 WHERE DOCID = ? AND POSNR = 10"), {order}),
              QStringLiteral("25"));
}

// An order with phases open in its window while another workstation's
// statement writes the order: the window's save of the notes keeps a
// component the other withdrew, and is refused once the other wrote the
// notes or added a confirmation, the text typed kept in the window.
TEST_P(ProductionRoad, APhasedOrderWindowAfterAnotherWorkstationsStatement)
{
    CycleOfTel();
    const qint32 order = EnterPhasedOrder();
    ASSERT_GT(order, 0) << Boxes();
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    const QString refused = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
    struct Case
    {
        const char* name;
        const char* statement;
        bool stored;
        const char* notes; // stored after the save
    };
    int round = 0;
    for (const Case& c : {Case{"a component withdrawn", "UPDATE DODP3 SET QTYUM = 1 WHERE DOCID = ? AND MATID = 'LAM'",
                               true, "note 1"},
                          Case{"the notes written", "UPDATE DODP1 SET HTEXT = 'altrove' WHERE DOCID = ?", false,
                               "altrove"},
                          Case{"a confirmation added", "INSERT INTO DODP6 (DOCID, CFQTY) VALUES (?, 1)", false,
                               "altrove"}}) {
        SCOPED_TRACE(c.name);
        const QString typed = QStringLiteral("note %1").arg(++round);
        boxes.Clear();
        int shown = 0;
        QString kept;
        QStringList said;
        modModal::ScopedHandler<frmOdpDocN> window([&](frmOdpDocN& w) {
            if (++shown > 1) {
                said = boxes.Prompts();
                kept = w.txtEText->toPlainText();
                w.cmdCancel->click();
                return;
            }
            other->DB()->Exec(QString::fromLatin1(c.statement), {order});
            w.txtEText->setPlainText(typed);
            w.cmdOk->click();
        });
        bool edit = true;
        app->PeS()->showDoc(QString::number(order), edit);
        EXPECT_EQ(shown, c.stored ? 1 : 2);
        if (!c.stored) {
            EXPECT_EQ(said, QStringList{refused}) << Boxes();
            EXPECT_EQ(kept, typed);
        }
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT HTEXT FROM DODP1 WHERE DOCID = ?"), {order}),
                  QString::fromLatin1(c.notes));
        EXPECT_EQ(Plain(QStringLiteral("SELECT QTYUM FROM DODP3 WHERE DOCID = ? AND MATID = 'LAM'"), {order}),
                  QStringLiteral("1"))
            << "the other's withdrawal kept";
    }
}

// The correction's window ("ErrOdp") lists an order with phases confirmed
// twice; workstation B, a program of its own, closes the order in its window
// ("Chiudi OdP") after A's list was read, or while A's movements window is
// open. A's correction is refused once in Italian, nothing posted.
TEST_P(ProductionRoad, TheCorrectionOfAnOrderClosedAtAnotherWorkstationIsRefused)
{
    CycleOfTel();
    const qint32 order = EnterPhasedOrder();
    ASSERT_GT(order, 0) << Boxes();
    // Two declarations, as stored.
    for (int i = 0; i < 2; ++i)
        DB().Exec(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 2)"), {order, QDate(2026, 5, 11)});
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    auto closeOnB = [&] {
        modModal::ScopedHandler<frmOdpDocN> window([&](frmOdpDocN& w) {
            boxes.Queue(modMessage::Yes);
            Command(w.ebcShow, QStringLiteral("CLDOC"));
            w.cmdOk->click();
        });
        bool edit = true;
        other->PeS()->showDoc(QString::number(order), edit);
    };
    const QString refused = QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
    for (const bool whileMovementsOpen : {false, true}) {
        SCOPED_TRACE(whileMovementsOpen ? "while the movements window is open" : "after the list was read");
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {order});
        boxes.Clear();
        app->RunFCode(QStringLiteral("ErrOdp"));
        frmODPErr* list = Shown<frmODPErr>();
        ASSERT_TRUE(list) << Boxes();
        ASSERT_EQ(list->lvList->topLevelItemCount(), 1);
        int movements = 0;
        modModal::ScopedHandler<frmDoc2Mov> posting([&](frmDoc2Mov& f) {
            ++movements;
            closeOnB();
            f.cmdOk->click();
        });
        if (!whileMovementsOpen)
            closeOnB();
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}),
                  whileMovementsOpen ? "OW" : "CL");
        boxes.Clear();
        list->lvList->setCurrentItem(list->lvList->topLevelItem(0));
        boxes.Queue(modMessage::Yes);
        list->cmdErrata->click();
        EXPECT_EQ(movements, whileMovementsOpen ? 1 : 0);
        // B's own question of the close comes between, when B closes while A's movements window is open.
        const QStringList said = boxes.Prompts();
        ASSERT_EQ(said.size(), whileMovementsOpen ? 3 : 2) << Boxes();
        EXPECT_EQ(said.first(), QStringLiteral("Si vuole correggere il documento selezionato? L'operazione non è reversibile!"));
        EXPECT_EQ(said.last(), refused);
        EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CL");
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        list->close();
    }
}

// The MRP run from its list window over an open sales order and a purchase
// order, both entered in their windows; then the standard cost of the product
// from the purchase prices of that order, saved on the item.
TEST_P(ProductionRoad, TheMrpRunAndTheStandardCostOfTheProduct)
{
    modModal::ScopedHandler<frmListDet> list([](frmListDet& f) { f.close(); });
    EnterPurchaseOrder();
    const qint32 sales = EnterSalesOrder(QStringLiteral("NOrd"), QStringLiteral("60"), QStringLiteral("20"));
    ASSERT_GT(sales, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODV1 WHERE DOCID = ?"), {sales}), "OP");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    app->RunFCode(QStringLiteral("MRP"));
    frmMRPList* mrp = Shown<frmMRPList>();
    ASSERT_TRUE(mrp);
    boxes.Queue(modMessage::Yes);
    Command(mrp->ebList, QStringLiteral("CMD2"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Eseguire l'MRP completo?")});
    QStringList rows;
    for (int i = 0; i < mrp->lvList->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < mrp->lvList->columnCount(); ++c)
            cells << mrp->lvList->topLevelItem(i)->text(c);
        rows << cells.join(u'|');
    }
    // Stock, outgoing, incoming, minimum, balance: 60 frames to make, their
    // components short by what the stock and the purchase order leave.
    EXPECT_EQ(rows, (QStringList{
                        "LAM|Lamiera zincata|100,00|120,00|10,00|0,00|-10,00|Acquisto|Fabbisogno dipendente|TEL",
                        "TEL|Telaio saldato|0,00|60,00|0,00|0,00|-60,00|Produzione|Fabbisogno primario|",
                        "VIT|Vite M8|200,00|240,00|100,00|0,00|60,00|Acquisto|Fabbisogno dipendente|TEL"}));
    EXPECT_EQ(Count(QStringLiteral("DMRP1"), QStringLiteral("DTEND IS NOT NULL")), 1);
    mrp->close();

    // ---- The standard cost of one frame: 2 LAM at 2,00 and 4 VIT at 0,50 from the order.
    boxes.Clear();
    app->RunFCode(QStringLiteral("CCST"));
    frmCCST* cost = Shown<frmCCST>();
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->windowTitle(), QStringLiteral("Calcolo costi materiale"));
    QTest::keyClicks(cost->cmbMatID->lineEdit(), QStringLiteral("TEL"));
    Type(cost->txtQty, QStringLiteral("1"));
    cost->cmdOk->click();
    QStringList totals;
    for (int i = 0; i < cost->lvTot->topLevelItemCount(); ++i)
        totals << cost->lvTot->topLevelItem(i)->text(1) + u'|' + cost->lvTot->topLevelItem(i)->text(2);
    EXPECT_EQ(totals, (QStringList{"Totale costi di acquisto da distinta base per: TEL|6,00",
                                   "Totale costi di produzione distinta base per: TEL|0,00",
                                   "Totale costo di produzione del materiale come da distinta per: TEL|6,00",
                                   "Totale costi di lavorazione da fasi|0,00",
                                   "Totale costo calcolato del materiale TEL|6,00"}));
    boxes.Queue(modMessage::Yes);
    cost->cmdSave->click();
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Salvare i valori calcolati come stosto standard in anagrafica?"),
                                            QStringLiteral("Calcolo costi fissato in anagrafica correttamente")}));
    EXPECT_EQ(Plain(QStringLiteral("SELECT CSTH1 FROM MMAT1 WHERE MATID = 'TEL'")), QStringLiteral("6"));
    cost->close();
}

// With orders with phases, the made-to-order sales order makes one order per
// position through the sales area's own production hook, listed to the user;
// the declaration of that order delivers against the sales order.
TEST_P(ProductionRoad, AMadeToOrderSalesOrderWithPhasedOrdersIsDeclaredAndDelivered)
{
    app->Base()->SetParamFlag(QStringLiteral("NEWODP"), true);
    modModal::ScopedHandler<frmListDet> list([](frmListDet& f) { f.close(); });
    QStringList created;
    {
        modModal::ScopedHandler<frmLogOperation> log([&](frmLogOperation& f) {
            created << f.Label1->text();
            for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
                created << f.lvList->topLevelItem(i)->text(0);
            f.cmdCancel->click();
        });
        const qint32 sales = EnterSalesOrder(QStringLiteral("NCom"), QStringLiteral("3"), QStringLiteral("150"));
        ASSERT_GT(sales, 0) << Boxes();
    }
    const qint32 sales = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODV1")).toInt();
    const qint32 order = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODP1")).toInt();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(created, (QStringList{QStringLiteral("Lista documenti di produzione creati"),
                                    QStringLiteral("Creato documento 1.2026 per posizione 1")}));
    EXPECT_EQ(Value(QStringLiteral("SELECT NEWOP FROM DODP1 WHERE DOCID = ?"), {order}).toInt(), 1);
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT RFTYP FROM DODP1 WHERE DOCID = ?"), {order}), "O");
    EXPECT_EQ(Value(QStringLiteral("SELECT RFDOC FROM DODP1 WHERE DOCID = ?"), {order}).toInt(), sales);
    EXPECT_EQ(Needs(order), (QStringList{"LAM 6", "VIT 12"}));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    // The whole quantity declared (no phases to time), the order saved.
    modModal::ScopedHandler<frmDoc2Mov> posting([](frmDoc2Mov& f) { f.cmdOk->click(); });
    modModal::ScopedHandler<frmProdConf> declare([](frmProdConf& d) {
        EXPECT_TRUE(d.chkQty->isChecked());
        d.cmdOk->click();
    });
    modModal::ScopedHandler<frmOdpDocN> window([&](frmOdpDocN& w) {
        Command(w.ebcShow, QStringLiteral("AVPOS"));
        w.cmdOk->click();
    });
    bool edit = true;
    app->PeS()->showDoc(QString::number(order), edit);
    // The save warns of the missing phases and goes on.
    EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Conferma eseguita correttamente. Salvare il documento per "
                                                           "completare l'operazione."),
                                            QStringLiteral("Attenzione: Non è stata inserita nessuna lavorazione!")}));
    // In stock until the delivery note is issued.
    EXPECT_EQ(Stock(QStringLiteral("TEL")), QStringLiteral("3"));
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("94"));
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODP1 WHERE DOCID = ?"), {order}), "CF");
    const qint32 note = Value(QStringLiteral("SELECT MAX(DOCID) FROM DDEL1 WHERE RFTYP = 'O' AND RFDOC = ?"), {sales}).toInt();
    ASSERT_GT(note, 0) << Boxes();
    EXPECT_EQ(Plain(QStringLiteral("SELECT ORQTY FROM DDEL2 WHERE DOCID = ? AND MATID = 'TEL'"), {note}), QStringLiteral("3"));
    EXPECT_EQ(Plain(QStringLiteral("SELECT QTYDL FROM DODV2 WHERE DOCID = ?"), {sales}), QStringLiteral("3"));
}

} // namespace
