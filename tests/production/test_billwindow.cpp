/*
 * Drives the bill window and its position dialog as a user would and then reads the result back
 * from MDISB1, which holds the headers, and MDISB2, which holds the positions. A handler
 * registered with modModal::ScopedHandler runs when a window of its type is shown, so many
 * expectations sit in lambdas that execute inside mat->ShowDisBas, mat->AddDisBas or the Add
 * helper. Handlers therefore have to be in place before the call that opens their window. Message
 * boxes are collected in boxes, where the answer to a question must be queued before the step that
 * asks it.
 */
#include "ProductionFixture.h"

#include "DataError.h"
#include "TorvikError.h"
#include "cDisBas.h"
#include "cImageList.h"
#include "controls/CTexNum.h"
#include "controls/cExplorerBar.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmDBas1.h"
#include "windows/frmDBas2.h"
#include "windows/frmDBasItem.h"
#include "windows/frmSearchMat.h"
#include "windows/frmMaterial.h"
#include "services/windows/frmMatchList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace production_test;

namespace {

// The helpers work on an open frmDBas1 and address list rows by component code, so a test does not
// depend on row numbers.
class BillWindow : public ProductionTest
{
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        // A fatal failure in the base SetUp ends just that function; without this return the
        // inserts would go on over an unfinished fixture.
        if (HasFatalFailure())
            return;
        // Later tests rely on these descriptions as well as on the codes: the window for P is
        // expected to show "Articolo P".
        for (const char* id : {"A10-000_B", "A10-020_B", "A10-030_B", "A10-020", "B20-010_B", "P", "C1", "C2", "C3"})
            AddItem(QString::fromLatin1(id), QStringLiteral("Articolo ") + QString::fromLatin1(id));
    }
    // Joins sequence, position, component and quantity in display order, as in
    // "1|020|A10-020_B|0,5", so one comparison checks both the contents and the sorting.
    static QStringList ListRows(const frmDBas1& frm)
    {
        QStringList rows;
        for (int i = 0; i < frm.lvPos->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = frm.lvPos->topLevelItem(i);
            rows << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join(u'|');
        }
        return rows;
    }
    // Finds the first row whose third column is the component. A miss records a failure and
    // returns null, and the callers dereference the result at once, so ask for components known to
    // be listed.
    static QTreeWidgetItem* Row(const frmDBas1& frm, const QString& component)
    {
        for (int i = 0; i < frm.lvPos->topLevelItemCount(); ++i)
            if (frm.lvPos->topLevelItem(i)->text(2) == component)
                return frm.lvPos->topLevelItem(i);
        ADD_FAILURE() << component.toStdString();
        return nullptr;
    }
    // Adds a position through the dialog (the "ACT1" path: the code given), the
    // user's steps run on the open dialog.
    static void Add(frmDBas1& frm, QString component, const std::function<void(frmDBasItem&)>& user)
    {
        // The handler has to exist before AddItem, which opens the dialog, and it ends with this
        // call, so an outer frmDBasItem handler applies again afterwards.
        modModal::ScopedHandler<frmDBasItem> h(user);
        frm.mDisBas->AddItem(component);
    }
    // Builds the user's steps without running them; they run later on the dialog that Add opens. A
    // null pos leaves the position number the dialog proposes.
    static std::function<void(frmDBasItem&)> Fill(const char* qty, const char* pos = nullptr, bool confirm = true)
    {
        // The capture copies the pointers and not the texts, so callers pass string literals,
        // which live as long as the program.
        return [=](frmDBasItem& d) {
            d.txtQty->setText(QString::fromUtf8(qty));
            if (pos)
                d.txtPos->setText(QString::fromLatin1(pos));
            if (confirm)
                d.cmdOk->click();
        };
    }
    static bool BarHas(const frmDBas1& frm, const char* key) { return frm.ebcShow->BarByKey(QLatin1String(key)); }
};

TORVIK_ON_BOTH_BACKENDS(BillWindow);

