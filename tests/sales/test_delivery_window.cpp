// The delivery-note window and its position dialog as a user works them:
// modes and rights, the panel, positions and their numbers, deletions, the
// partner search, the checks, and a save that fails and comes back.
#include "CMatBox.h"
#include "DataError.h"
#include "DbConnection.h"
#include "DeliveryFixture.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cSalesDelivery.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmDelDoc.h"
#include "windows/frmDelItem.h"
#include "windows/DocWindows.h"
#include "windows/frmDoc2Mov.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmSearchBP.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <utility>

using namespace sales_test;

namespace {

// Without a key the result is the keys of the bars themselves, in order; with a key it is the item
// keys of the bar that carries it. A key no bar has gives an empty list, the same as a bar without
// items, so the tests also compare the list of bars.
QStringList Keys(const cExplorerBar& bar, const char* key = nullptr)
{
    QStringList keys;
    for (int i = 0; i < bar.BarCount(); ++i) {
        cExplorerBar::Bar* b = bar.BarAt(i);
        if (!key) {
            keys << b->Key();
        } else if (b->Key() == QLatin1String(key)) {
            for (int j = 0; j < b->ItemCount(); ++j)
                keys << b->ItemAt(j)->Key();
        }
    }
    return keys;
}

// Fixture for the tests of this window. The application, the session and the recorded message
// boxes come from DeliveryTest; added here are a narrow set of rights and helpers that store a
// note or fill in the position dialog.
class DeliveryWindow : public DeliveryTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base set-up only leaves the base function, so the failure has to
        // be asked for here before the session is touched.
        DeliveryTest::SetUp();
        if (HasFatalFailure())
            return;
        session.all = false;
        // The assignment replaces the whole set. ALL is left out, and a test that needs it adds it
        // or sets its own rights.
        session.rights = {QStringLiteral("TDEL1"), QStringLiteral("TDEL2"), QStringLiteral("IMAT4")};
    }
    // A stored note of customer 1 in state with n positions.
    qint32 Stored(const QString& state, int n = 2, const QString& type = QStringLiteral("CON"))
    {
        cDeliveryNote note = DeliveryNote(QDate(2026, 5, 12), n, type);
        cDocDelivery::Write(DB(), note);
        // The state is put in by SQL after the normal write, so a test can start from any state
        // without going through the actions that lead to it.
        DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = ? WHERE DOCID = ?"), {state, note.docid});
        return note.docid;
    }
    // A position entered in the dialog: the item as typed and Enter, the quantity, OK.
    static void Enter(frmDelItem& d, const QString& item, const QString& qty)
    {
        // The item comes first because the search fills unit and text from the material; the
        // dialog refuses OK while item, quantity or unit is missing. Being static, the helper can
        // be called from handlers that capture nothing.
        d.findChild<CMatBox*>()->Search(item);
        d.txtQty->setText(qty);
        d.cmdOk->click();
    }
};

