/*
 * Plays the user in the partner search window, the pickers for one row and the pickers for
 * several, and checks what returns to the caller: the code and text in MatchDef, the text in the
 * bound control, or the conditions in the target set. The ScopedHandler is installed before the
 * call that opens the window, and its lambda has to end with the window closed, by a button, a key
 * or a double click. A code of "0", or false, means that nothing was picked. The expected lists
 * come from six partners: customers 1 and 6, suppliers 2, 3 and 5, and agent 4.
 */
#include "PartnersFixture.h"
#include "cConditions.h"
#include "cMaterials.h"
#include "clsDB.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmMultiMatch.h"
#include "windows/frmSearchBP.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace partners_test;

namespace {

void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Takes the first column in the order shown, so comparing the result checks the sorting as well as
// the rows found.
QStringList Names(const QTreeWidget* lv)
{
    QStringList names;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        names << lv->topLevelItem(i)->text(0);
    return names;
}

// Chooses the row with exactly this name and requires that there is just one. The function has to
// return void, because ASSERT_EQ leaves it with a plain return.
void Select(frmSearchBP& frm, const QString& name)
{
    const QList<QTreeWidgetItem*> found = frm.lvList->findItems(name, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    frm.lvList->setCurrentItem(found[0]);
    found[0]->setSelected(true);
}

class Search : public PartnersTest
{
protected:
    // The supplier finder with the user's actions in the window.
    bool FindSupplier(MatchDef& def, QWidget* ctl, const std::function<void(frmSearchBP&)>& user)
    {
        // The handler lives for this one call, so a test can call the finder again with different
        // user actions.
        modModal::ScopedHandler<frmSearchBP> h(user);
        return bp->FindSupplier(def, ctl);
    }
};
TORVIK_ON_BOTH_BACKENDS(Search);

TEST_P(Search, AConfirmedSupplierReturnsItsIdAndWritesItsNameWhereTheControlAllows)
{
    QLineEdit box, locked;
    QLabel label;
    locked.setText(QStringLiteral("fisso"));
    locked.setReadOnly(true);
    // The same choice is made for a writable box, a read-only box and a label. The first and the
    // last take the name, the read-only box keeps "fisso", and MatchDef is filled in each case.
    for (QWidget* ctl : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&locked), static_cast<QWidget*>(&label)}) {
        MatchDef def;
        EXPECT_TRUE(FindSupplier(def, ctl, [](frmSearchBP& frm) {
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ricerca Fornitori"));
            // Only the suppliers are offered, in alphabetical order.
            EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl", "Epsilon Forniture", "Gamma Trasporti"}));
            Select(frm, QStringLiteral("Epsilon Forniture"));
            Press(frm.cmdOk);
        }));
        EXPECT_EQ(def.sCode, QStringLiteral("5"));
        EXPECT_EQ(def.sText, QStringLiteral("Epsilon Forniture"));
        EXPECT_EQ(def.sSubTitle, QStringLiteral("Seleziona Fornitore"));
    }
    EXPECT_EQ(box.text(), QStringLiteral("Epsilon Forniture"));
    EXPECT_EQ(locked.text(), QStringLiteral("fisso"));
    EXPECT_EQ(label.text(), QStringLiteral("Epsilon Forniture"));

    // Cancelled: "0" and the control untouched.
    MatchDef def;
    // Both texts start filled, so a cancel that emptied or overwrote them would be noticed. The
    // code alone is set, to "0".
    def.sText = QStringLiteral("prima");
    box.setText(QStringLiteral("prima"));
    EXPECT_FALSE(FindSupplier(def, &box, [](frmSearchBP& frm) { Press(frm.cmdCancel); }));
    EXPECT_EQ(def.sCode, QStringLiteral("0"));
    EXPECT_EQ(def.sText, QStringLiteral("prima"));
    EXPECT_EQ(box.text(), QStringLiteral("prima"));
}

