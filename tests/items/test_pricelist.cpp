/*
 * Drives the price list window, and the row functions beneath it, against freshly seeded tables
 * and compares grid cells, message prompts and stored MLISP rows. A window test opens the form by
 * function code, sets list and partner before loading, types through the form's own editors and
 * then reads the database back. Answers to questions are queued in boxes before the call that
 * asks, and boxes is cleared wherever old prompts would spoil the next check. The tests of saving
 * by two sides skip the window and call cPriceRows on separate connections, each with its own copy
 * of the rows. The closing number test needs no database.
 */
#include "ItemsFixture.h"
#include "DataError.h"
#include "cPriceRows.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmPrzList.h"
#include "windows/frmMain.h"
#include "windows/frmSearchMat.h"

#include <QTreeWidget>

#include <QLineEdit>
#include <QTest>
#include <QLocale>


using namespace items_test;
using cPriceRows::ListKey;

namespace {

// Purchase lists A1 and A2 of supplier 7, sales list V1 with its general row
// and customer 3's rows; items P1 and P2 of supplier 7, a product F1.
class PriceEditor : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before anything is seeded.
        if (HasFatalFailure())
            return;
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before setDefault replaces that default.
        m_locale = QLocale();
        // The expected texts need the decimal comma and the thousands point: "3,1234" is 3.1234
        // and "1.234,5" is 1234.5.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        AddItem(QStringLiteral("P1"), QStringLiteral("Vite"), QStringLiteral("MATP"));
        AddItem(QStringLiteral("P2"), QStringLiteral("Dado"), QStringLiteral("MATP"));
        AddItem(QStringLiteral("F1"), QStringLiteral("Prodotto"), QStringLiteral("PRDF"));
        // The supplier is set by UPDATE, so the items must exist first. P2 gets a supplier but no
        // price row, which gives GetList an item to add without a stored price. A2 starts empty,
        // so a row found there later was written by the test. F1 is in V1 twice, 10 for partner 0
        // and 9 for customer 3, to tell the two readings apart.
        Run({"UPDATE MMAT1 SET SUPPID = 7 WHERE MATID IN ('P1', 'P2')",
             "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('A1', 'A', 'Acquisto uno'), ('A2', 'A', 'Acquisto due'), "
             "('V1', 'S', 'Vendita')",
             "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) VALUES "
             "('A1', 'A', 7, 'P1', 3.1234, 'PZ', 12.5), ('V1', 'S', 0, 'F1', 10, 'PZ', 5), "
             "('V1', 'S', 3, 'F1', 9, 'PZ', 0)"});
    }
    // The default locale belongs to the whole process; left Italian, it would change number texts
    // in tests that run afterwards.
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ItemsTest::TearDown();
    }
    // Already holds the default locale from construction, so TearDown restores the right one even
    // when SetUp returns early.
    QLocale m_locale;
    // Runs the function code as the menu would and returns the last matching child of the main
    // window. Qt appends new children at the end, so among siblings that is the newest, even if an
    // earlier form still exists.
    frmPrzList& Open(const char* code)
    {
        app->RunFCode(QLatin1String(code));
        QList<frmPrzList*> open = app->MainWindow()->findChildren<frmPrzList*>();
        EXPECT_FALSE(open.isEmpty());
        return *open.last();
    }
    // Grid rows count from 1, which leaves 0 free to mean that the code is not in the grid.
    static int RowOf(frmPrzList& frm, const QString& code)
    {
        for (int r = 1; r <= frm.grdPrz->Rows(); ++r)
            if (frm.grdPrz->CellText(r, frmPrzList::colMaterial) == code)
                return r;
        return 0;
    }
    // Types a text into one cell and commits it with EndEdit(true), so the form's own checks and
    // row marks take part. Use it for texts the form accepts; a refused one leaves the editor
    // open.
    static void Edit(frmPrzList& frm, const QString& code, int col, const QString& text)
    {
        const int r = RowOf(frm, code);
        // A failed assertion here returns from Edit only; the calling test goes on.
        ASSERT_GT(r, 0) << code.toStdString();
        frm.StartEdit(r, col);
        // The unit is edited in a combo box, the other columns used here in the shared line edit.
        if (col == frmPrzList::colUM)
            frm.cmbUM->setEditText(text);
        else
            frm.txtEdit->setText(text);
        frm.EndEdit(true);
    }
    // One entry per stored row of the list, whatever its partner. The fixed order lets two
    // snapshots be compared directly.
    QStringList Stored(const QString& list)
    {
        return Rows(QStringLiteral("SELECT BPSID, MATID, LSPRZ, UMPRZ, LDISC FROM MLISP WHERE LISID = '%1' "
                                   "ORDER BY BPSID, MATID")
                        .arg(list));
    }
    // The condition leaves out the partner, so the answer is definite only where an item has one
    // row in the list. That holds for A1 and A2, but not for F1 in V1.
    Currency StoredPrice(const QString& list, const QString& item)
    {
        return Value(QStringLiteral("MLISP"), QStringLiteral("LSPRZ"), QStringLiteral("LISID = ? AND MATID = ?"),
                     {list, item})
            .value<Currency>();
    }
    Rate StoredDiscount(const QString& list, const QString& item)
    {
        return Value(QStringLiteral("MLISP"), QStringLiteral("LDISC"), QStringLiteral("LISID = ? AND MATID = ?"),
                     {list, item})
            .value<Rate>();
    }
};