TEST_P(DeliveryWindow, TheRightsAndTheStateDecideModeAndReversal)
{
    // In each row, edit is what the caller asks for, and mode, reversible and editAfter are what
    // must come out. Mode and flag are separate results: a delivered note with IMAT4 alone opens
    // in mode 2, yet the caller's flag stays true.
    const struct
    {
        const char* what;
        QSet<QString> rights;
        const char* state;
        bool edit;
        qint32 mode;
        bool reversible;
        bool editAfter;
    } cases[] = {
        {"delivered, ALL", {QStringLiteral("ALL")}, "CN", true, 1, true, true},
        {"delivered, IMAT4 only: viewed, still reversible", {QStringLiteral("IMAT4")}, "CN", true, 2, true, true},
        {"delivered, opened to view", {QStringLiteral("ALL")}, "CN", false, 2, false, false},
        {"open, no editing right", {}, "OP", true, 2, false, false},
        {"open, IMAT4", {QStringLiteral("IMAT4")}, "OP", true, 1, false, true},
        {"grouped, IMAT4", {QStringLiteral("IMAT4")}, "RG", true, 2, false, true},
        {"not to invoice, ALL", {QStringLiteral("ALL")}, "NF", true, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 id = Stored(QLatin1String(c.state));
        session.rights = c.rights;
        // The start value is in no row of the table, so a window that never appeared fails the
        // mode check instead of passing by chance.
        qint32 mode = -1;
        bool reversible = false;
        // The handler plays the user whenever a window of this type is shown modally, and lasts as
        // long as this object. Here that is one turn of the loop, the same as the locals it
        // captures by reference.
        modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
            mode = w.Document()->Mode();
            reversible = w.Document()->IsReversible();
            EXPECT_EQ(!w.cmdOk->isHidden(), mode == cDocDelivery::EditMode);
            w.cmdCancel->click();
        });
        // OpenDoc changes the flag through a reference, so it gets a copy. For an open note
        // without the editing right it goes in as true and comes back false.
        bool edit = c.edit;
        cDocDelivery doc(*app);
        doc.OpenDoc(QString::number(id), edit);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(reversible, c.reversible);
        EXPECT_EQ(edit, c.editAfter);
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();

    // An id that is no whole number, or a note without its terms row: the
    // standard box, no window.
    const qint32 noTerms = Stored(QStringLiteral("OP"));
    DB().Exec(QStringLiteral("DELETE FROM DDEL3 WHERE DOCID = ?"), {noTerms});
    // The count runs on over the windows already shown above, so it is compared with its own
    // earlier value and not with zero.
    const int shown = modModal::ShownCount("frmDelDoc");
    for (const QString& id : {QStringLiteral("12x"), QString::number(noTerms)}) {
        SCOPED_TRACE(id.toStdString());
        // Prompts add up until cleared; without this the second id would find two boxes instead of
        // one.
        boxes.Clear();
        bool edit = true;
        cDocDelivery doc(*app);
        doc.OpenDoc(id, edit);
        // This has to be a fatal check, because front() on an empty list is undefined.
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts().front().contains(QStringLiteral("Modulo di classe cDocDelivery->OpenDoc")));
    }
    EXPECT_EQ(modModal::ShownCount("frmDelDoc"), shown);
}

TEST_P(DeliveryWindow, ThePanelFollowsModeStateAndRights)
{
    // For NF and RG the mode makes no difference: with the right granted both modes offer the same
    // action, without it none. CL and WT offer nothing even with the right. For OP, mode 1 gives
    // UM and CANC, while modes 0 and 2 give an empty list.
    const struct
    {
        qint32 mode;
        const char* state;
        bool reversible, granted;
        QStringList keys;
    } cases[] = {
        {0, "OP", false, false, {}},
        {1, "OP", false, true, {QStringLiteral("UM"), QStringLiteral("CANC")}},
        {2, "OP", false, false, {}},
        {1, "CN", true, true, {QStringLiteral("STUM"), QStringLiteral("FAT"), QStringLiteral("NFT")}},
        {2, "CN", true, true, {QStringLiteral("STUM"), QStringLiteral("FAT"), QStringLiteral("NFT")}},
        {2, "CN", false, false, {}},
        {1, "NF", false, true, {QStringLiteral("CONS")}},
        {2, "NF", false, true, {QStringLiteral("CONS")}},
        // Only viewing allowed: nothing that changes the note.
        {2, "NF", false, false, {}},
        {2, "RG", false, true, {QStringLiteral("DRG")}},
        {1, "RG", false, true, {QStringLiteral("DRG")}},
        {2, "RG", false, false, {}},
        {2, "CL", false, true, {}},
        {1, "WT", false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.mode).arg(QLatin1String(c.state)).arg(c.reversible).arg(c.granted).toStdString());
        // The decision needs no window, only these four values, so each combination is checked
        // directly; the part below then checks that real windows show the outcome.
        EXPECT_EQ(frmDelDoc::ActionKeys(c.mode, QLatin1String(c.state), c.reversible, c.granted), c.keys);
    }

    // The windows: a new note shows the views only, a saved one the printouts
    // too; a goods issue cancelled in its confirmation changes nothing.
    session.rights << QStringLiteral("ALL");
    // This handler must be in place before the note's window opens, because the UM click further
    // down shows the confirmation from inside that window's own handler.
    modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdCancel->click(); });
    QStringList bars, options, actions;
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        // The bars are collected from both windows, but options and actions are overwritten each
        // time. What is compared at the end therefore belongs to the second window, the one of the
        // stored note.
        bars << Keys(*w.ebcShow).join(u',');
        options = Keys(*w.ebcShow, "OPT");
        actions = Keys(*w.ebcShow, "ACT");
        if (w.Document()->Mode() == cDocDelivery::EditMode) {
            w.ebcShow_ItemClick(QStringLiteral("UM"));
            EXPECT_TRUE(boxes.Prompts().isEmpty());
            EXPECT_EQ(w.Document()->DocState(), QStringLiteral("OP"));
        }
        w.cmdCancel->click();
    });
    // The new note has to come first, since the expected bars are listed in that order.
    app->RunFCode(QStringLiteral("NDelS"));
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(Stored(QStringLiteral("OP"))), edit);
    EXPECT_EQ(bars, (QStringList{QStringLiteral("SHOW"), QStringLiteral("SHOW,ACT,OPT")}));
    EXPECT_EQ(options, (QStringList{QStringLiteral("PRTC"), QStringLiteral("PRTD")}));
    EXPECT_EQ(actions, (QStringList{QStringLiteral("UM"), QStringLiteral("CANC")}));
    // No WHERE is needed: the new note was cancelled, so the stored one is the only row.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DDEL1")).toString(), QStringLiteral("OP"));
}

