// The confirmation dialog, the close, reopening and cancel, the orders made
// for a requirement with the conversion window, the command bar with its
// printouts, and the correction of production movements.
#include "ExecFixture.h"

#include "ReportTestSupport.h"
#include "RetryingUnit.h"
#include "Variant.h"
#include "TransactionScope.h"
#include "cOdpCorrection.h"
#include "cReportJob.h"
#include "cSalesDelivery.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "windows/frmConvOdp.h"
#include "windows/frmLogOperation.h"
#include "windows/frmODPErr.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpDocN.h"
#include "windows/frmPosPick.h"
#include "windows/frmProdConf.h"
#include "windows/frmProdItem.h"
#include "ProdOrderHooks.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <barrier>
#include <thread>

using namespace production_test;

namespace {

// Adds one helper to the shared fixture. The documents, the recorded message boxes and the
// database readers such as Head, Count and Value come from ExecTest.
class ExecMore : public ExecTest
{
protected:
    // The times dialog of a grid row answered with time 1 (and a text).
    static void EnterTimes(frmProdConf& d, int row, const char* t1, const char* text = "")
    {
        // The handler has to be in place before the double click, because the times dialog is
        // answered inside that call. It goes out of scope with the helper, so a test can install
        // its own frmCICItem handler afterwards.
        modModal::ScopedHandler<frmCICItem> h([&](frmCICItem& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Acquisizione tempi di produzione"));
            EXPECT_EQ(c.lblTitle->text(), QStringLiteral("Indicare tempi per fase ciclo ") + d.grdFasi->CellText(row, 1));
            c.txtTmp[0]->setText(QString::fromUtf8(t1));
            c.EText->setPlainText(QString::fromUtf8(text));
            c.cmdOk->click();
        });
        d.grdFasi_DblClick(row);
    }
};

// Runs every TEST_P of this fixture against both database backends. A test whose steps must differ
// between them asks IsSQLite().
TORVIK_ON_BOTH_BACKENDS(ExecMore);

TEST_P(ExecMore, TheConfirmationDialogChecksAndHandsOver)
{
    auto doc = Open();
    QStringList seen;
    {
        // Answers the movements window for as long as it is in scope, so it has to outlive
        // AdvanceItem, which posts the production movements.
        Movements mv;
        modModal::ScopedHandler<frmProdConf> h([&](frmProdConf& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Conferma avanzamento di produzione"));
            EXPECT_EQ(d.grdFasi->Columns(), 14);
            EXPECT_EQ(d.grdFasi->Rows(), 2);
            EXPECT_EQ(d.txtQty->text(), QStringLiteral("10"));
            d.txtQty->setText(QStringLiteral("0,5"));
            // The cycle box is ticked by default and no row holds a time, so OK only raises the
            // first expected prompt. The dialog stays open, which is why the same handler can go
            // on filling it.
            d.cmdOk->click(); // no times yet
            EnterTimes(d, 1, "0,5", "prima");
            d.grdFasi_DblClick(5); // outside the rows: nothing
            // Empty boxes keep the grid's values; the text is overwritten.
            modModal::ScopedHandler<frmCICItem> keep([&](frmCICItem& c) {
                c.txtTmp[0]->clear();
                // Only time 2 is given here. Row 1 held time 1 = 0,5 and the text "prima"; the
                // empty time box leaves 0,5 alone, the 2 is added and the empty text replaces
                // "prima", which gives "0,5|2|".
                c.txtTmp[1]->setText(QStringLiteral("2"));
                c.EText->setPlainText(QString());
                c.cmdOk->click();
            });
            d.grdFasi_DblClick(1);
            seen << d.grdFasi->CellText(1, frmProdConf::colT1) + u'|' + d.grdFasi->CellText(1, frmProdConf::colT2) +
                        u'|' + d.grdFasi->CellText(1, frmProdConf::colEText);
            // Unticking the cycle box disables the grid. It is ticked again before OK because the
            // test needs the entered times to be recorded, which the DODP7 count checks at the
            // end.
            d.chkCic->setChecked(false);
            EXPECT_FALSE(d.grdFasi->isEnabled());
            d.chkCic->setChecked(true);
            d.cmdOk->click();
        });
        doc->AdvanceItem(false);
    }
    EXPECT_EQ(seen, QStringList{"0,5|2|"});
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Non sono stati acquisiti tempi!",
                                            "Conferma eseguita correttamente. Salvare il documento per completare "
                                            "l'operazione."}));
    // Head reads the stored order. The confirmation is therefore already in the database when
    // AdvanceItem returns, although the prompt still asks for the document to be saved.
    EXPECT_EQ(Head(), QStringLiteral("OW 0,5"));
    // The grid has two phases but only row 1 received times, so a single DODP7 row is written.
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
}

