// The purchasing road through the assembled program: a purchase order of two
// components entered in its window, the goods received from it, the
// supplier's invoice entered as an accounting document linked to the order,
// its payment, and the purchase statistics over them.
#include "RoadFixture.h"

#include "cPurchase.h"
#include "windows/BICube.h"
#include "windows/frmDoc2Mov.h"
#include "windows/frmFIItem.h"
#include "windows/frmFIList.h"
#include "windows/frmFatGrp.h"
#include "windows/frmPosPick.h"
#include "windows/frmRating.h"
#include "windows/frmSearchBP.h"
#include "windows/frmStat.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

using program_test::RoadTest;

namespace {

// Drives one purchase from order to statistics through the program's windows, checking after each
// stage both what the windows showed and what the tables hold. The stages form a chain: the
// order's DOCID finds the goods receipt and the linkable document, and the accounting document's
// DOCID finds the payment. Windows that open modally are answered by scoped handlers registered
// before the call that opens them, and their captured texts are compared once that call returns.
// The recorded prompts are shared state, so each stage has to start with an empty list for its
// exact comparison to hold.
class PurchasingRoad : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // These two rows are what the invoice stage later picks: FF as the causal and ACQ as the
        // account.
        Exec({
            "INSERT INTO MCOGE (COGEID, MTEXT, LTEXT) VALUES ('ACQ', 'Acquisti', 'Acquisti materie prime')",
            "INSERT INTO MFITP (FITYP, STEXT, MTEXT) VALUES ('FF', 'Fattura fornitore', 'Fattura di acquisto')",
        });
    }

    // The type filter matters because incoming notes (DTA) live in the same table. With no order
    // stored, MAX gives null, which becomes 0 and fails the caller's check.
    qint32 Order() { return Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1 WHERE DOCTP = 'ODA'")).toInt(); }
};
TORVIK_ON_BOTH_BACKENDS(PurchasingRoad);