TEST_P(PriceEditor, TheThreeKindsAndTheirRefusals)
{
    // The sales kind has no text for a missing partner because it loads the general rows without
    // one.
    const struct
    {
        const char* code;
        const char* caption;
        QString noPartner; // what load says with a list and no partner
    } kinds[] = {{"PrzAcq", "Gestione Listini di acquisto", cPriceRows::NoPartnerText},
                 {"PrzVnd", "Gestione Listini di vendita", QString()},
                 {"PrzCus", "Gestione Listini cliente", cPriceRows::NoPartnerText}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.code);
        frmPrzList& frm = Open(k.code);
        EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(k.caption));
        // No list is chosen yet, so both actions must stop with exactly one box; clearing inside
        // the loop keeps the two counts apart.
        for (const char* action : {"LOAD", "CDLAN"}) {
            boxes.Clear();
            frm.ItemClick(QLatin1String(action));
            ASSERT_EQ(boxes.Messages().size(), 1);
            EXPECT_EQ(boxes.Messages()[0].prompt, cPriceRows::NoListText);
            EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
            EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
        }
        // Kind "P" is the purchase form and takes A1; the sales and customer forms both take V1.
        // The partner stays unset on purpose.
        frm.SetList(frm.Kind() == u"P" ? QStringLiteral("A1") : QStringLiteral("V1"), QStringLiteral("x"));
        boxes.Clear();
        frm.ItemClick(QStringLiteral("LOAD"));
        // value(0) gives an empty string when nothing was asked, so for "PrzVnd" this line checks
        // that no prompt appeared.
        EXPECT_EQ(boxes.Prompts().value(0), k.noPartner);
        frm.close();
    }
    // Kind "S" reads the general rows, partner 0.
    frmPrzList& sales = Open("PrzVnd");
    sales.SetList(QStringLiteral("V1"), QStringLiteral("Vendita"));
    sales.LoadList();
    // V1 holds two rows for F1; one row with price 10 shows that customer 3's price of 9 was left
    // out.
    ASSERT_EQ(sales.grdPrz->Rows(), 1);
    EXPECT_EQ(sales.grdPrz->CellText(1, frmPrzList::colPrz), QStringLiteral("10,00"));
    EXPECT_EQ(sales.grdPrz->CellText(1, frmPrzList::colSconto), QStringLiteral("5,0"));
}