TEST_P(ExecMore, TheDialogsQuantityChecksApplyOnlyWhileItIsConfirmed)
{
    struct Case
    {
        const char* text;
        bool qty;
        QString message; // "" passes
    };
    // An empty message means the dialog must accept the input and set OK. Zero and negative
    // quantities share one message, while text that is no number is reported with the text itself.
    // The last row repeats the empty quantity with its box unticked, where it must pass.
    const std::vector<Case> cases{
        {"", true, "Inserire una quantità valida!"},
        {"abc", true, "Il valore 'abc' non è un numero valido per il campo 'Q.tà Mov.'."},
        {"0", true, "Inserire una quantità maggione di zero!"},
        {"-1", true, "Inserire una quantità maggione di zero!"},
        {"0,5", true, ""},
        {"2,5", true, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.qty ? " qty" : " times"));
        boxes.Clear();
        frmProdConf d;
        d.InitForm();
        OdpExPhase p;
        p.posNr = 10;
        p.operId = QStringLiteral("OP1");
        p.cdlId = QStringLiteral("CDL1");
        d.AddPhase(p);
        // Just one of the two parts is ticked in each case. With the times off, only the quantity
        // rules can object. With the quantity off, a time has to be entered, otherwise the missing
        // times would stop the dialog and hide what the case is about.
        d.chkCic->setChecked(!c.qty);
        if (!c.qty)
            EnterTimes(d, 1, "1");
        d.chkQty->setChecked(c.qty);
        d.txtQty->setText(QString::fromUtf8(c.text));
        // The slot is called directly on a dialog that was never run modally, so OK and the
        // prompts can be read straight afterwards.
        d.cmdOk_Click();
        EXPECT_EQ(d.OK, c.message.isEmpty());
        EXPECT_EQ(boxes.Prompts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

// "Tempi avanz." on a confirmed order records its times.
TEST_P(ExecMore, TimesOnAConfirmedOrderAndRefusals)
{
    // The order is made fully confirmed before Open, since the document works on what it read when
    // it was opened. Only times can then be added: the quantity part is off, and the header must
    // still read "CF 10" afterwards.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET QTYUM = 10, DOCST = 'CF'"));
    auto doc = Open();
    modModal::ScopedHandler<frmProdConf> h([&](frmProdConf& d) {
        EXPECT_FALSE(d.txtQty->isEnabled());
        EXPECT_FALSE(d.chkQty->isChecked());
        EnterTimes(d, 2, "3");
        d.cmdOk->click();
    });
    doc->AdvanceItem(true);
    EXPECT_EQ(Count(QStringLiteral("DODP7")), 1);
    EXPECT_EQ(Head(), QStringLiteral("CF 10"));
    // A changed order, or one without phases: the refusal, or a box without the grid.
    boxes.Clear();
    // The changed flag is set by hand on the document that is already open. The refusal must come
    // before any dialog, so the box is the only prompt recorded.
    doc->mChanged = true;
    doc->AdvanceItem(false);
    EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: Documento modificato. E' necessario salvare il documento e "
                                           "riaprirlo prima di procedere con l'operazione."});
    // The phases are deleted before a new document is opened, because the first one has already
    // loaded them. Without phases the dialog still opens, but its cycle part is unticked and
    // locked.
    DB().Exec(QStringLiteral("DELETE FROM DODP5"));
    auto bare = Open();
    // The flag proves that the dialog really appeared. Expectations inside a handler that never
    // runs would pass unnoticed.
    bool checked = false;
    modModal::ScopedHandler<frmProdConf> h2([&](frmProdConf& d) {
        checked = true;
        EXPECT_FALSE(d.chkCic->isChecked());
        EXPECT_FALSE(d.chkCic->isEnabled());
        EXPECT_EQ(d.grdFasi->Rows(), 0);
        d.cmdCancel->click();
    });
    bare->AdvanceItem(false);
    EXPECT_TRUE(checked);
}

TEST_P(ExecMore, CloseReopenAndCancel)
{
    // A second order gets a DODP2 row with the same position and material as the fixture's order.
    // Only DOCID tells the two rows apart, so a save that updates too many rows shows up in the
    // old order.
    const qint32 old = DB().ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('ODP', 'OP', 2010, 99)")).toInt();
    DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY) VALUES (?, 1, 'OP', 'P', 1)"), {order});
    DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY) VALUES (?, 1, 'OP', 'P', 1)"), {old});
    // Close: asked, in memory, stored by the save with the rows of the older kind.
    auto doc = Open();
    // Answers are queued before the call that asks, because the question is put and answered
    // inside CloseTech.
    boxes.Queue(modMessage::Yes);
    EXPECT_TRUE(doc->CloseTech());
    EXPECT_EQ(boxes.Messages().at(0).title, QStringLiteral("Richiesta conferma"));
    EXPECT_EQ(Head(), QStringLiteral("OP 0")) << "in memory until the save";
    EXPECT_TRUE(doc->pSaveDoc());
    EXPECT_EQ(Head(), QStringLiteral("CL 0"));
    EXPECT_EQ(Value(QStringLiteral("DODP2"), QStringLiteral("POSST"), QStringLiteral("DOCID = ?"), {order}).toString(),
              QStringLiteral("CL"));
    EXPECT_EQ(Value(QStringLiteral("DODP2"), QStringLiteral("POSST"), QStringLiteral("DOCID = ?"), {old}).toString(),
              QStringLiteral("OP"));
    // Reopening: a component consumed in full and one not; then all consumed; no components.
    struct Case
    {
        const char* sql;
        bool reopens;
    };
    // The data changes build on each other, so the order of the cases matters. After the first,
    // only position 10 is fully consumed and another component is still open, so the order
    // reopens. After the second nothing is open and it stays closed. With no component rows at all
    // it reopens again.
    for (const Case& c : {Case{"UPDATE DODP3 SET CFQTY = ORQTY WHERE POSID = 10", true},
                          Case{"UPDATE DODP3 SET CFQTY = ORQTY", false},
                          Case{"DELETE FROM DODP3", true}}) {
        SCOPED_TRACE(c.sql);
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL' WHERE DOCID = ?"), {order});
        DB().Exec(QString::fromLatin1(c.sql));
        auto d = Open();
        boxes.Clear();
        boxes.Queue(modMessage::Yes);
        // The call returns true in both outcomes, so the state and the number of boxes tell them
        // apart: one box is the question alone, two are the question followed by the refusal.
        EXPECT_TRUE(d->ReopenTech());
        EXPECT_EQ(d->DocState(), c.reopens ? QStringLiteral("OW") : QStringLiteral("CL"));
        EXPECT_EQ(boxes.Prompts().size(), c.reopens ? 1 : 2);
    }
    // Cancel: only "OP", and only the order as the window read it.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OP ' WHERE DOCID = ?"), {order});
    // The state was stored with a trailing blank, and the question is still asked, so the padded
    // value counts as "OP".
    auto c = Open();
    // The change comes after Open, so the document still holds the old state. The conflict is
    // found only after the user has said yes, and the other workstation's "OW" must survive.
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {order}); // another workstation
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    EXPECT_FALSE(c->CancelDoc());
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Annullare l'ordine di produzione?",
                                            "Il documento è stato modificato da un'altra postazione: operazione "
                                            "annullata."}));
    EXPECT_EQ(Head(), QStringLiteral("OW 0"));
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OP' WHERE DOCID = ?"), {order});
    auto ok = Open();
    boxes.Queue(modMessage::Yes);
    EXPECT_TRUE(ok->CancelDoc());
    EXPECT_EQ(Head(), QStringLiteral("CA 0"));
    EXPECT_EQ(Value(QStringLiteral("DODP2"), QStringLiteral("POSST"), QStringLiteral("DOCID = ?"), {order}).toString(),
              QStringLiteral("CA"));
}