// New, edit and view openings go through one handler that records what each window shows; the
// comparisons follow once the calls have returned.
TEST_P(BillWindow, OpeningByModeAndType)
{
    // A new bill with both texts empty: type "DB" and the item search; cancelled, nothing opens.
    {
        QStringList titles;
        modModal::ScopedHandler<frmSearchMat> s([&](frmSearchMat& f) {
            titles << f.windowTitle();
            f.cmdCancel_Click();
        });
        cDisBas doc(*app, *bills);
        QString type, item;
        // Both arguments are in and out: the type comes back as "DB" even though the search is
        // cancelled, and the empty result says that no bill was made.
        EXPECT_EQ(doc.NewDBas(type, item), QString());
        EXPECT_EQ(type, "DB");
        EXPECT_EQ(titles, QStringList{"Seleziona Materiale"});
        EXPECT_EQ(modModal::ShownCount("frmDBas1"), 0);
    }
    // P gets two bills that differ in type, so the DB and DL openings below concern the same item.
    Bill("P", {"C1"});
    Bill("P", {"C1"}, "DL");
    // A snapshot taken while the window is open, because the window itself is not to be touched
    // after the modal call has returned.
    struct Seen
    {
        QString title, ok, cancel, prog;
        bool okHidden, actions, qtyLocked;
    };
    std::vector<Seen> seen;
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        seen.push_back({f.windowTitle(), f.cmdOk->text(), f.cmdCancel->text(), f.lvPos->headerItem()->text(1),
                        f.cmdOk->isHidden(), BarHas(f, "ACT"), f.txtQty->isReadOnly()});
        f.cmdCancel->click();
    });
    EXPECT_EQ(mat->AddDisBas("DB", "C2"), QString());
    mat->ShowDisBas("P", "DB", true);
    mat->ShowDisBas("P", "DL", false);
    // Fatal, since the lines below index seen[0] to seen[2], in the order new, edit, view.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title, "Nuova distinta base: C2");
    EXPECT_EQ(std::tie(seen[0].ok, seen[0].cancel, seen[0].prog), std::tie("Aggiungi", "Annulla", "Pos"));
    EXPECT_EQ(seen[1].title, "Modifica distinta base: P");
    EXPECT_EQ(std::tie(seen[1].ok, seen[1].cancel), std::tie("Aggiorna", "Interrompi"));
    EXPECT_TRUE(seen[1].actions);
    EXPECT_EQ(seen[2].title, "Visualizza distinta base: P");
    // The DL bill heads its second column "Cd.Esterno", where the DB bill above had "Pos".
    EXPECT_EQ(std::tie(seen[2].cancel, seen[2].prog), std::tie("Chiudi", "Cd.Esterno"));
    EXPECT_TRUE(seen[2].okHidden);
    EXPECT_FALSE(seen[2].actions);
    EXPECT_TRUE(seen[2].qtyLocked);
    // With no box shown so far, the prompts compared further down come from the two refusals
    // alone.
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();

    // A bill that is not there, and a second bill of one type, are refused without a window.
    mat->ShowDisBas("C3", "DB", false);
    EXPECT_EQ(mat->AddDisBas("DB", "P"), QString());
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Attenzione: non esiste una distinta base di tipo DB per il materiale C3.",
                                            "Attenzione: esiste già una distinta base di tipo DB per il materiale P."}));
    // The count is still three, so neither refusal reached the window's handler.
    EXPECT_EQ(seen.size(), 3u);
}

