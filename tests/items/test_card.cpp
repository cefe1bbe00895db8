/*
 * Tests the item card frmMaterial, and the item store that saves it, against a database filled
 * anew for the test. A test first installs a handler that plays the user, then opens the card. The
 * handler types, clicks and checks while the card is up, and the test then reads the tables back.
 * Pick lists opened from the card are answered by a second handler, which must also be in place
 * beforehand, and message boxes are collected in boxes and compared by text and order. The tests
 * on simultaneous work add a second database connection, and some of them skip the card and save
 * through cItemStore directly.
 */
#include "ItemsFixture.h"
#include "DataError.h"
#include "cItemStore.h"
#include "cMaterial.h"
#include "clsDB.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "services/windows/frmTableCustomize.h"
#include "TorvikError.h"
#include "windows/frmMaterial.h"
#include "windows/frmPreview.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <semaphore>
#include <thread>

using namespace items_test;
using testdb::Backend;

namespace {

// The press and release are delivered before the call returns, so the next line of a test already
// sees what the click has done, such as a message or the value of frm.OK.
void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// The item card over a small item master: "A1" with three property rows
// (property 1 twice), "K1" with base unit "KG".
class ItemCard : public ItemsTest
{
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this test the
        // inserts below would still run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        AddItem(QStringLiteral("A1"), QStringLiteral("Albero"));
        AddItem(QStringLiteral("K1"), QStringLiteral("Chiodi"));
        // K1 gets values that differ from the defaults of a new item (KG against PZ, MIN against
        // GIO, 5 and 7 against 1, ST against NM), so the copy test can tell a taken default from a
        // copied value.
        Run({"UPDATE MMAT1 SET UMBAS = 'KG', UMTIM = 'MIN', MINMM = 5, MINSD = 7, STATE = 'ST', LTEXT = 'lungo', "
             "TWMID = '1' WHERE MATID = 'K1'",
             "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('KG', 'P', 'Chilogrammi')",
             "INSERT INTO MPROP (PROPID, STEXT) VALUES (1, 'Colore'), (2, 'Finitura'), (3, 'Norma')",
             "INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('A1', 1, 'rosso'), ('A1', 1, 'blu'), ('A1', 2, 'lucida')"});
        // The database gives out RECID, so the numbers are read back instead of assumed. The tests
        // compare saved rows with them to see that a change kept the same row.
        recIds = Rows(QStringLiteral("SELECT RECID FROM MMAT2 ORDER BY RECID"));
    }

    void Card(const std::function<void(frmMaterial&)>& user)
    {
        // The old handler has to go first. Assigning the new one directly would build it while the
        // old one still exists, because the pointer frees its former object last.
        h.reset();
        h = std::make_unique<Handler>(user);
    }
    // Opens the card on an existing item, to edit or only to view, and lets the given function act
    // as the user. The checks after a call to Edit rely on the card having been closed by then.
    void Edit(const char* code, bool edit, const std::function<void(frmMaterial&)>& user)
    {
        Card(user);
        mat->ShowMaterial(QLatin1String(code), edit);
        // The user function usually captures locals of the test by reference, so its handler does
        // not outlive the call.
        h.reset();
    }
    // Opens the card for a new item, or for a copy when a source code is given. Only the first way
    // returns a code: after a copy the result is an empty string, and a test reads the new row by
    // the code it typed.
    QString New(const std::function<void(frmMaterial&)>& user, const QString& source = QString())
    {
        Card(user);
        QString code;
        if (source.isEmpty())
            code = mat->AddMaterial();
        else
            mat->CopyMaterial(source);
        h.reset();
        return code;
    }
    // Picks the row with the code in the shared pick list, or removes the value.
    void PickNext(const QString& code)
    {
        // The code is captured by value because the function runs later, when the pick list opens,
        // and by then the argument of PickNext is gone.
        SetPick([code](frmMatchList& m) {
            if (code.isEmpty()) {
                Press(m.cmdDel);
                return;
            }
            // A row the list has selected by itself must not stay selected beside the wanted one.
            // If no row has the code, cmdOk is pressed with nothing selected.
            m.lvList->clearSelection();
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == code)
                    m.lvList->topLevelItem(i)->setSelected(true), m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
            Press(m.cmdOk);
        });
    }
    // The handler stays in place until the next SetPick or the end of the test, so one call can
    // answer several pick lists in a row, as the two presses of cmdAdd in the property grid test
    // need.
    void SetPick(std::function<void(frmMatchList&)> fn)
    {
        pick.reset(); // one handler per window class
        pick = std::make_unique<modModal::ScopedHandler<frmMatchList>>(std::move(fn));
    }
    // Joins the item keys of the bars into one list, in the order of the bars and of the items
    // within them. A comparison therefore checks the order too, but not where one bar ends and the
    // next begins.
    static QStringList BarKeys(const frmMaterial& frm)
    {
        QStringList keys;
        for (int b = 0; b < frm.ebcShow->BarCount(); ++b)
            for (int i = 0; i < frm.ebcShow->BarAt(b)->ItemCount(); ++i)
                keys << frm.ebcShow->BarAt(b)->ItemAt(i)->Key();
        return keys;
    }
    static QStringList Grid(const frmMaterial& frm)
    {
        QStringList rows;
        const cGrid& g = *frm.grdProp;
        // Grid rows count from 1 and the list from 0, so Grid(frm)[0] is the row that EditValue
        // and Select call 1.
        for (int r = 1; r <= g.Rows(); ++r)
            rows << QStringList{g.CellText(r, 1), g.CellText(r, 2), g.CellText(r, 3), g.CellText(r, 4)}.join(u'|') +
                        (g.RowVisible(r) ? QString() : QStringLiteral(" hidden"));
        return rows;
    }
    // Replaces the text by key presses and not by setText, so the box goes through the same events
    // as with a user at the keyboard.
    static void TypeInto(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return); // the box's edit ends and is written
    }
    // Edits the value cell of a row, counted from 1, through the edit box that the card lays over
    // the grid. The grid's signal is emitted directly, so no cell has to be hit with the mouse.
    static void EditValue(frmMaterial& frm, int row, const QString& text)
    {
        emit frm.grdProp->requestEdit(row, frmMaterial::colValue);
        // A failure here ends only this helper. The calling test goes on, and its own checks on
        // the grid then fail as well.
        ASSERT_TRUE(frm.txtEdit->isVisible());
        frm.txtEdit->setText(text);
        QTest::keyClick(frm.txtEdit, Qt::Key_Return);
    }
    static void Select(frmMaterial& frm, int row) { frm.grdProp->SetSelectedRow(row); }
    // Writes three of the five required columns straight into the card's record, without their
    // pick lists. The other two, STATE and UMBAS, are filled by the defaults of a new item, so a
    // new card needs no more than this and a code.
    void FillRequired(frmMaterial& frm)
    {
        frm.mMat->SetFieldVal(QStringLiteral("TYPMID"), QStringLiteral("PRDF"));
        frm.mMat->SetFieldVal(QStringLiteral("CATGID"), 1);
        frm.mMat->SetFieldVal(QStringLiteral("TIPAP"), QStringLiteral("AQ"));
    }
    // Reads the saved property rows of an item as "RECID|PROPID|PTEXT", oldest first, so a test
    // sees both the values and whether a row was updated in place or written anew.
    QStringList Props(const char* item)
    {
        return Rows(QStringLiteral("SELECT RECID, PROPID, PTEXT FROM MMAT2 WHERE MATID = '%1' ORDER BY RECID")
                        .arg(QLatin1String(item)));
    }
    // Reads one column of the item from the database, not from the open card. Decimals come back
    // with a comma, so a stored 1234.125 is compared as "1234,125", and a column that was emptied
    // is compared with an empty string.
    QString Col(const char* item, const char* column)
    {
        return modDBMain::NullToStr(Value(QStringLiteral("MMAT1"), QLatin1String(column), QStringLiteral("MATID = ?"),
                                          {QLatin1String(item)}));
    }
    // Compared whole with the message the card shows, so the spaces, the line breaks and the order
    // of the field names all count.
    const QString fiveFields = QStringLiteral("Attenzione, le informazioni: \r\n'Tipo materiale', 'Categoria', "
                                              "'Stato materiale', 'Unità di misura di base' ,'Tipo App.' \r\nsono obblgatorie!");

    using Handler = modModal::ScopedHandler<frmMaterial>;
    // Held by pointer because a test may open the card several times, each time with another user
    // function.
    std::unique_ptr<Handler> h;
    std::unique_ptr<modModal::ScopedHandler<frmMatchList>> pick;
    // The RECIDs of the property rows of A1 in the order of insertion: 0 is "rosso", 1 is "blu"
    // and 2 is "lucida".
    QStringList recIds;
};