TEST_P(ExecMore, OrdersForARequirement)
{
    // The two components and the single phase set up here are what each created order must copy:
    // two DODP3 rows and one DODP5 row.
    Bill(QStringLiteral("P"), {QStringLiteral("C1"), QStringLiteral("C2")});
    CyclePhase(QStringLiteral("P"), 10, {"1", "", "", ""}, {"", "", "", ""});
    struct Case
    {
        const char* name;
        const char* cls;
        const char* id;
        const char* pos;
        const char* text;
        QString ref; // RFTYP|RFDOC|POSRF
    };
    // The reference is kept only when it has an id. In the first case class "O" and position 3 are
    // dropped together, leaving "||0". Position 0 with an id is still a valid reference. A text
    // that is empty or only blanks gives way to the material's own description.
    const std::vector<Case> cases{
        {"class without id", "O", "", "3", "", "||0"},
        {"position 0", "O", "77", "0", "   ", "O|77|0"},
        {"with position", "P", "12", "4", "Testo", "P|12|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDocProdEx doc(*app);
        const qint32 id = doc.FabbToOdp(QStringLiteral("P"), Q("5"), QDate(2010, 3, 10), QString::fromUtf8(c.text),
                                        QStringLiteral("ODL"), QString::fromLatin1(c.cls), QString::fromLatin1(c.id),
                                        QString::fromLatin1(c.pos), QString());
        ASSERT_GT(id, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, TDBID, UMQTY, NEWOP FROM DODP1 WHERE DOCID = %1").arg(id)),
                  QStringList{"ODL|OP|DB|PZ|1"});
        QString ref;
        // The callback also checks the dates: for a requirement of 10 March the order keeps that
        // day as REQDT and gets 9 March as CONDT.
        DB().ReadRows(QStringLiteral("SELECT RFTYP, RFDOC, POSRF, MATXT, CONDT, REQDT FROM DODP1 WHERE DOCID = ?"), {id},
                      [&](const QVariantList& r) {
                          // A null document number is printed as an empty string, so it cannot be
                          // confused with 0. The position goes through toInt, so null and 0 both
                          // read as 0 there.
                          ref = r[0].toString() + u'|' + (HasValue(r[1]) ? r[1].toString() : QString()) + u'|' +
                                QString::number(r[2].toInt());
                          EXPECT_EQ(r[3].toString(), *c.text == 'T' ? QStringLiteral("Testo") : QStringLiteral("Prodotto"));
                          EXPECT_EQ(r[4].toDate(), QDate(2010, 3, 9));
                          EXPECT_EQ(r[5].toDate(), QDate(2010, 3, 10));
                      });
        // Compared outside the callback on purpose: if no row were read, ref would stay empty and
        // this line would fail.
        EXPECT_EQ(ref, c.ref);
        EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {id}), 2);
        EXPECT_EQ(Count(QStringLiteral("DODP5"), QStringLiteral("DOCID = ?"), {id}), 1);
    }
    // Refused: a quantity of 0, a failure after the header.
    const int before = Count(QStringLiteral("DODP1"));
    boxes.Clear();
    // Called on its own, FabbToOdp reports a refusal with a message box and returns 0 instead of
    // throwing. The sales hook behaves differently inside its caller's unit.
    cDocProdEx zero(*app);
    EXPECT_EQ(zero.FabbToOdp(QStringLiteral("P"), Q("0"), QDate(2010, 3, 10), {}, QStringLiteral("ODP"), {}, {}, {}, {}), 0);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].contains(
        QStringLiteral("Impossibile creare l'ordine di produzione del materiale P: quantità non maggiore di zero.")));
    cDocProdEx broken(*app);
    // Throws once the header row has been written. The unchanged count of DODP1 then shows that
    // the header was rolled back with the rest, and that the error does not leave FabbToOdp.
    broken.Store().AfterHeader = [] { throw TorvikError(4713, QStringLiteral("test"), QStringLiteral("Guasto")); };
    EXPECT_EQ(broken.FabbToOdp(QStringLiteral("P"), Q("2"), QDate(2010, 3, 10), {}, QStringLiteral("ODP"), {}, {}, {}, {}), 0);
    EXPECT_EQ(Count(QStringLiteral("DODP1")), before);
}

// The sales side's hook inside the sales document's unit: nothing shown
// while it is open, the warnings after its commit, nothing left after a rollback.
TEST_P(ExecMore, TheSalesHookJoinsTheCallersUnit)
{
    // Q has no bill of materials, so each order made for it produces the warning list whose timing
    // is tested here.
    AddItem(QStringLiteral("Q"), QStringLiteral("Senza distinta"));
    cSalesDelivery sd(*app);
    // The sales object must be registered before the attach, which installs the hook in it. It is
    // a local variable, so the application's pointer is cleared again at the end of the test.
    app->SetSD(&sd);
    modProduction::AttachPhasedExecution(*app);
    auto& hook = app->SD()->hooks().FabbToOdp;
    ASSERT_TRUE(hook);
    const int before = Count(QStringLiteral("DODP1"));
    {
        // The caller owns this transaction. The hook writes its order inside it and must not
        // commit or show anything by itself, since the caller may still roll back.
        TransactionScope t(DB(), TransactionScope::Immediate);
        EXPECT_GT(hook(QStringLiteral("Q"), Q("2"), QDate(2010, 4, 1), {}, QStringLiteral("ODP"), QStringLiteral("O"),
                       QStringLiteral("5"), QStringLiteral("1"), {}),
                  0);
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        EXPECT_TRUE(Lists().isEmpty()) << "no list while the unit is open";
        t.Commit();
    }
    EXPECT_EQ(Lists(), QStringList{"Lista avvertimenti anagarfica di base : Q 2 Non è stato possibile esplodere la "
                                   "distinta base del materiale."});
    {
        // This unit is never committed. The first call makes an order with a pending warning, and
        // the second is refused by throwing, so that the caller's unit fails as a whole. Leaving
        // the scope must discard both the order and its warning.
        TransactionScope t(DB(), TransactionScope::Immediate);
        hook(QStringLiteral("Q"), Q("2"), QDate(2010, 4, 1), {}, QStringLiteral("ODP"), QStringLiteral("O"),
             QStringLiteral("5"), QStringLiteral("2"), {});
        EXPECT_THROW(hook(QStringLiteral("Q"), Q("0"), QDate(2010, 4, 1), {}, QStringLiteral("ODP"), QStringLiteral("O"),
                          QStringLiteral("5"), QStringLiteral("3"), {}),
                     TorvikError);
    }
    // The one extra order is the one committed in the first block.
    EXPECT_EQ(Count(QStringLiteral("DODP1")), before + 1);
    EXPECT_TRUE(Lists().isEmpty());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    app->SetSD(nullptr);
}