// Each case opens a new bill for P, types one quantity and looks at either the stored header or
// the box shown. The steps after the loop check the other refusals of the header.
TEST_P(BillWindow, HeaderCheckReadsTheItalianQuantity)
{
    struct Case
    {
        const char* qty;
        const char* stored; // nullptr: refused
    };
    const Case cases[] = {{"0", nullptr}, {"abc", nullptr}, {"", nullptr}, {"0,5", "0.5"}, {"2,5", "2.5"}};
    for (const Case& c : cases) {
        // Clears what an earlier case stored. After "0,5" has saved a bill, the "2,5" case would
        // otherwise be refused as a second DB bill for P.
        DB().Exec("DELETE FROM MDISB2");
        DB().Exec("DELETE FROM MDISB1");
        boxes.Clear();
        bool stayed = false;
        modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
            // One complete position, so that the header quantity is the one thing left to refuse.
            Add(f, "C1", Fill("1", "010"));
            f.txtQty->setText(QString::fromLatin1(c.qty));
            f.cmdOk->click();
            // OK stays false when the confirmation was refused; the window is then still open and
            // needs the Cancel below.
            stayed = !f.OK;
            if (stayed)
                f.cmdCancel->click();
        });
        const QString result = mat->AddDisBas("DB", "P");
        if (c.stored) {
            EXPECT_EQ(result, "P") << c.qty;
            // Compares as Quantity and not as text: "0,5" typed in the box must equal 0.5 in the
            // table.
            EXPECT_EQ(DB().GetFieldVal("MDISB1", "DBQTY", "MATID = 'P'").value<Quantity>(), Q(c.stored));
            // The test picks no unit, so PZ is the one the window filled in by itself.
            EXPECT_EQ(DB().GetFieldVal("MDISB1", "UMQTY", "MATID = 'P'").toString(), "PZ");
        } else {
            // "abc" is refused as not being a number, while "0" and the empty text both get the
            // request for a quantity.
            EXPECT_TRUE(stayed);
            // A text that is no number is the box's to refuse, by its caption.
            const QString said = std::string_view(c.qty) == "abc"
                                     ? QStringLiteral("Il valore 'abc' non è un numero valido per il campo 'Quantità Distinta'.")
                                     : QStringLiteral("Atenzione: E' necesario inserire una quantità!");
            EXPECT_EQ(boxes.Prompts(), QStringList{said}) << c.qty;
            EXPECT_EQ(Count("MDISB1"), 0);
        }
    }
    // No unit, no position; an edited bill with its quantity cleared.
    boxes.Clear();
    // The second press meets both a missing unit and an empty list, and the prompt expected for it
    // is the unit's, so the unit is checked before the positions.
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        f.txtQty->setText("1");
        f.cmdOk->click();
        // The tag carries the unit's code, so emptying it is what makes the unit count as missing.
        modServices::SetControlTag(f.cmbUM, QString());
        f.cmdOk->click();
        EXPECT_FALSE(f.OK);
        f.cmdCancel->click();
    });
    mat->AddDisBas("DB", "C2");
    // The handler h is still in scope here; the prompts expected below need this later one to be
    // the one that runs.
    modModal::ScopedHandler<frmDBas1> e([&](frmDBas1& f) {
        f.txtQty->clear();
        f.cmdOk->click();
        EXPECT_FALSE(f.OK);
        f.cmdCancel->click();
    });
    // Opens the bill that the last case of the loop stored with 2,5. If a refused case came last
    // there would be no bill to edit.
    mat->ShowDisBas("P", "DB", true);
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Non è stata inserita nessuna posizione.",
                                            "Atenzione: E' necesario selezionare l'unità di misura!",
                                            "Atenzione: E' necesario inserire una quantità!"}));
}

