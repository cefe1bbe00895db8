// Withdrawal and confirmation of a production order with phases, driven as
// the user drives them: the quantity dialog, the selection list, the
// goods-movement window, each answered by a handler; the exact texts asserted.
#include "ExecFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "controls/cGrid.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdItem.h"

#include <QLabel>
#include <QLineEdit>

#include <atomic>
#include <barrier>
#include <thread>

using namespace production_test;

namespace {

// Runs withdrawals and confirmations of one stored order and reads movements, stock, components
// and the order's head back from the database. Withdrawal goes through the dialogs, while
// Confirmation mostly hands pConfirm its times and quantity directly. The tests with two
// workstations work a level lower: they plan a command, prepare its posting where goods move, and
// then call RunCommand. A Movements object stands for the answered goods-movement window and has
// to be in scope before the call that opens it; its shown member counts the openings. Comp gives a
// component as withdrawn/confirmed, Head gives the order's state and confirmed quantity.
class Withdrawal : public ExecTest
{
protected:
    // The base quantity typed in the quantity dialog, then the selection list answered by pick.
    void Withdraw(cDocProdEx& doc, const char* base, const std::function<void(frmMovPos&)>& pick = {})
    {
        // Both handlers are registered before WithdrawMaterials and live until it returns, because
        // the two windows open one after the other inside that call. The check on the proposed 10
        // limits this helper to an order whose whole quantity is still open.
        modModal::ScopedHandler<frmProdItem> q([&](frmProdItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Prelievo materiali di produzione"));
            EXPECT_EQ(d.lblTitle->text(), QStringLiteral("Indicare la quantità di base per il prelievo"));
            EXPECT_EQ(d.txtQty->text(), QStringLiteral("10")) << "the open quantity is proposed";
            d.txtQty->setText(QString::fromUtf8(base));
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmMovPos> s([&](frmMovPos& f) {
            ++lists;
            // Calling an empty std::function throws, so a test without changes to the list leaves
            // pick out and goes straight to OK.
            if (pick)
                pick(f);
            f.cmdOk->click();
        });
        doc.WithdrawMaterials();
    }
    int lists = 0;
};

TORVIK_ON_BOTH_BACKENDS(Withdrawal);

TEST_P(Withdrawal, PostsTheShareOfEachComponentAndStoresTheOrderInWork)
{
    auto doc = Open();
    Movements mv;
    QStringList rows;
    // The components go 1 and 2 to a piece, so a base of 5 proposes 5 of C1 and 10 of C2, and the
    // free stock of 100 falls to 95 and 90.
    Withdraw(*doc, "5", [&](frmMovPos& f) {
        // Grid rows and columns count from 1; the columns read here are position, item and
        // quantity to withdraw.
        for (int r = 1; r <= f.grdSel->Rows(); ++r)
            rows << f.grdSel->CellText(r, 1) + u' ' + f.grdSel->CellText(r, 2) + u' ' + f.grdSel->CellText(r, 4);
    });
    EXPECT_EQ(rows, (QStringList{"10 C1 5", "20 C2 10"}));
    EXPECT_EQ(mv.shown, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{"Prelievo eseguito correttamente"});
    EXPECT_EQ(Moves(), (QStringList{"UMPR C1 -5 Stock", "UMPR C2 -10 Stock"}));
    EXPECT_EQ(Value(QStringLiteral("DMOV1"), QStringLiteral("HTEXT"), QStringLiteral("DOCRIF = ?"), {order}).toString(),
              QStringLiteral("Prelievo di produzione: rif12.2010"));
    EXPECT_EQ(Free(QStringLiteral("C1")), Q("95"));
    EXPECT_EQ(Free(QStringLiteral("C2")), Q("90"));
    EXPECT_EQ(Comp(c1), QStringLiteral("5/0"));
    EXPECT_EQ(Comp(c2), QStringLiteral("10/0"));
    // A withdrawal moves the order from OP to OW but confirms nothing, so the quantity stays 0.
    EXPECT_EQ(Head(), QStringLiteral("OW 0"));
    EXPECT_EQ(doc->DocState(), QStringLiteral("OW")) << "the order is loaded again";
    EXPECT_EQ(doc->rsMov->RecordCount(), 0);
}

// The cases that end before anything is written, and what they show.
TEST_P(Withdrawal, RefusalsWriteNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(clsDB&, cDocProdEx&)> prepare;
        const char* base;
        std::function<void(frmMovPos&)> pick;
        QStringList prompts;
        // How often the selection list opens: 1 where the refusal comes after the list is
        // confirmed, 0 where it comes earlier.
        int lists;
    };
    const QString changed = QStringLiteral("Attenzione: Documento modificato. E' necessario salvare il documento e "
                                           "riaprirlo prima di procedere con l'operazione.");
    const std::vector<Case> cases{
        {"changed order", [](clsDB&, cDocProdEx& d) { d.mChanged = true; }, "5", {}, {changed}, 0},
        {"every row unticked", {}, "5", [](frmMovPos& f) { f.SelectAll(false); },
         {"Nessun materiale da prelevare: prelievo non eseguito."}, 1},
        {"rows typed to 0 and -2",
         {},
         "5",
         [](frmMovPos& f) {
             // Column 4 holds the quantity to withdraw. Zero and negative entries count as nothing
             // to withdraw and end in the same message as unticked rows.
             f.grdSel->SetCellText(1, 4, QStringLiteral("0"));
             f.grdSel->SetCellText(2, 4, QStringLiteral("-2"));
         },
         {"Nessun materiale da prelevare: prelievo non eseguito."},
         1},
        {"above the open quantity, No", {}, "11", {},
         {"Attenzione: è stata inserita una quantità maggiore di quella prevista.\r\nSi vuole proseguire ugualmente?"},
         0},
        {"zero order",
         [](clsDB& db, cDocProdEx& d) {
             // The order is already open at this point, so it has to be loaded again to see the
             // new quantity. The update also stays in the database for the rest of the loop, which
             // is why this case comes last: any case after it would meet the zero quantity too.
             db.Exec(QStringLiteral("UPDATE DODP1 SET ORQTY = 0"));
             d.pLoadDoc();
         },
         "5",
         {},
         {"La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        lists = 0;
        auto doc = Open();
        if (c.prepare)
            c.prepare(DB(), *doc);
        // Only the case above the open quantity asks a question; No has to end it before the
        // selection list opens.
        boxes.Queue(modMessage::No);
        if (std::string(c.name) == "changed order" || std::string(c.name) == "zero order") {
            // No dialog opens at all.
            doc->WithdrawMaterials();
        } else {
            Movements mv;
            Withdraw(*doc, c.base, c.pick);
            EXPECT_EQ(mv.shown, 0);
        }
        EXPECT_EQ(boxes.Prompts(), c.prompts);
        EXPECT_EQ(lists, c.lists);
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        EXPECT_EQ(Comp(c1), QStringLiteral("0/0"));
        EXPECT_TRUE(Head().startsWith(QStringLiteral("OP "))) << Head().toStdString();
    }
}

TEST_P(Withdrawal, OneShortRowBlocksAllAndListsTheMissingQuantity)
{
    // A base of 5 needs 10 of C2; with 3 free, 7 are missing. C1 has enough stock, yet it is not
    // posted either.
    DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 3 WHERE MATID = 'C2'"));
    auto doc = Open();
    Movements mv;
    Withdraw(*doc, "5");
    EXPECT_EQ(mv.shown, 0);
    EXPECT_EQ(Lists(), QStringList{"Lista materiali senza disponibilità per doc. 12.2010: C2 7 In Giacenza"});
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Comp(c1), QStringLiteral("0/0"));
}

// Two components sharing POSID 10: each row posts for its own item.
TEST_P(Withdrawal, RowsKeepTheirComponentWhenPositionsRepeat)
{
    DB().Exec(QStringLiteral("UPDATE DODP3 SET POSID = 10"));
    auto doc = Open();
    Movements mv;
    // Only C1 is unticked. With both rows at position 10, a lookup by position could drop or post
    // the wrong component; C2 alone must move.
    Withdraw(*doc, "5", [](frmMovPos& f) { f.SetChecked(1, false); });
    EXPECT_EQ(Moves(), QStringList{"UMPR C2 -10 Stock"});
    EXPECT_EQ(Comp(c1), QStringLiteral("0/0"));
    EXPECT_EQ(Comp(c2), QStringLiteral("10/0"));
}

TEST_P(Withdrawal, HeldComponentLeavesTheHoldersStockAndIsAllottedForAnOdl)
{
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCTP = 'ODL', RFDOC = 900"));
    StoredComponent(order, 3, QStringLiteral("H"), "10");
    // Nothing of H is free: all 50 are held by partner 7, so the withdrawal has to draw on that
    // partner's stock.
    Stock(QStringLiteral("H"), "0", 7, "50");
    // The customer's material received for sales order 900 (1, then 10) and for another order.
    auto receipt = [&](int salesId, const char* qty) {
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, RFTYP, RFDOC, CONDT) "
                                                         "VALUES ('DTA', 'CL', 7, 'O', ?, ?)"),
                                          {salesId, QDate(2010, 2, 1)})
                              .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, 1, 'CL', 'H', ?, 0)"),
                  {id, QVariant::fromValue(Q(qty))});
        return id;
    };
    const qint32 r1 = receipt(900, "1"), r2 = receipt(900, "10"), other = receipt(901, "10");
    // Gives the quantity used up on each receipt, in the fixed order first, second, other sales
    // order.
    auto drawn = [&] {
        QStringList out;
        for (qint32 id : {r1, r2, other})
            out << StockValues::ToQty(Value(QStringLiteral("DODA2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ?"), {id}))
                       .ToPlainDisplay();
        return out;
    };
    const QString pairs = QStringLiteral("SELECT DOCID, POSID, DDTID, DDTPS, MATID FROM DODV5 ORDER BY DDTID");
    auto doc = Open();
    Movements mv;
    Withdraw(*doc, "2");
    EXPECT_EQ(Moves(), (QStringList{"UMPR C1 -2 Stock", "UMPR C2 -4 Stock", "UMCL H -2 InWk"}));
    EXPECT_EQ(Held(QStringLiteral("H"), 7), Q("48"));
    EXPECT_EQ(Value(QStringLiteral("DMOV2"), QStringLiteral("BPSID"), QStringLiteral("MATID = 'H'"), {}).toInt(), 7);
    EXPECT_EQ(boxes.Prompts(), QStringList{"Prelievo eseguito correttamente"});
    // The 2 issued fill the first receipt and take 1 of the second, each pair recorded once.
    EXPECT_EQ(drawn(), (QStringList{"1", "1", "0"}));
    const QStringList both{QStringLiteral("900|30|%1|1|H").arg(r1), QStringLiteral("900|30|%1|1|H").arg(r2)};
    EXPECT_EQ(Rows(pairs), both);
    // A confirmation of 5 issues the 3 still due; the second receipt's pair is not repeated.
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("5")));
    EXPECT_TRUE(Moves().contains(QStringLiteral("UMCL H -3 InWk"))) << Moves().join(u',').toStdString();
    // The second receipt had 1 of its 10 used and takes the 3, giving 4. The first was already
    // full at 1, and the receipt for sales order 901 is never touched.
    EXPECT_EQ(drawn(), (QStringList{"1", "4", "0"}));
    EXPECT_EQ(Rows(pairs), both);
}