// Provides the two kinds of order a conversion deals with: stored orders with plain positions as
// the source, and an order with phases as the result that a competing workstation would store.
class Conversion : public ExecTest
{
protected:
    // An order without phases with positions of P.
    qint32 Older(int nr, std::initializer_list<int> positions)
    {
        // NEWOP is not set, so the order counts as one of the older kind. The number also serves
        // as the day of the required date in May 2010, so nr has to stay between 1 and 31.
        const qint32 id = DB().ExecInsert(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, REQDT, RFTYP, RFDOC) "
                                                         "VALUES ('ODP', 'OP', 2010, ?, ?, 'O', 55)"),
                                          {nr, QDate(2010, 5, nr)})
                              .toInt();
        // Each position gets its own reference, 100 above its number, so a converted order can be
        // traced to its position: position 1 must give POSRF 101.
        for (int p : positions)
            DB().Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, POSRF) VALUES (?, ?, 'OP', 'P', 3, ?)"),
                      {id, p, p + 100});
        return id;
    }
    // The new order with phases another workstation stores for 3 of P.
    static OdpExOrder NewOrder(const cDocProdEx& exploded)
    {
        // The components come from the passed document, so SelectedMaterial must have exploded the
        // bill for the same material and quantity beforehand.
        OdpExOrder o;
        o.head.docTp = QStringLiteral("ODP");
        o.head.docSt = QStringLiteral("OP");
        o.head.docYe = 2010;
        o.head.matId = QStringLiteral("P");
        o.head.orQty = Q("3");
        o.bom = exploded.rsBom;
        return o;
    }
};

TORVIK_ON_BOTH_BACKENDS(Conversion);

TEST_P(Conversion, MarkedPositionsBecomeOrdersWithPhasesOnce)
{
    Bill(QStringLiteral("P"), {QStringLiteral("C1")});
    // This window is built before any older order exists. Its list is therefore empty, and OK
    // gives the first of the two warnings checked further down.
    frmConvOdp empty;
    empty.cmdOk_Click();
    const qint32 src = Older(20, {1, 2, 3});
    frmConvOdp w;
    ASSERT_EQ(w.grdCons->Rows(), 3) << "the phased order of the fixture is not listed";
    // The list has rows now but none is marked, which gives the second warning.
    w.cmdOk_Click();
    // The arguments are row, column and the horizontal offset within the cell. The mark reacts
    // only in column 1 and close to the left edge, so 25 misses it and 5 hits it.
    w.PressCell(1, 1, 25); // away from the picture
    w.PressCell(1, 2, 5);  // another column
    EXPECT_FALSE(w.Marked(1));
    w.PressCell(1, 1, 5);
    w.PressCell(2, 1, 5);
    EXPECT_EQ(w.grdCons->CellIcon(1, 1), 3);
    // Meanwhile another workstation converts position 2.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ? AND POSID = 2"), {src});
    QStringList log;
    boxes.Queue(modMessage::Yes);
    modModal::ScopedHandler<frmLogOperation> h([&](frmLogOperation& l) {
        EXPECT_EQ(l.Label1->text(), QStringLiteral("Lista documenti di produzione creati"));
        for (int i = 0; i < l.LineCount(); ++i)
            log << l.LineText(i);
    });
    // Positions 1 and 2 are marked, but 2 has been taken since the list was read. The window has
    // to check each position again when it converts: 1 becomes an order, 2 is only reported, and
    // the loss of one does not stop the other.
    w.cmdOk_Click();
    EXPECT_EQ(boxes.Prompts().mid(0, 2), (QStringList{"Attenzione: la lista documenti è vuota!",
                                                      "Attenzione: non è stato selezionato nessun documento!"}));
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Creato documento "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(" per doc 20.2010 - 1")));
    EXPECT_EQ(log[1], QStringLiteral("Posizione 20.2010 - 2 non più aperta: non convertita"));
    // Leaves out number 12, the fixture's own phased order. The new order carries the reference of
    // the source position, O 55 and 101, and does not point to the older order it was made from.
    EXPECT_EQ(Rows(QStringLiteral("SELECT RFTYP, RFDOC, POSRF, DOCTP FROM DODP1 WHERE NEWOP = 1 AND MATID = 'P' AND DOCNR <> 12")),
              QStringList{"O|55|101|ODP"});
    // Position 1 was converted and position 2 was taken elsewhere, so only position 3 is still
    // open.
    EXPECT_EQ(w.grdCons->Rows(), 1) << "loaded again";
    EXPECT_FALSE(w.Marked(1));
}

TEST_P(Conversion, TwoWorkstationsConvertingOnePositionMakeOneOrder)
{
    Bill(QStringLiteral("P"), {QStringLiteral("C1")});
    const qint32 src = Older(21, {1});
    // Each connection plays one workstation. Separate connections are needed because the claim has
    // to be settled by the database, not within one transaction.
    std::unique_ptr<clsDB> da = Database().OpenAnother();
    std::unique_ptr<clsDB> dbb = Database().OpenAnother();
    cDocProdEx a(*app, *da), b(*app, *dbb);
    // The update itself is the claim. It changes the row only while POSST is still 'OP', so of two
    // competing units just one gets a changed row count above 0. A separate read followed by a
    // write would leave a gap between the two.
    for (cDocProdEx* d : {&a, &b})
        d->ClaimInUnit = [src](clsDB& db) {
            return db.Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ? AND POSID = 1 AND POSST = 'OP'"),
                           {src}) > 0;
        };
    // The explosion reads on the application's connection: done before the race.
    a.SelectedMaterial(QStringLiteral("P"), Q("3"), true);
    b.SelectedMaterial(QStringLiteral("P"), Q("3"), true);
    const OdpExOrder o = NewOrder(a);
    long errors[2] = {0, 0};
    int made[2] = {0, 0};
    // Claim and insert run in the same unit, so an order cannot be stored without its claim. The
    // unit may be run again after a conflict, hence the claim is repeated at each attempt and made
    // is set to 1, not counted up. Each thread writes only its own array elements.
    auto run = [&](int i, cDocProdEx& d, clsDB& db) {
        errors[i] = testdb::ErrorNumber([&] {
            RetryingUnit::Run(db, [&] {
                if (!d.ClaimInUnit(db))
                    return;
                d.Store().InsertEx(o);
                made[i] = 1;
            });
        });
    };
    // On SQLite the two units run one after the other, so the second finds the position already
    // taken.
    if (IsSQLite()) {
        run(0, a, *da);
        run(1, b, *dbb);
    } else {
        // The barrier releases both threads together so that their units are likely to overlap.
        // Either may win, which is why only the sum of made is checked.
        std::barrier start(2);
        std::thread t0([&] { start.arrive_and_wait(); run(0, a, *da); });
        std::thread t1([&] { start.arrive_and_wait(); run(1, b, *dbb); });
        t0.join();
        t1.join();
    }
    EXPECT_EQ(errors[0], 0);
    EXPECT_EQ(errors[1], 0);
    EXPECT_EQ(made[0] + made[1], 1);
    EXPECT_EQ(Count(QStringLiteral("DODP1"), QStringLiteral("NEWOP = 1")), 2) << "the fixture's and one new order";
}

