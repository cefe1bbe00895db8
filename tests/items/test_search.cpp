/*
 * Drives the item search dialog as a user does: typing patterns, choosing fast filters, clicking,
 * double clicking and using the keyboard. The Search helper registers a handler with the test's
 * steps and then calls SearchMaterial, which opens the dialog and returns the picked code, or an
 * empty string if nothing was confirmed. The expected lists rest on the five items that SetUp
 * adds, so a new item there changes most results below. Conditions passed in by a caller must
 * restrict the result and come back unchanged.
 */
#include "ItemsFixture.h"
#include "cDocs.h"
#include "cConditions.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "windows/frmMultiMatch.h"
#include "windows/frmSearchMat.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace items_test;

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

class ItemSearch : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        if (HasFatalFailure())
            return;
        // A1 and A10 take the default type, state and last value. AB2 and B2 share the type CLFO
        // but differ in the other two, and B1 has a type and state of its own, so the fast filters
        // can be told apart by what they find.
        AddItem(QStringLiteral("A1"), QStringLiteral("Albero"));
        AddItem(QStringLiteral("A10"), QStringLiteral("Albero lungo"));
        AddItem(QStringLiteral("AB2"), QStringLiteral("Asta"), QStringLiteral("CLFO"), QStringLiteral("NM"),
                QStringLiteral("CL"));
        AddItem(QStringLiteral("B1"), QStringLiteral("Bullone"), QStringLiteral("SERV"), QStringLiteral("DL"));
        AddItem(QStringLiteral("B2"), QStringLiteral("Boccola"), QStringLiteral("CLFO"), QStringLiteral("ST"),
                QStringLiteral("AQ"));
    }

    // Runs a search; the user's steps act on the open dialog.
    QString Search(const std::function<void(frmSearchMat&)>& user, const QString& caption = QString(),
                   const cConditions* cond = nullptr)
    {
        // The handler must be in place before SearchMaterial opens the dialog, and it is removed
        // when this function returns, so searches in one test do not mix.
        modModal::ScopedHandler<frmSearchMat> h(user);
        return mat->SearchMaterial(0, caption, cond);
    }
    // Gives the codes in the order shown, so comparing the result checks the sorting as well as
    // the selection.
    static QStringList Codes(const frmSearchMat& frm)
    {
        QStringList codes;
        for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
            codes << frm.lvList->topLevelItem(i)->text(0);
        return codes;
    }
    // Both boxes are overwritten, so leaving out the text also clears a description from an
    // earlier search. The other criteria stay as they are.
    static void Find(frmSearchMat& frm, const QString& code, const QString& text = QString())
    {
        frm.txtMatCode->setText(code);
        frm.txtDesc->setText(text);
        Click(frm.cmdSearch);
    }
    static void Fast(frmSearchMat& frm, const QString& entry)
    {
        const int i = frm.cmbFast->findText(entry);
        ASSERT_GE(i, 0);
        frm.cmbFast->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user,
        // so the signal is emitted here.
        emit frm.cmbFast->activated(i);
    }
    static void Select(frmSearchMat& frm, const QString& code)
    {
        // The assertion ends this helper before found[0] is read on an empty list. It does not end
        // the calling test.
        const QList<QTreeWidgetItem*> found = frm.lvList->findItems(code, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the tree widget itself.
        QTest::mouseClick(frm.lvList->viewport(), Qt::LeftButton, {}, frm.lvList->visualItemRect(found[0]).center());
    }
    static void BarClick(frmSearchMat& frm, const char* key)
    {
        // Looks through the bars for the first entry with this key and fails the test if none has
        // it.
        for (int b = 0; b < frm.ebList->BarCount(); ++b)
            if (cExplorerBar::Item* it = frm.ebList->BarAt(b)->ItemByKey(QLatin1String(key))) {
                Click(it);
                return;
            }
        FAIL() << key;
    }
    // Writes the stored settings, so it is called before the dialog is opened.
    void SetRowLimitSettings(const char* maxRow, bool lastMode)
    {
        app->Setting().SetElement(QStringLiteral("MaxRow"), frmSearchMat::SettingSection, QString::fromLatin1(maxRow));
        app->Setting().SetBool(QStringLiteral("LastMode"), frmSearchMat::SettingSection, lastMode);
    }
    // Items "M001".."Mnnn" added in a shuffled order.
    void AddMany(int n)
    {
        // One transaction for all the inserts, so the items are committed together.
        DB().BeginTrans();
        for (int i = 0; i < n; ++i) {
            // With n = 500, i = 0 gives M001, i = 1 gives 7919 % 500 + 1 = 420 and i = 2 gives
            // 339. It is a permutation as long as n is not a multiple of 7919. The codes are
            // padded to three digits, so their text order is the number order up to 999.
            const int k = (i * 7919) % n + 1; // 7919 is prime: a permutation of 1..n
            AddItem(QStringLiteral("M%1").arg(k, 3, 10, QLatin1Char('0')), QStringLiteral("Molla"));
        }
        DB().CommitTrans();
    }
};