TEST_P(PriceEditor, LoadEditSaveKeepsFourDecimalsAndAFractionalDiscount)
{
    frmPrzList& frm = Open("PrzAcq");
    frm.SetList(QStringLiteral("A1"), QStringLiteral("Acquisto uno"));
    frm.SetPartner(QStringLiteral("7"), QStringLiteral("Fornitore"));
    frm.LoadList();
    // Only items with a stored price row come from LoadList, so P2 is not there yet.
    ASSERT_EQ(frm.grdPrz->Rows(), 1);
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colPrz), QStringLiteral("3,1234"));
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colSconto), QStringLiteral("12,5"));
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colDesc), QStringLiteral("Vite"));
    // The same text again and an empty text mark nothing.
    Edit(frm, QStringLiteral("P1"), frmPrzList::colPrz, QStringLiteral("3,1234"));
    Edit(frm, QStringLiteral("P1"), frmPrzList::colPrz, QString());
    EXPECT_FALSE(frm.Modified());
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colState), QString());

    // Taken from the item master: P1 keeps its stored price, P2 comes without one.
    frm.GetList();
    // Taking the items a second time must not add them again: the count stays at 2.
    frm.GetList();
    ASSERT_EQ(frm.grdPrz->Rows(), 2);
    const int p1 = RowOf(frm, QStringLiteral("P1"));
    EXPECT_EQ(frm.grdPrz->CellText(p1, frmPrzList::colPrz), QStringLiteral("3,1234"));
    EXPECT_EQ(frm.grdPrz->CellText(RowOf(frm, QStringLiteral("P2")), frmPrzList::colUM), QStringLiteral("PZ"));
    // Editing only the discount of P1 and only the price of P2: the other value stays exact.
    Edit(frm, QStringLiteral("P1"), frmPrzList::colSconto, QStringLiteral("15"));
    Edit(frm, QStringLiteral("P2"), frmPrzList::colPrz, QStringLiteral("0,5"));
    // The mark follows the stored row: P1 has one and becomes "U", P2 has none and becomes "I".
    EXPECT_EQ(frm.grdPrz->CellText(p1, frmPrzList::colState), QStringLiteral("U"));
    EXPECT_EQ(frm.grdPrz->CellText(RowOf(frm, QStringLiteral("P2")), frmPrzList::colState), QStringLiteral("I"));
    EXPECT_TRUE(frm.Modified());
    ASSERT_TRUE(frm.pSaveList());
    // Compared as an exact value: had the save rewritten the price from a text of two decimals,
    // 3.12 would be found here.
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P1")), Currency::Parse(u"3.1234"));
    EXPECT_EQ(StoredDiscount(QStringLiteral("A1"), QStringLiteral("P1")), Rate(15));
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P2")), Currency::Parse(u"0.5"));

    // A price change alone keeps the fractional discount.
    Run({"UPDATE MLISP SET LDISC = 12.5 WHERE MATID = 'P1'"});
    // Saving leaves the modified flag: loading asks again.
    boxes.Queue(modMessage::No);
    frm.LoadList();
    EXPECT_EQ(boxes.Prompts(), (QStringList{frmPrzList::AskSaveText}));
    boxes.Clear();
    Edit(frm, QStringLiteral("P1"), frmPrzList::colPrz, QStringLiteral("4,5678"));
    ASSERT_TRUE(frm.pSaveList());
    EXPECT_EQ(StoredDiscount(QStringLiteral("A1"), QStringLiteral("P1")), Rate::Parse(u"12.5"));
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P1")), Currency::Parse(u"4.5678"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// A price that is no number (pasted "1,2,3") once left its cell without a
// word. The editor refuses it by its column and keeps it; the save says it
// again and stores nothing.
TEST_P(PriceEditor, APriceThatIsNoNumberStaysInItsEditorRefused)
{
    frmPrzList& frm = Open("PrzAcq");
    frm.SetList(QStringLiteral("A1"), QStringLiteral("Acquisto uno"));
    frm.SetPartner(QStringLiteral("7"), QStringLiteral("Fornitore"));
    frm.LoadList();
    const int r = RowOf(frm, QStringLiteral("P1"));
    frm.StartEdit(r, frmPrzList::colPrz);
    frm.txtEdit->setText(QStringLiteral("1,2,3"));
    boxes.Clear();
    // The commit is refused: the message names the column, the editor stays open with the bad
    // text, and the cell keeps 3,1234.
    frm.EndEdit(true);
    const QStringList refused{QStringLiteral("Il valore '1,2,3' non è un numero valido per il campo 'Prezzo'.")};
    EXPECT_EQ(boxes.Prompts(), refused);
    EXPECT_TRUE(frm.txtEdit->isVisible());
    EXPECT_EQ(frm.grdPrz->CellText(r, frmPrzList::colPrz), QStringLiteral("3,1234"));
    boxes.Clear();
    // With the refused text still in the open editor, the save repeats the same message and
    // returns false, so the stored price cannot change.
    EXPECT_FALSE(frm.pSaveList());
    EXPECT_EQ(boxes.Prompts(), refused);
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P1")), Currency::Parse(u"3.1234"));
    // Corrected with a thousands point, the cell takes it.
    frm.txtEdit->setText(QStringLiteral("1.234,5"));
    frm.EndEdit(true);
    // The point was read as a thousands separator, giving 1234.5; the grid writes it with at least
    // two decimals and no grouping.
    EXPECT_EQ(frm.grdPrz->CellText(r, frmPrzList::colPrz), QStringLiteral("1234,50"));

    // Tab leaves the cell as Enter does, however the grid would move with it.
    frm.StartEdit(r, frmPrzList::colSconto);
    frm.txtEdit->setText(QStringLiteral("abc"));
    boxes.Clear();
    // The key goes to the line edit itself, so this takes the keyboard's path and not a direct
    // call of EndEdit.
    QTest::keyClick(frm.txtEdit, Qt::Key_Tab);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Sconto'.")});
    EXPECT_TRUE(frm.txtEdit->isVisible());
    frm.txtEdit->setText(QStringLiteral("5"));
    boxes.Clear();
    QTest::keyClick(frm.txtEdit, Qt::Key_Tab);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_FALSE(frm.txtEdit->isVisible());
    EXPECT_EQ(frm.grdPrz->CellText(r, frmPrzList::colSconto), QStringLiteral("5,0"));
}