TEST_P(DeliveryWindow, PositionNumbersAndTheKindOfAGroupedNotesPositions)
{
    // Numbers 1, 2 and 7 give 7; 1 and 2 out of three rows give 3.
    const qint32 seven = Stored(QStringLiteral("OP"), 3);
    DB().Exec(QStringLiteral("UPDATE DDEL2 SET POSID = 7 WHERE DOCID = ? AND POSID = 3"), {seven});
    const qint32 three = Stored(QStringLiteral("OP"), 3);
    // The highest number left is 2, but there are three rows, so the counter starts at 3 and not
    // at 2. In the note above the highest number, 7, wins over its three rows. The next positions
    // are then 4 and 8.
    DB().Exec(QStringLiteral("UPDATE DDEL2 SET POSID = 0 WHERE DOCID = ? AND POSID = 3"), {three});
    // A grouped note whose positions come from a contract-work note, from
    // none, from a note of an unknown kind, and from a NULL source.
    const qint32 ccn = Stored(QStringLiteral("RG"), 1, QStringLiteral("CCN"));
    const qint32 odd = Stored(QStringLiteral("RG"), 1);
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCTP = 'XXX' WHERE DOCID = ?"), {odd});
    const qint32 grouped = Stored(QStringLiteral("OP"), 4, QStringLiteral("CGR"));
    // The sources belong to positions 1 to 4 in this order. The last is a NULL that still has the
    // integer type, which is not the same as the 0 before it.
    const QVariant rfdocs[] = {ccn, 0, odd, QVariant(QMetaType(QMetaType::Int))};
    for (int p = 1; p <= 4; ++p)
        DB().Exec(QStringLiteral("UPDATE DDEL2 SET RFDOC = ? WHERE DOCID = ? AND POSID = ?"), {rfdocs[p - 1], grouped, p});

    QList<qint32> counters;
    QList<qint32> kinds;
    modModal::ScopedHandler<frmDelItem> dialog([](frmDelItem& d) { Enter(d, QStringLiteral("C3"), QStringLiteral("1")); });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        cDocDelivery& doc = *w.Document();
        counters << doc.Note().counter;
        // Only the CGR note takes this branch. It gives 2 for the contract-work source, 4 for no
        // source, 0 for the unknown kind and 4 for NULL. Position 9 does not exist and gives 4 as
        // well, so a missing position and a missing source look alike.
        if (doc.OrdType() == 4) {
            for (const char* p : {"1", "2", "3", "4", "9"})
                kinds << doc.pGetPosOrdType(QLatin1String(p));
        } else {
            kinds << doc.pGetPosOrdType(QStringLiteral("1"));
            w.ShowPage(2);
            w.cmdAdd->click();
            // Grid rows count from 1, so Rows() is the last one, the position just added. The
            // field checked next shows the highest number and not the count of rows: for the first
            // note it reads 8 while the grid holds four rows.
            EXPECT_EQ(w.grdDet->CellText(w.grdDet->Rows(), frmDelDoc::dcPos), QString::number(counters.back() + 1));
            EXPECT_EQ(w.txtNPos->text(), QString::number(counters.back() + 1));
        }
        w.cmdCancel->click();
    });
    for (qint32 id : {seven, three, grouped}) {
        // The flag is passed by reference, so each note gets a fresh one and cannot inherit what
        // the window before left in it.
        bool edit = true;
        app->SD()->ShowDelivery(QString::number(id), edit);
    }
    EXPECT_EQ(counters, (QList<qint32>{7, 3, 4}));
    EXPECT_EQ(kinds, (QList<qint32>{0, 0, 2, 4, 0, 4, 4}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

// One handler serves two windows and tells them apart by the round: first a new note, whose rows
// exist only in the grid, then a stored one, whose deletions wait for the save.
TEST_P(DeliveryWindow, DeletingAPositionOrARole)
{
    const qint32 id = Stored(QStringLiteral("OP"), 3);
    int round = 0;
    modModal::ScopedHandler<frmDelItem> dialog([](frmDelItem& d) { Enter(d, QStringLiteral("A1"), QStringLiteral("2")); });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        cGrid& det = *w.grdDet;
        w.ShowPage(2);
        if (++round == 1) {
            // A new note: nothing selected asks nothing; a deleted row leaves the grid.
            w.Document()->pLoadBPS(QStringLiteral("1"), w);
            // The position dialog is answered by the handler above, so three clicks give three
            // positions numbered 1 to 3.
            for (int i = 0; i < 3; ++i)
                w.cmdAdd->click();
            det.clearSelection();
            w.cmdDel->click();
            EXPECT_TRUE(boxes.Messages().isEmpty());
            det.SetSelectedRow(3);
            // The answer must be queued before the click, because the question is asked and
            // answered while the click is still running.
            boxes.Queue(modMessage::No);
            w.cmdDel->click();
            EXPECT_EQ(det.Rows(), 3);
            det.SetSelectedRow(3);
            boxes.Queue(modMessage::Yes);
            w.cmdDel->click();
            EXPECT_EQ(det.Rows(), 2);
            // Two equal prompts are expected, one for the No and one for the Yes. The number is 3
            // both times because the first answer left the row where it was.
            EXPECT_EQ(boxes.Prompts(), QStringList(2, QStringLiteral("Cancellare la posizione n°3")));
            EXPECT_EQ(boxes.Messages().front().title, modMessage::UserTitle);
            w.cmdCancel->click();
            return;
        }
        // A saved note: the row is hidden and flagged "D", then deleted by the save.
        det.SetSelectedRow(2);
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        // The hidden row still counts, so the rows after it keep their indexes and code that walks
        // the grid must expect rows flagged "D".
        EXPECT_EQ(det.Rows(), 3);
        EXPECT_FALSE(det.RowVisible(2));
        EXPECT_EQ(det.CellText(2, frmDelDoc::dcState), QStringLiteral("D"));
        // The address added twice is kept twice; one of them is deleted.
        w.ShowPage(3);
        w.AddrPa->trigger();
        w.AddrPa->trigger();
        ASSERT_EQ(w.grdAddr->Rows(), 3);
        EXPECT_EQ(w.grdAddr->CellText(3, frmDelDoc::acState), QStringLiteral("I"));
        EXPECT_EQ(w.grdAddr->CellText(3, frmDelDoc::acEmail), QStringLiteral("mag@alfa.it"));
        // Row 1 is the address the note was stored with, and rows 2 and 3 are the two just added.
        w.grdAddr->SetSelectedRow(1);
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_EQ(boxes.Prompts().back(),
                  QStringLiteral("Cancellare il ") + w.grdAddr->CellText(1, frmDelDoc::acRole) + QStringLiteral(": ")
                      + w.grdAddr->CellText(1, frmDelDoc::acName));
        w.Cont->trigger();
        // The contact is looked for in the last row, where a new role is added, whatever rows are
        // hidden before it.
        EXPECT_EQ(w.grdAddr->CellText(w.grdAddr->Rows(), frmDelDoc::acRoleCode), QStringLiteral("CN"));
        w.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("NDelS"));
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 1);
    // Answers the pick list that can open inside the second window, so it has to be registered
    // before ShowDelivery. The ASSERT leaves only this handler, not the test, and keeps an empty
    // list from giving a null item.
    modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& m) {
        ASSERT_GT(m.lvList->topLevelItemCount(), 0);
        m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
        m.cmdOk->click();
    });
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(id), edit);
    QStringList positions;
    DB().ReadRows(QStringLiteral("SELECT POSID FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {id},
                  [&positions](const QVariantList& r) { positions << r[0].toString(); });
    // The remaining positions are not renumbered: taking 2 out of 1, 2 and 3 leaves a gap.
    EXPECT_EQ(positions, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    QStringList roles;
    DB().ReadRows(QStringLiteral("SELECT PARID, PARCD FROM DDEL4 WHERE DOCID = ? ORDER BY RECID"), {id},
                  [&roles](const QVariantList& r) { roles << r[0].toString() + r[1].toString(); });
    // Each entry is the partner id followed by the role code. One stored address plus two added,
    // less one deleted, leaves two with 11DM, and the contact adds 12CN. RECID keeps them in the
    // order of writing.
    EXPECT_EQ(roles, (QStringList{QStringLiteral("11DM"), QStringLiteral("11DM"), QStringLiteral("12CN")}));
}

TEST_P(DeliveryWindow, ThePartnerSearchByKindAndState)
{
    QStringList listed;
    modModal::ScopedHandler<frmSearchBP> search([&](frmSearchBP& s) {
        QStringList names;
        for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
            names << s.lvList->topLevelItem(i)->text(0);
        // Sorted, so that the check depends on which partners are offered and not on the order in
        // which the list shows them.
        names.sort();
        listed << names.join(u',');
        s.lvList->setCurrentItem(s.lvList->topLevelItem(0));
        s.lvList->topLevelItem(0)->setSelected(true);
        s.cmdOk->click();
    });
    QStringList chosen;
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        w.cmdFindBB->click();
        chosen << w.txtBPName->text();
        // The recipient boxes cannot be typed in, nor the date boxes.
        const QString date = w.cmbDtOrd->currentText();
        // The key goes straight to the edit field inside the combo box, so the check does not
        // depend on which control has the focus. The date must read the same afterwards.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(w.cmbDtOrd->lineEdit(), &typed);
        EXPECT_EQ(w.cmbDtOrd->currentText(), date);
        EXPECT_FALSE(w.txtBPSID->isEnabled());
        EXPECT_TRUE(w.txtBPName->isReadOnly());
        w.cmdCancel->click();
    });
    // The codes ending in S must offer customers and those ending in A suppliers. Each window adds
    // one entry to both lists, so the four results can be compared by position.
    for (const char* code : {"NDelS", "NDelA", "NDclS", "NDclA"})
        app->RunFCode(QLatin1String(code));
    const QString customers = QStringLiteral("Alfa Spa,Beta Srl");
    const QString suppliers = QStringLiteral("Gamma Forniture,Vettori Uniti");
    EXPECT_EQ(listed, (QStringList{customers, suppliers, customers, suppliers}));
    EXPECT_EQ(chosen.size(), 4);
    EXPECT_FALSE(chosen.front().isEmpty());
    // A saved note not open any more keeps its recipient.
    session.rights << QStringLiteral("ALL");
    // The handler clicks the search button in this window too. An empty list afterwards shows that
    // the click opened no search.
    listed.clear();
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(Stored(QStringLiteral("CN"))), edit);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(chosen.back(), QStringLiteral("Alfa Spa"));
}