// Nearly the whole test is one session in the window, run by the AddDisBas call near the end. The
// steps build on each other, since rows added or deleted early decide what is refused later.
TEST_P(BillWindow, PositionsOfATechnicalBill)
{
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        // Proposals: the progressive code under the parent's base code only; sequence "1" always.
        QStringList proposed;
        // The parent is A10-000_B. A10-020_B shares its beginning and its ending and proposes 020;
        // A10-020 lacks the ending and B20-010_B begins differently, so both propose nothing.
        for (const char* c : {"A10-020_B", "A10-020", "B20-010_B"})
            Add(f, QString::fromLatin1(c), [&](frmDBasItem& d) {
                proposed << d.txtPos->text() + u'/' + d.txtSequence->text();
                EXPECT_TRUE(d.cmbMatID->lineEdit()->isReadOnly());
                // Cancelling keeps the list empty, so 020 is still free for the add that follows.
                d.cmdCancel->click();
            });
        EXPECT_EQ(proposed, (QStringList{"020/1", "/1", "/1"}));

        // No position is given, so the row takes the proposed 020, the number the next dialog
        // collides with.
        Add(f, "A10-020_B", Fill("1"));
        // The number of another component, an empty one (after quantity and unit), the unit missing.
        Add(f, "A10-030_B", [&](frmDBasItem& d) {
            d.txtPos->setText("020");
            d.txtQty->setText("0");
            d.cmdOk->click();
            d.txtQty->setText("1");
            d.cmdOk->click();
            d.txtPos->clear();
            d.cmdOk->click();
            modServices::SetControlTag(d.cmbUM, QString());
            d.cmdOk->click();
            EXPECT_FALSE(d.OK);
            d.cmdCancel->click();
        });
        EXPECT_EQ(boxes.Prompts(), (QStringList{"Attenzione: E' necesario inserire una quantità!",
                                                "Attenzione: la posizione 020 è già utilizata",
                                                "Attenzione: Valore non valido per campo posizione!",
                                                "Attenzione: E' necesario selezionare l'unità di misura!"}));
        boxes.Clear();
        // Reopened with its own number: accepted, the component locked.
        modModal::ScopedHandler<frmDBasItem> open([&](frmDBasItem& d) {
            EXPECT_EQ(d.windowTitle(), "Modifica posizione");
            EXPECT_TRUE(d.cmbMatID->lineEdit()->isReadOnly());
            // The position is left at 020, so the test for used numbers has to pass over the row
            // being edited.
            d.txtQty->setText("0,5");
            d.cmdOk->click();
            EXPECT_TRUE(d.OK);
        });
        f.mDisBas->OpenItem(*Row(f, "A10-020_B"));
        EXPECT_EQ(ListRows(f), QStringList{"1|020|A10-020_B|0,5"});
        // Deleted: asked with the component; its number stays taken until the save.
        boxes.Queue(modMessage::Yes);
        // The Yes was queued beforehand, because DeleteItem asks its question before it takes the
        // row out.
        f.mDisBas->DeleteItem(*Row(f, "A10-020_B"));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Eliminare la posizione con materiale 'A10-020_B' dalla distinta?"});
        EXPECT_TRUE(ListRows(f).isEmpty());
        boxes.Clear();
        // The refused dialog adds no row, which is why A10-030_B is missing from the list compared
        // at the end.
        Add(f, "A10-030_B", Fill("1", "020"));
        EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: la posizione 020 è già utilizata"});
        boxes.Clear();
        // The deleted component may come back; a live one, the parent and an ancestor may not.
        Add(f, "A10-020_B", Fill("2"));
        Add(f, "A10-020_B", Fill("2"));
        // The parent inside itself is the shortest cycle. C3 closes a longer one, as C3 holds C2
        // and C2 holds A10-000_B in the stored bills.
        Add(f, "A10-000_B", Fill("1", "100"));
        Add(f, "C3", Fill("1", "300"));
        // Five adds stand between the last two clearings if C1 below is counted, but only the live
        // duplicate, the parent and C3 give a prompt.
        EXPECT_EQ(boxes.Prompts(),
                  (QStringList{"Attenzione: il materiale A10-020_B è già presente nella distinta.",
                               "Attenzione: distinta ciclica (A10-000_B > A10-000_B): un materiale non può contenere "
                               "se stesso, né direttamente né tramite i suoi componenti.",
                               "Attenzione: distinta ciclica (A10-000_B > C3 > C2 > A10-000_B): un materiale non può "
                               "contenere se stesso, né direttamente né tramite i suoi componenti."}));
        boxes.Clear();
        // The search: lower case finds upper case; a miss changes nothing.
        Add(f, "C1", Fill("1", "5"));
        // The queued text is what the question opened by cmdFind receives as its answer.
        boxes.QueueInput("c1");
        f.cmdFind->click();
        // A fatal check inside a handler leaves the handler alone and not the test, but it does
        // prevent the null access below.
        ASSERT_TRUE(f.lvPos->currentItem());
        EXPECT_EQ(f.lvPos->currentItem()->text(2), "C1");
        boxes.QueueInput("ZZZ");
        f.cmdFind->click();
        EXPECT_EQ(f.lvPos->currentItem()->text(2), "C1");
        // Two searches give two messages, so the miss on "ZZZ" is not announced by a box of its
        // own.
        EXPECT_EQ(boxes.Messages().size(), 2); // the two questions, titled "TORVIK"
        EXPECT_EQ(boxes.Messages()[0].prompt, "Digita codice da cercare");
        EXPECT_EQ(boxes.Messages()[0].title, "TORVIK");
        // "Seq." by number, then "Pos" by number.
        EXPECT_EQ(ListRows(f), (QStringList{"1|5|C1|1", "1|020|A10-020_B|2"}));
        f.txtQty->setText("1");
        f.cmdOk->click();
    });
    // Both bills have to be stored before AddDisBas runs the handler above, which expects the
    // chain C3 > C2 > A10-000_B.
    Bill("C3", {"C2"});
    Bill("C2", {"A10-000_B"});
    EXPECT_EQ(mat->AddDisBas("DB", "A10-000_B"), "A10-000_B");
    // The deleted row never stored is not written; the row added back is.
    EXPECT_EQ(Rows("SELECT MATSE, POSNR FROM MDISB2 WHERE MATID = 'A10-000_B' ORDER BY MATSE"),
              (QStringList{"A10-020_B|020", "C1|5"}));
}