// A failure after the movements, inside the unit: nothing stays.
TEST_P(Withdrawal, AFailureAfterTheMovementsRollsEverythingBack)
{
    auto doc = Open();
    // The hook throws once the movements are written, so the empty DMOV1 below can only come from
    // a rollback.
    doc->AfterMovements = [] { throw TorvikError(4711, QStringLiteral("test"), QStringLiteral("Guasto simulato")); };
    Movements mv;
    Withdraw(*doc, "5");
    EXPECT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().value(0).contains(QStringLiteral("Guasto simulato")));
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Free(QStringLiteral("C1")), Q("100"));
    EXPECT_EQ(Comp(c1), QStringLiteral("0/0"));
    EXPECT_EQ(Head(), QStringLiteral("OP 0"));
    // The component in memory must be back at 0 as well as the stored one. An unset quantity reads
    // as 9 here and fails the check.
    EXPECT_EQ(doc->rsBom[0].qtyUm.value_or(Q("9")), Q("0"));
}

// Times() builds the input of a confirmation: four time texts for the phase, a flag that says
// whether times are recorded, and an optional note. An empty text leaves that time unset.
class Confirmation : public ExecTest
{
};

TORVIK_ON_BOTH_BACKENDS(Confirmation);

// The Part's figures as one table: earlier withdrawal, confirmed quantity,
// the component issue, QTYUM/CFQTY after.
TEST_P(Confirmation, ComponentsNetTheirOpenWithdrawal)
{
    struct Case
    {
        const char* withdrawn;
        const char* cf;
        const char* q;
        QStringList moves;
        const char* after;
    };
    // The issue of C1 is the confirmed quantity less what was withdrawn and not yet confirmed,
    // never below 0. With 6 withdrawn, 0 confirmed and q 10, the issue is 10 - 6 = 4 and C1 ends
    // at 10/10. With q 4 the open 6 cover it all, no C1 movement is posted and C1 ends at 6/4.
    // With 4/4 nothing is open, so the full 4 are issued.
    const std::vector<Case> cases{
        {"0", "0", "4", {"EMPR P 4 Stock", "UMPR C1 -4 Stock", "UMPR C2 -8 Stock"}, "4/4"},
        {"6", "0", "10", {"EMPR P 10 Stock", "UMPR C1 -4 Stock", "UMPR C2 -20 Stock"}, "10/10"},
        {"6", "0", "4", {"EMPR P 4 Stock", "UMPR C2 -8 Stock"}, "6/4"},
        {"4", "4", "4", {"EMPR P 4 Stock", "UMPR C1 -4 Stock", "UMPR C2 -8 Stock"}, "8/8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withdrawn) + "/" + c.cf + " q " + c.q);
        // Movements and confirmations of the previous case would otherwise count in this one.
        // Stock is not reset: the four cases together take 12 of C1 and 44 of C2, within the 100
        // of each.
        DB().Exec(QStringLiteral("DELETE FROM DMOV2"));
        DB().Exec(QStringLiteral("DELETE FROM DMOV1"));
        DB().Exec(QStringLiteral("DELETE FROM DODP6"));
        DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 0, DOCST = 'OP'"));
        DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = ?, CFQTY = ? WHERE RECID = ?"),
                  {QVariant::fromValue(Q(c.withdrawn)), QVariant::fromValue(Q(c.cf)), c1});
        // C2 starts each case with nothing withdrawn, so its issue is plainly twice the confirmed
        // quantity and shows that netting goes by component.
        DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 0, CFQTY = 0 WHERE RECID = ?"), {c2});
        boxes.Clear();
        auto doc = Open();
        Movements mv;
        EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q(c.q)));
        EXPECT_EQ(Moves(), c.moves);
        EXPECT_EQ(Comp(c1), QString::fromLatin1(c.after));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Conferma eseguita correttamente. Salvare il documento per completare "
                                               "l'operazione."});
    }
}