TEST_P(PriceEditor, AChangedUnitAloneIsSaved)
{
    frmPrzList& frm = Open("PrzAcq");
    frm.SetList(QStringLiteral("A1"), QString());
    frm.SetPartner(QStringLiteral("7"), QString());
    frm.LoadList();
    // The unit has an editor of its own, so its change must mark the row without help from a price
    // or discount edit.
    Edit(frm, QStringLiteral("P1"), frmPrzList::colUM, QStringLiteral("NUM"));
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colState), QStringLiteral("U"));
    EXPECT_TRUE(frm.Modified());
    ASSERT_TRUE(frm.pSaveList());
    EXPECT_EQ(Value(QStringLiteral("MLISP"), QStringLiteral("UMPRZ"), QStringLiteral("LISID = 'A1' AND MATID = 'P1'"),
                    {}).toString(),
              QStringLiteral("NUM"));
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P1")), Currency::Parse(u"3.1234"));
}

TEST_P(PriceEditor, TheRowsBelongToTheListTheyCameFrom)
{
    frmPrzList& frm = Open("PrzAcq");
    frm.SetList(QStringLiteral("A1"), QString());
    frm.SetPartner(QStringLiteral("7"), QString());
    frm.LoadList();
    Edit(frm, QStringLiteral("P1"), frmPrzList::colPrz, QStringLiteral("5"));
    // Another list chosen: asked, saved into A1, the grid emptied; nothing reaches A2.
    boxes.Queue(modMessage::Yes);
    frm.SetList(QStringLiteral("A2"), QStringLiteral("Acquisto due"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, frmPrzList::AskSaveText);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Richiesta conferma"));
    EXPECT_EQ(frm.grdPrz->Rows(), 0);
    EXPECT_EQ(StoredPrice(QStringLiteral("A1"), QStringLiteral("P1")), Currency(5));
    EXPECT_TRUE(Stored(QStringLiteral("A2")).isEmpty());

    // Hand-added rows go to the boxes' choice.
    int searches = 0;
    // Plays the user in the modal search for as long as search lives: fills the list with empty
    // conditions, selects P2 and presses OK. Without a handler the test would have nobody to
    // answer the dialog.
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& s) {
        ++searches;
        s.SetConditions(cConditions());
        s.RefreshList();
        for (int i = 0; i < s.lvList->topLevelItemCount(); ++i)
            if (s.lvList->topLevelItem(i)->text(0) == u"P2")
                s.lvList->setCurrentItem(s.lvList->topLevelItem(i));
        s.cmdOk_Click();
    });
    frm.AddList();
    ASSERT_EQ(searches, 1);
    ASSERT_EQ(frm.grdPrz->Rows(), 1);
    EXPECT_TRUE(frm.Modified());
    frm.AddList(); // already there: only shown
    EXPECT_EQ(frm.grdPrz->Rows(), 1);
    Edit(frm, QStringLiteral("P2"), frmPrzList::colPrz, QStringLiteral("2"));
    ASSERT_TRUE(frm.pSaveList());
    // Exactly one row: P1, edited while A1 was chosen, did not come along into A2.
    EXPECT_EQ(Stored(QStringLiteral("A2")).size(), 1);
    EXPECT_EQ(StoredPrice(QStringLiteral("A2"), QStringLiteral("P2")), Currency(2));
}