// A double click on a row opens its source order for viewing; elsewhere nothing opens.
TEST_P(Conversion, ADoubleClickOpensTheRowsSourceForViewing)
{
    const qint32 first = Older(22, {1}), second = Older(23, {4});
    frmConvOdp w;
    w.resize(720, 420);
    // The window must be shown because the double clicks are sent to its native window handle,
    // which needs a realised window.
    w.show();
    ASSERT_EQ(w.grdCons->Rows(), 2);
    QStringList opened;
    modModal::ScopedHandler<frmOdpDoc> window([&](frmOdpDoc& f) {
        // The OPTPOS bar is what separates editing from viewing here: the source order must open
        // without it.
        opened << f.txtDocProg->text() + (f.ebcShow->BarByKey(QStringLiteral("OPTPOS")) ? " edit" : " view");
        f.cmdCancel->click();
    });
    // The rows are looked up by document id, so the test does not depend on the sort order of the
    // list. Grid rows start at 1, so 0 means not found.
    int rowOf[2] = {0, 0};
    for (int r = 1; r <= w.grdCons->Rows(); ++r)
        for (int i : {0, 1})
            if (w.grdCons->CellText(r, frmConvOdp::colDocId).toInt() == (i ? second : first))
                rowOf[i] = r;
    ASSERT_TRUE(rowOf[0] && rowOf[1]);
    // Cells are placed in the grid's own coordinates; the window system's
    // double click lands on the table's viewport.
    QWidget* vp = w.grdCons->viewport();
    auto doubleClick = [&](QPoint inGrid) {
        // The click goes to the top-level window, not to the grid, so Qt chooses the receiving
        // widget as it would for a real mouse. That is why the point is mapped from grid to window
        // coordinates.
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, {}, w.grdCons->mapTo(&w, inGrid));
    };
    const QRect last = w.grdCons->CellBoundary(w.grdCons->Rows(), frmConvOdp::colMat);
    // The next double click lands 15 pixels below the last row. Without free space there it would
    // miss the viewport, and the check that nothing opens would prove nothing.
    ASSERT_LT(vp->mapFrom(w.grdCons, last.bottomLeft()).y() + 20, vp->height()) << "no room below the rows";
    doubleClick(QPoint(last.center().x(), last.bottom() + 15));
    EXPECT_TRUE(opened.isEmpty());
    doubleClick(w.grdCons->CellBoundary(rowOf[1], frmConvOdp::colMat).center());
    doubleClick(w.grdCons->CellBoundary(rowOf[0], frmConvOdp::colQty).center());
    EXPECT_EQ(opened, (QStringList{QString::number(second) + " view", QString::number(first) + " view"}));
    EXPECT_FALSE(w.Marked(rowOf[0]));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // A press on the mark toggles it only within 20 pixels of the cell's left edge.
    const QPoint edge = vp->mapFrom(w.grdCons, w.grdCons->CellBoundary(rowOf[1], 1).center());
    const int left = vp->mapFrom(w.grdCons, w.grdCons->CellBoundary(rowOf[1], 1).topLeft()).x();
    // These two clicks fix the exact limit: an offset of 20 is already outside the mark, 19 is the
    // last one inside.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(left + 20, edge.y()));
    EXPECT_FALSE(w.Marked(rowOf[1]));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(left + 19, edge.y()));
    EXPECT_TRUE(w.Marked(rowOf[1]));
}

// The window and another workstation convert the same position at once:
// one order is made, and the window that lost says so in its log.
TEST_P(Conversion, TheWindowRacingAnotherWorkstationMakesOneOrder)
{
    Bill(QStringLiteral("P"), {QStringLiteral("C1")});
    const qint32 src = Older(24, {1});
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cDocProdEx b(*app, *other);
    b.SelectedMaterial(QStringLiteral("P"), Q("3"), true);
    const OdpExOrder o = NewOrder(b);
    // Atomic because the other thread may set it. The plain error variable is read only after the
    // join.
    std::atomic<int> made{0};
    long error = 0;
    auto convert = [&] {
        error = testdb::ErrorNumber([&] {
            RetryingUnit::Run(*other, [&] {
                if (other->Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CA' WHERE DOCID = ? AND POSID = 1 AND POSST = 'OP'"),
                                {src}) == 0)
                    return;
                b.Store().InsertEx(o);
                made = 1;
            });
        });
    };
    // The window reads its list before the other workstation converts, so it still offers the
    // position in either order of events.
    frmConvOdp w;
    ASSERT_EQ(w.grdCons->Rows(), 1);
    w.PressCell(1, 1, 5);
    QStringList log;
    modModal::ScopedHandler<frmLogOperation> h([&](frmLogOperation& l) {
        for (int i = 0; i < l.LineCount(); ++i)
            log << l.LineText(i);
    });
    boxes.Queue(modMessage::Yes);
    if (IsSQLite()) {
        // One writer at a time: the other workstation claims first.
        convert();
        w.cmdOk_Click();
    } else {
        std::barrier start(2);
        std::thread t([&] {
            start.arrive_and_wait();
            convert();
        });
        // The window stays on the main thread, where Qt widgets have to be used, and only the
        // plain database work of the other workstation runs in a second thread.
        start.arrive_and_wait();
        w.cmdOk_Click();
        t.join();
    }
    EXPECT_EQ(error, 0);
    ASSERT_EQ(log.size(), 1);
    const bool windowWon = log[0].startsWith(QStringLiteral("Creato documento "));
    // Either side may win. The first log line says whether the window did, and together with made
    // it must add up to exactly one order.
    EXPECT_EQ(int(windowWon) + made, 1) << log[0].toStdString();
    if (!windowWon) {
        EXPECT_EQ(log[0], QStringLiteral("Posizione 24.2010 - 1 non più aperta: non convertita"));
    }
    EXPECT_EQ(Count(QStringLiteral("DODP1"), QStringLiteral("NEWOP = 1")), 2) << "the fixture's and one new order";
    EXPECT_EQ(w.grdCons->Rows(), 0) << "loaded again without the converted position";
}