TEST_P(Confirmation, StoresTheConfirmationItsTimesAndTheState)
{
    auto doc = Open();
    {
        Movements mv;
        // The time is typed with a decimal comma and has to be stored as 0.5. Confirming 9 of 10
        // leaves the order in work.
        EXPECT_TRUE(doc->pConfirm(Times({"", "", "0,5", ""}, true, "turno A"), Q("9")));
    }
    EXPECT_EQ(Head(), QStringLiteral("OW 9"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CFQTY, ETEXT FROM DODP6")).size(), 1);
    // This read and the ones below carry no filter, so they rely on there being a single
    // confirmation and must stay ahead of the second one.
    EXPECT_EQ(Value(QStringLiteral("DODP6"), QStringLiteral("ETEXT"), QString(), {}).toString(), QStringLiteral("turno A"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSNR, TCIC1, TCIC2, TCIC4 FROM DODP7")), QStringList{"10|||"});
    // Compared as a quantity, so it does not matter whether the column comes back as 0.5 or 0.500.
    EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODP7"), QStringLiteral("TCIC3"), QString(), {})), Q("0.5"));
    ASSERT_EQ(doc->rsConf.size(), 1u);
    EXPECT_EQ(doc->rsConf[0].note, QStringLiteral("Quantità e tempi"));
    EXPECT_EQ(doc->rsConfTimes.size(), 1u) << "the times show at once";
    EXPECT_EQ(Free(QStringLiteral("P")), Q("9"));
    // The last piece: "CF".
    {
        Movements mv;
        EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("1")));
    }
    EXPECT_EQ(Head(), QStringLiteral("CF 10"));
}

TEST_P(Confirmation, TimesAloneCheckAndPostNothing)
{
    // With no stock at all, a check of availability for any quantity would refuse, so success
    // shows that times alone need no goods.
    DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 0"));
    auto doc = Open();
    Movements mv;
    EXPECT_TRUE(doc->pConfirm(Times({"2", "", "", ""}), Q("0")));
    EXPECT_EQ(mv.shown, 0);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
    EXPECT_EQ(Head(), QStringLiteral("OW 0"));
    EXPECT_EQ(doc->rsConf.at(0).note, QStringLiteral("solo tempi"));
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
    // Quantity 0 without times.
    EXPECT_TRUE(doc->pConfirm(Times({"2", "", "", ""}, false), Q("0")));
    EXPECT_EQ(doc->rsConf.at(1).note, QStringLiteral("solo quantità"));
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
}

// A confirmation of a quantity or a time below 0 is refused before the goods
// movements are shown; nothing is written.
TEST_P(Confirmation, AQuantityOrATimeBelowZeroIsRefusedAndNothingIsWritten)
{
    const struct
    {
        cDocProdEx::ConfInput in;
        const char* q;
        QString refusal;
    } cases[] = {
        {Times({"", "", "", ""}, false), "-2",
         "Il valore '-2' non è valido per il campo 'Q.tà Mov.': indicare un numero non inferiore a 0."},
        {Times({"-1", "", "", ""}), "2",
         "Il valore '-1' non è valido per il campo 'Tempo Setup' (fase 10): indicare un numero non inferiore a 0."},
    };
    // One open order serves both cases, so the first refusal must leave it fit for another
    // attempt.
    auto doc = Open();
    const QString head = Head();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        boxes.Clear();
        Movements mv;
        EXPECT_FALSE(doc->pConfirm(c.in, Q(c.q)));
        EXPECT_EQ(mv.shown, 0);
        EXPECT_EQ(boxes.Prompts(), QStringList{c.refusal});
        // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
        EXPECT_EQ(Count(QStringLiteral("DODP6")) + Count(QStringLiteral("DODP7")) + Count(QStringLiteral("DMOV1")), 0);
        EXPECT_EQ(Head(), head);
    }
}

TEST_P(Confirmation, ProductAndComponentsHeldForContractWork)
{
    DB().Exec(QStringLiteral("UPDATE DODP1 SET MATID = 'H'"));
    DB().Exec(QStringLiteral("UPDATE DODP3 SET MATID = 'H' WHERE RECID = ?"), {c2});
    Stock(QStringLiteral("H"), "0", 7, "50");
    auto doc = Open();
    Movements mv;
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("2")));
    // H is both the product and the second component. The 2 produced enter free stock, while the
    // holder's stock gives 2 for the product and 2 x 2 = 4 for the component, so the 50 held
    // become 44.
    EXPECT_EQ(Moves(), (QStringList{"EMPR H 2 Stock", "UMCL H -2 InWk", "UMCL H -4 InWk", "UMPR C1 -2 Stock"}));
    EXPECT_EQ(Held(QStringLiteral("H"), 7), Q("44"));
}