// One dialog stays open through four refused OKs, each with one thing more filled in than the
// last, so that each prompt shows which check comes next: item, missing quantity, quantity 0, then
// unit.
TEST_P(DeliveryWindow, ThePositionDialogChecksItsEntriesInOrder)
{
    int dialogs = 0;
    QStringList prompts;
    modModal::ScopedHandler<frmDelItem> dialog([&](frmDelItem& d) {
        ++dialogs;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di consegna"));
        EXPECT_EQ(d.txtPos->text(), QStringLiteral("***"));
        d.cmdOk->click();
        d.findChild<CMatBox*>()->Search(QStringLiteral("B2"));
        // No sales unit: the base unit; the description replaces the text.
        EXPECT_EQ(modServices::ControlTag(d.cmbUM), QStringLiteral("PZ"));
        EXPECT_EQ(d.txtPText->text(), QStringLiteral("Dado"));
        d.cmdOk->click();
        d.txtQty->setText(QStringLiteral("0"));
        d.cmdOk->click();
        d.txtQty->setText(QStringLiteral("0,5"));
        // The combo box keeps the unit's code as its tag and shows the unit's name, CF against
        // Cartoni. Emptying the tag is what makes the unit count as missing.
        modServices::SetControlTag(d.cmbUM, QString());
        d.cmdOk->click();
        // The prompts are copied here because the window's handler cleared the boxes before this
        // dialog opened, and the correct entry that follows should add none.
        prompts = boxes.Prompts();
        d.findChild<CMatBox*>()->Search(QStringLiteral("A1"));
        EXPECT_EQ(modServices::ControlTag(d.cmbUM), QStringLiteral("CF"));
        EXPECT_EQ(d.cmbUM->currentText(), QStringLiteral("Cartoni"));
        d.txtQty->setText(QStringLiteral("0,5"));
        d.cmdOk->click();
        EXPECT_TRUE(d.OK);
    });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        w.ShowPage(2);
        // A note to a supplier needs its supplier first.
        w.cmdAdd->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("E' necessario selezionare prima il fornitore!")});
        EXPECT_EQ(dialogs, 0);
        boxes.Clear();
        w.Document()->pLoadBPS(QStringLiteral("5"), w);
        w.cmdAdd->click();
        ASSERT_EQ(w.grdDet->Rows(), 1);
        EXPECT_EQ(w.grdDet->CellText(1, frmDelDoc::dcState), QStringLiteral("I"));
        EXPECT_EQ(w.grdDet->CellText(1, frmDelDoc::dcPosState), QString());
        // The entry 0,5 is shown with two decimals and a comma, while the note holds it as a
        // Quantity. Grid row 1 is element 0 of the positions.
        EXPECT_EQ(w.grdDet->CellText(1, frmDelDoc::dcQty), QStringLiteral("0,50"));
        EXPECT_EQ(w.grdDet->CellText(1, frmDelDoc::dcUnit), QStringLiteral("CF"));
        EXPECT_EQ(w.Document()->Note().positions[0].qty, *Quantity::Parse(u"0.5"));
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NDelA"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("Selezionare il codice del materiale!"),
                                    QStringLiteral("Digitare la quantità del documento."),
                                    QStringLiteral("Digitare la quantità del documento."),
                                    QStringLiteral("Indicare l'unità di misura!")}));
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 0);
}