// Runs the tests of the fixture once for each backend. GetParam() tells a test which one it is on.
TORVIK_ON_BOTH_BACKENDS(ItemCard);

TEST_P(ItemCard, EachModeHasItsCaptionButtonsAndBar)
{
    // A1 gets a row in MDISB1 and K1 has none. The bars expected below differ between the two
    // items: DBAS1 for A1, DBAS2 and MALOT for K1.
    Run({"INSERT INTO MDISB1 (MATID, TDBID) VALUES ('A1', 'DB')"});
    struct Case
    {
        const char* name;
        // Opening is kept as a function so that the loop can install the handler with the checks
        // first and open the card afterwards.
        std::function<void()> open;
        const char* caption;
        bool okShown;
        const char* cancel;
        bool codeLocked;
        bool check;
        bool addDel;
        QStringList bar;
    } cases[] = {
        {"new", [&] { (void)mat->AddMaterial(); }, "Creazione nuovo codice materiale ", true, "Interrompi", false, true,
         true, {"VIEW0", "VIEW2", "VIEW3", "VIEW4", "VIEW5", "VIEW9", "VIEW6", "VIEW7"}},
        {"edit", [&] { mat->ShowMaterial(QStringLiteral("A1"), true); }, "Modifica attributi materiale: A1", true,
         "Interrompi", true, false, true,
         {"VIEW0", "VIEW2", "VIEW3", "VIEW4", "VIEW5", "VIEW9", "VIEW6", "VIEW7", "DBFND", "DBAS1", "DBAS4", "DISPO",
          "IMPEG", "USPRT"}},
        {"view", [&] { mat->ShowMaterial(QStringLiteral("K1"), false); }, "Visualizza attributi materiale: K1", false,
         "Chiudi", true, false, false,
         {"VIEW0", "VIEW2", "VIEW3", "VIEW4", "VIEW5", "VIEW9", "VIEW6", "VIEW7", "DBFND", "DBAS2", "DBAS4", "MALOT",
          "DISPO", "IMPEG", "USPRT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Card([&](frmMaterial& frm) {
            EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(c.caption));
            // isVisibleTo asks whether the control would show if the card did, so the answer does
            // not depend on the window being on the screen at this moment.
            EXPECT_EQ(frm.cmdOk->isVisibleTo(&frm), c.okShown);
            if (c.okShown) {
                EXPECT_EQ(frm.cmdOk->text(), QStringLiteral("Aggiorna"));
            }
            EXPECT_EQ(frm.cmdCancel->text(), QString::fromUtf8(c.cancel));
            EXPECT_EQ(modServices::IsLocked(*frm.txtMatID), c.codeLocked);
            EXPECT_EQ(frm.cmdCheck->isVisibleTo(&frm), c.check);
            EXPECT_EQ(modServices::IsLocked(*frm.txtSText), QLatin1String(c.name) == QLatin1String("view"));
            EXPECT_EQ(BarKeys(frm), c.bar);
            // The two buttons belong to the property panel, so they stay hidden until VIEW6 is
            // chosen, and in view mode they stay hidden even then.
            EXPECT_FALSE(frm.cmdAdd->isVisibleTo(&frm));
            frm.ItemClick(QStringLiteral("VIEW6"));
            EXPECT_EQ(frm.cmdAdd->isVisibleTo(&frm), c.addDel);
            EXPECT_EQ(frm.cmdDel->isVisibleTo(&frm), c.addDel);
            // Their pictures "+" and "-", also on a new item's card.
            EXPECT_FALSE(frm.cmdAdd->icon().isNull());
            EXPECT_FALSE(frm.cmdDel->icon().isNull());
            EXPECT_TRUE(frm.Frame6->isVisibleTo(&frm));
            EXPECT_FALSE(frm.Frame0->isVisibleTo(&frm));
            Press(frm.cmdCancel);
        });
        c.open();
        // The checks above sit in the handler and would simply not run if no card opened. The
        // count proves that one did, in each of the three rounds.
        EXPECT_EQ(modModal::ShownCount("frmMaterial"), 1);
        modModal::ClearHandlers();
    }
    // The computed size is the smallest; 1.5 times its width the widest.
    Edit("A1", false, [&](frmMaterial& frm) {
        EXPECT_EQ(frm.minimumSize(), frm.size());
        // The division drops the half pixel: a card 601 wide may grow to 901.
        EXPECT_EQ(frm.maximumWidth(), frm.width() * 3 / 2);
        // QRect::right() is the last pixel inside the button, one less than its x plus its width,
        // hence the 1. With that edge at 599 and Frame0 at y 8, the card must be 599 + 16 + 1 =
        // 616 wide.
        EXPECT_EQ(frm.cmdCancel->geometry().right() + 2 * frm.Frame0->y() + 1, frm.width());
        Press(frm.cmdCancel);
    });
    // Without the cost right there is no cost panel; an unknown code opens no card.
    session.all = false;
    // With the general permission off, only the rights listed here count. "IMAT1" still lets the
    // card open for editing, so the missing VIEW9 comes from the cost right and not from a
    // read-only card.
    session.rights = {QStringLiteral("IMAT1")};
    Edit("A1", true, [&](frmMaterial& frm) {
        EXPECT_FALSE(BarKeys(frm).contains(QStringLiteral("VIEW9")));
        Press(frm.cmdCancel);
    });
    // Calls cMaterial directly, because the return value of Show is what matters here: an unknown
    // code gives false and no message.
    cMaterial missing(*app);
    missing.SetMatID(QStringLiteral("NOPE"));
    EXPECT_FALSE(missing.Show(true));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemCard, ViewingWithoutTheEditRightAndTheOtherAreasUntilTheyAreThere)
{
    session.all = false; // no "IMAT1": the card opens read-only
    // "Stampa scheda" previews the item sheet.
    modServices::AttachPrintLibrary();
    modModal::ScopedHandler<frmPreview> preview([](frmPreview& p) { p.cmdClose->click(); });
    // Asks for editing, yet the caption must be the one for viewing: the missing right overrides
    // the argument.
    Edit("A1", true, [&](frmMaterial& frm) {
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Visualizza attributi materiale: A1"));
        // Four areas are clicked. One of them opens the preview and the other three answer with
        // the same message, which gives the one preview and three boxes counted below.
        for (const char* key : {"DBFND", "DISPO", "IMPEG", "USPRT"})
            frm.ItemClick(QLatin1String(key));
        Press(frm.cmdCancel);
    });
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    ASSERT_EQ(boxes.Messages().size(), 3);
    for (const modMessage::Message& m : boxes.Messages())
        EXPECT_EQ(m.prompt, QStringLiteral("Funzione non disponibile in questa installazione."));
}