TEST_P(Confirmation, ShortagesBlockEverything)
{
    struct Case
    {
        const char* name;
        const char* sql;
        QString line;
    };
    // Confirming 4 needs 4 of C1 and 8 of the second component. With 1 of C1 free, 3 are missing.
    // With H in place of C2 and no partner holding any, all 8 are missing and are listed as
    // contract stock.
    const std::vector<Case> cases{
        {"one short component", "UPDATE STOCK SET FREQY = 1 WHERE MATID = 'C1'",
         "Lista materiali senza disponibilità per doc. 12.2010: C1 3 In Giacenza"},
        {"held without holder", "UPDATE DODP3 SET MATID = 'H' WHERE MATID = 'C2'",
         "Lista materiali senza disponibilità per doc. 12.2010: H 8 In Conto Lavoro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shortage is set before the order is opened, because the component's item is read
        // from the stored rows.
        DB().Exec(QString::fromLatin1(c.sql));
        auto doc = Open();
        Movements mv;
        boxes.Clear();
        EXPECT_FALSE(doc->pConfirm(Times({"", "", "", ""}, false), Q("4")));
        EXPECT_EQ(mv.shown, 0);
        EXPECT_EQ(Lists(), QStringList{c.line});
        EXPECT_EQ(Count(QStringLiteral("DODP6")), 0);
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        // Undoes either case for the next one. The component is found by its record, since its
        // item may have been changed to H.
        DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 100"));
        DB().Exec(QStringLiteral("UPDATE DODP3 SET MATID = 'C2' WHERE RECID = ?"), {c2});
    }
}

TEST_P(Confirmation, ACancelledWindowOrAFailingDeliveryLeavesTheDatabaseAsBefore)
{
    // The reference to a sales order line is what makes the confirmation call the delivery core,
    // so steps 1 and 2 depend on it.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET RFTYP = 'O', RFDOC = 77, POSRF = 3"));
    // Step 0 cancels the goods-movement window, step 1 has the delivery throw, step 2 removes the
    // delivery core. The three must look alike from outside: one general message, without the text
    // of the delivery's error, and an unchanged database.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        boxes.Clear();
        auto doc = Open();
        if (step == 1)
            cDocProdEx::SetDeliveryCore([](clsDB&, const QString&, const std::vector<cDocProdEx::DeliveryLine>&) {
                throw TorvikError(4712, QStringLiteral("test"), QStringLiteral("Consegna rifiutata"));
            });
        if (step == 2)
            cDocProdEx::SetDeliveryCore(nullptr); // not available: nothing written either
        Movements mv(step != 0);
        EXPECT_FALSE(doc->pConfirm(Times({"1", "", "", ""}), Q("4")));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Conferma non eseguita"});
        EXPECT_EQ(Count(QStringLiteral("DODP6")), 0);
        EXPECT_EQ(Count(QStringLiteral("DODP7")), 0);
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
        EXPECT_EQ(Free(QStringLiteral("C1")), Q("100"));
        EXPECT_EQ(Head(), QStringLiteral("OP 0"));
        EXPECT_EQ(Comp(c1), QStringLiteral("0/0"));
        // Movement lines left in memory would be posted along with the next attempt.
        EXPECT_EQ(doc->rsMov->RecordCount(), 0);
    }
}