TEST_P(PurchasingRoad, AnOrderIsReceivedInvoicedByItsSupplierAndPaid)
{
    // ---- The order, entered in its window.
    EXPECT_EQ(EnterPurchaseOrder(), (QStringList{QStringLiteral("Nuova posizione di Acquisto"),
                                                QStringLiteral("Nuova posizione di Acquisto"), QStringLiteral("70,00")}));
    const qint32 order = Order();
    ASSERT_GT(order, 0) << Boxes();
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {order}), "OP");
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DODA1 WHERE DOCID = ?"), {order}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT BPSID FROM DODA1 WHERE DOCID = ?"), {order}).toInt(), 2);
    // The stored total includes VAT: 70,00 net plus 15,40 (22 %) is 85,40, which Plain gives
    // without the trailing zero.
    EXPECT_EQ(Plain(QStringLiteral("SELECT TOTVL FROM DODA1 WHERE DOCID = ?"), {order}), QStringLiteral("85,4"));
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ?"), {order}), 2);
    // This also guards the next stage, which compares the whole prompt list without clearing it
    // first.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();

    // ---- "Entrata Merci" from the order: every position arrives.
    {
        QStringList picked;
        // Grid rows count from 1. Each one is recorded as position:quantity before OK, so the test
        // sees what was proposed, not only what was booked.
        modModal::ScopedHandler<frmMovPos> pick([&](frmMovPos& p) {
            for (int r = 1; r <= p.grdSel->Rows(); ++r)
                picked << p.grdSel->CellText(r, 1) + u':' + p.grdSel->CellText(r, 4);
            p.cmdOk->click();
        });
        QString noteTitle;
        int shown = 0;
        // The order and its incoming note use the same window class, so one handler serves both
        // and tells them apart by count. The count rises before the command runs, so the note's
        // window finds it at 2.
        modModal::ScopedHandler<frmOdaDoc> window([&](frmOdaDoc& w) {
            if (++shown == 2) { // the incoming note made from the order
                noteTitle = w.windowTitle();
                w.cmdOk->click();
                return;
            }
            // The answer has to be queued first, because the question comes up while the command
            // is still running.
            boxes.Queue(modMessage::Yes);
            Command(w.ebcShow, QStringLiteral("EM"));
            // Cancels the order's window only if the command has left it open.
            if (w.isVisible())
                w.cmdCancel->click();
        });
        modModal::ScopedHandler<frmDoc2Mov> stock([](frmDoc2Mov& f) { f.cmdOk->click(); });
        bool edit = true;
        app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Creare DDT di ingresso?")});
        EXPECT_EQ(picked, (QStringList{"1:10,00", "2:100,00"}));
        EXPECT_EQ(noteTitle, QStringLiteral("Nuovo documento: DDT ingresso"));
    }
    const qint32 note = Value(QStringLiteral("SELECT MAX(DOCID) FROM DODA1 WHERE DOCTP = 'DTA'")).toInt();
    ASSERT_GT(note, 0);
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {note}), "CL");
    // Order and note both have number 1 in the same table: numbering runs separately for each
    // document type.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DODA1 WHERE DOCID = ?"), {note}).toInt(), 1);
    // The movement points back to the note through DOCRIF, and its text quotes the note as
    // number.year, here 1.2026.
    EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVID = 'EMDT' AND DOCRIF = ? AND HTEXT = ?"),
                    {note, QStringLiteral("EM da DDT in ingresso rif.: 1.2026")}),
              1);
    EXPECT_EQ(Count(QStringLiteral("DMOV2"), QStringLiteral("DOCID IN (SELECT DOCID FROM DMOV1 WHERE DOCRIF = ?)"), {note}), 2);
    EXPECT_EQ(Stock(QStringLiteral("LAM")), QStringLiteral("10"));
    EXPECT_EQ(Stock(QStringLiteral("VIT")), QStringLiteral("100"));
    // Receiving everything moves the order from OP to CN, and both positions have delivered
    // quantity equal to ordered quantity.
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {order}), "CN");
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ? AND POSST = 'CN' AND QTYDL = ORQTY"), {order}), 2);

    // ---- The supplier's invoice as an accounting document, linked to the order.
    boxes.Clear();
    app->RunFCode(QStringLiteral("FIGLst"));
    frmFIList* list = Shown<frmFIList>();
    ASSERT_TRUE(list);
    {
        // The causal and the account, each picked in its list.
        QStringList picks;
        // One handler answers both lists. The title is appended before the choice, so size 1 means
        // the first list (FF) and the later one gets ACQ.
        modModal::ScopedHandler<frmMatchList> picker([&](frmMatchList& l) {
            picks << l.windowTitle() + u'|' + l.lblSubTitle->text();
            PickCode(l, picks.size() == 1 ? QStringLiteral("FF") : QStringLiteral("ACQ"));
        });
        modModal::ScopedHandler<frmSearchBP> supplier([](frmSearchBP& s) {
            s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
            s.lvList->topLevelItem(0)->setSelected(true);
            s.cmdOk->click();
        });
        modModal::ScopedHandler<frmFIItem> item([](frmFIItem& f) {
            f.cmbCoge->showPopup();
            EXPECT_EQ(f.cmbCoge->currentText(), QStringLiteral("Acquisti"));
            Type(f.txtImp, QStringLiteral("85,40"));
            f.cmbDa->setCurrentIndex(0);
            f.cmdOk->click();
        });
        QStringList linkable;
        modModal::ScopedHandler<frmFatGrp> link([&](frmFatGrp& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Associazione documenti di acquisto"));
            EXPECT_EQ(f.cmdOk->text(), QStringLiteral("Associa"));
            // A failed ASSERT here leaves only the lambda. The test goes on, and the empty
            // linkable list then fails the comparison below.
            ASSERT_GE(f.lvBPs->topLevelItemCount(), 1);
            QTreeWidgetItem* partner = f.lvBPs->topLevelItem(0);
            // The partner has to be clicked before the grid is read for its documents.
            QTest::mouseClick(f.lvBPs->viewport(), Qt::LeftButton, {}, f.lvBPs->visualItemRect(partner).center());
            for (int r = 1; r <= f.grdCons->Rows(); ++r)
                linkable << f.grdCons->CellText(r, frmFatGrp::ColId);
            // The cell's rectangle is in the grid's coordinates while the click goes to its
            // viewport, hence the mapping.
            const QRect cell = f.grdCons->CellBoundary(1, frmFatGrp::ColNumber);
            QTest::mouseClick(f.grdCons->viewport(), Qt::LeftButton, {},
                              f.grdCons->viewport()->mapFrom(f.grdCons, QPoint(cell.left() + 5, cell.center().y())));
            boxes.Queue(modMessage::Yes);
            f.cmdOk->click();
        });
        QVector<QVector<cDueDate>> dues;
        modModal::ScopedHandler<frmRating> rating([&](frmRating& f) {
            dues << f.DueDates();
            f.cmdOk_Click();
        });
        modModal::ScopedHandler<frmFIDoc> doc([&](frmFIDoc& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Nuovo documento di contabilità generale"));
            f.cmbFIDoc->showPopup();
            Command(f.ebcShow, QStringLiteral("VIEW5"));
            EXPECT_TRUE(f.optVendors->isChecked());
            // click() also works on a hidden button, so visibility is checked separately to prove
            // that a user could reach it on this page.
            EXPECT_TRUE(f.cmdFindBB->isVisible());
            f.cmdFindBB->click();
            EXPECT_EQ(f.txtBPName->text(), QStringLiteral("Acciai Spa"));
            Type(f.txtHtext, QStringLiteral("Fattura Acciai 118"));
            Command(f.ebcShow, QStringLiteral("VIEW2"));
            EXPECT_TRUE(f.cmdAdd->isVisible());
            f.cmdAdd->click();
            EXPECT_EQ(f.txtTotVal->text(), QStringLiteral("85,40"));
            Command(f.ebcShow, QStringLiteral("VIEW5"));
            EXPECT_TRUE(f.cmdDocA->isVisible());
            f.cmdDocA->click();
            f.cmdOk->click();
        });
        Command(list->ebList, QStringLiteral("CMD2"));
        // Only the order is offered, not the incoming note made from it.
        EXPECT_EQ(linkable, QStringList{QString::number(order)});
        EXPECT_EQ(picks, (QStringList{QStringLiteral("Selezione singola|Seleziona causale contabile"),
                                      QStringLiteral("Selezione singola|Seleziona il conto di gestione")}));
        // The due dates were presented for confirmation exactly once.
        ASSERT_EQ(dues.size(), 1);
    }
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Sono stati selezionati 1 documenti.\r\nAssociare i documenti "
                                                          "selezionati al documento contabile?\r\nl'operazione non potrà "
                                                          "essere annullata successivamente")});
    // Linking the invoice moves the order on from CN to FT.
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {order}), "FT");
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT RFTYP FROM DODA1 WHERE DOCID = ?"), {order}), "P");
    const qint64 fi = Value(QStringLiteral("SELECT MAX(DOCID) FROM DFIN1")).toLongLong();
    ASSERT_GT(fi, 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT BPSID FROM DFIN1 WHERE DOCID = ?"), {fi}).toInt(), 2);
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT FITYP FROM DFIN1 WHERE DOCID = ?"), {fi}), "FF");
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DFIN1 WHERE DOCID = ?"), {fi}), "OP");
    // The due dates together must cover the full invoice, 85,40, while the document is still open.
    EXPECT_EQ(Plain(QStringLiteral("SELECT SUM(IMPTT) FROM DFIN4 WHERE DOCID = ?"), {fi}), QStringLiteral("85,4"));

    // ---- Its payment from the document's window.
    boxes.Clear();
    // The payment equals the whole amount due, so this one collection closes the document.
    EXPECT_EQ(PayFirstDueDate(fi, QStringLiteral("85,40")), QStringLiteral("Chiuso"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il documento contabile è stato pareggiato.")});
    EXPECT_EQ(Trimmed(QStringLiteral("SELECT DOCST FROM DFIN1 WHERE DOCID = ?"), {fi}), "CL");
    EXPECT_EQ(Count(QStringLiteral("DFIN5"), QStringLiteral("RDDOC = ?"), {fi}), 1);
    EXPECT_EQ(Plain(QStringLiteral("SELECT IMPSL FROM DFIN4 WHERE DOCID = ?"), {fi}), QStringLiteral("85,4"));
    list->close();

    // ---- The purchase statistics over what the road wrote.
    boxes.Clear();
    app->RunFCode(QStringLiteral("Stat10"));
    frmStat* stat = Shown<frmStat>();
    ASSERT_TRUE(stat) << Boxes();
    EXPECT_EQ(stat->windowTitle(), QStringLiteral("Statistiche di acquisto"));
    // The supplier's row: ordered and received quantity, ordered amount, for May and in total.
    QStringList row;
    const QAbstractItemModel* m = stat->Cube().GridView()->model();
    // If no row carries the supplier's name, the list stays empty and the comparison fails.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == u"Acciai Spa")
            for (int c = 1; c < m->columnCount(); ++c)
                row << m->index(r, c).data().toString();
    // Quantities are summed across both components, 10 + 100 = 110, and the amount is the order's
    // total with VAT. The three values repeat because May is the only month with data.
    EXPECT_EQ(row, (QStringList{"110", "110", "85,40", "110", "110", "85,40"}));
    stat->close();
}

} // namespace
