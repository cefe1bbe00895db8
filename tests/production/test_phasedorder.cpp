/*
 * Drives cDocProdEx through its phase dialog, the explosion of bill and cycle, the validation of
 * the header entries and the check of component stock, on both database backends. Modal dialogs
 * are answered by a modModal::ScopedHandler that must be in scope before the call that opens them,
 * and message boxes take their answers from boxes, where they are also recorded. Tests on a stored
 * order do their work in the user callback, which runs while OpenDoc has the order window open.
 * Check lists are real top-level windows that outlive the call that showed them, so a test reads
 * them with Lists and then clears them with CloseLists.
 */
#include "PhasedFixture.h"

#include "TorvikError.h"
#include "windows/frmListDet.h"
#include "windows/frmProdItem.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace production_test;

namespace {

// Adds four plain items and the reading of check lists to PhasedTest. P is the item produced in
// most tests, C1 to C3 serve as components; a test needing an item with other properties adds it
// itself.
class PhasedOrder : public PhasedTest
{
protected:
    void SetUp() override
    {
        PhasedTest::SetUp();
        // A fatal assertion in the base SetUp ends just that function, so control still comes back
        // here. Without this check the items would be inserted into a fixture that is only half
        // built.
        if (HasFatalFailure())
            return;
        for (const char* id : {"P", "C1", "C2", "C3"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    }
    void TearDown() override
    {
        // The lists are application-wide windows, not members of the fixture. One left open by a
        // failed test would turn up in the next test's Lists.
        CloseLists();
        PhasedTest::TearDown();
    }
    // The check lists shown since the last call: caption, then rows "pos|item|qty|note".
    static std::vector<QStringList> Lists()
    {
        // Reads the windows without closing them, so a second call returns the same lists again.
        // Run CloseLists between two checks, or the index 0 used by the callers may pick an old
        // list.
        std::vector<QStringList> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* l = qobject_cast<frmListDet*>(w);
            if (!l || !l->isVisible())
                continue;
            // The caption takes the first place, which is why callers that compare rows alone use
            // mid(1).
            QStringList rows{l->windowTitle()};
            for (int i = 0; i < l->lvList->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* r = l->lvList->topLevelItem(i);
                rows << QStringList{r->text(0), r->text(1), r->text(3), r->text(5)}.join(u'|');
            }
            out.push_back(rows);
        }
        return out;
    }
    static void CloseLists()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<frmListDet*>(w))
                l->close();
        // A window deleted on close is merely queued for deletion, and a test has no running event
        // loop to work that queue off. Sending the deferred deletes after the loop destroys the
        // windows now, when the loop no longer needs its pointers.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Joins the phase's times in their stored order. An unset time becomes "-" while a computed
    // zero becomes "0", so the expectations can tell "no such time" from "nothing to do".
    static QString Times(const OdpExPhase& p)
    {
        QStringList t;
        for (const auto& x : p.tcic)
            t << (x ? x->ToPlainDisplay() : QStringLiteral("-"));
        return t.join(u' ');
    }
};

TORVIK_ON_BOTH_BACKENDS(PhasedOrder);

// ---- The phase dialog ------------------------------------------------------------------

TEST_P(PhasedOrder, AddingPhasesThroughTheDialog)
{
    // One document serves all the cases, so their order matters: the first adds phase 10, which
    // the duplicate case then collides with, and the refused cases must leave the counter at 1 so
    // that 20 stays the proposal.
    cDocProdEx doc(*app);
    doc.rsHead.matId = QStringLiteral("P");
    struct Case
    {
        const char* name;
        std::function<void(frmCICItem&)> user;
        QStringList prompts;
        bool added;
    };
    const QString dup = QStringLiteral("Esiste già la fase:  '10'. Modificare il numero di fase");
    const QString range = QStringLiteral("Indicare un numero di fase compreso tra 1 e 999.");
    const QString opCdl = QStringLiteral("E' necessario indicare la lavorazione ed il centro di lavoro");
    const QString time = QStringLiteral("E' necessario indicare almeno un tempo per la fase");
    const std::vector<Case> cases{
        {"first phase proposed as 10, a time of 0,5 alone", Phase(nullptr, "OP1", "CDL1", "0,5"), {}, true},
        {"duplicate number", Phase("10", "OP1", "CDL1", "1"), {dup}, false},
        {"number 0", Phase("0", "OP1", "CDL1", "1"), {range}, false},
        {"number 1000", Phase("1000", "OP1", "CDL1", "1"), {range}, false},
        {"operation and work centre before the time", Phase("20", "", "", ""), {opCdl}, false},
        {"no time", Phase("20", "OP1", "CDL1", "0"), {time}, false},
        {"cancelled", Phase("20", "OP1", "CDL1", "1", false), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        const size_t before = doc.rsPhases.size();
        const qint32 counter = doc.mPhaseCount;
        modModal::ScopedHandler<frmCICItem> h([&](frmCICItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova fase"));
            EXPECT_EQ(d.lblTitle->text(), QStringLiteral("nuova fase per ciclo P"));
            // The proposal comes from the counter and not from the highest number present: counter
            // 0 proposes 10, and after one added phase counter 1 proposes 20.
            EXPECT_EQ(d.txtPos->text(), QString::number(10 * (counter + 1)));
            c.user(d);
            EXPECT_EQ(d.isVisible(), !d.OK) << "a refused confirmation keeps the dialog open";
        });
        doc.AddPos();
        EXPECT_EQ(boxes.Prompts(), c.prompts);
        EXPECT_EQ(doc.rsPhases.size(), before + (c.added ? 1 : 0));
        // The counter moves together with the list. If a refused or cancelled dialog raised it,
        // the next proposal would skip a number.
        EXPECT_EQ(doc.mPhaseCount, counter + (c.added ? 1 : 0));
    }
    ASSERT_EQ(doc.rsPhases.size(), 1u);
    const OdpExPhase& p = doc.rsPhases[0];
    EXPECT_EQ(p.state, QStringLiteral("I"));
    EXPECT_EQ(p.posNr, 10);
    EXPECT_EQ(p.type, QStringLiteral("DB"));
    EXPECT_EQ(p.matId, QStringLiteral("P"));
    EXPECT_EQ(Times(p), QStringLiteral("0,5 - - -")) << "empty time boxes stay empty";
    EXPECT_EQ(p.nfQty, Q("1"));
}

TEST_P(PhasedOrder, TheNumberArrowsAndTheCloseBox)
{
    frmCICItem d;
    struct Step
    {
        const char* text;
        bool up;
        const char* result;
    };
    // Empty or unreadable text counts as 0, so a step up gives 1, and a step down stops at the
    // lower bound 1. At 1 already, the down arrow leaves the text untouched, as "001" shows. There
    // is no upper stop: 999 goes to 1000, which is refused when the dialog is confirmed.
    for (const Step& s : {Step{"2", false, "1"}, Step{"1", false, "1"}, Step{"001", false, "001"},
                          Step{"", true, "1"}, Step{"x", true, "1"}, Step{"9", true, "10"}, Step{"999", true, "1000"},
                          Step{"x", false, "1"}}) {
        d.txtPos->setText(QString::fromLatin1(s.text));
        s.up ? d.udwSeqUp->click() : d.udwSeqDown->click();
        EXPECT_EQ(d.txtPos->text(), QString::fromLatin1(s.result)) << s.text;
    }
    Phase("10", "OP1", "CDL1", "1", false)(d);
    d.show();
    d.close();
    EXPECT_FALSE(d.OK) << "the close box is a cancel";
}

TEST_P(PhasedOrder, EditingViewingAndDeletingPhases)
{
    const qint32 id = StoredOrder(QStringLiteral("P"), "10");
    StoredPhase(id, 10);
    StoredPhase(id, 20);
    StoredPhase(id, 40);
    cDocProdEx doc(*app);
    user = [&](FakeOrderWindow&) {
        // Loading sets the counter to the number of phases, 3, not to the highest number divided
        // by 10, which would be 4. The next proposal is therefore 10 x (3 + 1) = 40, a number this
        // order already has.
        EXPECT_EQ(doc.mPhaseCount, 3);
        // The proposal "40" is taken: refused until changed.
        modModal::ScopedHandler<frmCICItem> add([&](frmCICItem& d) {
            EXPECT_EQ(d.txtPos->text(), QStringLiteral("40"));
            // A null number leaves the proposed 40 in the box. The refusal keeps the same dialog
            // open, so the second fill corrects it and confirms within a single AddPos.
            Phase(nullptr, "OP2", "CDL1", "3")(d);
            EXPECT_TRUE(d.isVisible());
            Phase("50", "OP2", "CDL1", "3")(d);
        });
        doc.AddPos();
        // Edit phase 20: the number cannot change; an emptied time keeps the old one.
        {
            modModal::ScopedHandler<frmCICItem> edit([&](frmCICItem& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica fase di lavorazione"));
                EXPECT_TRUE(d.txtPos->isReadOnly());
                EXPECT_FALSE(d.udwSeq->isEnabled());
                EXPECT_EQ(d.cmbLav->currentText(), QStringLiteral("Taglio"));
                d.txtTmp[0]->clear();
                d.txtTmp[2]->setText(QStringLiteral("2,5"));
                d.txtNFQty->setText(QStringLiteral("2,5"));
                d.setProperty("dummy", 1);
                // The operation's id is read from the Tag property, not from the visible text.
                // Changing the tag alone yields the new operId OP2 next to the old operTx, which
                // is checked further down.
                d.cmbLav->setProperty("Tag", QStringLiteral("OP2"));
                d.cmdOk->click();
            });
            // OpenItem takes the phase number, whereas DelItem takes the 1-based row among the
            // phases shown. Mixing them up would address another phase or none.
            doc.OpenItem(20);
        }
        // Deleting: No changes nothing; a stored phase is flagged, an added one removed.
        boxes.Queue(modMessage::No);
        // Row 2 is phase 20. After No the row stays, so the same index asks about 20 again; after
        // Yes the shown rows are 10, 40 and 50, which makes row 3 the added phase 50.
        doc.DelItem(2);
        boxes.Queue(modMessage::Yes);
        doc.DelItem(2);
        boxes.Queue(modMessage::Yes);
        doc.DelItem(3); // phase 50, after 10 and 40 remain shown
        // Rows 0 and 9 lie outside the shown range and are ignored without a question: the
        // expected prompts hold three deletions, for the three valid calls.
        doc.DelItem(0);
        doc.DelItem(9);
        EXPECT_EQ(boxes.Prompts(),
                  (QStringList{"Esiste già la fase:  '40'. Modificare il numero di fase", "Cancellare la fase n°20",
                               "Cancellare la fase n°20", "Cancellare la fase n°50"}));
        // Phase 20 exists in the database, so it stays in the list with state "D". Phase 50 was
        // never stored and vanishes at once.
        EXPECT_EQ(Numbers(doc.rsPhases), (QStringList{"10", "D20", "40"}));
        const OdpExPhase& p20 = doc.rsPhases[1];
        EXPECT_EQ(Times(p20), QStringLiteral("1 - 2,5 -"));
        EXPECT_EQ(p20.nfQty, Q("2.5"));
        EXPECT_EQ(p20.operId, QStringLiteral("OP2"));
        EXPECT_EQ(p20.operTx, QStringLiteral("Taglio")) << "the text stays as loaded";
        // Called twice because building the grids must not change the document: the second result
        // has to equal the first.
        const OdpExGrids g1 = doc.pRefreshPos();
        const OdpExGrids g2 = doc.pRefreshPos();
        EXPECT_EQ(g1.det, g2.det);
        EXPECT_EQ(g1.det.size(), 2u) << "deleted phases are not shown";
        EXPECT_EQ(g1.det[0].mid(1, 5), (QStringList{"10", "Taglio", "Reparto 1", "1", "MIN"}));
        return false;
    };
    doc.OpenDoc(QString::number(id), true);
    EXPECT_EQ(windows, 1);

    // In view mode the dialog opens read-only and nothing is written back.
    cDocProdEx view(*app);
    user = [&](FakeOrderWindow& w) {
        EXPECT_TRUE(w.viewOnly);
        modModal::ScopedHandler<frmCICItem> h([&](frmCICItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualizza fase di lavorazione"));
            EXPECT_FALSE(d.cmdOk->isVisible());
            d.cmdCancel->click();
        });
        view.OpenItem(10);
        // The phases are read afresh here. Phase 20 is back, which shows that the deletion and
        // edits made in the first window stayed in memory and never reached the table.
        EXPECT_EQ(Numbers(view.rsPhases), (QStringList{"10", "20", "40"}));
        return true;
    };
    view.OpenDoc(QString::number(id), false);
    EXPECT_EQ(Count(QStringLiteral("DODP5"), QStringLiteral("DOCID = ?"), {id}), 3);
}

// ---- The explosion ---------------------------------------------------------------------------

TEST_P(PhasedOrder, ExplosionOfBillAndCycle)
{
    // The bill is stated for 10 pieces, so an order of 25 takes 2.5 times each position: C1 2 x
    // 2.5 = 5, C2 5 x 2.5 = 12.5 and CX 2.5.
    Header(QStringLiteral("P"), QStringLiteral("DB"), "10");
    Position(QStringLiteral("P"), QStringLiteral("C1"), "2", QStringLiteral("DB"), QString(), 1);
    Position(QStringLiteral("P"), QStringLiteral("C2"), "5", QStringLiteral("DB"), QString(), 2);
    // The last argument, the procurement type, is empty. Such a component is still exploded with
    // its quantity; it just adds a warning to the check list.
    AddItem(QStringLiteral("CX"), QStringLiteral("Senza tipo"), QStringLiteral("PRDF"), QStringLiteral("NM"), QString());
    Position(QStringLiteral("P"), QStringLiteral("CX"), "1", QStringLiteral("DB"), QString(), 3);
    // Inserted out of order: the counter follows the highest number on both engines.
    CyclePhase(QStringLiteral("P"), 35, {"", "", "4", "3"}, {"", "", "", "0"});
    CyclePhase(QStringLiteral("P"), 10, {"1", "2", "2", ""}, {"", "3", "10", ""});
    CyclePhase(QStringLiteral("P"), 20, {"", "", "2", ""}, {"", "5", "10", ""});

    cDocProdEx doc(*app);
    doc.SelectedMaterial(QStringLiteral("P"), Q("25"), true);
    EXPECT_EQ(doc.BOMType(), QStringLiteral("DB"));
    EXPECT_EQ(Components(doc.rsBom), (QStringList{"IC1=5", "IC2=12,5", "ICX=2,5"}));
    EXPECT_EQ(doc.rsBom[0].umTxt, QStringLiteral("Pezzi"));
    EXPECT_EQ(Numbers(doc.rsPhases), (QStringList{"I10", "I20", "I35"}));
    // Start-up 2 x 3; work 2 x (25 - 3) / 10; below the start-up lot none; masked 3 x quantity.
    EXPECT_EQ(Times(doc.rsPhases[0]), QStringLiteral("1 6 4,4 -"));
    // Phase 20 has a start-up lot of 5 but no start-up time. The lot is still deducted from the
    // work time: 2 x (25 - 5) / 10 = 4.
    EXPECT_EQ(Times(doc.rsPhases[1]), QStringLiteral("- - 4 -"));
    EXPECT_EQ(Times(doc.rsPhases[2]), QStringLiteral("- - 4 75"));
    // Unlike loading, the explosion derives the counter from the highest phase number: 35 / 10 =
    // 3.5 becomes 4, so the next phase would be proposed as 50. Rounding halves up would give the
    // same here; the 2.5 of item N in the next test tells the two apart.
    EXPECT_EQ(doc.mPhaseCount, 4) << "35 / 10 rounds to the even 4";
    EXPECT_TRUE(doc.mChanged);
    auto lists = Lists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (QStringList{"Lista avvertimenti anagarfica di base ",
                                     "|CX|2,5|Il materiale è privo dell'informazione 'tipo approvigionamento'."}));
    CloseLists();

    // Again with another quantity: only the second run's rows; 3 against a start-up lot of 5 works 0.
    doc.SelectedMaterial(QStringLiteral("P"), Q("3"), true);
    // The rows of the first run had state "I" and are dropped, not flagged "D", since no stored
    // row needs deleting. Quantities follow the base of 10 again: C1 is 2 x 3 / 10 = 0.6.
    EXPECT_EQ(Components(doc.rsBom), (QStringList{"IC1=0,6", "IC2=1,5", "ICX=0,3"}));
    // The work part would be 3 - 5 = -2 pieces. It is held at 0, so a small order never gets a
    // negative time.
    EXPECT_EQ(Times(doc.rsPhases[1]), QStringLiteral("- - 0 -"));
    CloseLists();

    // Quantity 0: the header quantity is 0, the components stay, the phases are rebuilt.
    doc.SelectedMaterial(QStringLiteral("P"), Q("0"), true);
    EXPECT_EQ(doc.rsHead.orQty, Q("0"));
    EXPECT_EQ(Components(doc.rsBom), (QStringList{"IC1=0,6", "IC2=1,5", "ICX=0,3"}));
    EXPECT_EQ(Times(doc.rsPhases[2]), QStringLiteral("- - 4 0"));
    CloseLists();

    // An order in work is never rebuilt.
    doc.rsHead.docSt = QStringLiteral("OW ");
    doc.SelectedMaterial(QStringLiteral("P"), Q("100"), true);
    EXPECT_EQ(doc.rsHead.orQty, Q("0"));
    EXPECT_TRUE(Lists().empty());
}

TEST_P(PhasedOrder, BillTypeQuestionsAndMissingBills)
{
    AddItem(QStringLiteral("E"), QStringLiteral("Solo esterna"));
    Bill(QStringLiteral("E"), {QStringLiteral("C1")}, QStringLiteral("DL"));
    AddItem(QStringLiteral("N"), QStringLiteral("Nessuna distinta"));
    // Item N has a cycle but no bill of either kind. Its phases are still created, so a missing
    // bill ends in a warning and does not stop the rest of the explosion.
    CyclePhase(QStringLiteral("N"), 10, {"1", "", "", ""}, {"", "", "", ""});
    CyclePhase(QStringLiteral("N"), 20, {"1", "", "", ""}, {"", "", "", ""});
    CyclePhase(QStringLiteral("N"), 25, {"1", "", "", ""}, {"", "", "", ""});
    const QString question = QStringLiteral("Il materiale E non ha una distinta base tecnica ma possiede una distinta "
                                            "esterna.\nSi vuole utilizzare la distinta esterna per l'esplosione della "
                                            "distinta?");
    const QString noBill = QStringLiteral("Non è stato possibile esplodere la distinta base del materiale.");
    struct Case
    {
        const char* name;
        QString item;
        modMessage::Result answer;
        QStringList prompts;
        QString type;
        QStringList bom;
        QStringList warnings;
    };
    const std::vector<Case> cases{
        {"yes takes the external bill", "E", modMessage::Yes, {question}, "DL", {"IC1=4"}, {}},
        {"no keeps the technical type", "E", modMessage::No, {question}, "DB", {}, {"|E|4|" + noBill}},
        {"no bill at all", "N", modMessage::Ok, {}, "DB", {}, {"|N|4|" + noBill}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        boxes.Queue(c.answer);
        cDocProdEx doc(*app);
        doc.rsHead.umQty = QStringLiteral("PZ");
        doc.SelectedMaterial(c.item, Q("4"), true);
        EXPECT_EQ(boxes.Prompts(), c.prompts);
        EXPECT_EQ(doc.BOMType(), c.type);
        EXPECT_EQ(Components(doc.rsBom), c.bom);
        const auto lists = Lists();
        EXPECT_EQ(lists.empty() ? QStringList() : lists[0].mid(1), c.warnings);
        CloseLists();
        if (c.item == u"N") {
            EXPECT_EQ(Numbers(doc.rsPhases), (QStringList{"I10", "I20", "I25"}));
            EXPECT_EQ(doc.mPhaseCount, 2) << "25 / 10 rounds to the even 2";
        }
    }
}

// Checks that an explosion is all or nothing. The new rows may replace the old ones only once the
// whole run has succeeded; otherwise an error halfway would leave the order with its stored
// components already flagged for deletion.
TEST_P(PhasedOrder, AFailedExplosionLeavesTheOrderAsItWas)
{
    Bill(QStringLiteral("P"), {QStringLiteral("C1")});
    CyclePhase(QStringLiteral("P"), 10, {"1", "", "", ""}, {"", "", "", ""});
    const qint32 id = StoredOrder(QStringLiteral("P"), "10");
    StoredComponent(id, 1, QStringLiteral("C9"), "3");
    StoredPhase(id, 10);
    cDocProdEx doc(*app);
    user = [&](FakeOrderWindow&) {
        // A damaged bill (no base quantity): the explosion's error once, nothing changed.
        DB().Exec(QStringLiteral("UPDATE MDISB1 SET DBQTY = 0 WHERE MATID = 'P'"));
        doc.SelectedMaterial(QStringLiteral("P"), Q("5"), false);
        EXPECT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Prompts().value(0).startsWith(QStringLiteral("Error "))) << boxes.Prompts().join(u'\n').toStdString();
        EXPECT_EQ(Components(doc.rsBom), (QStringList{"C9=3"}));
        EXPECT_EQ(Numbers(doc.rsPhases), (QStringList{"10"}));
        // The header keeps 10 and not the requested 5, and mChanged stays false, so the failed
        // attempt does not mark the order as modified.
        EXPECT_EQ(doc.rsHead.orQty, Q("10"));
        EXPECT_FALSE(doc.mChanged);
        // The bill mended: the stored rows flagged "D", the new ones "I".
        DB().Exec(QStringLiteral("UPDATE MDISB1 SET DBQTY = 1 WHERE MATID = 'P'"));
        doc.SelectedMaterial(QStringLiteral("P"), Q("5"), false);
        EXPECT_EQ(Components(doc.rsBom), (QStringList{"DC9=3", "IC1=5"}));
        // Two phases numbered 10 stand side by side, one deleted and one new. Code that looks up a
        // phase by number must take the state into account.
        EXPECT_EQ(Numbers(doc.rsPhases), (QStringList{"D10", "I10"}));
        CloseLists();
        return false;
    };
    doc.OpenDoc(QString::number(id), true);
}

// ---- Validation ---------------------------------------------------------------------------------

TEST_P(PhasedOrder, ValidateReadsTheItalianQuantity)
{
    const QString noItem = QStringLiteral("Non è stato selezionato nessun codice materiale!");
    const QString noQty = QStringLiteral("Non è stata digitata la quantità ordine!");
    const QString noPhase = QStringLiteral("Attenzione: Non è stata inserita nessuna lavorazione!");
    struct Case
    {
        const char* item;
        const char* qty;
        int phases;
        bool ok;
        QStringList prompts;
    };
    // The item is tested first, and blanks alone count as none. The quantity is read with a
    // decimal comma; empty text, unreadable text and 0 get the same refusal, while a negative
    // number passes. Missing phases bring up a notice but do not fail the validation.
    for (const Case& c : {Case{"   ", "1", 1, false, {noItem}}, Case{"P", "", 1, false, {noQty}},
                          Case{"P", "abc", 1, false, {noQty}}, Case{"P", "0", 1, false, {noQty}},
                          Case{"P", "0,5", 1, true, {}}, Case{"P", "-2", 1, true, {}},
                          Case{"P", "3", 0, true, {noPhase}}}) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.qty);
        boxes.Clear();
        cDocProdEx doc(*app);
        // Validation goes by the counter, not the list: rsPhases is empty in every case here, yet
        // only a counter of 0 brings the notice.
        doc.mPhaseCount = c.phases;
        EXPECT_EQ(doc.Validate(QString::fromLatin1(c.item), QString::fromLatin1(c.qty)), c.ok);
        EXPECT_EQ(boxes.Prompts(), c.prompts);
        if (c.phases == 0) {
            EXPECT_EQ(boxes.Messages()[0].style & modMessage::IconMask, int(modMessage::Information));
        }
    }
}