TEST_P(Search, TitlesByKindRowLimitIconsAndHeaderSort)
{
    // Kinds 1, 3 and 5 have titles of their own. Others, here 0 and 2, fall back to the general
    // one.
    const struct
    {
        qint32 kind;
        const char* title;
    } titles[] = {{1, "Ricerca Clienti"}, {3, "Ricerca Fornitori"}, {5, "Ricerca agenti"}, {0, "Ricerca Business Partner"},
                  {2, "Ricerca Business Partner"}};
    for (const auto& t : titles) {
        QString name;
        modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
            EXPECT_EQ(frm.windowTitle(), QLatin1String(t.title)) << t.kind;
            Press(frm.cmdCancel);
        });
        EXPECT_EQ(bp->SearchBP(t.kind, name), QStringLiteral("0"));
    }

    QString name;
    modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
        EXPECT_EQ(frm.txtNRow->text(), QStringLiteral("1000"));
        EXPECT_EQ(frm.lvList->topLevelItemCount(), 6);
        // The limit cuts the sorted list: with 2 the first two names remain. A limit of 0 means no
        // limit, so the next search brings back six rows.
        frm.txtNRow->setText(QStringLiteral("2"));
        Press(frm.cmdSearch);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Alfa Spa", "Beta Srl"}));
        frm.txtNRow->setText(QStringLiteral("0"));
        Press(frm.cmdSearch);
        // Fatal on purpose: the rows are used through pointers from here on, and a missing one
        // would be null.
        ASSERT_EQ(frm.lvList->topLevelItemCount(), 6);
        QTreeWidgetItem* alfa = frm.lvList->topLevelItem(0);
        // The icon number is kept in the item's data under IconRole, and the customer Alfa has a
        // different one from the supplier Beta.
        EXPECT_EQ(alfa->data(0, frmSearchBP::IconRole).toInt(), 63);
        EXPECT_EQ(frm.lvList->topLevelItem(1)->data(0, frmSearchBP::IconRole).toInt(), 64);
        EXPECT_EQ(alfa->text(3), QStringLiteral("Via Roma 1"));
        EXPECT_EQ(alfa->text(10), QStringLiteral("1"));
        // ItemClick takes a command by its name. This one switches the list to tiles, which have
        // to show the partner's key next to its name.
        frm.ItemClick(QStringLiteral("VIEW1"));
        EXPECT_EQ(frm.lvViews->CurrentView(), cListViews::vwTile);
        ExpectTileWithKey(*frm.lvViews, 0, QStringLiteral("Alfa Spa"), QStringLiteral("ALF"));
        // The city column: ascending, then descending.
        frm.SortColumn(2);
        EXPECT_EQ(frm.lvList->topLevelItem(0)->text(2), QStringLiteral("Bari"));
        frm.SortColumn(2);
        EXPECT_EQ(frm.lvList->topLevelItem(0)->text(2), QStringLiteral("Torino"));
        Press(frm.cmdCancel);
    });
    bp->SearchBP(0, name);
}

TEST_P(Search, ConfirmingNeedsARowAndADoubleClickConfirmsAfterTheTimer)
{
    // Starts with a text of its own, so the name read at the end must have been written by the
    // search.
    QString name = QStringLiteral("x");
    modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
        // The window opens with its first row chosen, so the selection and the current row both
        // have to go before the prompt can appear.
        frm.lvList->clearSelection();
        frm.lvList->setCurrentItem(nullptr);
        Press(frm.cmdOk);
        EXPECT_EQ(boxes.Prompts(), (QStringList{"E' necessario selezionare una voce prima di confermare."}));
        EXPECT_FALSE(frm.OK);
        Select(frm, QStringLiteral("Delta Agente"));
        // The double click only starts a timer of 200 ms and confirms nothing yet, so OK is still
        // false right after it.
        emit frm.lvList->itemDoubleClicked(frm.lvList->currentItem(), 0);
        EXPECT_TRUE(frm.tmrDClick->isActive());
        EXPECT_EQ(frm.tmrDClick->interval(), 200);
        EXPECT_FALSE(frm.OK);
        // qWaitFor keeps handling events, without which the timer could not fire. 30000 ms is the
        // longest wait, not a delay: it returns as soon as OK is true.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frm.OK; }, 30000)) << "the deferred double click never confirmed";
    });
    EXPECT_EQ(bp->SearchBP(0, name), QStringLiteral("4"));
    EXPECT_EQ(name, QStringLiteral("Delta Agente"));
    // The one message is the prompt from the press without a row; the double click adds none.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
}