TEST_P(DeliveryWindow, ConfirmingChecksTheNoteAndAFailedSaveComesBackWithTheEntries)
{
    // The checks run in the order packages, weight, text, and only the first failure is reported.
    // The last row therefore also proves that 32767 packages and a weight of 1.234,5, with a point
    // for thousands and a comma for decimals, are accepted. Its 251 characters are one too many.
    const struct
    {
        const char* packages;
        const char* weight;
        int text;
        const char* message;
    } cases[] = {
        // A text that is no number: the box's own rule, by its caption.
        {"tre", "", 0, "Il valore 'tre' non è un numero valido per il campo 'N° Colli'."},
        {"2,5", "", 0, "Il numero di colli non è valido."},
        {"32768", "", 0, "Il numero di colli non è valido."},
        {"-1", "", 0, "Il numero di colli non è valido."},
        {"3", "2,5 kg", 0, "Il valore '2,5 kg' non è un numero valido per il campo 'Peso'."},
        {"3", "-1", 0, "Il peso non è valido."},
        {"32767", "1.234,5", 251, "Il testo del documento supera i 250 caratteri."},
    };
    int shown = 0;
    QString number;
    modModal::ScopedHandler<frmDelItem> dialog([](frmDelItem& d) { Enter(d, QStringLiteral("A1"), QStringLiteral("4")); });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        ++shown;
        if (shown == 1) {
            w.cmdOk->click();
            w.Document()->pLoadBPS(QStringLiteral("1"), w);
            w.cmdOk->click();
            EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("Non è stato selezionato nessun codice cliente!"),
                                                    QStringLiteral("Non è stata inserita nessuna posizione!")}));
            w.ShowPage(2);
            // A position is needed before the table is run, or each OK would stop at the message
            // about missing positions.
            w.cmdAdd->click();
            for (const auto& c : cases) {
                SCOPED_TRACE(c.message);
                boxes.Clear();
                w.txtNrPack->setText(QString::fromUtf8(c.packages));
                w.txtPakWe->setText(QString::fromUtf8(c.weight));
                w.txtEText->setPlainText(QString(c.text, u'x'));
                w.cmdOk->click();
                EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.message)});
                EXPECT_FALSE(w.OK);
            }
            boxes.Clear();
            w.txtEText->setPlainText(QStringLiteral("Consegna urgente"));
            // The database refuses the order reference: the save fails whole.
            w.txtOrdAcq->setText(QString(21, u'9'));
            // All the window's own checks pass here, so only the database can refuse the 21
            // characters. The handler then returns, and the same window is shown again as the
            // second showing.
            w.cmdOk->click();
            return;
        }
        if (shown == 2) {
            // Back with everything entered; nothing stored; Cancel writes nothing.
            const QStringList prompts = boxes.Prompts();
            // The size is checked without ASSERT and front() is guarded, so that a wrong count
            // still lets the handler reach Cancel and close the window.
            EXPECT_EQ(prompts.size(), 1);
            EXPECT_TRUE(!prompts.isEmpty() && prompts.front().contains(QStringLiteral("Modulo di classe cDocDelivery->pSaveNew")))
                << prompts.join(u'|').toStdString();
            // The id must be back at 0, otherwise the next OK would treat the note as one that is
            // already stored.
            EXPECT_EQ(w.Document()->Docid(), 0);
            // This is still the value from the last row of the table, which nothing has changed
            // since.
            EXPECT_EQ(w.txtNrPack->text(), QStringLiteral("32767"));
            EXPECT_EQ(w.txtEText->toPlainText(), QStringLiteral("Consegna urgente"));
            EXPECT_EQ(w.grdDet->Rows(), 1);
            EXPECT_EQ(w.grdDet->CellText(1, frmDelDoc::dcState), QStringLiteral("I"));
            EXPECT_EQ(Count(QStringLiteral("DDEL1")) + Count(QStringLiteral("DDEL2")) + Count(QStringLiteral("DDEL3")), 0);
            w.cmdCancel->click();
            return;
        }
        // Another note, saved: the number the failed one would have had.
        number = w.windowTitle();
        w.Document()->pLoadBPS(QStringLiteral("2"), w);
        w.ShowPage(2);
        w.cmdAdd->click();
        w.txtNrPack->setText(QStringLiteral("3"));
        w.txtPakWe->setText(QStringLiteral("1.234,5"));
        w.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("NDelS"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Count(QStringLiteral("DDEL1")), 0);
    boxes.Clear();
    app->RunFCode(QStringLiteral("NDelS"));
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    // The first note of customer 2 gets number 1, so the save that was rolled back has not used up
    // a number.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DDEL1 WHERE BPSID = 2")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT PAKNR FROM DDEL3")).toInt(), 3);
    Quantity weight;
    DB().ReadRows(QStringLiteral("SELECT PAKWE FROM DDEL3"), {},
                  [&weight](const QVariantList& r) { weight = *Quantity::Parse(r[0].toString()); });
    // Compared as quantities and not as text, so the number of decimals the database returns does
    // not matter.
    EXPECT_EQ(weight, *Quantity::Parse(u"1234.5"));
    EXPECT_TRUE(number.startsWith(QStringLiteral("Nuovo documento: ")));
}