// A failure inside an event handler once left the handler and ended the program.
TEST_P(ItemCard, TheBarReachesBatchesAndAFailureIsReportedAtTheHandler)
{
    // The exception starts inside a function that the card calls while it handles a click. Qt does
    // not carry exceptions through its event delivery, so the card's own handler must catch it and
    // turn it into a message.
    mat->hooks().ShowStockItem = [](const QString&) {
        throw TorvikError(5, QStringLiteral("test"), QStringLiteral("Magazzino non raggiungibile"));
    };
    modModal::ScopedHandler<frmTableCustomize> lots([](frmTableCustomize& t) {
        EXPECT_EQ(t.lblTitle->text(), QStringLiteral("Definizione Lotti per materiale K1"));
        Press(t.cmdCancel);
    });
    Edit("K1", true, [&](frmMaterial& frm) {
        // Presses the real bar item instead of calling ItemClick, so the error travels the way it
        // does for a user. The key may sit in any bar, and a bar without it yields null and is
        // passed over.
        auto click = [&](const char* key) {
            for (int b = 0; b < frm.ebcShow->BarCount(); ++b)
                if (cExplorerBar::Item* it = frm.ebcShow->BarAt(b)->ItemByKey(QLatin1String(key)))
                    Press(it);
        };
        click("MALOT");
        click("DISPO");
        EXPECT_FALSE(frm.OK); // the card stays open
        // Typing and saving after the reported error shows that the card still works and was not
        // just left standing.
        TypeInto(frm.txtSText, QStringLiteral("Chiodi zincati"));
        Press(frm.cmdOk);
    });
    EXPECT_EQ(modModal::ShownCount("frmTableCustomize"), 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{"Errore 5 (Magazzino non raggiungibile) nella procedura "
                                           "Form frmMaterial->ebcShow_ItemClick"});
    EXPECT_EQ(Col("K1", "MTEXT"), QStringLiteral("Chiodi zincati"));
}