// With the keyboard on the shown window: the list, entered, shows a row as
// current and that row is the chosen one; Enter confirms it, a one-row list's
// row is chosen with Down or Up, Esc closes without a pick.
TEST_P(Search, EnterConfirmsTheRowShownAsCurrentAndEscCloses)
{
    // "Beta*" leaves a single row, so Down and Up have no other row to go to and still must leave
    // that one chosen. Return and the keypad's Enter are different keys to Qt, and each is tried.
    const struct
    {
        const char* name; // typed criterion; empty: the list as it opens
        std::vector<Qt::Key> keys;
        bool picked;
    } cases[] = {
        {"", {Qt::Key_Return}, true},
        {"Beta*", {Qt::Key_Down, Qt::Key_Return}, true},
        {"Beta*", {Qt::Key_Up, Qt::Key_Enter}, true},
        {"Beta*", {Qt::Key_Escape}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.picked);
        QString shown;
        modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
            frm.activateWindow();
            // Focus and key presses need an active window, so nothing is typed before that.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            if (*c.name) {
                frm.txtName1->setText(QLatin1String(c.name));
                Press(frm.cmdSearch);
                ASSERT_EQ(frm.lvList->topLevelItemCount(), 1);
            }
            // The focus goes to a criteria box first and then back, so that the list is really
            // entered, as with the Tab key.
            frm.txtName1->setFocus(Qt::TabFocusReason);
            frm.lvList->setFocus(Qt::TabFocusReason);
            ASSERT_NE(frm.lvList->currentItem(), nullptr);
            EXPECT_EQ(frm.lvList->selectedItems(), QList<QTreeWidgetItem*>{frm.lvList->currentItem()});
            // Kept to compare after the window has closed: the name returned must be that of the
            // row the user saw as current.
            shown = frm.lvList->currentItem()->text(0);
            for (Qt::Key k : c.keys)
                QTest::keyClick(frm.lvList, k);
            EXPECT_FALSE(frm.isVisible());
        });
        QString name;
        EXPECT_EQ(bp->SearchBP(0, name) != QStringLiteral("0"), c.picked); // "0": nothing picked
        // After Esc the name stays as empty as it was passed in.
        EXPECT_EQ(name, c.picked ? shown : QString());
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// As a user types in the shown window. As it opens, the list has the focus
// with its first row chosen, so that Enter picks it (one row found: no click
// needed). A criterion typed and Enter: the rows found are the list's, its
// first row chosen again; Down in a criteria box goes on to the list; a search
// that finds nothing leaves the typing in its box.
TEST_P(Search, ATypedSearchLeavesItsFirstRowChosenForEnter)
{
    // Down counts from where the focus is. As the window opens it is in the list, so Down goes
    // from Alfa Spa to Beta Srl. After a click in the box, Down only enters the list, with Alfa
    // Spa still chosen. "*a*" followed by Enter puts the focus back in the list on its first row,
    // so Down again reaches Beta Srl.
    const struct
    {
        const char* typed;         // into "Ragione Sociale" after a click there, then Enter;
                                   // empty: the click alone; null: nothing
        std::vector<Qt::Key> keys; // then, where the focus is
        // It also says whether the typed search finds anything: an empty name means no rows.
        const char* picked;        // empty: nothing picked
    } cases[] = {
        {nullptr, {Qt::Key_Return}, "Alfa Spa"},
        {nullptr, {Qt::Key_Down, Qt::Key_Return}, "Beta Srl"},
        {"", {Qt::Key_Down, Qt::Key_Return}, "Alfa Spa"},
        {"Beta*", {Qt::Key_Return}, "Beta Srl"},
        {"Beta*", {Qt::Key_Down, Qt::Key_Return}, "Beta Srl"},
        {"*a*", {Qt::Key_Down, Qt::Key_Return}, "Beta Srl"},
        {"Nessuno*", {Qt::Key_Return, Qt::Key_Escape}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.typed ? c.typed : "(as it opens)") << " " << c.picked);
        modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
            frm.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
            // Checked before any key, since the cases that type nothing depend on the list having
            // the focus and its first row chosen.
            EXPECT_EQ(QApplication::focusWidget(), frm.lvList);
            EXPECT_EQ(frm.lvList->selectedItems(), QList<QTreeWidgetItem*>{frm.lvList->topLevelItem(0)});
            if (c.typed) {
                QTest::mouseClick(frm.txtName1, Qt::LeftButton);
                ASSERT_EQ(QApplication::focusWidget(), frm.txtName1);
            }
            // The pointer is checked before its first character, because null and an empty text
            // are different cases here.
            if (c.typed && *c.typed) {
                QTest::keyClicks(frm.txtName1, QLatin1String(c.typed));
                QTest::keyClick(frm.txtName1, Qt::Key_Return);
                const bool found = *c.picked;
                // Rows found move the focus to the list. With none it stays in the box, so the
                // user can correct the text at once.
                EXPECT_EQ(QApplication::focusWidget(), found ? static_cast<QWidget*>(frm.lvList) : frm.txtName1);
                if (found) {
                    ASSERT_NE(frm.lvList->currentItem(), nullptr);
                    EXPECT_EQ(frm.lvList->currentItem(), frm.lvList->topLevelItem(0));
                    EXPECT_EQ(frm.lvList->selectedItems(), QList<QTreeWidgetItem*>{frm.lvList->currentItem()});
                }
            }
            // The focus is asked for again before each key, as Down in the box hands it to the
            // list. Once a key has closed the window, the remaining ones are not sent.
            for (Qt::Key k : c.keys)
                if (QWidget* at = QApplication::focusWidget(); at && frm.isVisible())
                    QTest::keyClick(at, k);
            EXPECT_FALSE(frm.isVisible());
        });
        QString name;
        // Nothing picked is "0" with an empty name. That is the case of "Nessuno*", where Return
        // does not confirm and Esc closes the window.
        EXPECT_EQ(bp->SearchBP(0, name) != QStringLiteral("0"), *c.picked != 0);
        EXPECT_EQ(name, QLatin1String(c.picked));
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Search, ACorrectedCriterionFindsItsPartnerAndClearingKeepsTheOpenersKind)
{
    // The caller's own set of conditions, passed to the finder, so that the test can see
    // afterwards what the window left in it.
    cConditions opener;
    MatchDef def;
    modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
        frm.txtName1->setText(QStringLiteral("Beta*"));
        Press(frm.cmdSearch);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl"}));
        // A new name replaces the first one: it does not narrow it.
        frm.txtName1->setText(QStringLiteral("*Forniture"));
        Press(frm.cmdSearch);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Epsilon Forniture"}));
        frm.txtName1->clear();
        frm.txtCode->setText(QStringLiteral("AL"));
        Press(frm.cmdSearch);
        // The key is matched from its start without an asterisk, while the names are typed with
        // one. The customer Alfa Spa has a key beginning with AL too, but the supplier finder
        // leaves it out.
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Epsilon Forniture"}));
        // This city is never searched for: CLEAR must empty the box before it can narrow the next
        // search.
        frm.txtCity->setText(QStringLiteral("Genova"));
        frm.ItemClick(QStringLiteral("CLEAR"));
        EXPECT_TRUE(frm.txtCode->text().isEmpty());
        EXPECT_TRUE(frm.txtCity->text().isEmpty());
        Press(frm.cmdSearch);
        // With the boxes empty the three suppliers return, not the six partners: the kind set by
        // the finder outlasts the clearing.
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl", "Epsilon Forniture", "Gamma Trasporti"}));
        frm.txtPIVA->setText(QStringLiteral("IT00*"));
        Press(frm.cmdSearch);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl"}));
        Press(frm.cmdCancel);
    });
    EXPECT_FALSE(bp->FindSupplier(def, nullptr, &opener));
    // The opener's set holds its kind only: no typed comparison is left in it.
    ASSERT_EQ(opener.Count(), 1);
    EXPECT_EQ(opener.Condition(1).FieldName(), QStringLiteral("BPTYP"));
}