TEST_P(PriceEditor, DeleteAsksFirstAndDeletesAtOnce)
{
    frmPrzList& frm = Open("PrzAcq");
    // With no list loaded there is no row to delete, so the action ends in a message.
    frm.ItemClick(QStringLiteral("DELLST"));
    EXPECT_EQ(boxes.Prompts().value(0), QStringLiteral("Selezionare una riga del listino!"));
    frm.SetList(QStringLiteral("A1"), QString());
    frm.SetPartner(QStringLiteral("7"), QString());
    frm.LoadList();
    // The deletion works on the selected row, so one has to be selected before DelList.
    frm.grdPrz->SetSelectedRow(1);
    boxes.Clear();
    boxes.Queue(modMessage::No);
    frm.DelList();
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Eliminare il codice P1?"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(frm.grdPrz->Rows(), 1);
    boxes.Queue(modMessage::Yes);
    frm.DelList();
    // The row leaves the grid and the table without a call of pSaveList.
    EXPECT_EQ(frm.grdPrz->Rows(), 0);
    EXPECT_TRUE(Stored(QStringLiteral("A1")).isEmpty());
}

TEST_P(PriceEditor, TheCloseBoxAsksAndAFailedSaveKeepsTheWindow)
{
    frmPrzList& frm = Open("PrzAcq");
    frm.SetList(QStringLiteral("A1"), QString());
    frm.SetPartner(QStringLiteral("7"), QString());
    frm.LoadList();
    Edit(frm, QStringLiteral("P1"), frmPrzList::colPrz, QStringLiteral("6"));
    // A save that fails writes nothing and leaves the window open with its marks.
    Run({"DROP TABLE MLISP"});
    boxes.Queue(modMessage::Yes);
    // close() returns false when the form rejects the close event, which here follows from the
    // failed save.
    EXPECT_FALSE(frm.close());
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt, frmPrzList::AskSaveText);
    // Only the end of the message is compared, the part that names the failing procedure; the
    // error text before it is left open.
    EXPECT_TRUE(boxes.Prompts().value(1).endsWith(QStringLiteral("nella procedura Form frmPrzList->pSaveList")));
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.grdPrz->CellText(1, frmPrzList::colState), QStringLiteral("U"));
    frm.ItemClick(QStringLiteral("SAVE"));
    EXPECT_TRUE(frm.isVisible());
    // Answered No, the close box closes without saving.
    boxes.Clear();
    boxes.Queue(modMessage::No);
    EXPECT_TRUE(frm.close());
    EXPECT_EQ(boxes.Prompts(), (QStringList{frmPrzList::AskSaveText}));
}