// The list seen collects, in order, the unit at opening, the unit after a cancelled pick, the
// units on offer and the tag after a real pick.
TEST_P(BillWindow, TheUnitPickKeepsTheUnitWhenClosedWithoutAChoice)
{
    Bill("P", {"C1"});
    QStringList seen;
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        seen << modServices::ControlTag(f.cmbUM) + u'/' + f.cmbUM->currentText();
        {
            // Its own block ends this cancelling handler before the choosing one is registered.
            modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& m) { m.cmdCancel->click(); });
            // Emitting the signal opens the pick list without needing a mouse click on the combo's
            // arrow.
            emit f.cmbUM->dropDown();
        }
        seen << modServices::ControlTag(f.cmbUM) + u'/' + f.cmbUM->currentText();
        {
            // Restricted to the units of the parent's base unit type.
            modModal::ScopedHandler<frmMatchList> pick([&](frmMatchList& m) {
                for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                    seen << m.lvList->topLevelItem(i)->text(0);
                // The row is made current and selected, the state a click on it would leave.
                m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
                m.lvList->topLevelItem(0)->setSelected(true);
                m.cmdOk->click();
            });
            emit f.cmbUM->dropDown();
        }
        seen << modServices::ControlTag(f.cmbUM);
        f.cmdCancel->click();
    });
    mat->ShowDisBas("P", "DB", true);
    // Four is the least a good run can give: two unit readings, one unit on offer and the final
    // tag.
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen[0], "PZ/Pezzi");
    EXPECT_EQ(seen[1], "PZ/Pezzi");
    // seen[2] is the first code on offer, the one picked, so the tag must have become that code.
    EXPECT_EQ(seen.last(), seen[2]);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