// Another workstation saved the note while this window had it open: the
// window's save is refused with the one Italian text, writes nothing and
// comes back with what the user typed. A row the other added is kept by a
// save that does not touch it, and the window then shows it beside its own.
TEST_P(DeliveryWindow, AStaleWindowIsRefusedOnceAndKeepsWhatWasTyped)
{
    const qint32 id = Stored(QStringLiteral("OP"));
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Plays the other workstation: it loads the note afresh over a second connection, changes it
    // and writes it whole, so the window's connection has no part in the change.
    const auto elsewhere = [&](const std::function<void(cDeliveryNote&)>& edit) {
        cDeliveryNote n;
        cDeliveryStore(*other).Load(id, n);
        edit(n);
        cDocDelivery::Write(*other, n);
    };
    int shown = 0;
    modModal::ScopedHandler<frmDelItem> dialog([](frmDelItem& d) { Enter(d, QStringLiteral("C3"), QStringLiteral("1")); });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        if (++shown == 1) {
            // The write happens inside the handler, after the window has read the note; only then
            // is the window's copy out of date.
            elsewhere([](cDeliveryNote& n) { n.header.text = QStringLiteral("scritto da A"); });
            // Real key events are sent, as from a user, which setText would not do.
            QTest::keyClicks(w.txtOrdAcq, QStringLiteral("RIF-B"));
            w.cmdOk->click();
            return;
        }
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0].prompt, DataError::ChangedElsewhereText());
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
        EXPECT_EQ(w.txtOrdAcq->text(), QStringLiteral("RIF-B"));
        // The other user's text is not mixed into the returned window; it still shows the note as
        // it was read.
        EXPECT_EQ(w.txtEText->toPlainText(), QString());
        w.cmdCancel->click();
    });
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(id), edit);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT ORDNR FROM DDEL1 WHERE DOCID = ?"), {id}).toString(), QString());
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DDEL1 WHERE DOCID = ?"), {id}).toString(),
              QStringLiteral("scritto da A"));

    boxes.Clear();
    shown = 0;
    QStringList numbers;
    // Registered for the same window type as the handler above, this one takes over for the rest
    // of the test.
    modModal::ScopedHandler<frmDelDoc> again([&](frmDelDoc& w) {
        ++shown;
        elsewhere([](cDeliveryNote& n) {
            DeliveryPosition p = n.positions[0];
            p.text = QStringLiteral("aggiunta da A");
            n.AddPosition(p);
        });
        w.ShowPage(2);
        w.cmdAdd->click();
        // The window does not know of the other's row yet, so its own new position is also number
        // 3. The save settles this: the row already stored keeps 3 and the window's own becomes 4.
        EXPECT_EQ(w.grdDet->CellText(3, frmDelDoc::dcPos), QStringLiteral("3"));
        // What an action on the stored note saves first.
        EXPECT_TRUE(w.Document()->SavedForAction());
        for (int r = 1; r <= w.grdDet->Rows(); ++r)
            numbers << w.grdDet->CellText(r, frmDelDoc::dcPos) + u' ' + w.grdDet->CellText(r, frmDelDoc::dcText);
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("4"));
        w.cmdCancel->click();
    });
    app->SD()->ShowDelivery(QString::number(id), edit);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("1 Vite 1"), QStringLiteral("2 Vite 2"),
                                    QStringLiteral("3 aggiunta da A"), QStringLiteral("4 Rondella")}));
}