// The command bar by mode, state, type and read-only opening, and its keys.
TEST_P(ExecMore, TheCommandBarOffersTheOrdersActions)
{
    // With no window factory set and the phased orders attached, OpenDoc brings up the real
    // frmOdpDocN, which the handler below examines.
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    struct Case
    {
        const char* state;
        bool edit;
        QString groups;
    };
    // Cancelling (CADOC) is offered only in state OP. A fully confirmed order keeps the check, the
    // times and the close. A closed one has nothing but reopening. A view-only opening has no
    // OPTDOC bar at all, whatever the state.
    const std::vector<Case> cases{
        {"OP", true, "SHOW OPTDOC:CKDIS,AVPOS,PRPOS,CADOC,NODP,AVTMP,CLDOC OPT"},
        {"OW", true, "SHOW OPTDOC:CKDIS,AVPOS,PRPOS,NODP,AVTMP,CLDOC OPT"},
        {"CF", true, "SHOW OPTDOC:CKDIS,AVTMP,CLDOC OPT"},
        {"CL", true, "SHOW OPTDOC:RODOC OPT"},
        {"OW", false, "SHOW OPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.edit ? " edit" : " view"));
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = ? WHERE DOCID = ?"), {QString::fromLatin1(c.state), order});
        QString groups;
        modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
            QStringList out;
            for (int b = 0; b < f.ebcShow->BarCount(); ++b) {
                cExplorerBar::Bar* bar = f.ebcShow->BarAt(b);
                QString g = bar->Key();
                // Only this bar is spelled out with its items, since it is the one that varies
                // with the order's state. The others are compared by key alone.
                if (g == u"OPTDOC") {
                    QStringList items;
                    for (int i = 0; i < bar->ItemCount(); ++i)
                        items << bar->ItemAt(i)->Key();
                    g += u':' + items.join(u',');
                }
                out << g;
            }
            groups = out.join(u' ');
            f.cmdCancel->click();
        });
        cDocProdEx doc(*app);
        doc.OpenDoc(QString::number(order), c.edit);
        EXPECT_EQ(groups, c.groups);
    }
}

TEST_P(ExecMore, TheBarsKeysAndPrintouts)
{
    cDocProdEx::SetWindowFactory(nullptr);
    modProduction::AttachPhasedOrders(*app);
    std::vector<OdpPrintout> printed;
    // Print requests are collected here instead of being printed, so the test can check the
    // template, title and phase that each key asks for.
    app->PeS()->orderHooks().Print = [&](const OdpPrintout& p) { printed.push_back(p); };
    modModal::ScopedHandler<frmOdpDocN> h([&](frmOdpDocN& f) {
        f.ebcShow_ItemClick(QStringLiteral("PRTO"));
        f.ebcShow_ItemClick(QStringLiteral("PRTF"));
        f.ebcShow_ItemClick(QStringLiteral("PRS1")); // no phase selected
        // Row 2 is phase 20, so the following PRS2 must carry posId 20. The PRS1 before it had no
        // selected phase and must end in a message without a print request.
        f.grdDet->SetSelectedRow(2);
        f.pShowFrame(3);
        f.ebcShow_ItemClick(QStringLiteral("PRS2"));
        // The child order: no row, a bought item, then C1 with the proposal.
        f.ebcShow_ItemClick(QStringLiteral("NODP"));
        f.grdDis->SetSelectedRow(1);
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'AQ' WHERE MATID = 'C1'"));
        f.ebcShow_ItemClick(QStringLiteral("NODP"));
        // The procurement type is changed in the database while the window stays open, and the
        // next click accepts the same row. The type is therefore read again at each NODP.
        DB().Exec(QStringLiteral("UPDATE MMAT1 SET TIPAP = 'CL' WHERE MATID = 'C1'"));
        modModal::ScopedHandler<frmProdItem> q([&](frmProdItem& d) {
            EXPECT_EQ(d.lblTitle->text(), QStringLiteral("Crea odp figlio per materiale:"));
            EXPECT_EQ(d.txtQty->text(), QStringLiteral("10"));
            d.cmdOk->click();
        });
        f.ebcShow_ItemClick(QStringLiteral("NODP"));
        f.cmdCancel->click();
    });
    cDocProdEx doc(*app);
    doc.OpenDoc(QString::number(order), true);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].reportFile, QStringLiteral("\\res\\OdpNDoc.rep"));
    EXPECT_EQ(printed[1].reportFile, QStringLiteral("\\res\\OdpFasi.rep"));
    EXPECT_EQ(printed[1].title.value_or(QString()), QStringLiteral("Stampa fasi di lavorazione "));
    // The phase list covers the whole order, so it carries no phase number. Only the phase sheets
    // do.
    EXPECT_FALSE(printed[1].posId);
    EXPECT_EQ(printed[2].reportFile, QStringLiteral("\\res\\OdpSkFase2.rep"));
    EXPECT_EQ(printed[2].posId.value_or(0), 20);
    const QStringList p = boxes.Prompts();
    ASSERT_EQ(p.size(), 4) << p.join(u'\n').toStdString();
    EXPECT_EQ(p[0], QStringLiteral("Selezionare una fase di lavorazione"));
    EXPECT_EQ(p[1], QStringLiteral("Selezionare una riga di distinta base."));
    EXPECT_EQ(p[2], QStringLiteral("il tipo approvigionamento del materiale selezionato non è corretto."));
    EXPECT_TRUE(p[3].startsWith(QStringLiteral("creato ordine di produzione "))) << p[3].toStdString();
    // The child order is of type ODL and points back to its parent through reference type P.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, MATID, RFTYP FROM DODP1 WHERE MATID = 'C1'")), QStringList{"ODL|C1|P"});
}