// ---- Availability -----------------------------------------------------------------------------------

TEST_P(PhasedOrder, AvailabilityCheck)
{
    AddItem(QStringLiteral("K"), QStringLiteral("Conto lavoro"), QStringLiteral("PRDF"), QStringLiteral("NM"),
            QStringLiteral("CL"));
    DB().Exec(QStringLiteral("INSERT INTO MSTOR (STEXT) VALUES ('Secondo')"));
    cDocProdEx doc(*app);
    doc.rsHead.matId = QStringLiteral("P");
    doc.rsHead.umQty = QStringLiteral("PZ");
    doc.rsHead.orQty = Q("100");
    // With 100 ordered and 40 already done, 60 remain to be produced. This is the quantity the
    // check falls back on when it is given a base of 0.
    doc.rsHead.qtyUm = Q("40");
    auto component = [](const char* state, const char* item, const char* qty, const char* um, const char* cf) {
        OdpExComponent c;
        c.state = QString::fromLatin1(state);
        c.posId = 10;
        c.matId = QString::fromLatin1(item);
        c.orQty = Q(qty);
        c.qtyUm = Q(um);
        c.cfQty = Q(cf);
        c.umQty = QStringLiteral("PZ");
        return c;
    };
    Stock(QStringLiteral("C1"), "50");
    // The free stock of C1 is spread over two stores, 50 and 30. The check adds them up to 80, so
    // a need of 100 is short by 20.
    Stock(QStringLiteral("C1"), "30", 0, "0", 2);
    Stock(QStringLiteral("C2"), "10");
    Stock(QStringLiteral("K"), "0", 7, "5");
    // Another partner's and the free stock of a held item are not its stock.
    Stock(QStringLiteral("K"), "0", 3, "4");
    Stock(QStringLiteral("K"), "100");
    // Held items no partner holds stock of: K2 came from partner 9 on a
    // delivery note, K3's customer material is booked without a partner.
    for (const QString& k : {QStringLiteral("K2"), QStringLiteral("K3")})
        AddItem(k, QStringLiteral("Conto lavoro"), QStringLiteral("PRDF"), QStringLiteral("NM"), QStringLiteral("CL"));
    // Partner 9 has 3 free pieces of K2 but holds none, so the whole need of 10 is reported. The
    // free pieces must not be set against it.
    Stock(QStringLiteral("K2"), "3", 9, "0");
    const qint32 note = DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, BPSID, RFTYP, RFDOC, CONDT) "
                                                       "VALUES ('DTA', 'CL', 9, 'O', 0, ?)"),
                                        {QDate(2026, 3, 1)})
                            .toInt();
    DB().Exec(QStringLiteral("INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, ORQTY, QTYDL) VALUES (?, 1, 'CL', 'K2', 10, 0)"),
              {note});
    Stock(QStringLiteral("K3"), "0", 0, "4");
    // A component missing from the item table still has its free stock.
    Stock(QStringLiteral("ZZ"), "10");
    struct Case
    {
        const char* name;
        std::vector<OdpExComponent> bom;
        const char* base;
        QStringList rows; // "pos|item|qty|note"; empty: covered
    };
    // A component's share is its quantity x base / order quantity, so 200 x 50 / 100 = 100. What
    // was withdrawn is deducted: 100 - 60 = 40. The 20 consumed are not deducted a second time. A
    // row is listed with the missing amount, need less stock, and stock equal to the need is
    // enough, as ZZ with 10 against 10 shows.
    const std::vector<Case> cases{
        {"share 100, need 100, 80 free", {component("", "C1", "200", "0", "0")}, "50", {"10|C1|20|In Giacenza"}},
        {"withdrawn 60, consumed 20: need 40 covered", {component("", "C1", "200", "60", "20")}, "50", {}},
        {"need 40, 10 free", {component("", "C2", "200", "60", "20")}, "50", {"10|C2|30|In Giacenza"}},
        {"held for contract work", {component("", "K", "20", "0", "0")}, "50", {"10|K|5|In Conto Lavoro"}},
        {"held, its holder from a delivery note", {component("", "K2", "20", "0", "0")}, "50",
         {"10|K2|10|In Conto Lavoro"}},
        {"held without a partner", {component("", "K3", "20", "0", "0")}, "50", {"10|K3|6|In Conto Lavoro"}},
        {"not in the item table: its free stock", {component("", "ZZ", "20", "0", "0")}, "50", {}},
        {"a need of 0 is never listed", {component("", "C2", "200", "100", "0")}, "50", {}},
        {"deleted rows are left out", {component("D", "C2", "200", "0", "0"), component("I", "C1", "100", "0", "0")},
         "50", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.rsBom = c.bom;
        // The base is passed by reference and may be overwritten, so each case needs a fresh
        // variable.
        Quantity base = Q(c.base);
        EXPECT_EQ(doc.pCheckDispo(base), c.rows.isEmpty());
        const auto lists = Lists();
        EXPECT_EQ(lists.empty() ? QStringList() : lists[0].mid(1), c.rows);
        CloseLists();
    }

    // The dialog proposes the quantity still to produce; Cancel checks nothing.
    doc.rsBom = {component("", "C1", "100", "0", "0")};
    {
        boxes.Clear();
        modModal::ScopedHandler<frmProdItem> h([&](frmProdItem& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("controllo disponibilità per produzione"));
            EXPECT_EQ(d.txtQty->text(), QStringLiteral("60"));
            d.cmdCancel->click();
        });
        doc.CheckAvailability(Q("0"));
        EXPECT_TRUE(boxes.Prompts().isEmpty());
        EXPECT_TRUE(Lists().empty());
    }
    {
        modModal::ScopedHandler<frmProdItem> h([&](frmProdItem& d) { d.cmdOk->click(); });
        doc.CheckAvailability(Q("0"));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Disponibilità materiali corretta")});
    }
    // A base of 0 means "what is still to produce". pCheckDispo replaces it with 100 - 40 = 60 in
    // the caller's variable, so the caller knows which quantity was checked.
    Quantity base = Q("0");
    EXPECT_TRUE(doc.pCheckDispo(base));
    EXPECT_EQ(base, Q("60")) << "the default base goes back to the caller";

    // An order quantity of 0 is refused before any dialog.
    boxes.Clear();
    // The order quantity is the divisor of every component's share, so with 0 there is nothing to
    // calculate from, even though a base of 5 is given.
    doc.rsHead.orQty = Q("0");
    doc.CheckAvailability(Q("5"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral(
                                   "La quantità dell'ordine è zero: impossibile calcolare le quantità dei componenti.")});
    // The count covers the two dialogs above, one cancelled and one confirmed. Still being 2
    // proves that the refused call opened none.
    EXPECT_EQ(modModal::ShownCount("frmProdItem"), 2);
}

} // namespace