// Presses the commands of the side bar inside one open bill and counts the windows that each of
// them brings up.
TEST_P(BillWindow, TheCommandBar)
{
    Bill("P", {"C1"});
    QStringList cards, searches;
    modModal::ScopedHandler<frmMaterial> card([&](frmMaterial& m) {
        cards << m.windowTitle();
        m.cmdCancel_Click();
    });
    modModal::ScopedHandler<frmSearchMat> search([&](frmSearchMat& m) {
        searches << m.windowTitle();
        m.cmdCancel_Click();
    });
    // Looks through the bars until one holds the key, so the callers need not know where a command
    // sits. An unknown key is a failure and does not pass unnoticed.
    auto click = [](frmDBas1& f, const char* key) {
        for (int b = 0; b < f.ebcShow->BarCount(); ++b)
            if (cExplorerBar::Item* it = f.ebcShow->BarAt(b)->ItemByKey(QLatin1String(key))) {
                it->click();
                return;
            }
        ADD_FAILURE() << key;
    };
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        // The bars' titles show the large picture 1, the items the small ones.
        EXPECT_EQ(f.ebcShow->TitleImageList(), &App().imlBar32());
        for (int b = 0; b < f.ebcShow->BarCount(); ++b) {
            const auto* title = f.ebcShow->BarAt(b)->findChild<QToolButton*>(QStringLiteral("Title"));
            ASSERT_NE(title, nullptr);
            const QSize large = App().imlBar32().ImageSize();
            EXPECT_EQ(title->iconSize(), large);
            // QIcon has no equality operator, so both icons are drawn at the same size and their
            // images are compared.
            EXPECT_EQ(title->icon().pixmap(large).toImage(), App().imlBar32().Icon(1).pixmap(large).toImage());
        }
        EXPECT_EQ(f.ebcShow->BarByKey("OPT")->ItemByKey("PRTD")->iconSize(), App().imlBar16().ImageSize());
        // isHidden tells whether the widget itself was hidden, whatever the state of its parents,
        // so it separates the two frames reliably.
        EXPECT_FALSE(f.frame1->isHidden());
        EXPECT_TRUE(f.frame2->isHidden());
        click(f, "VIEW2");
        EXPECT_TRUE(f.frame1->isHidden());
        EXPECT_FALSE(f.frame2->isHidden());
        EXPECT_FALSE(f.cmdAdd->isHidden());
        // A new item abandoned on its card: the component is picked as for the add button.
        click(f, "ACT1");
        // The multi-level view opens modally over the bill, the printout in the preview.
        click(f, "MLEV");
        click(f, "PRTD");
        f.cmdCancel->click();
    });
    QStringList views;
    modModal::ScopedHandler<frmDBas2> view([&](frmDBas2& v) {
        views << v.cmbMatID->currentText();
        v.close();
    });
    // The print library's preview through the program's modal seam.
    modServices::AttachPrintLibrary();
    int previews = 0;
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        ++previews;
        p.cmdClose->click();
    });
    // The handlers above are all registered by now. This call runs the bill's handler, and the
    // commands clicked there open the other windows from inside it.
    mat->ShowDisBas("P", "DB", true);
    // The single "ACT1" click accounts for both the one card and the one component search.
    EXPECT_EQ(cards.size(), 1);
    EXPECT_EQ(searches, QStringList{"Seleziona Materiale per distinta base"});
    EXPECT_EQ(views, QStringList{"P"});
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join('\n').toStdString();
}

TEST_P(BillWindow, SequenceStepsAndExternalCodes)
{
    // The dialog is built on its own, without a bill, because the step buttons work on the text of
    // the sequence box alone.
    frmDBasItem d;
    // Stepping down stops at 1 and leaves "001" as it was typed. An empty text counts as 0, so up
    // gives 1; "abc" stepped down ends at 1; and 999 goes on to 1000, past three digits.
    const struct
    {
        const char* from;
        bool up;
        const char* to;
    } steps[] = {{"1", false, "1"}, {"001", false, "001"}, {"12", false, "11"}, {"", true, "1"},
                 {"abc", false, "1"}, {"999", true, "1000"}};
    for (const auto& s : steps) {
        d.txtSequence->setText(QString::fromLatin1(s.from));
        (s.up ? d.udwSeqUp : d.udwSeqDown)->click();
        EXPECT_EQ(d.txtSequence->text(), s.to) << s.from;
    }
    EXPECT_EQ(d.NumSeq->FormatMask, "000");
    // Reads the digits at the front and stops at the first other character.
    EXPECT_EQ(cDisBas::LeadingNumber("12abc"), 12);

    // An external bill: the code required, shared codes allowed.
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        auto code = [](const char* c) {
            return [=](frmDBasItem& i) {
                EXPECT_EQ(i.lblPos->text(), "Cod. Esterno");
                i.txtQty->setText("1");
                i.txtMatEs->setText(QString::fromLatin1(c));
                i.cmdOk->click();
                // A refused confirmation leaves the dialog open, as with the empty code, so it has
                // to be cancelled.
                if (!i.OK)
                    i.cmdCancel->click();
            };
        };
        Add(f, "C1", code(""));
        Add(f, "C1", code("EXT-1"));
        // The same code on a second component is accepted here, while a DB bill refuses a position
        // number already in use.
        Add(f, "C2", code("EXT-1"));
        f.txtQty->setText("1");
        f.cmdOk->click();
    });
    EXPECT_EQ(mat->AddDisBas("DL", "P"), "P");
    EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: E' necesario digitare il codice esterno"});
    EXPECT_EQ(Count("MDISB2", "MATID = 'P' AND TDBID = 'DL' AND MATES = 'EXT-1'"), 2);
}