// Enter in a criteria box runs the search, as "Cerca" does.
TEST_P(Search, EnterInACriteriaBoxRunsTheSearch)
{
    MatchDef def;
    modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
        QTest::keyClicks(frm.txtName1, QStringLiteral("Beta*"));
        QTest::keyClick(frm.txtName1, Qt::Key_Return);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl"}));
        frm.txtName1->clear();
        QTest::keyClicks(frm.txtCode, QStringLiteral("AL"));
        // The Enter of the number pad is a key of its own and must start the search as Return
        // does.
        QTest::keyClick(frm.txtCode, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Epsilon Forniture"}));
        // Enter in a box only searches; it does not also confirm the row found.
        EXPECT_FALSE(frm.OK);
        Press(frm.cmdCancel);
    });
    EXPECT_FALSE(bp->FindSupplier(def, nullptr));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(Search, FindByKeyOneNoneOrSeveralAndTheKindOfTheCaller)
{
    // The kind narrows the partners before the matches are counted. "ALF" alone fits partners 1
    // and 5, so the window opens and the user decides. With kind 1 only partner 1 is left, with
    // kind 3 only 5, and with kind 5 none, so these return without a window.
    const struct
    {
        qint32 kind;
        const char* key;
        // One match is returned directly and no match gives 0. Only several matches open the
        // window.
        bool window;
        qint32 result;
    } cases[] = {
        {0, "BET", false, 2}, {0, "XYZ", false, 0}, {0, "ALF", true, 5},
        // One key prefix shared by a customer and a supplier: each by its kind.
        {1, "ALF", false, 1}, {3, "ALF", false, 5}, {5, "ALF", false, 0}, {3, "GA", false, 3}, {1, "GA", false, 0},
    };
    for (const auto& c : cases) {
        bool opened = false;
        // The handler is installed for the cases without a window too, so that one opened by
        // mistake is noticed through the flag.
        modModal::ScopedHandler<frmSearchBP> h([&](frmSearchBP& frm) {
            opened = true;
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ricerca per ") + QLatin1String(c.key));
            EXPECT_EQ(Names(frm.lvList), (QStringList{"Alfa Spa", "Epsilon Forniture"}));
            Select(frm, QStringLiteral("Epsilon Forniture"));
            Press(frm.cmdOk);
        });
        EXPECT_EQ(bp->FindBPByKey(c.kind, QLatin1String(c.key)), c.result) << c.kind << c.key;
        EXPECT_EQ(opened, c.window) << c.kind << c.key;
    }
    modModal::ScopedHandler<frmSearchBP> h([](frmSearchBP& frm) { Press(frm.cmdCancel); });
    // A cancelled choice gives 0, the same result as a key that fits nobody.
    EXPECT_EQ(bp->FindBPByKey(0, QStringLiteral("ALF")), 0);
}