TEST_P(Confirmation, ASalesOrderReceivesEachQuantityOnce)
{
    DB().Exec(QStringLiteral("UPDATE DODP1 SET RFTYP = 'O', RFDOC = 77, POSRF = 3"));
    QStringList delivered;
    // Stands in for the sales side and writes down each line it is given, so a quantity delivered
    // twice would appear twice.
    cDocProdEx::SetDeliveryCore([&](clsDB& db, const QString& id, const std::vector<cDocProdEx::DeliveryLine>& lines) {
        EXPECT_GT(db.TransactionDepth(), 0) << "inside the confirmation's unit";
        for (const auto& l : lines)
            delivered << id + u' ' + QString::number(l.posId) + u' ' + l.matId + u' ' + l.qty.ToPlainDisplay() + u' ' +
                             l.umQty;
    });
    auto doc = Open();
    Movements mv;
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("4")));
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("3")));
    // The second confirmation passes on its own 3, not the running total of 7.
    EXPECT_EQ(delivered, (QStringList{"77 3 P 4 PZ", "77 3 P 3 PZ"}));
}

// The sales side's own delivery core, inside the confirmation's unit.
TEST_P(Confirmation, TheSalesOrderDeliversEachConfirmedQuantity)
{
    DB().Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1) VALUES (1, 'C', 'Alfa Spa')"));
    const qint32 so = DB().ExecInsert(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT) "
                                                     "VALUES ('ODV', 'OP', 2010, 1, 1, ?)"),
                                      {QDate(2010, 3, 1)})
                          .toInt();
    DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, 3, 'OP', 'P', 10, 0)"),
              {so});
    DB().Exec(QStringLiteral("UPDATE DODP1 SET RFTYP = 'O', RFDOC = ?, POSRF = 3"), {so});
    auto doc = Open();
    Movements mv;
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("4")));
    EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("3")));
    // Two confirmations give two delivery lines, yet a single delivery document: the second line
    // joins the document made by the first. The sales line adds up 4 + 3 = 7.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, ORQTY, POSRF FROM DDEL2 ORDER BY POSID")).size(), 2);
    EXPECT_EQ(StockValues::ToQty(Value(QStringLiteral("DODV2"), QStringLiteral("QTYDL"), QStringLiteral("DOCID = ?"), {so})),
              Q("7"));
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
}