TEST_P(PriceEditor, TheSaveIsOneTransaction)
{
    // The second row is too long for its unit column: neither row is written.
    const ListKey key{QStringLiteral("P"), QStringLiteral("A2"), QStringLiteral("7")};
    std::vector<cPriceRows::Row> rows(2);
    // Filled by position. The empty braces leave the other members at their defaults, so these
    // rows carry no loaded values, as rows never read from the table.
    rows[0] = {QStringLiteral("I"), QStringLiteral("P1"), {}, Currency(1), QStringLiteral("PZ"), {}, {}, {}};
    rows[1] = {QStringLiteral("I"), QStringLiteral("P2"), {}, Currency(2), QStringLiteral("TROPPO_LUNGA"), {}, {}, {}};
    // The good row comes first, so without a rollback P1 would be left in A2.
    EXPECT_ANY_THROW(cPriceRows::Save(DB(), key, rows));
    EXPECT_TRUE(Stored(QStringLiteral("A2")).isEmpty());
    // A "U" row whose stored row is gone is inserted; an "I" row without a price keeps NULL.
    rows[1].unit = QStringLiteral("PZ");
    // With no loaded values to compare, a "U" row that finds nothing stored is inserted. A row
    // that was loaded and then deleted by someone else is refused instead, as
    // TwoWorkstationsOnOneList checks.
    rows[1].state = QStringLiteral("U");
    rows[0].price.reset();
    rows[0].discount = Rate(3);
    cPriceRows::Save(DB(), key, rows);
    EXPECT_EQ(Stored(QStringLiteral("A2")).size(), 2);
    // isNull tells a missing price from a stored 0.
    EXPECT_TRUE(Value(QStringLiteral("MLISP"), QStringLiteral("LSPRZ"), QStringLiteral("LISID = 'A2' AND MATID = 'P1'"),
                      {})
                    .isNull());
}

// Both add the same item to a list at the same moment: one row is stored,
// the other save is refused in Italian (never the key's own refusal), and
// nothing is lost silently.
TEST_P(PriceEditor, TwoWorkstationsSavingTheSameNewRow)
{
    constexpr int kRounds = 8;
    // Both sides of the race count into this, so the increment has to be atomic.
    std::atomic<int> refused{0};
    RaceTwo(kRounds, [&](clsDB& db, int side, int round) {
        std::vector<cPriceRows::Row> rows(1);
        // Both sides use the same item code within a round and a new one in the next, so every
        // round is a fresh collision. The prices differ by side.
        rows[0] = {QStringLiteral("I"), QStringLiteral("R%1").arg(round), {}, Currency(side + 1), QStringLiteral("PZ"),
                   {}, {}, {}};
        // ErrorNumber turns a thrown error into its number and gives 0 for a save that went
        // through.
        const long error = testdb::ErrorNumber(
            [&] { cPriceRows::Save(db, {QStringLiteral("S"), QStringLiteral("V1"), QStringLiteral("0")}, rows); });
        if (error == DataError::ChangedElsewhere)
            ++refused;
        else
            EXPECT_EQ(error, 0);
    });
    // Eight rows and eight refusals together mean one winner and one loser per round. The seeded
    // items do not begin with R and stay out of the count.
    EXPECT_EQ(Count(QStringLiteral("MLISP"), QStringLiteral("MATID LIKE 'R%'")), kRounds);
    EXPECT_EQ(refused.load(), kRounds);
}