// Each phase printout renders from its shipped template.
TEST_P(ExecMore, ThePhaseTemplatesRenderTheOrder)
{
    // The stored confirmation supplies the 05/03/2010 that the times report is expected to print.
    StoredConfirmation(order, "2", 1);
    struct Case
    {
        const char* file;
        const char* title;
        bool phase;
        const char* expect;
    };
    for (const Case& c : {Case{"OdpFasi.rep", "Stampa fasi di lavorazione", false, "F20"},
                          Case{"OdpTmFasi.rep", "Stampa tempi fasi di lavorazione", false, "05/03/2010"},
                          Case{"OdpSkFase1.rep", "Stampa Scheda lavorazione TAVRO/LINEA 1'", true, "F20"},
                          Case{"OdpSkFase2.rep", "Stampa Scheda lavorazione TAVRO/LINEA 2'", true, "F20"},
                          Case{"OdpSkFase3.rep", "Stampa Scheda lavorazione Standard'", true, "F20"}}) {
        SCOPED_TRACE(c.file);
        ReportFolder folder;
        cReportJob job;
        job.SetTemplateFile(QString::fromLatin1(c.file));
        job.SetConnection(QStringLiteral("BRANTEL"), DB());
        job.SetParam(QStringLiteral("DOCID"), order);
        job.SetParam(QStringLiteral("NEWLINE"), QStringLiteral("\r\n"));
        // Only the three phase sheets take a phase. The two lists get the order number alone,
        // matching the print requests of the command bar.
        if (c.phase)
            job.SetParam(QStringLiteral("POSID"), 20);
        job.SetTitle(QString::fromUtf8(c.title));
        job.SetPdfFile(folder.Pdf(QStringLiteral("p.pdf")));
        ASSERT_TRUE(job.Run());
        const QString text = PdfPages(folder.Pdf(QStringLiteral("p.pdf"))).join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("12.2010"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.expect))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("20")));
        EXPECT_EQ(PdfTitle(folder.Pdf(QStringLiteral("p.pdf"))), QString::fromUtf8(c.title));
    }
}

// The helper makes real withdrawals, so the corrections have earlier movements to reverse.
class Correction : public ExecTest
{
protected:
    // The withdrawal of qty of the product's components, its movements posted.
    static void Withdraw(cDocProdEx& doc, const char* qty)
    {
        // A withdrawal goes through several windows: the quantity, the choice of positions and the
        // movements. Each needs its handler in place before WithdrawMaterials is called.
        Movements mv;
        modModal::ScopedHandler<frmProdItem> q([&](frmProdItem& d) {
            d.txtQty->setText(QString::fromLatin1(qty));
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmMovPos> s([](frmMovPos& f) { f.cmdOk->click(); });
        doc.WithdrawMaterials();
    }
};

TORVIK_ON_BOTH_BACKENDS(Correction);

TEST_P(Correction, TheListShowsOrdersConfirmedMoreThanOnce)
{
    // Stores an order of 2011 with the given state, an optional TDCIC and a number of
    // confirmations of 1 piece each.
    auto add = [&](int nr, const char* state, const char* tdcic, int confirmations) {
        const qint32 id = StoredOrder(QStringLiteral("P"), "10", state, 2011, nr);
        if (*tdcic)
            DB().Exec(QStringLiteral("UPDATE DODP1 SET TDCIC = ? WHERE DOCID = ?"), {QString::fromLatin1(tdcic), id});
        for (int i = 0; i < confirmations; ++i)
            StoredConfirmation(id, "1", 0);
        return id;
    };
    // Each of the first five orders breaks one condition: a single confirmation, state OP, CA or
    // CL, or TDCIC "--". Orders 6 and 7 qualify, which shows that OW and CF both count and that
    // TDCIC "00" does not exclude an order.
    add(1, "OW", "", 1);
    add(2, "OP", "", 2);
    add(3, "CA", "", 2);
    add(4, "CL", "", 2);
    add(5, "OW", "--", 2);
    add(6, "OW", "", 2);
    add(7, "CF", "00", 3);
    frmODPErr w;
    QStringList rows;
    for (int i = 0; i < w.lvList->topLevelItemCount(); ++i)
        rows << w.lvList->topLevelItem(i)->text(0) + u' ' + w.lvList->topLevelItem(i)->text(4);
    EXPECT_EQ(rows, (QStringList{"6/2011 05/03/2010", "7/2011 05/03/2010"}));
    w.cmdErrata_Click();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Selezionare una riga."});
    w.lvList->setCurrentItem(w.lvList->topLevelItem(0));
    // Answering no must leave everything untouched, so no movement document may exist.
    boxes.Queue(modMessage::No);
    w.cmdErrata_Click();
    EXPECT_EQ(Count(QStringLiteral("DMOV1")), 0);
}

// A withdrawal and two confirmations, then a correction, twice, on two days:
// the same stock and components, every old movement reversed once.
TEST_P(Correction, RebuildsTheMovementsFromTheConfirmations)
{
    auto doc = Open();
    Withdraw(*doc, "2"); // C1 2, C2 4 on 10 March
    {
        Movements mv;
        modEnvironment::SetNow(QDateTime(QDate(2010, 3, 11), QTime(9, 0)));
        // Three confirmations of 3, 0 and 1 pieces make 4 in all. At 1 of C1 and 2 of C2 per piece
        // that consumes 4 and 8, with the 2 and 4 withdrawn earlier counted in. The free stock of
        // C1 is then 96.
        EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("3")));
        EXPECT_TRUE(doc->pConfirm(Times({"1", "", "", ""}), Q("0")));
        EXPECT_TRUE(doc->pConfirm(Times({"", "", "", ""}, false), Q("1")));
    }
    const Quantity c1Before = Free(QStringLiteral("C1")), pBefore = Free(QStringLiteral("P"));
    EXPECT_EQ(c1Before, Q("96"));
    // The second round corrects what the first one posted. It must end with the same stock,
    // component quantities and movements, so a correction can be repeated without counting
    // anything twice.
    for (int day : {12, 13}) {
        SCOPED_TRACE(day);
        modEnvironment::SetNow(QDateTime(QDate(2010, 3, day), QTime(9, 0)));
        cOdpCorrection corr(*app, DB());
        boxes.Clear();
        Movements mv;
        EXPECT_TRUE(corr.Correct(order, QStringLiteral("12/2010")));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Operazione completata. Movimenti ricreati correttamente"});
        EXPECT_EQ(Free(QStringLiteral("C1")), c1Before);
        EXPECT_EQ(Free(QStringLiteral("C2")), Q("92"));
        EXPECT_EQ(Free(QStringLiteral("P")), pBefore);
        EXPECT_EQ(Comp(c1), QStringLiteral("4/4"));
        EXPECT_EQ(Comp(c2), QStringLiteral("8/8"));
        // The movements now follow the confirmations alone: 3 pieces take 3 of C1 and 6 of C2, 1
        // piece takes 1 and 2, and the confirmation of 0 gives a receipt of 0 with no consumption.
        // The earlier withdrawal no longer appears as an entry of its own.
        EXPECT_EQ(Moves(), (QStringList{"EMPR P 3 Stock", "EMPR P 0 Stock", "EMPR P 1 Stock", "UMPR C1 -3 Stock",
                                        "UMPR C2 -6 Stock", "UMPR C1 -1 Stock", "UMPR C2 -2 Stock"}));
    }
    // A cancelled window, or a failure in the unit: all as before, with the message.
    for (int step = 0; step < 2; ++step) {
        cOdpCorrection corr(*app, DB());
        if (step == 1)
            corr.AfterMovements = [] { throw TorvikError(4714, QStringLiteral("test"), QStringLiteral("Guasto")); };
        boxes.Clear();
        const int docs = Count(QStringLiteral("DMOV1"));
        // In the first pass the movements window is cancelled. In the second it is accepted, so
        // that the work reaches the AfterMovements hook, which then throws.
        Movements mv(step == 1);
        EXPECT_FALSE(corr.Correct(order, QStringLiteral("12/2010")));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Correzione non eseguita: nessun movimento modificato."});
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), docs);
        EXPECT_EQ(Free(QStringLiteral("C1")), c1Before);
        EXPECT_EQ(Comp(c1), QStringLiteral("4/4"));
    }
    // A component's plan, the quantities the correction leaves alike when
    // they already match, or a confirmation's quantity it posts from, changed
    // by another workstation while the movements window is open: the
    // correction computed from the old ones is refused.
    const struct
    {
        // The changes accumulate over the loop. The second sets CFQTY to 3, which Comp shows as
        // its second figure, and the third leaves that 3 in place, so both rows expect "4/3".
        // ORQTY is not part of Comp, so the first row still reads "4/4".
        const char* change;
        const char* comp; // the component's quantities as the other workstation leaves them
    } others[] = {{"UPDATE DODP3 SET ORQTY = 12 WHERE RECID = ?", "4/4"},
                  {"UPDATE DODP3 SET CFQTY = 3 WHERE RECID = ?", "4/3"},
                  {"UPDATE DODP6 SET CFQTY = CFQTY + 1 WHERE DOCID = (SELECT DOCID FROM DODP3 WHERE RECID = ?)", "4/3"}};
    for (const auto& [change, stands] : others) {
        SCOPED_TRACE(change);
        std::unique_ptr<clsDB> other = Database().OpenAnother();
        cOdpCorrection corr(*app, DB());
        boxes.Clear();
        const int docs = Count(QStringLiteral("DMOV1"));
        // The change is made from inside the handler: at that point the correction has already
        // computed its movements but has not stored them.
        modModal::ScopedHandler<frmDoc2Mov> window([&](frmDoc2Mov& f) {
            other->Exec(QLatin1String(change), {c1});
            f.cmdOk->click();
        });
        EXPECT_FALSE(corr.Correct(order, QStringLiteral("12/2010")));
        // A change made elsewhere is reported with the conflict text, unlike a cancelled window or
        // an error, which get the general message.
        EXPECT_EQ(boxes.Prompts(), QStringList{cOdpStore::ConflictText});
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), docs);
        EXPECT_EQ(Free(QStringLiteral("C1")), c1Before);
        EXPECT_EQ(Comp(c1), QLatin1String(stands));
        other->CloseDB();
    }
}