// Two workstations with the same order open, its components partly
// withdrawn, confirm the same quantity at once through the write step:
// one commits, the other is refused whole.
TEST_P(Confirmation, TwoWorkstationsConfirmingTheSameOrderCountItOnce)
{
    // With 2 of C1 withdrawn and none confirmed, a confirmation of 4 issues only 2 more. Netting
    // those 2 twice, or not at all, would show in the stock checked below.
    DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 2 WHERE RECID = ?"), {c1});
    // Each workstation has a connection of its own, which gives it separate transactions and lets
    // each thread use its own.
    std::unique_ptr<clsDB> da = Database().OpenAnother();
    std::unique_ptr<clsDB> dbb = Database().OpenAnother();
    auto a = Open(da.get());
    auto b = Open(dbb.get());
    std::vector<cDocProdEx::Command> plans;
    for (cDocProdEx* d : {a.get(), b.get()}) {
        // Both plans are made before either is run, so both rest on the same state of the order.
        // The postings are prepared here as well, which leaves only the write step to the threads.
        std::optional<cDocProdEx::Command> cmd = d->PlanConfirm(Times({"3", "", "", ""}), Q("4"));
        ASSERT_TRUE(cmd);
        Movements mv;
        cmd->posting = app->PeS()->PrepareMovMag(*cmd->mov);
        ASSERT_TRUE(cmd->posting);
        plans.push_back(*cmd);
    }
    long errors[2] = {0, 0};
    // Each thread writes only its own slot of errors, and the slots are read after the joins, so
    // no lock is needed. A slot left at 0 means that the command committed.
    auto run = [&](int i) {
        cDocProdEx* d = i == 0 ? a.get() : b.get();
        errors[i] = testdb::ErrorNumber([&] { d->RunCommand(plans[size_t(i)]); });
    };
    // On SQLite the commands run one after the other; the second must still be refused, because
    // its plan rests on the state before the first. Elsewhere the barrier releases both threads
    // together.
    if (IsSQLite()) {
        run(0);
        run(1);
    } else {
        std::barrier start(2);
        std::thread t0([&] { start.arrive_and_wait(); run(0); });
        std::thread t1([&] { start.arrive_and_wait(); run(1); });
        t0.join();
        t1.join();
    }
    std::printf("retries: %d %d\n", a->LastRetries(), b->LastRetries());
    EXPECT_EQ(int(errors[0] == 0) + int(errors[1] == 0), 1);
    EXPECT_EQ(std::max(errors[0], errors[1]), cOdpStore::Conflict);
    EXPECT_EQ(Count(QStringLiteral("DODP6")), 1);
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 2) << "one receipt, one issue document";
    // One confirmation alone: C1 falls by the 2 still due to 98, C2 by 8 to 92, and the product
    // rises by 4.
    EXPECT_EQ(Free(QStringLiteral("C1")), Q("98"));
    EXPECT_EQ(Free(QStringLiteral("C2")), Q("92"));
    EXPECT_EQ(Free(QStringLiteral("P")), Q("4"));
    EXPECT_EQ(Head(), QStringLiteral("OW 4"));
    EXPECT_EQ(Comp(c1), QStringLiteral("4/4"));
    // The refused one loads the order again and confirms: the withdrawal was netted once.
    cDocProdEx* loser = errors[0] ? a.get() : b.get();
    // Loading again replaces the outdated state with 4/4 for C1. No withdrawal is open any more,
    // so the full 4 are issued and the stock goes from 98 to 94.
    ASSERT_TRUE(loser->pLoadDoc());
    Movements mv;
    EXPECT_TRUE(loser->pConfirm(Times({"", "", "", ""}, false), Q("4")));
    EXPECT_EQ(Free(QStringLiteral("C1")), Q("94"));
    EXPECT_EQ(Comp(c1), QStringLiteral("8/8"));
    EXPECT_EQ(Head(), QStringLiteral("OW 8"));
}