TEST_P(Search, TheItemCardFindsItsSupplierThroughTheItemHook)
{
    MatchDef def;
    QLineEdit box;
    modModal::ScopedHandler<frmSearchBP> h([](frmSearchBP& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ricerca Fornitori"));
        EXPECT_EQ(Names(frm.lvList), (QStringList{"Beta Srl", "Epsilon Forniture", "Gamma Trasporti"}));
        Select(frm, QStringLiteral("Beta Srl"));
        Press(frm.cmdOk);
    });
    // The call goes through the materials object, not bp, and must end in the same supplier window
    // with the same result.
    EXPECT_TRUE(app->MatMan()->FindSupplier(def, &box));
    EXPECT_EQ(def.sCode, QStringLiteral("2"));
    EXPECT_EQ(box.text(), QStringLiteral("Beta Srl"));
}

// ---- Pickers -----------------------------------------------------------------

QStringList Offered(const frmMatchList& frm)
{
    // Gives each row as code and text, "3|Gamma Trasporti". The code is read from the item's data,
    // and the result is sorted, so the order on screen does not matter here.
    QStringList rows;
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = frm.lvList->topLevelItem(i);
        rows << r->data(0, frmMatchList::CodeRole).toString() + u'|' + r->text(1);
    }
    rows.sort();
    return rows;
}

using Single = std::function<bool(cBPartner&, MatchDef&, QWidget*)>;