TEST_P(BillWindow, SavesAndFailedSaves)
{
    // The rows are written directly because the dialog would refuse the second 010.
    Header("P");
    Position("P", "C1", "1", "DB", "010");
    Position("P", "C2", "1", "DB", "010"); // two positions sharing a number (bulk run data)
    Position("P", "C3", "1", "DB", "030");
    const QStringList before = Rows("SELECT MATSE, MAQTY FROM MDISB2 ORDER BY MATSE");
    // Cancel and view write nothing.
    modModal::ScopedHandler<frmDBas1> cancel([&](frmDBas1& f) {
        boxes.Queue(modMessage::Yes);
        f.mDisBas->DeleteItem(*Row(f, "C1"));
        f.cmdCancel->click();
    });
    mat->ShowDisBas("P", "DB", true);
    mat->ShowDisBas("P", "DB", false);
    EXPECT_EQ(Rows("SELECT MATSE, MAQTY FROM MDISB2 ORDER BY MATSE"), before);

    // A save failing after the header: one box, the window open with the edits, nothing written.
    int attempts = 0;
    boxes.Clear();
    modModal::ScopedHandler<frmDBas1> fail([&](frmDBas1& f) {
        boxes.Queue(modMessage::Yes);
        f.mDisBas->DeleteItem(*Row(f, "C2")); // the clicked one, not the first holding 010
        // The hook runs between the header and the positions, so the failure comes when part of
        // the save has been done. The counter shows that it was reached.
        f.mDisBas->Store().AfterHeader = [&] { ++attempts; throw TorvikError(999, "test", "guasto"); };
        f.txtQty->setText("4");
        f.cmdOk->click();
        EXPECT_FALSE(f.OK);
        EXPECT_EQ(f.txtQty->text(), "4");
        // Three positions less the deleted C2: the failed save has not brought the row back.
        EXPECT_EQ(ListRows(f).size(), 2);
        // Then it goes through.
        f.mDisBas->Store().AfterHeader = nullptr;
        modModal::ScopedHandler<frmDBasItem> open([](frmDBasItem& d) {
            d.txtQty->setText("2,5");
            d.cmdOk->click();
        });
        f.mDisBas->OpenItem(*Row(f, "C3"));
        Add(f, "A10-020", Fill("1", "040"));
        f.cmdOk->click();
        EXPECT_TRUE(f.OK);
    });
    mat->ShowDisBas("P", "DB", true);
    // The hook was removed before the second press, so that save does not add to the count.
    EXPECT_EQ(attempts, 1);
    ASSERT_GE(boxes.Prompts().size(), 2);
    // The first prompt is the question about deleting C2; the error follows it.
    EXPECT_EQ(boxes.Prompts()[1], "Errore 999 (guasto) nella procedura Modulo di classe cDisBas->pUpdateItems");
    EXPECT_EQ(Rows("SELECT MATSE FROM MDISB2 WHERE MATID = 'P' ORDER BY MATSE"), (QStringList{"A10-020", "C1", "C3"}));
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATID = 'P' AND MATSE = 'C3'").value<Quantity>(), Q("2.5"));
    // The 4 was typed before the failed save and not again, so it reached the table from the
    // window that stayed open.
    EXPECT_EQ(DB().GetFieldVal("MDISB1", "DBQTY", "MATID = 'P'").value<Quantity>(), Q("4"));
}