// The save before an action on the stored note committed, and the reading of
// the note back failed (its positions' table taken away as the save commits):
// the user is told that the note is stored and is to be opened again, the
// window ends without the action, and the new position is stored once. It
// once gave the server's error and kept the window, as if nothing was stored.
TEST_P(DeliveryWindow, ASaveWhoseReadingBackFailsIsToldAsStoredAndEndsTheWindow)
{
    const qint32 id = Stored(QStringLiteral("OP"));
    const QString renamed = QStringLiteral("DDEL2_ALTROVE");
    // Each flag starts at the value that fails its check, so a step that never ran cannot pass
    // unnoticed.
    bool once = false, taken = false, saved = true, hidden = false;
    int shown = 0;
    modModal::ScopedHandler<frmDelItem> dialog([](frmDelItem& d) { Enter(d, QStringLiteral("C3"), QStringLiteral("1")); });
    modModal::ScopedHandler<frmDelDoc> user([&](frmDelDoc& w) {
        ++shown;
        w.ShowPage(2);
        w.cmdAdd->click();
        // Set only now, just before the save, so that the first commit it sees is the one of that
        // save.
        DbConnection::SetCommitSeam([&] {
            // The flag is set before the table is renamed, so a commit made by the rename itself,
            // or a later one, returns at once instead of renaming a second time.
            if (std::exchange(once, true))
                return;
            taken = true;
            app->DB()->Exec(QStringLiteral("ALTER TABLE DDEL2 RENAME TO ") + renamed);
        });
        saved = w.Document()->SavedForAction();
        // The seam holds references to locals of this test, so it must be gone before they are.
        DbConnection::SetCommitSeam({});
        // The handler has not clicked Cancel, so a hidden window here means that it ended by
        // itself.
        hidden = w.isHidden();
    });
    bool edit = true;
    app->SD()->ShowDelivery(QString::number(id), edit);
    // The table needs its name back before the count below can read it, and only if it was really
    // taken away.
    if (taken)
        DB().Exec(QStringLiteral("ALTER TABLE ") + renamed + QStringLiteral(" RENAME TO DDEL2"));
    EXPECT_TRUE(taken);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{DocWindows::SavedNotReread});
    // Two positions were stored and one was added. A repeated save would give 4, a lost one 2.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM DDEL2 WHERE DOCID = ?"), {id}).toInt(), 3);
}

// TEST_P cases run only through an instantiation of their suite, given here for this fixture.
// Tests added on DeliveryWindow are covered by it; another fixture needs its own.
TORVIK_ON_BOTH_BACKENDS(DeliveryWindow);

} // namespace