// "Chiudi OdP" at another workstation takes the order out of the list's
// rule: neither a list read before the close nor a movements window open
// across it corrects the closed order; nothing is reversed or posted.
TEST_P(Correction, CorrectionOfAnOrderClosedMeanwhileIsRefused)
{
    // Two confirmations are the least that puts an order on the correction list. Their 3 and 1
    // pieces are also the 4 that the closed order's header shows.
    StoredConfirmation(order, "3", 1);
    StoredConfirmation(order, "1", 1);
    // A withdrawal's movements, which a correction would reverse.
    Withdraw(*Open(), "2");
    const int withdrawn = Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST = 0"));
    ASSERT_GT(withdrawn, 0);
    const QString c1Before = Comp(c1);
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Closes the order through a document on the second connection, just as another workstation
    // would. The yes queued here answers that document's question. A failed ASSERT leaves only
    // this lambda, not the test.
    auto closeElsewhere = [&] {
        auto b = Open(other.get());
        boxes.Queue(modMessage::Yes);
        ASSERT_TRUE(b->CloseTech());
        ASSERT_TRUE(b->pSaveDoc());
    };
    for (const bool whileMovementsOpen : {false, true}) {
        SCOPED_TRACE(whileMovementsOpen ? "closed while the movements window is open" : "closed after the list was read");
        // The previous pass leaves the order closed, and a closed order is not listed, so it is
        // opened again before the window reads its list.
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW' WHERE DOCID = ?"), {order});
        frmODPErr w;
        ASSERT_EQ(w.lvList->topLevelItemCount(), 1);
        int movements = 0;
        modModal::ScopedHandler<frmDoc2Mov> window([&](frmDoc2Mov& f) {
            ++movements;
            closeElsewhere();
            f.cmdOk->click();
        });
        if (!whileMovementsOpen)
            closeElsewhere();
        // Drops the prompts of a close that has already happened. When the close happens inside
        // the movements window its question is recorded in between, so only the last prompt is
        // compared below.
        boxes.Clear();
        w.lvList->setCurrentItem(w.lvList->topLevelItem(0));
        boxes.Queue(modMessage::Yes);
        w.cmdErrata_Click();
        // An order closed before the click must be refused without the movements window ever
        // opening. In the other pass the window opens once and the refusal comes when it is
        // accepted.
        EXPECT_EQ(movements, whileMovementsOpen ? 1 : 0);
        const QStringList said = boxes.Prompts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), cOdpStore::ConflictText) << said.join(u'|').toStdString();
        EXPECT_EQ(Head(), QStringLiteral("CL 4")); // the close's save: the confirmed quantity
        // Both counts are needed: the total would reveal newly posted documents, and the count
        // with MOVST = 0 would reveal an existing one whose status was changed.
        EXPECT_EQ(Count(QStringLiteral("DMOV1")), withdrawn);
        EXPECT_EQ(Count(QStringLiteral("DMOV1"), QStringLiteral("MOVST = 0")), withdrawn);
        EXPECT_EQ(Comp(c1), c1Before);
    }
}

} // namespace