// Another workstation changed the bill after the window read it: the row the
// user changed is refused once in Italian, the window stays with the entries;
// a change of another row goes through beside the other workstation's.
TEST_P(BillWindow, AnotherWorkstationsChangeOfTheRowIsRefusedAndTheWindowKeepsTheEntries)
{
    Header("P");
    Position("P", "C1", "1", "DB", "010");
    Position("P", "C2", "1", "DB", "020");
    // A connection of its own plays the other workstation; its update goes past everything the
    // window has read.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    int shown = 0;
    // One handler serves two openings: in the first the other side changes C1, the row edited
    // here, and in the second it changes C2.
    modModal::ScopedHandler<frmDBas1> window([&](frmDBas1& f) {
        ++shown;
        // The moment matters: the window has already read its rows and has not saved yet, so its
        // copy of the row is out of date.
        other->Exec(QStringLiteral("UPDATE MDISB2 SET MAQTY = 7 WHERE MATID = 'P' AND MATSE = ?"),
                    {shown == 1 ? QStringLiteral("C1") : QStringLiteral("C2")});
        {
            modModal::ScopedHandler<frmDBasItem> open([](frmDBasItem& d) {
                // Emptied first, because typed keys would join the quantity already in the box.
                d.txtQty->clear();
                QTest::keyClicks(d.txtQty, QStringLiteral("2,5"));
                d.cmdOk->click();
            });
            f.mDisBas->OpenItem(*Row(f, "C1"));
        }
        boxes.Clear();
        f.cmdOk->click();
        if (shown == 1) {
            EXPECT_FALSE(f.OK);
            EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
            EXPECT_EQ(Row(f, "C1")->text(3), "2,5") << "the window keeps the entry";
            // Cancelling here lets the second opening read C1 afresh, with the 7 in it, so the
            // same edit is then accepted.
            f.cmdCancel->click();
        } else {
            EXPECT_TRUE(f.OK);
            EXPECT_TRUE(boxes.Prompts().isEmpty());
        }
    });
    mat->ShowDisBas("P", "DB", true);
    EXPECT_EQ(Rows("SELECT MATSE, MAQTY FROM MDISB2 WHERE MATID = 'P' ORDER BY MATSE").size(), 2);
    // The refused save must leave the other workstation's 7 untouched.
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'C1'").value<Quantity>(), Q("7"));
    mat->ShowDisBas("P", "DB", true);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'C1'").value<Quantity>(), Q("2.5"));
    EXPECT_EQ(DB().GetFieldVal("MDISB2", "MAQTY", "MATSE = 'C2'").value<Quantity>(), Q("7"));
    other->CloseDB();
}

// The window opens larger than it was built: the item's description keeps its
// line, and no text box covers it.
TEST_P(BillWindow, TheItemsDescriptionStaysInSightAtAnySize)
{
    Bill("P", {"C1"});
    modServices::AttachWindowPlacement();
    // A fixed area keeps the sizes independent of the screen the tests run on.
    modServices::SetAvailableAreaOverride(QRect(0, 0, 1280, 800));
    int shown = 0;
    modModal::ScopedHandler<frmDBas1> h([&](frmDBas1& f) {
        ++shown;
        // Grows the window beyond the size it was placed at, so the layout has spare height that
        // it could hand to the label.
        f.resize(f.width() + 200, f.height() + 240);
        EXPECT_EQ(f.lblMatDes->text(), QStringLiteral("Articolo P"));
        // Allows up to two lines of text; a label stretched along with the window would be taller.
        EXPECT_LE(f.lblMatDes->height(), 2 * f.lblMatDes->fontMetrics().height());
        for (QWidget* box : {static_cast<QWidget*>(f.txtSText), static_cast<QWidget*>(f.txtEText)})
            EXPECT_FALSE(f.lblMatDes->geometry().intersects(box->geometry())) << box->objectName().toStdString();
        // Takes a point near the label's left edge at half its height. childAt returns the widget
        // visible there, so a box lying over the label would be found in its place.
        const QPoint text = f.lblMatDes->mapTo(&f, QPoint(4, f.lblMatDes->height() / 2));
        EXPECT_EQ(f.childAt(text), static_cast<QWidget*>(f.lblMatDes));
        f.cmdCancel->click();
    });
    mat->ShowDisBas("P", "DB", false);
    // The area and the placer are global settings that outlast the test, so they are reset for the
    // tests that follow.
    modServices::SetAvailableAreaOverride({});
    modModal::SetPlacer({});
    // Without this count a handler that never ran would skip its expectations and the test would
    // still pass.
    EXPECT_EQ(shown, 1);
}

} // namespace