TEST_P(ItemCard, PicksWriteTheirColumnsAndPartnersGoInAsTextOrNumber)
{
    // One function stands for both partner searches. Combo14 opens it with a subtitle and gets
    // "Produttore srl", Combo15 without one and gets "Fornitore spa", so the shown name tells
    // which search was asked for.
    mat->hooks().FindSupplier = [](MatchDef& def, QWidget* target, const cConditions*) {
        def.sCode = QStringLiteral("42");
        def.sText = def.sSubTitle.isEmpty() ? QStringLiteral("Fornitore spa") : QStringLiteral("Produttore srl");
        modServices::SetControlText(target, def.sText);
        return true;
    };
    // Returns another name than the search does for the same number 42. When the reopened card
    // shows "Quarantadue", the name must have been looked up from the stored number.
    mat->hooks().PartnerName = [](qint32 id) { return id == 42 ? QStringLiteral("Quarantadue") : QString(); };
    Edit("A1", true, [&](frmMaterial& frm) {
        PickNext(QStringLiteral("KG"));
        frm.Pick(frm.Combo2);
        EXPECT_EQ(frm.Combo2->currentText(), QStringLiteral("Chilogrammi"));
        PickNext(QString()); // confirmed without a row
        frm.Pick(frm.cmbGestWM);
        EXPECT_EQ(frm.cmbGestWM->currentText(), QStringLiteral("#Eliminato#"));
        // Both boxes go through the FindSupplier function and not through the shared pick list, so
        // they need no PickNext.
        frm.Pick(frm.Combo14);
        frm.Pick(frm.Combo15);
        EXPECT_EQ(frm.Combo14->currentText(), QStringLiteral("Produttore srl"));
        EXPECT_EQ(frm.mMat->GetFieldVal(QStringLiteral("PROID")).toInt(), 42);
        Press(frm.cmdOk);
    });
    EXPECT_EQ(Col("A1", "UMBAS"), QStringLiteral("KG"));
    EXPECT_EQ(Col("A1", "TWMID"), QString());
    EXPECT_EQ(Col("A1", "PROID"), QStringLiteral("42"));
    EXPECT_EQ(Col("A1", "SUPPID"), QStringLiteral("42"));
    // The names show when the card opens; emptying a box writes 0.
    Edit("A1", true, [&](frmMaterial& frm) {
        EXPECT_EQ(frm.Combo15->currentText(), QStringLiteral("Quarantadue"));
        frm.Combo14->setEditText(QString());
        frm.Combo15->setEditText(QString());
        Press(frm.cmdOk);
    });
    EXPECT_EQ(Col("A1", "PROID"), QStringLiteral("0"));
    EXPECT_EQ(Col("A1", "SUPPID"), QStringLiteral("0"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Follows the state of each row through editing. Rows 1 to 3 are loaded, row 4 is added and kept,
// and row 5 is added and removed again. The save must then leave row 1 alone, update row 2, delete
// row 3 and insert row 4.
TEST_P(ItemCard, PropertyGridEditingAndTheSaveOfEachState)
{
    Edit("A1", true, [&](frmMaterial& frm) {
        frm.ItemClick(QStringLiteral("VIEW6"));
        EXPECT_EQ(Grid(frm), (QStringList{"|1|Colore|rosso", "|1|Colore|blu", "|2|Finitura|lucida"}));
        // Only "Valore" edits.
        emit frm.grdProp->requestEdit(1, 3);
        EXPECT_FALSE(frm.txtEdit->isVisible());
        // Neither the same value nor an empty one counts as a change, so row 1 keeps its text and
        // its empty state and is not written by the save.
        EditValue(frm, 1, QStringLiteral("rosso")); // unchanged
        EditValue(frm, 1, QString());               // empty
        EXPECT_EQ(Grid(frm)[0], QStringLiteral("|1|Colore|rosso"));
        EXPECT_FALSE(frm.txtEdit->isVisible());
        // Rows 1 and 2 have the same property number. Only the second may change, so a row has to
        // be found again by its RECID and not by item and property.
        EditValue(frm, 2, QStringLiteral("verde")); // the second row of property 1
        SetPick([](frmMatchList& m) {
            for (int i = 0; i < m.lvList->topLevelItemCount(); ++i)
                if (m.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString() == QLatin1String("3"))
                    m.lvList->setCurrentItem(m.lvList->topLevelItem(i));
            Press(m.cmdOk);
        });
        Press(frm.cmdAdd);
        EditValue(frm, 4, QStringLiteral("UNI 1"));
        // The handler from above answers again with property 3, which gives a fifth row for the
        // deletion that follows.
        Press(frm.cmdAdd);
        Select(frm, 5);
        Press(frm.cmdDel); // an added row goes
        // A property pick that removes the value names no property: no row.
        SetPick([](frmMatchList& m) { Press(m.cmdDel); });
        Press(frm.cmdAdd);
        EXPECT_EQ(frm.grdProp->Rows(), 4);
        // A loaded row must stay in the grid, hidden and marked D, because the save still needs it
        // to know what to delete. An added row has nothing in the database and can go at once.
        Select(frm, 3);
        Press(frm.cmdDel); // a loaded row hides
        EXPECT_EQ(Grid(frm), (QStringList{"|1|Colore|rosso", "U|1|Colore|verde", "D|2|Finitura|lucida hidden",
                                          "I|3|Norma|UNI 1"}));
        TypeInto(frm.txtSText, QStringLiteral("Albero motore"));
        Press(frm.cmdOk);
    });
    // The inserted row has the RECID right after that of the deleted one. With loaded rows 1, 2
    // and 3 it is 4: the deleted number is not used again, and the added row that was withdrawn
    // took none.
    EXPECT_EQ(Props("A1"), (QStringList{recIds[0] + "|1|rosso", recIds[1] + "|1|verde",
                                        QString::number(recIds[2].toInt() + 1) + "|3|UNI 1"}));
    EXPECT_EQ(Col("A1", "MTEXT"), QStringLiteral("Albero motore"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(ItemCard, TheCheckButtonAndCancellingWritesNothing)
{
    New([&](frmMaterial& frm) {
        // Typed small and expected in capitals: the check then finds the existing A1, not a second
        // code that differs only in its letters.
        TypeInto(frm.txtMatID, QStringLiteral("a1"));
        EXPECT_EQ(frm.txtMatID->text(), QStringLiteral("A1"));
        Press(frm.cmdCheck);
        TypeInto(frm.txtMatID, QStringLiteral("N9"));
        Press(frm.cmdCheck);
        // The card is complete at this point, so it is Cancel alone that keeps N9 out of the
        // table.
        FillRequired(frm);
        Press(frm.cmdCancel);
    });
    EXPECT_EQ(boxes.Prompts(), (QStringList{"Attenzione: il codice digitato esiste già come materiale",
                                            "Il codice digitato è nuovo come materiale"}));
    Edit("A1", true, [&](frmMaterial& frm) {
        TypeInto(frm.txtSText, QStringLiteral("Cambiato"));
        frm.ItemClick(QStringLiteral("VIEW6"));
        Select(frm, 1);
        Press(frm.cmdDel);
        Press(frm.cmdCancel);
    });
    // Still the two items and three property rows of SetUp: neither N9 nor the deletion in A1 has
    // reached the database.
    EXPECT_EQ(Count(QStringLiteral("MMAT1")), 2);
    EXPECT_EQ(Col("A1", "MTEXT"), QStringLiteral("Albero"));
    EXPECT_EQ(Count(QStringLiteral("MMAT2")), 3);
}

TEST_P(ItemCard, ANewItemIsCheckedThenStoredWithItsDefaultsAndProperties)
{
    const QString code = New([&](frmMaterial& frm) {
        // The first of three refused saves on one card: no code, then a code that exists, then
        // missing required fields. Each refusal leaves the card open for the next step, and the
        // messages must come in this order.
        Press(frm.cmdOk);
        TypeInto(frm.txtMatID, QStringLiteral("A1"));
        Press(frm.cmdOk);
        TypeInto(frm.txtMatID, QStringLiteral("n1"));
        frm.mMat->SetFieldVal(QStringLiteral("TYPMID"), QStringLiteral("PRDF"));
        Press(frm.cmdOk); // the category is missing
        FillRequired(frm);
        frm.ItemClick(QStringLiteral("VIEW6"));
        SetPick([](frmMatchList& m) {
            m.lvList->setCurrentItem(m.lvList->topLevelItem(0));
            Press(m.cmdOk);
        });
        Press(frm.cmdAdd);
        EditValue(frm, 1, QStringLiteral("giallo"));
        frm.ItemClick(QStringLiteral("VIEW3"));
        // "1,5" in Italian: the number box types the user's decimal separator,
        // and its value is written when the user leaves it.
        frm.show();
        // Keyboard focus needs an active window. Without it Text8 would not notice that it is
        // left, and its value would not be written.
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        frm.Text8->setFocus();
        // Takes the decimal separator from the locale, so the typed text is a valid number
        // wherever the test runs.
        QTest::keyClicks(frm.Text8, QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("5"));
        frm.Text9->setFocus();
        Press(frm.cmdOk);
        EXPECT_TRUE(frm.OK);
    });
    EXPECT_EQ(boxes.Prompts(), (QStringList{"E' necessario digitare il codice materiale!",
                                            "Attenzione: il codice materiale 'A1 esiste già!", fiveFields}));
    // AddMaterial returns the code as it was stored: "n1" was typed, "N1" comes back.
    EXPECT_EQ(code, QStringLiteral("N1"));
    // NM, PZ and GIO were not entered by anyone and are the defaults. PRDF and AQ come from the
    // values set on the card.
    EXPECT_EQ(Rows(QStringLiteral("SELECT STATE, UMBAS, UMTIM, TYPMID, TIPAP FROM MMAT1 WHERE MATID = 'N1'")),
              QStringList{"NM|PZ|GIO|PRDF|AQ"});
    EXPECT_EQ(Value(QStringLiteral("MMAT1"), QStringLiteral("MINMM"), QStringLiteral("MATID = 'N1'"), {}).value<Quantity>(),
              Quantity(1));
    // Parse is given the full stop whatever the locale. What was typed as "1,5" must be stored as
    // one and a half, not as 15 or 1.
    EXPECT_EQ(Value(QStringLiteral("MMAT1"), QStringLiteral("LOTMM"), QStringLiteral("MATID = 'N1'"), {}).value<Quantity>(),
              *Quantity::Parse(QStringLiteral("1.5")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PROPID, PTEXT FROM MMAT2 WHERE MATID = 'N1'")), QStringList{"1|giallo"});
}

TEST_P(ItemCard, ACopyStartsFromTheSourceWithTheDefaults)
{
    New(
        [&](frmMaterial& frm) {
            EXPECT_TRUE(frm.txtMatID->text().isEmpty());
            EXPECT_EQ(frm.txtMText->text(), QStringLiteral("lungo"));
            EXPECT_EQ(frm.Combo2->currentText(), QStringLiteral("Pezzi"));
            // K1 has no property rows, so the grid of its copy starts empty.
            EXPECT_EQ(Grid(frm), QStringList{});
            TypeInto(frm.txtMatID, QStringLiteral("K2"));
            // No FillRequired is needed here: the required columns that have no default come along
            // from K1.
            Press(frm.cmdOk);
        },
        QStringLiteral("K1"));
    // The long text and TWMID are K1's own. The units, the two minimum values and the state are
    // replaced by the defaults, for example 5 and 7 by 1 and 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT UMBAS, UMTIM, MINMM, MINSD, STATE, LTEXT, TWMID FROM MMAT1 WHERE MATID = 'K2'")),
              QStringList{"PZ|GIO|1|1|NM|lungo|1"});
    // A source without a row opens as a new item.
    New(
        [&](frmMaterial& frm) {
            EXPECT_EQ(frm.windowTitle(), QStringLiteral("Creazione nuovo codice materiale "));
            EXPECT_TRUE(frm.txtMText->text().isEmpty());
            Press(frm.cmdCancel);
        },
        QStringLiteral("NOPE"));
    // A1, K1 and the copy K2: the cancelled card has added nothing.
    EXPECT_EQ(Count(QStringLiteral("MMAT1")), 3);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// The number boxes of the card, typed and left with Tab as a user does: a
// formatted one showed "2,000,00" for 2 (its format written in the shown
// notation) and, reformatted on leaving, lost its edit: the column stayed Null.
TEST_P(ItemCard, TheFormattedNumbersShowTheirFormatAndAreSaved)
{
    // Gives two boxes a stored number to show on opening, 1234.5 as "1.234,50" and 1000 as
    // "1.000". CSTH1 stays without a value and must show nothing, not a zero.
    Run({"UPDATE MMAT1 SET CSTH2 = 1234.5, UPCST = 1000 WHERE MATID = 'A1'"});
    struct Case
    {
        const char* panel;
        // A pointer to the member, because the table is built before there is a card. It is
        // applied to the open one with frm.*c.box.
        QLineEdit* frmMaterial::*box;
        const char* column;
        const char* typed;
        const char* shown; // after Tab
        const char* stored;
    };
    // The format touches only what is shown. 1234,125 reads "1.234,13" after Tab but is stored
    // with all three decimals, so the column must not be filled from the formatted text.
    const Case cases[] = {
        {"VIEW9", &frmMaterial::Text21, "CSTH1", "2", "2,00", "2"},
        {"VIEW9", &frmMaterial::Text20, "CSTH2", "10", "10,00", "10"},
        {"VIEW9", &frmMaterial::Text19, "CSTH3", "1234,125", "1.234,13", "1234,125"},
        {"VIEW9", &frmMaterial::Text1, "UPCST", "2500", "2.500", "2500"},
        {"VIEW2", &frmMaterial::Text4, "MISEXT", "0,5", "0,50", "0,5"},
        {"VIEW2", &frmMaterial::Text7, "PESMT", "12", "12,00", "12"},
        {"VIEW3", &frmMaterial::Text8, "LOTMM", "3,25", "3,25", "3,25"}, // no format
    };
    Edit("A1", true, [&](frmMaterial& frm) {
        // The stored numbers come in their formats.
        EXPECT_EQ(frm.Text20->text(), QStringLiteral("1.234,50"));
        EXPECT_EQ(frm.Text1->text(), QStringLiteral("1.000"));
        EXPECT_EQ(frm.Text21->text(), QString());
        frm.show();
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            // A box on a hidden panel cannot take the focus, so its panel is brought up first.
            frm.ItemClick(QLatin1String(c.panel));
            QLineEdit* box = frm.*c.box;
            box->setFocus();
            EXPECT_EQ(box->text().contains(u'.'), false) << "the box shows the plain number while typed";
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        }
        Press(frm.cmdOk);
        EXPECT_TRUE(frm.OK);
    });
    for (const Case& c : cases)
        EXPECT_EQ(Col("A1", c.column), QString::fromUtf8(c.stored)) << c.column;
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Numbers typed as Italians write them: "1.234,50" became "1,234,50" (each
// full stop a comma), then on Tab a technical error box, and the box was
// emptied, the value lost. Thousands points are read as such; a text that is
// still no number is refused once, naming the field, and stays in the box,
// and the card is not saved while a box holds it.
TEST_P(ItemCard, TypedNumbersAreReadWithTheirThousandsPointsOrRefusedAndKept)
{
    // Known values in the database, so that later a card that refuses to save can be told from one
    // that has saved.
    Run({"UPDATE MMAT1 SET CSTH2 = 7, UPCST = 1 WHERE MATID = 'A1'"});
    // %1 is the text exactly as it stands in the box and %2 the name of the field, so a user with
    // several boxes knows which one is meant.
    const QString refusal = QStringLiteral("Il valore '%1' non è un numero valido per il campo '%2'.");
    struct Case
    {
        QLineEdit* frmMaterial::*box;
        const char* column;
        const char* keys;   // as typed
        const char* shown;  // after Tab
        const char* value;  // in the card's row after Tab
        const char* caption; // named by the refusal; none when taken
    };
    // The cases run in order on one card and build on each other. "2.5" puts 2,5 into the row, so
    // the two refused texts after it must still find 2,5 there. The lone "," finds CSTH3 empty and
    // must leave it so. The point is read by its place: "2.5" is two and a half, while "2.500" in
    // UPCST is 2500.
    const Case cases[] = {
        {&frmMaterial::Text20, "CSTH2", "1.234,50", "1.234,50", "1234,5", nullptr},
        {&frmMaterial::Text20, "CSTH2", "1.234.567,8", "1.234.567,80", "1234567,8", nullptr},
        {&frmMaterial::Text20, "CSTH2", "2.5", "2,50", "2,5", nullptr}, // a lone full stop is the decimal comma
        {&frmMaterial::Text20, "CSTH2", "1,234,50", "1,234,50", "2,5", "Ultimo calco costi"},
        {&frmMaterial::Text20, "CSTH2", "1.23,4", "1.23,4", "2,5", "Ultimo calco costi"}, // points out of place
        {&frmMaterial::Text19, "CSTH3", ",", ",", "", "Calcolo costi precedente"},
        {&frmMaterial::Text19, "CSTH3", "1.000.000", "1.000.000,00", "1000000", nullptr},
        {&frmMaterial::Text1, "UPCST", "2.500", "2.500", "2500", nullptr}, // a whole number: no separator at all
    };
    Edit("A1", true, [&](frmMaterial& frm) {
        frm.show();
        frm.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
        frm.ItemClick(QStringLiteral("VIEW9"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keys);
            // Cleared before the focus moves, so a message caused by leaving the previous box
            // would count too. The sixth case leaves Text20 while it still holds the refused
            // "1.23,4", and just the refusal of "," is expected.
            boxes.Clear();
            QLineEdit* box = frm.*c.box;
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromLatin1(c.keys));
            QTest::keyClick(box, Qt::Key_Tab);
            // Lets whatever was queued when the box was left run before the text, the message and
            // the focus are checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
            // Looks at the record behind the card, which changes when a box is left. The database
            // is not touched until the card is saved.
            EXPECT_EQ(modDBMain::NullToStr(frm.mMat->GetFieldVal(QLatin1String(c.column))), QLatin1String(c.value));
            if (c.caption) {
                EXPECT_EQ(boxes.Prompts(), QStringList{refusal.arg(QLatin1String(c.shown), QLatin1String(c.caption))});
                EXPECT_TRUE(box->hasFocus()) << "the box is to be corrected";
            } else {
                EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
            }
        }

        // Left again as it is: no second message. "Aggiorna" does not save
        // and says why at every click (it once stayed silent: two clicks,
        // nothing said, nothing stored).
        boxes.Clear();
        frm.Text20->setFocus();
        frm.Text20->selectAll();
        QTest::keyClick(frm.Text20, Qt::Key_Delete);
        QTest::keyClicks(frm.Text20, QStringLiteral("1,2,3"));
        QTest::keyClick(frm.Text20, Qt::Key_Tab);
        QCoreApplication::processEvents();
        // The focus is back in Text20 after the refusal, so this Tab leaves the same box again
        // with the same text.
        QTest::keyClick(frm.Text20, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const QString said = refusal.arg(QStringLiteral("1,2,3"), QStringLiteral("Ultimo calco costi"));
        EXPECT_EQ(boxes.Prompts(), QStringList{said});
        EXPECT_EQ(frm.cmdOk->text(), QStringLiteral("Aggiorna"));
        for (int click = 1; click <= 2; ++click) {
            // Cleared for each click, so the second one has to give the message by itself and
            // cannot pass on the message of the first.
            boxes.Clear();
            Press(frm.cmdOk);
            QCoreApplication::processEvents();
            EXPECT_EQ(boxes.Prompts(), QStringList{said}) << "click " << click;
            EXPECT_FALSE(frm.OK);
            EXPECT_TRUE(frm.isVisible());
            EXPECT_EQ(frm.Text20->text(), QStringLiteral("1,2,3"));
            EXPECT_TRUE(frm.Text20->hasFocus());
        }
        // The card's record holds 2,5 from the last accepted text, yet the table still has the 7
        // set at the start.
        EXPECT_EQ(Col("A1", "CSTH2"), QStringLiteral("7")) << "nothing stored";

        // Corrected, the card saves what the box shows.
        boxes.Clear();
        // The new text replaces the selected one and no Tab follows, so the click on cmdOk has to
        // take in a box that is still being edited.
        frm.Text20->selectAll();
        QTest::keyClicks(frm.Text20, QStringLiteral("3.210,5"));
        Press(frm.cmdOk);
        EXPECT_TRUE(frm.OK);
        EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    });
    EXPECT_EQ(Col("A1", "CSTH2"), QStringLiteral("3210,5"));
    EXPECT_EQ(Col("A1", "CSTH3"), QStringLiteral("1000000"));
    EXPECT_EQ(Col("A1", "UPCST"), QStringLiteral("2500"));
}

// An edit could empty a required column (a pick confirmed without a row) and
// was saved so.
TEST_P(ItemCard, AnEditedItemKeepsItsRequiredColumns)
{
    Edit("A1", true, [&](frmMaterial& frm) {
        // An empty code makes the pick list remove the value, so TYPMID is emptied on an item that
        // was complete. The required fields are therefore checked when an edit is saved too, not
        // just for a new item.
        PickNext(QString());
        frm.Pick(frm.cmbMatType);
        EXPECT_EQ(frm.cmbMatType->currentText(), QStringLiteral("#Eliminato#"));
        Press(frm.cmdOk);
        EXPECT_FALSE(frm.OK);
        Press(frm.cmdCancel);
    });
    EXPECT_EQ(boxes.Prompts(), QStringList{fiveFields});
    EXPECT_EQ(Col("A1", "TYPMID"), QStringLiteral("PRDF"));
}

// A failing row left a half-written item and lost the user's edits.
TEST_P(ItemCard, AFailingSaveWritesNothingAndKeepsTheCardOpenWithTheEdits)
{
    Edit("A1", true, [&](frmMaterial& frm) {
        TypeInto(frm.txtSText, QStringLiteral("Nuovo testo"));
        frm.ItemClick(QStringLiteral("VIEW6"));
        EditValue(frm, 1, QString(61, u'x')); // longer than PTEXT
        // A second, valid change, there to show that it is still in the grid after the save has
        // failed on row 1.
        EditValue(frm, 3, QStringLiteral("opaca"));
        Press(frm.cmdOk);
        EXPECT_FALSE(frm.OK);
        // Stops here when the count is wrong, because the next check reads the first message.
        ASSERT_EQ(boxes.Messages().size(), 1);
        // Only the end is compared, the part that names the procedure. The front carries the error
        // itself.
        EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("nella procedura Modulo di classe cMaterial->Show")))
            << boxes.Messages()[0].prompt.toStdString();
        EXPECT_EQ(frm.txtSText->text(), QStringLiteral("Nuovo testo"));
        // The row must still be marked U. If a failed save cleared the marks, the next one would
        // take "opaca" as already stored and leave it out.
        EXPECT_EQ(Grid(frm)[2], QStringLiteral("U|2|Finitura|opaca"));
        // Corrected, the same card saves everything.
        EditValue(frm, 1, QStringLiteral("rosa"));
        Press(frm.cmdOk);
        EXPECT_TRUE(frm.OK);
    });
    EXPECT_EQ(Col("A1", "MTEXT"), QStringLiteral("Nuovo testo"));
    EXPECT_EQ(Props("A1"), (QStringList{recIds[0] + "|1|rosa", recIds[1] + "|1|blu", recIds[2] + "|2|opaca"}));
}

TEST_P(ItemCard, TwoWorkstations)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Both create "W1": the one that comes second is told and keeps its card.
    New([&](frmMaterial& frm) {
        TypeInto(frm.txtMatID, QStringLiteral("W1"));
        FillRequired(frm);
        // The row arrives after the card was opened and its code typed, so nothing but a check at
        // the moment of saving can find it.
        other->Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                   "VALUES ('W1', 'altro', 'NM', 'PRDF', 1, 'PR', 'PZ')"));
        Press(frm.cmdOk);
        EXPECT_FALSE(frm.OK);
        Press(frm.cmdCancel);
    });
    EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: il codice materiale 'W1 esiste già!"});
    EXPECT_EQ(Count(QStringLiteral("MMAT1"), QStringLiteral("MATID = 'W1'")), 1);
    EXPECT_EQ(Col("W1", "MTEXT"), QStringLiteral("altro"));

    // Different columns of one item: both changes stay.
    Edit("A1", true, [&](frmMaterial& frm) {
        TypeInto(frm.txtSText, QStringLiteral("Da qui"));
        // The card read LTEXT before this change. Its save may write only the columns its user
        // touched, or the old long text would overwrite "Da li".
        other->Exec(QStringLiteral("UPDATE MMAT1 SET LTEXT = 'Da li' WHERE MATID = 'A1'"));
        Press(frm.cmdOk);
    });
    EXPECT_EQ(Col("A1", "MTEXT"), QStringLiteral("Da qui"));
    EXPECT_EQ(Col("A1", "LTEXT"), QStringLiteral("Da li"));

    // The same column: the other workstation's "Descrizione Lunga" stays, this
    // card is told once and keeps what its user typed.
    Edit("A1", true, [&](frmMaterial& frm) {
        TypeInto(frm.txtMText, QStringLiteral("Lunga di qui"));
        frm.ItemClick(QStringLiteral("VIEW6"));
        // A change that clashes with nobody. It goes down with the refused save all the same,
        // since the item and its properties are stored together or not at all.
        EditValue(frm, 1, QStringLiteral("verde"));
        RecordsetPtr there = other->GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = 'A1'"), {}, 2);
        there->SetValue(QStringLiteral("LTEXT"), QStringLiteral("Lunga di li"));
        cItemStore(*other).Update(*there, QStringLiteral("A1"), {}, {});
        // The message about W1 is still in the list and would spoil the comparison below.
        boxes.Clear();
        Press(frm.cmdOk);
        EXPECT_FALSE(frm.OK);
        EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
        // value(0) gives a default message when the list is empty, so a missing box fails the
        // check instead of reading past the end.
        EXPECT_EQ(boxes.Messages().value(0).style, modMessage::OkOnly | modMessage::Exclamation);
        EXPECT_EQ(frm.txtMText->text(), QStringLiteral("Lunga di qui"));
        EXPECT_EQ(Grid(frm)[0], QStringLiteral("U|1|Colore|verde"));
        Press(frm.cmdCancel);
    });
    EXPECT_EQ(Col("A1", "LTEXT"), QStringLiteral("Lunga di li"));
    EXPECT_EQ(Props("A1")[0], recIds[0] + "|1|rosso");
}

// Two workstations with item A1 open, saving through the item store one after
// the other, the second's card read before the first saved: a change of what
// the second writes over refuses it whole; anything else stays beside it.
TEST_P(ItemCard, TwoWorkstationsOnOneItem)
{
    struct Card
    {
        RecordsetPtr row;
        // loaded keeps the property rows as they were read, and props is the copy that the edits
        // change. Update gets both, so it can tell what this workstation saw from what it wants to
        // store.
        QList<ItemPropRow> loaded, props;
    };
    using Edit = std::function<void(Card&)>;
    auto set = [](const char* column, const char* value) {
        return [=](Card& c) { c.row->SetValue(QLatin1String(column), QString::fromUtf8(value)); };
    };
    // i counts the rows of A1 from 0: "rosso", "blu", "lucida". For a deletion the value is left
    // out and the row's text becomes empty.
    auto prop = [](int i, const char* state, const char* value = "") {
        return [=](Card& c) {
            c.props[i].state = QLatin1String(state);
            c.props[i].value = QString::fromUtf8(value);
        };
    };
    auto both = [](Edit a, Edit b) {
        return [=](Card& c) {
            a(c);
            b(c);
        };
    };
    // An added row has no RECID yet, hence the 0. It is always for property 3, which A1 does not
    // have at the start.
    auto added = [](const char* value) {
        return [=](Card& c) { c.props.append({QStringLiteral("I"), 0, 3, QString::fromUtf8(value)}); };
    };
    // The first edit is saved, then the second, whose data was read before. In the case with
    // capitals the texts differ only as "LUNGA" and "Lunga" and must still clash. Two rows added
    // for the same property do not clash, because neither overwrites the other.
    const struct
    {
        const char* name;
        Edit first, second;
        bool refused;
        // Despite its name, ltext holds the expected MTEXT and then LTEXT. Both lists are empty
        // for a refused case, and an empty props means that the property rows are not compared.
        QStringList ltext, props; // after both, where the second is kept
    } cases[] = {
        {"the same column", set("LTEXT", "lunga A"), both(set("LTEXT", "lunga B"), set("MTEXT", "breve B")), true, {}, {}},
        {"the same column, in capitals", set("LTEXT", "LUNGA"), set("LTEXT", "Lunga"), true, {}, {}},
        {"different columns", set("MTEXT", "breve A"), set("LTEXT", "lunga B"), false, {"breve A", "lunga B"}, {}},
        {"one property changed by both", prop(0, "U", "verde"), prop(0, "U", "giallo"), true, {}, {}},
        {"a property changed, then deleted", prop(0, "U", "verde"), prop(0, "D"), true, {}, {}},
        {"a property deleted, then changed", prop(0, "D"), prop(0, "U", "giallo"), true, {}, {}},
        {"different properties", prop(0, "U", "verde"), prop(2, "U", "opaca"), false, {"Albero", ""},
         {"1|verde", "1|blu", "2|opaca"}},
        {"a property added by both", added("UNI 1"), added("UNI 2"), false, {"Albero", ""},
         {"1|rosso", "1|blu", "2|lucida", "3|UNI 1", "3|UNI 2"}},
    };
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    auto open = [](clsDB& db) {
        Card c;
        c.row = db.GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = 'A1'"), {}, 2);
        // Sorted by RECID, so the index used by prop() means the same row on both connections.
        db.ReadRows(QStringLiteral("SELECT RECID, PROPID, PTEXT FROM LPROPMAT WHERE MATID = 'A1' ORDER BY RECID"), {},
                    [&c](const QVariantList& v) {
                        c.loaded.append({QString(), v[0].toLongLong(), v[1].toLongLong(), modDBMain::NullToStr(v[2])});
                    });
        c.props = c.loaded;
        return c;
    };
    // The whole item as text, its row and its properties, to show that a refused save has changed
    // nothing at all.
    auto image = [this] {
        return Rows(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = 'A1'")) + Props("A1");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly built A1. Its property rows get new RECIDs every time,
        // which is why the results below are compared without them.
        Run({"DELETE FROM MMAT2", "DELETE FROM MMAT1 WHERE MATID = 'A1'"});
        AddItem(QStringLiteral("A1"), QStringLiteral("Albero"));
        Run({"INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES ('A1', 1, 'rosso'), ('A1', 1, 'blu'), ('A1', 2, 'lucida')"});
        // Both cards are read before either is saved. If the second were read after the first
        // save, it would know the change and there would be nothing to refuse.
        Card a = open(DB()), b = open(*other);
        c.first(a);
        cItemStore(DB()).Update(*a.row, QStringLiteral("A1"), a.props, a.loaded);
        c.second(b);
        // Taken after the first save, so it contains the first user's change, and a refused second
        // save must leave exactly that.
        const QStringList before = image();
        const long error = testdb::ErrorNumber([&] { cItemStore(*other).Update(*b.row, QStringLiteral("A1"), b.props, b.loaded); });
        if (c.refused) {
            EXPECT_EQ(error, DataError::ChangedElsewhere);
            EXPECT_EQ(image(), before);
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ((QStringList{Col("A1", "MTEXT"), Col("A1", "LTEXT")}), c.ltext);
            if (!c.props.isEmpty()) {
                EXPECT_EQ(Rows(QStringLiteral("SELECT PROPID, PTEXT FROM MMAT2 WHERE MATID = 'A1' ORDER BY RECID")),
                          c.props);
            }
        }
        // Ends any edit still pending in the two records before the next round deletes and
        // rebuilds the item.
        a.row->CancelUpdate();
        b.row->CancelUpdate();
    }
}

// Saves of one column at the same moment: the item's row is held by the
// first, so the second sees what the first stored and is refused.
TEST_P(ItemCard, TwoSavesOfOneColumnAtOnceOneIsRefused)
{
    constexpr int kRounds = 6;
    const testdb::RaceOutcome race =
        testdb::RaceSaves(Database(), kRounds, DataError::ChangedElsewhere, [](clsDB& db, int side, int round) {
            RecordsetPtr row = db.GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = 'K1'"), {}, 2);
            // The round and the side make each text different, so two saves never write the same
            // value and the loser cannot pass as unchanged.
            row->SetValue(QStringLiteral("LTEXT"), QStringLiteral("lunga %1 %2").arg(round).arg(side));
            // Reading and editing are done by now, and the returned function does nothing but
            // save. It holds the record by value, so the record lives until then.
            return [&db, row] { cItemStore(db).Update(*row, QStringLiteral("K1"), {}, {}); };
        });
    EXPECT_EQ(race.failed, 0);
    // Each of the 6 rounds has two saves, 12 in all: one is stored and one refused, and none may
    // end with another error.
    EXPECT_EQ(race.saved, kRounds);
    EXPECT_EQ(race.refused, kRounds);
}

// The other workstation's row arrives after this one's check: the primary key
// refuses the insert, and the card says so and stays open.
TEST_P(ItemCard, ACodeStoredMeanwhileIsRefusedByTheKey)
{
    if (GetParam() != Backend::MariaDB)
        GTEST_SKIP() << "the server's row locks hold the second insert";
    // The two semaphores fix the order: the other connection inserts without committing, then the
    // card starts its save, then the other commits.
    std::binary_semaphore inserted(0);
    std::binary_semaphore confirming(0);
    std::thread other([&] {
        std::unique_ptr<clsDB> db = Database().OpenAnother();
        // While the transaction is open the card's own check does not see the row W2, but the key
        // is already taken, so the card's insert has to wait for it.
        db->BeginTrans();
        db->Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                                "VALUES ('W2', 'altro', 'NM', 'PRDF', 1, 'PR', 'PZ')"));
        inserted.release();
        confirming.acquire();
        // Gives the card time to pass its check and reach the insert. A commit before that check
        // would let the check find W2, and the key would not be put to the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db->CommitTrans();
    });
    New([&](frmMaterial& frm) {
        TypeInto(frm.txtMatID, QStringLiteral("W2"));
        FillRequired(frm);
        inserted.acquire();
        // Released before the click, because the click does not return until the other thread has
        // committed and this thread could not release anything meanwhile.
        confirming.release();
        Press(frm.cmdOk); // waits for the other's key, then is refused
        EXPECT_FALSE(frm.OK);
        Press(frm.cmdCancel);
    });
    // The thread uses the semaphores of this function, so it must have ended before they are
    // destroyed.
    other.join();
    // The same text as when the check finds the code: the user is not shown the database's own
    // error.
    EXPECT_EQ(boxes.Prompts(), QStringList{"Attenzione: il codice materiale 'W2 esiste già!"});
    EXPECT_EQ(Col("W2", "MTEXT"), QStringLiteral("altro"));
}

} // namespace