// Times too are a change of the order: of two workstations that read it
// before either confirmed, the second is refused and records nothing.
TEST_P(Confirmation, TwoTimesOnlyConfirmationsRecordOnce)
{
    // The order is already complete and times leave its quantity and state as they are. The
    // refusal therefore cannot come from a difference in those figures.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 10, DOCST = 'CF'"));
    std::unique_ptr<clsDB> da = Database().OpenAnother();
    std::unique_ptr<clsDB> dbb = Database().OpenAnother();
    auto a = Open(da.get());
    auto b = Open(dbb.get());
    // Quantity 0 moves no goods, so these commands run without a prepared posting.
    auto pa = a->PlanConfirm(Times({"1", "", "", ""}), Q("0"));
    auto pb = b->PlanConfirm(Times({"2", "", "", ""}), Q("0"));
    long errors[2] = {0, 0};
    if (IsSQLite()) {
        errors[0] = testdb::ErrorNumber([&] { a->RunCommand(*pa); });
        errors[1] = testdb::ErrorNumber([&] { b->RunCommand(*pb); });
    } else {
        std::barrier start(2);
        std::thread t0([&] { start.arrive_and_wait(); errors[0] = testdb::ErrorNumber([&] { a->RunCommand(*pa); }); });
        std::thread t1([&] { start.arrive_and_wait(); errors[1] = testdb::ErrorNumber([&] { b->RunCommand(*pb); }); });
        t0.join();
        t1.join();
    }
    EXPECT_EQ(std::min(errors[0], errors[1]), 0);
    EXPECT_EQ(std::max(errors[0], errors[1]), DataError::ChangedElsewhere);
    EXPECT_EQ(Count(QStringLiteral("DODP6")), 1);
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
    EXPECT_EQ(Head(), QStringLiteral("CF 10"));
}