TORVIK_ON_BOTH_BACKENDS(ItemSearch);

TEST_P(ItemSearch, TheDialogOpensEmptyWithItsCaptionAndCancelGivesNothing)
{
    // An empty caption gives the dialog its standard title, a given one replaces it.
    for (const char* caption : {"", "Seleziona Materiale per distinta base"}) {
        EXPECT_EQ(Search([&](frmSearchMat& frm) {
                      EXPECT_EQ(frm.windowTitle(), *caption ? QString::fromUtf8(caption)
                                                            : QStringLiteral("Ricerca codici materiali"));
                      EXPECT_EQ(frm.lvList->topLevelItemCount(), 0);
                      EXPECT_EQ(frm.txtNRow->text(), QStringLiteral("200"));
                      EXPECT_EQ(frm.cmbCateg->currentText(), QStringLiteral("Selezionare"));
                      EXPECT_EQ(frm.cmbFast->currentIndex(), -1);
                      EXPECT_EQ(frm.lvList->headerItem()->text(1), QStringLiteral("Descrizione breve"));
                      Find(frm, QString());
                      // A row is selected on purpose before cancelling: the result must be empty
                      // because of the cancel, not for want of a selection.
                      Select(frm, QStringLiteral("A1"));
                      Click(frm.cmdCancel);
                  },
                         QString::fromUtf8(caption)),
                  QString());
    }
    // The close box.
    EXPECT_EQ(Search([&](frmSearchMat& frm) {
                  Find(frm, QString());
                  Select(frm, QStringLiteral("A1"));
                  frm.close();
              }),
              QString());
}