TEST_P(Search, EachSinglePickerOffersItsRowsWithThePreselectedOne)
{
    // One line for each picker, with the call wrapped in a lambda so that the same steps and
    // checks serve them all.
    const struct
    {
        const char* what;
        Single call;
        const char* source;
        const char* prompt;
        // The code already in MatchDef when the picker opens; empty where no row should be checked
        // as preselected.
        const char* current;
        // A contact's text can begin with a blank, as in "10| Rossi". The blank is expected in
        // sText and in the control as well.
        QStringList offered;
        // Where more than one row is offered to a caller with a current code, the pick is a
        // different row, so the result cannot be the preselection handed back.
        const char* pick;
        const char* text;
    } cases[] = {
        {"contacts", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.SelectContact(d, QStringLiteral("1"), c); },
         "MBPS2", "Seleziona Contatto/Interlocutore", "12", {"10| Rossi", "12|Mario Bianchi"}, "10", " Rossi"},
        {"addresses", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.SelectBPAddress(d, QStringLiteral("1"), c); },
         "LBPROLELIST", "Seleziona Indirizzo Partner", "11", {"11|Destinazione merce: Magazzino Alfa - Torino"}, "11",
         "Destinazione merce: Magazzino Alfa - Torino"},
        {"partner banks", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.SelectBPBank(d, QStringLiteral("2"), c); },
         "LBPBANKS", "Seleziona Banca", "", {"23|Banca Due - Filiale Roma"}, "23", "Banca Due - Filiale Roma"},
        // The firm's own accounts, without the cash one.
        {"firm banks", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.SelectBPBank(d, QStringLiteral("0"), c); },
         "LBPBANKS", "Seleziona Banca", "21", {"21|Banca Due - Filiale Roma"}, "21", "Banca Due - Filiale Roma"},
        {"carriers", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.FindCarrier(d, c); }, "MBPS1",
         "Seleziona Vettore", "", {"3|Gamma Trasporti"}, "3", "Gamma Trasporti"},
        {"roles", [](cBPartner& b, MatchDef& d, QWidget* c) { return b.SelectBPRole(d, c); }, "BBPAR",
         "Seleziona Ruolo partner ", "DM", {"CN|Contatto", "DM|Destinazione merce"}, "CN", "Contatto"},
    };
    for (const auto& c : cases) {
        MatchDef def;
        // sCode works both ways: it carries the current code in and the chosen one out.
        def.sCode = QLatin1String(c.current);
        QLineEdit box;
        modModal::ScopedHandler<frmMatchList> h([&](frmMatchList& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QString::fromUtf8(c.prompt)) << c.what;
            EXPECT_EQ(Offered(frm), c.offered) << c.what;
            if (*c.current) {
                ASSERT_TRUE(frm.SelectedRow()) << c.what;
                EXPECT_EQ(frm.SelectedRow()->data(0, frmMatchList::CodeRole).toString(), QLatin1String(c.current));
            }
            // The row is found by its code, since texts need not be unique: accounts 21 and 23
            // read the same.
            for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
                if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == QLatin1String(c.pick))
                    frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
            Press(frm.cmdOk);
        });
        EXPECT_TRUE(c.call(*bp, def, &box)) << c.what;
        // sSource names the data the picker reads. Both bank pickers share one source and differ
        // only in the partner passed, with "0" for the firm.
        EXPECT_EQ(def.sSource, QLatin1String(c.source)) << c.what;
        EXPECT_EQ(def.sCode, QLatin1String(c.pick)) << c.what;
        EXPECT_EQ(def.sText, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(box.text(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(def.lPicIndex, 2);
        EXPECT_TRUE(def.bShowPic);
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();

    // A partner without contacts: the box names the prompt, the control stays.
    MatchDef def;
    QLineEdit box;
    box.setText(QStringLiteral("prima"));
    // With no rows the call returns false after a message. No handler is set for a list window
    // here, as the ones above ended with the loop.
    EXPECT_FALSE(bp->SelectContact(def, QStringLiteral("4"), &box));
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Non esistono valori relativi a: 'Seleziona Contatto/Interlocutore'"}));
    EXPECT_EQ(box.text(), QStringLiteral("prima"));
}

// Writes a set as "field operator value", joined with semicolons, as in "BPTYP 0 S; BPDEF 0 1".
// The operator appears as its number. The values of a list are sorted, so their order does not
// matter, but the order of the conditions does.
QString ConditionsText(const cConditions& c)
{
    QStringList out;
    for (int i = 1; i <= c.Count(); ++i) {
        const QVariant v = c.Condition(i).FieldValue();
        QStringList values;
        // A condition holds either one value or a list of them, and both end up as a list of texts
        // here.
        if (v.typeId() == QMetaType::QVariantList)
            for (const QVariant& x : v.toList())
                values << x.toString();
        else
            values << modDBMain::NullToStr(v);
        values.sort();
        out << c.Condition(i).FieldName() + u' ' + QString::number(c.Condition(i).Operator()) + u' '
                   + values.join(QStringLiteral(", "));
    }
    return out.join(QStringLiteral("; "));
}

using Multi = std::function<bool(cBPartner&, MatchDef&, cConditions&, QWidget*, cConditions*)>;

TEST_P(Search, TheMultiSelectPickersReplaceOnlyTheTargetsPartnerConditions)
{
    const struct
    {
        const char* what;
        Multi call;
        const char* prompt;
        QStringList offered;
        // The filter the picker used for its own rows, expected in the caller's query set. It is
        // empty for the picker that offers all partners.
        const char* query;
    } cases[] = {
        {"suppliers", [](cBPartner& b, MatchDef& d, cConditions& t, QWidget* c, cConditions* q) { return b.SelectSupplier(d, t, c, q); },
         "Seleziona Fornitore", {"2|Beta Srl", "3|Gamma Trasporti", "5|Epsilon Forniture"}, "BPTYP 0 S"},
        {"customers", [](cBPartner& b, MatchDef& d, cConditions& t, QWidget* c, cConditions* q) { return b.SelectCustomer(d, t, c, q); },
         "Seleziona Cliente", {"1|Alfa Spa", "6|Zeta Clienti"}, "BPTYP 0 C"},
        {"carriers", [](cBPartner& b, MatchDef& d, cConditions& t, QWidget* c, cConditions* q) { return b.SelectCarrier(d, t, c, q); },
         "Seleziona Vettore", {"3|Gamma Trasporti"}, "BPTYP 0 S; BPDEF 0 1"},
        {"partners", [](cBPartner& b, MatchDef& d, cConditions& t, QWidget* c, cConditions* q) { return b.SelectBP(d, t, c, q); },
         "Seleziona Businness Partenr",
         {"1|Alfa Spa", "2|Beta Srl", "3|Gamma Trasporti", "4|Delta Agente", "5|Epsilon Forniture", "6|Zeta Clienti"}, ""},
    };
    for (const auto& c : cases) {
        MatchDef def;
        cConditions target, query;
        // The target starts with a partner, 9, and a year that has nothing to do with partners.
        // The year must come through unchanged.
        target.Add(QStringLiteral("BPSID"), 9);
        target.Add(QStringLiteral("DOCYE"), 2024);
        QLabel shown;
        QString pick;
        modModal::ScopedHandler<frmMultiMatch> h([&](frmMultiMatch& frm) {
            EXPECT_EQ(frm.lblSubTitle->text(), QString::fromUtf8(c.prompt)) << c.what;
            QStringList rows;
            for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
                rows << frm.lvList->topLevelItem(i)->text(0) + u'|' + frm.lvList->topLevelItem(i)->text(1);
            rows.sort();
            EXPECT_EQ(rows, c.offered) << c.what;
            // The first offered row, cut down to its code: "2|Beta Srl" gives "2".
            pick = c.offered.first().section(u'|', 0, 0);
            const QList<QTreeWidgetItem*> found = frm.lvList->findItems(pick, Qt::MatchExactly, 0);
            ASSERT_EQ(found.size(), 1);
            frm.lvList->setCurrentItem(found[0]);
            // The operator is chosen by its text, and the row counts only after cmdAdd; cmdOk then
            // returns what was added.
            frm.cmbOper->setCurrentIndex(frm.cmbOper->findText(QStringLiteral("Uguale")));
            Press(frm.cmdAdd);
            Press(frm.cmdOk);
        });
        EXPECT_TRUE(c.call(*bp, def, target, &shown, &query)) << c.what;
        // The earlier partner value stays marked: the new filter holds both, in place of the old one.
        ASSERT_EQ(target.Count(), 2) << c.what;
        // The year now comes first: the old partner condition was taken out and the new one put at
        // the end.
        EXPECT_EQ(target.Condition(1).FieldName(), QStringLiteral("DOCYE"));
        EXPECT_EQ(target.Condition(2).FieldName(), QStringLiteral("BPSID"));
        // Two values make it an In condition. For the suppliers the text is DOCYE = 2024 AND BPSID
        // In ('9', '2').
        EXPECT_EQ(target.Condition(2).Operator(), int(opIn)) << c.what;
        EXPECT_EQ(target.ConditionText(), QStringLiteral("DOCYE = 2024 AND BPSID In ('9', '%1')").arg(pick)) << c.what;
        EXPECT_EQ(ConditionsText(query), QLatin1String(c.query)) << c.what;
        // The control gets this fixed text and not the partners' names, as several values are
        // chosen.
        EXPECT_EQ(shown.text(), QStringLiteral("Selezione Multipla")) << c.what;
    }
}

} // namespace