// A withdrawal and a cancel, each racing a confirmation: never both.
TEST_P(Confirmation, AWithdrawalOrACancelRacingAConfirmationNeverBothWin)
{
    std::unique_ptr<clsDB> da = Database().OpenAnother();
    std::unique_ptr<clsDB> dbb = Database().OpenAnother();
    auto a = Open(da.get());
    auto b = Open(dbb.get());
    auto conf = a->PlanConfirm(Times({"", "", "", ""}, false), Q("4"));
    ASSERT_TRUE(conf);
    // Withdraws 3 of the component at index 0, which is C1; should this command win, C1 stands at
    // 3/0 with 97 free.
    cDocProdEx::Command with = b->WithdrawalCommand({{0, Q("3")}}, {});
    {
        Movements mv;
        conf->posting = app->PeS()->PrepareMovMag(*conf->mov);
        with.posting = app->PeS()->PrepareMovMag(*with.mov);
    }
    // The withdrawal on the other workstation.
    {
        long werr[2] = {0, 0};
        if (IsSQLite()) {
            werr[0] = testdb::ErrorNumber([&] { a->RunCommand(*conf); });
            werr[1] = testdb::ErrorNumber([&] { b->RunCommand(with); });
        } else {
            std::barrier start(2);
            std::thread t0([&] { start.arrive_and_wait(); werr[0] = testdb::ErrorNumber([&] { a->RunCommand(*conf); }); });
            std::thread t1([&] { start.arrive_and_wait(); werr[1] = testdb::ErrorNumber([&] { b->RunCommand(with); }); });
            t0.join();
            t1.join();
        }
        // Exactly one may succeed. The checks below follow the winner, since on a backend with
        // real concurrency either can be first.
        EXPECT_EQ(int(werr[0] == 0) + int(werr[1] == 0), 1);
        EXPECT_EQ(Comp(c1), werr[0] == 0 ? QStringLiteral("4/4") : QStringLiteral("3/0"));
        EXPECT_EQ(Free(QStringLiteral("C1")), werr[0] == 0 ? Q("96") : Q("97"));
        // Back to the stored order for the cancel's race.
        DB().Exec(QStringLiteral("DELETE FROM DMOV2"));
        DB().Exec(QStringLiteral("DELETE FROM DMOV1"));
        DB().Exec(QStringLiteral("DELETE FROM DODP6"));
        DB().Exec(QStringLiteral("UPDATE STOCK SET FREQY = 100"));
        DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = 0, CFQTY = 0"));
        DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 0, DOCST = 'OP'"));
    }
    // The other workstation's cancel, as its unit runs it.
    long errors[2] = {0, 0};
    bool cancelled = false;
    // If CancelUnit throws, the assignment never happens and cancelled stays false. A refusal thus
    // reads the same whether it comes as an error or as a false result.
    auto cancel = [&] { cancelled = b->CancelUnit(); };
    if (IsSQLite()) {
        errors[0] = testdb::ErrorNumber([&] { a->RunCommand(*conf); });
        errors[1] = testdb::ErrorNumber(cancel);
    } else {
        std::barrier start(2);
        std::thread t0([&] { start.arrive_and_wait(); errors[0] = testdb::ErrorNumber([&] { a->RunCommand(*conf); }); });
        std::thread t1([&] { start.arrive_and_wait(); errors[1] = testdb::ErrorNumber(cancel); });
        t0.join();
        t1.join();
    }
    const bool confirmed = errors[0] == 0;
    // Two unequal booleans mean that exactly one side won: both winning and both losing fail here.
    EXPECT_NE(confirmed, cancelled);
    EXPECT_EQ(Count(QStringLiteral("DODP6")), confirmed ? 1 : 0);
    EXPECT_EQ(Head(), confirmed ? QStringLiteral("OW 4") : QStringLiteral("CA 0"));
}

} // namespace