TEST_P(ItemSearch, CodeAndDescriptionPatternsAndASecondSearchReplacesTheFirst)
{
    Search([&](frmSearchMat& frm) {
        // A star stands for any run of characters and an underscore for exactly one, so "A_" finds
        // A1 but not A10 or AB2. Letter case does not count, and a pattern without a star must
        // match the whole code: "A1" does not find A10. The description "*o" finds "Albero" and
        // "Albero lungo".
        struct Case { const char* code; const char* text; QStringList found; } cases[] = {
            {"", "", {"A1", "A10", "AB2", "B1", "B2"}},
            {"A1", "", {"A1"}}, // no wildcard of its own
            {"a1*", "", {"A1", "A10"}},
            {"B*", "", {"B1", "B2"}}, // replaces "a1*" instead of narrowing it
            {"", "Albero*", {"A1", "A10"}},
            {"*", "*o", {"A1", "A10"}},
            {"A_", "", {"A1"}},
        };
        for (const Case& c : cases) {
            Find(frm, QString::fromLatin1(c.code), QString::fromLatin1(c.text));
            EXPECT_EQ(Codes(frm), c.found) << c.code << " " << c.text;
        }
        // One row as the list shows it.
        Find(frm, QStringLiteral("B2"));
        const QTreeWidgetItem* row = frm.lvList->topLevelItem(0);
        ASSERT_TRUE(row);
        // The list shows state and type as words: B2 was added with ST and CLFO and appears as
        // "Sostituito" and "C/lav. fornitore".
        EXPECT_EQ((QStringList{row->text(1), row->text(2), row->text(3), row->text(4)}),
                  (QStringList{"Boccola", "Sostituito", "C/lav. fornitore", "Generica"}));
        Click(frm.cmdCancel);
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Enter in a criteria box once did nothing: it runs the search, as "Cerca" does.
TEST_P(ItemSearch, EnterInACriteriaBoxRunsTheSearch)
{
    Search([&](frmSearchMat& frm) {
        // The row limit case must stay last. The loop empties the code and description boxes but
        // not txtNRow, so a limit of 1 would cut the results of any case after it.
        struct Case { QLineEdit* box; const char* typed; Qt::Key key; int found; } cases[] = {
            {frm.txtMatCode, "B*", Qt::Key_Return, 2},
            {frm.txtDesc, "Albero*", Qt::Key_Enter, 2},
            {frm.txtNRow, "1", Qt::Key_Return, 1}, // all items, one row kept
        };
        for (const Case& c : cases) {
            frm.txtMatCode->clear();
            frm.txtDesc->clear();
            // Typing replaces selected text. Without this, "1" would be added to the 200 already
            // in txtNRow.
            c.box->selectAll();
            QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
            // Qt reports the Enter of the number pad as Key_Enter with the keypad modifier, and
            // both Enter keys must work.
            QTest::keyClick(c.box, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(Codes(frm).size(), c.found) << c.typed;
            EXPECT_FALSE(frm.OK) << c.typed; // Enter confirms nothing
        }
        Click(frm.cmdCancel);
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemSearch, FastFiltersKeepTheCallersProtectedRestriction)
{
    cConditions caller;
    // The last argument marks the condition as protected. It limits the search to type PRDF, which
    // A1 and A10 have.
    caller.Add(QStringLiteral("TYPMID"), QStringLiteral("PRDF"), opEqual, relNone, QString(), QVariant(), true);
    const QString before = caller.ConditionText();
    Search(
        [&](frmSearchMat& frm) {
            Find(frm, QString());
            EXPECT_EQ(Codes(frm), (QStringList{"A1", "A10"}));
            // The filters narrow the caller's restriction and do not replace it: "Cancellati"
            // would find B1 and "Conto Lavoro" AB2, but neither item is of type PRDF, so both
            // lists are empty.
            struct Case { const char* entry; QStringList found; } cases[] = {
                {"Tutti", {"A1", "A10"}}, {"Lista Normale", {"A1", "A10"}}, {"Cancellati", {}}, {"Conto Lavoro", {}},
            };
            for (const Case& c : cases) {
                Fast(frm, QString::fromUtf8(c.entry));
                EXPECT_EQ(Codes(frm), c.found) << c.entry;
            }
            Click(frm.cmdCancel);
        },
        QString(), &caller);
    // The caller's list is as it was given.
    EXPECT_EQ(caller.Count(), 1);
    EXPECT_EQ(caller.ConditionText(), before);
    // Without a restriction, the entries select as they say; a fast filter
    // drops an earlier pattern but searches with the one still typed.
    Search([&](frmSearchMat& frm) {
        // "Lista Normale" leaves out B1 with state DL and B2 with ST. "Conto Lavoro" finds AB2
        // alone although B2 has the same type, so it does not go by the type. "Tutti" follows an
        // empty result and must bring all five back.
        struct Case { const char* entry; QStringList found; } cases[] = {
            {"Lista Normale", {"A1", "A10", "AB2"}}, {"Conto Lavoro", {"AB2"}}, {"per Vendita", {"A1", "A10"}},
            {"per Acquisto", {"B2"}}, {"Cancellati", {"B1"}}, {"Sostituiti", {"B2"}}, {"di servizio", {"B1"}},
            {"Gest. a Lotti", {}}, {"Tutti", {"A1", "A10", "AB2", "B1", "B2"}},
        };
        for (const Case& c : cases) {
            Fast(frm, QString::fromUtf8(c.entry));
            EXPECT_EQ(Codes(frm), c.found) << c.entry;
        }
        // The one item that "Cancellati" finds is B1. An empty list therefore shows that the typed
        // "A*" was applied together with the filter.
        frm.txtMatCode->setText(QStringLiteral("A*"));
        Fast(frm, QStringLiteral("Cancellati"));
        EXPECT_TRUE(Codes(frm).isEmpty());
        Click(frm.cmdCancel);
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemSearch, ClearingCriteriaKeepsProtectedAndMultiValueConditions)
{
    cConditions caller;
    caller.Add(QStringLiteral("STATE"), QStringLiteral("ST"), opNotEqual, relNone, QString(), QVariant(), true);
    // This condition is added without protection, so CLEAR may drop it, unlike the one on STATE
    // above.
    caller.Add(QStringLiteral("MATID"), QStringLiteral("A10"), opNotEqual, relAnd);
    Search(
        [&](frmSearchMat& frm) {
            // Two item types chosen: a protected list condition.
            modModal::ScopedHandler<frmMultiMatch> pick([&](frmMultiMatch& m) {
                for (const char* code : {"PRDF", "SERV"}) {
                    const QList<QTreeWidgetItem*> found = m.lvList->findItems(QLatin1String(code), Qt::MatchExactly, 0);
                    ASSERT_EQ(found.size(), 1) << code;
                    QTest::mouseClick(m.lvList->viewport(), Qt::LeftButton, {},
                                      m.lvList->visualItemRect(found[0]).center());
                    // The operator is set anew for both rows, so PRDF and SERV end up in the same
                    // list of values.
                    m.cmbOper->setCurrentIndex(m.cmbOper->findText(QStringLiteral("MultiSelezione")));
                    Click(m.cmdAdd);
                }
                Click(m.cmdOk);
            });
            frm.cmbMatType->showPopup();
            EXPECT_EQ(frm.cmbMatType->currentText(), QStringLiteral("Selezione Multipla"));
            Find(frm, QStringLiteral("*1"));
            // "*1" matches A1 and B1, of types PRDF and SERV, and neither is excluded by the
            // caller's conditions.
            EXPECT_EQ(Codes(frm), (QStringList{"A1", "B1"}));
            BarClick(frm, "CLEAR");
            // The combo goes back to its neutral text although the chosen types still apply, as
            // the next search shows.
            EXPECT_EQ(frm.cmbMatType->currentText(), QStringLiteral("Selezionare"));
            EXPECT_TRUE(frm.txtMatCode->text().isEmpty());
            EXPECT_EQ(Codes(frm), (QStringList{"A1", "B1"})); // nothing searched
            Click(frm.cmdSearch);
            // The caller's protected state and the type list stay, the rest goes.
            EXPECT_EQ(Codes(frm), (QStringList{"A1", "A10", "B1"}));
            Click(frm.cmdCancel);
        },
        QString(), &caller);
    // CLEAR dropped a condition in the dialog, yet the caller still has both of its own.
    EXPECT_EQ(caller.Count(), 2);
}

TEST_P(ItemSearch, TheRowLimitKeepsTheFirstOrTheLastRowsInCodeOrder)
{
    AddMany(500);
    // Builds the codes from one number to another, both ends included, in the format used by
    // AddMany.
    auto codes = [](int from, int to) {
        QStringList c;
        for (int i = from; i <= to; ++i)
            c << QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
        return c;
    };
    // A limit of 0 or an empty box means no limit. With 200 of 500 rows the last mode starts at
    // 500 - 200 + 1 = 301, and the rows are still shown in ascending order. The limit counts the
    // rows that match: "M0*" finds 99 and "M1*" 100, so neither is cut.
    struct Case { const char* limit; bool last; const char* pattern; QStringList found; } cases[] = {
        {"0", true, "M*", codes(1, 500)},
        {"", true, "M*", codes(1, 500)},
        {"200", true, "M*", codes(301, 500)},
        {"200", false, "M*", codes(1, 200)},
        {"200", true, "M0*", codes(1, 99)},
        {"200", true, "M1*", codes(100, 199)},
    };
    for (const Case& c : cases) {
        SetRowLimitSettings("200", c.last);
        Search([&](frmSearchMat& frm) {
            // The number typed in the dialog takes the place of the stored 200, while the choice
            // of first or last rows comes from the setting.
            frm.txtNRow->setText(QString::fromLatin1(c.limit));
            Find(frm, QString::fromLatin1(c.pattern));
            EXPECT_EQ(Codes(frm), c.found) << c.limit << " " << c.last << " " << c.pattern;
            Click(frm.cmdCancel);
        });
    }
    // 150 rows under a limit of 200, in either mode.
    DB().Exec(QStringLiteral("DELETE FROM MMAT1 WHERE MATID > 'M150' AND MATID LIKE 'M%'"));
    for (bool last : {true, false}) {
        SetRowLimitSettings("200", last);
        Search([&](frmSearchMat& frm) {
            // txtNRow is not set here, so the limit is the stored one.
            Find(frm, QStringLiteral("M*"));
            EXPECT_EQ(Codes(frm), codes(1, 150)) << last;
            Click(frm.cmdCancel);
        });
    }
}

TEST_P(ItemSearch, ConfirmNeedsARowAndADoubleClickConfirmsOnce)
{
    EXPECT_EQ(Search([&](frmSearchMat& frm) {
                  // Nothing has been searched yet, so there is no row to confirm. The dialog gives
                  // a message and stays open, and the steps below go on in the same window.
                  Click(frm.cmdOk);
                  ASSERT_EQ(boxes.Messages().size(), 1);
                  const modMessage::Message& m = boxes.Messages()[0];
                  EXPECT_EQ(m.prompt, QStringLiteral("E' necessario selezionare una voce prima di confermare."));
                  EXPECT_EQ(m.title, QStringLiteral("Brantel Torvik."));
                  EXPECT_EQ(m.style, modMessage::OkOnly | modMessage::Information);
                  EXPECT_FALSE(frm.OK);
                  Find(frm, QStringLiteral("A*"));
                  Select(frm, QStringLiteral("A10"));
                  Click(frm.cmdOk);
              }),
              QStringLiteral("A10"));

    int confirms = 0;
    EXPECT_EQ(Search([&](frmSearchMat& frm) {
                  // Counts the timer's own signal, since a flag that is set could not show a
                  // second confirmation. The counter is declared outside the dialog so that it
                  // outlives the connection.
                  QObject::connect(frm.tmrDClick, &QTimer::timeout, [&] { ++confirms; });
                  Find(frm, QStringLiteral("B*"));
                  const QList<QTreeWidgetItem*> found = frm.lvList->findItems(QStringLiteral("B2"), Qt::MatchExactly, 0);
                  ASSERT_EQ(found.size(), 1);
                  const QPoint at = frm.lvList->visualItemRect(found[0]).center();
                  // A user's double click begins with a single click, so both are sent to the same
                  // point.
                  QTest::mouseClick(frm.lvList->viewport(), Qt::LeftButton, {}, at);
                  QTest::mouseDClick(frm.lvList->viewport(), Qt::LeftButton, {}, at);
                  EXPECT_FALSE(frm.OK); // deferred
                  EXPECT_TRUE(frm.tmrDClick->isActive());
                  // The confirmation comes from a timer and needs the event loop, which qWaitFor
                  // runs. It returns as soon as OK is set; the 30 seconds are the upper bound for
                  // a slow machine.
                  EXPECT_TRUE(QTest::qWaitFor([&] { return frm.OK; }, 30000)) << "the deferred double click never confirmed";
                  EXPECT_FALSE(frm.tmrDClick->isActive());
              }),
              QStringLiteral("B2"));
    EXPECT_EQ(confirms, 1);
    // The one message is from the attempt without a row at the start, so the double click must add
    // none.
    EXPECT_EQ(boxes.Messages().size(), 1);
}

// With the keyboard on the shown window: the list, entered, shows its first
// row as current and that row is the chosen one; Enter confirms it, a one-row
// list's row is chosen with Down or Up, Esc closes without a pick.
TEST_P(ItemSearch, EnterConfirmsTheRowShownAsCurrentAndEscCloses)
{
    const struct
    {
        const char* pattern;
        std::vector<Qt::Key> keys;
        const char* picked;
    } cases[] = {
        {"A*", {Qt::Key_Return}, "A1"},
        {"A*", {Qt::Key_Down, Qt::Key_Enter}, "A10"},
        {"B1", {Qt::Key_Down, Qt::Key_Return}, "B1"},
        {"B1", {Qt::Key_Up, Qt::Key_Return}, "B1"},
        {"B1", {Qt::Key_Escape}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.picked);
        EXPECT_EQ(Search([&](frmSearchMat& frm) {
                      frm.activateWindow();
                      // Keyboard focus depends on the window being active, so the keys wait for
                      // that.
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
                      Find(frm, QLatin1String(c.pattern));
                      frm.lvList->setFocus(Qt::TabFocusReason);
                      ASSERT_NE(frm.lvList->currentItem(), nullptr);
                      // Current and selected are separate states in a tree widget. They must agree
                      // here, or Enter could confirm a row other than the one shown as chosen.
                      EXPECT_EQ(frm.lvList->selectedItems(), QList<QTreeWidgetItem*>{frm.lvList->currentItem()});
                      for (Qt::Key k : c.keys)
                          QTest::keyClick(frm.lvList, k);
                      EXPECT_FALSE(frm.isVisible());
                  }),
                  QLatin1String(c.picked));
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// As a user types: the dialog opens empty with the focus in the code box; a
// code and Enter, and the rows found are the list's, the first chosen, so that
// Enter picks it; Down goes on from there, and from a criteria box back to the
// list; a code that finds nothing leaves the typing in its box.
TEST_P(ItemSearch, ATypedSearchLeavesItsFirstRowChosenForEnter)
{
    // The two cases with the same keys differ by the click in the code box. With the focus in the
    // list, Down goes from A1 to A10. From the code box, the first Down just returns to the list,
    // where A1 is still chosen.
    const struct
    {
        const char* typed;
        std::vector<Qt::Key> keys; // then, where the focus is
        bool backToTheBox;         // a click in the code box before the keys
        const char* picked;
    } cases[] = {
        {"B1", {Qt::Key_Return}, false, "B1"},
        {"A*", {Qt::Key_Down, Qt::Key_Return}, false, "A10"},
        {"A*", {Qt::Key_Down, Qt::Key_Return}, true, "A1"},
        {"Z*", {Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.picked);
        EXPECT_EQ(Search([&](frmSearchMat& frm) {
                      frm.activateWindow();
                      ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
                      EXPECT_EQ(QApplication::focusWidget(), frm.txtMatCode);
                      QTest::keyClicks(frm.txtMatCode, QLatin1String(c.typed));
                      QTest::keyClick(frm.txtMatCode, Qt::Key_Return);
                      // An empty picked marks the case that finds nothing; the focus then has to
                      // stay in the code box.
                      const bool found = *c.picked;
                      // The cast gives both branches a common pointer type, which the conditional
                      // operator needs.
                      EXPECT_EQ(QApplication::focusWidget(), found ? static_cast<QWidget*>(frm.lvList) : frm.txtMatCode);
                      if (found) {
                          EXPECT_EQ(frm.lvList->selectedItems(), QList<QTreeWidgetItem*>{frm.lvList->topLevelItem(0)});
                      }
                      if (c.backToTheBox)
                          QTest::mouseClick(frm.txtMatCode, Qt::LeftButton);
                      for (Qt::Key k : c.keys)
                          if (QWidget* at = QApplication::focusWidget(); at && frm.isVisible())
                              QTest::keyClick(at, k);
                      EXPECT_FALSE(frm.isVisible());
                  }),
                  QLatin1String(c.picked));
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemSearch, TheDocumentDialogsReachTheItemsThroughTheirHooks)
{
    cDocs& docs = *app->Docs();
    EXPECT_TRUE(docs.CheckMaterial(QStringLiteral("A1")));
    EXPECT_FALSE(docs.CheckMaterial(QStringLiteral("ZZ")));
    // The attribute read with 0 as first argument is the description.
    EXPECT_EQ(docs.GetMaterialAttr(0, QStringLiteral("B2")).toString(), QStringLiteral("Boccola"));
    cConditions onlyB;
    // The condition carries the SQL wildcard '%', where the search boxes take a star.
    onlyB.Add(QStringLiteral("MATID"), QStringLiteral("B%"), opLike, relNone);
    modModal::ScopedHandler<frmSearchMat> h([&](frmSearchMat& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ricerca codici materiali"));
        Find(frm, QString());
        // The search has no pattern of its own, so the two rows show that the caller's condition
        // went through the document object to the dialog.
        EXPECT_EQ(Codes(frm), (QStringList{"B1", "B2"}));
        Select(frm, QStringLiteral("B1"));
        Click(frm.cmdOk);
    });
    EXPECT_EQ(docs.SearchMaterial(0, QString(), 1, &onlyB), QStringLiteral("B1"));
}

TEST_P(ItemSearch, HeaderSortAndShowingAnItemNeedsARow)
{
    Search([&](frmSearchMat& frm) {
        Find(frm, QString());
        for (const QStringList& want : {QStringList{"A1", "A10", "AB2", "B1", "B2"}, QStringList{"B2", "B1", "AB2", "A10", "A1"},
                                        QStringList{"A1", "A10", "AB2", "B1", "B2"}}) {
            // Calling the signal emits it as a click on the first column's header would. The first
            // click sorts ascending, which the list already is after a search; the second reverses
            // it and the third turns it back.
            frm.lvList->header()->sectionClicked(0);
            EXPECT_EQ(Codes(frm), want);
        }
        // Without a selected row the SHOW entry must do nothing, not even bring up a message.
        frm.lvList->clearSelection();
        BarClick(frm, "SHOW");
        EXPECT_TRUE(boxes.Messages().isEmpty());
        Click(frm.cmdCancel);
    });
}

} // namespace