// Two workstations with list A1 of supplier 7 loaded, the second's rows read
// before the first saved: a row the second writes over or deletes, changed,
// added or deleted by the first, refuses it whole; other rows stay.
TEST_P(PriceEditor, TwoWorkstationsOnOneList)
{
    const ListKey key{QStringLiteral("P"), QStringLiteral("A1"), QStringLiteral("7")};
    using Edit = std::function<void(clsDB&, std::vector<cPriceRows::Row>&)>;
    // Marks one item as the form would: "U" if the row was loaded from the table, "I" if it came
    // from the item master alone. The other rows stay unmarked.
    auto price = [](const char* item, int value) {
        return [=](clsDB&, std::vector<cPriceRows::Row>& rows) {
            for (cPriceRows::Row& r : rows)
                if (r.matId == QLatin1String(item)) {
                    r.state = r.loaded ? QStringLiteral("U") : QStringLiteral("I");
                    r.price = Currency(value);
                }
        };
    };
    // Saves the whole vector, not just the edited row. Unmarked rows go along, and the case of
    // different rows shows that their old values do not overwrite the other side's save.
    auto save = [key](Edit edit) {
        return [=](clsDB& db, std::vector<cPriceRows::Row>& rows) {
            edit(db, rows);
            cPriceRows::Save(db, key, rows);
        };
    };
    // Hands over the values read earlier, so that Delete can notice a row changed since then. A
    // row already gone is no error: the case deleted by both expects 0.
    auto remove = [key](const char* item) {
        return [=](clsDB& db, std::vector<cPriceRows::Row>& rows) {
            for (const cPriceRows::Row& r : rows)
                if (r.matId == QLatin1String(item))
                    cPriceRows::Delete(db, key, r.matId, r.loaded);
        };
    };
    // Refused cases leave the expected list empty because they are compared with a snapshot
    // instead.
    const struct
    {
        const char* name;
        Edit first, second;
        bool refused;
        QStringList stored; // "item|price" after both, where the second is kept
    } cases[] = {
        {"the same row", save(price("P1", 4)), save(price("P1", 5)), true, {}},
        {"a row deleted, then changed", remove("P1"), save(price("P1", 5)), true, {}},
        {"a row changed, then deleted", save(price("P1", 4)), remove("P1"), true, {}},
        {"a row added by both", save(price("P2", 4)), save(price("P2", 5)), true, {}},
        {"different rows", save(price("P1", 4)), save(price("P2", 5)), false, {"P1|4", "P2|5"}},
        {"a row deleted by both", remove("P1"), remove("P1"), false, {}},
    };
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same single row, P1 at 3, whatever the case before left in A1.
        Run({"DELETE FROM MLISP WHERE LISID = 'A1'",
             "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) VALUES ('A1', 'A', 7, 'P1', 3, 'PZ', 1)"});
        // Taken from the item master: P1 with its row, P2 without one.
        std::vector<cPriceRows::Row> a = cPriceRows::Take(DB(), key), b = cPriceRows::Take(*other, key);
        ASSERT_EQ(b.size(), 2u);
        c.first(DB(), a);
        // Taken between the two actions, so it holds the first side's result, which a refused
        // second action must leave untouched.
        const QStringList before = Stored(QStringLiteral("A1"));
        const long error = testdb::ErrorNumber([&] { c.second(*other, b); });
        if (c.refused) {
            EXPECT_EQ(error, DataError::ChangedElsewhere);
            EXPECT_EQ(Stored(QStringLiteral("A1")), before);
        } else {
            EXPECT_EQ(error, 0);
            QStringList prices;
            for (const char* item : {"P1", "P2"})
                if (Count(QStringLiteral("MLISP"), QStringLiteral("LISID = 'A1' AND MATID = ?"), {QLatin1String(item)}))
                    prices << QLatin1String(item) + u'|'
                                  + QString::number(StoredPrice(QStringLiteral("A1"), QLatin1String(item)).Raw() / 10000);
            EXPECT_EQ(prices, c.stored);
        }
    }
}

// Writing keeps at least min and at most max decimals and drops zeros beyond min: 5 with a minimum
// of 1 gives "5,0", 10 with 2 gives "10,00". No thousands separator is written.
TEST(PriceNumbers, TextsAsTheGridShowsThem)
{
    const struct
    {
        const char* value;
        int min, max;
        const char* text;
    } cases[] = {{"3.1234", 2, 4, "3,1234"}, {"10", 2, 4, "10,00"}, {"12.5", 1, 4, "12,5"},
                 {"5", 1, 4, "5,0"},         {"0.5", 2, 4, "0,50"}, {"1234.5", 2, 4, "1234,50"}};
    for (const auto& c : cases)
        EXPECT_EQ(cPriceRows::NumberText(*Currency::Parse(QString::fromLatin1(c.value)), c.min, c.max, u','),
                  QLatin1String(c.text));
    EXPECT_EQ(cPriceRows::ReadNumber(QStringLiteral("12,5"), u','), Currency::Parse(u"12.5"));
    // The last argument decides what a point means: with a decimal comma it groups thousands, with
    // a decimal point "12.5" is twelve and a half.
    EXPECT_EQ(cPriceRows::ReadNumber(QStringLiteral("1.234,5"), u','), Currency::Parse(u"1234.5"));
    EXPECT_EQ(cPriceRows::ReadNumber(QStringLiteral("12.5"), u'.'), Currency::Parse(u"12.5"));
    EXPECT_FALSE(cPriceRows::ReadNumber(QStringLiteral("abc"), u','));
    // An empty text yields no value, not zero.
    EXPECT_FALSE(cPriceRows::ReadNumber(QString(), u','));
}

// Supplies the parameters for the TEST_P cases above, which would not run without an
// instantiation. PriceNumbers is a plain TEST and does not depend on it.
TORVIK_ON_BOTH_BACKENDS(PriceEditor);

} // namespace
