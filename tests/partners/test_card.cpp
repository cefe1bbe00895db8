// The partner card as a user works it: rights, new partners, the save and its
// failure, the side bar, pickers, privacy, delete, the lists and bank entries.
#include "PartnersFixture.h"

#include "DataError.h"
#include "cPartnerStore.h"

#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "modEnvironment.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmAddress.h"
#include "windows/frmBParItem.h"
#include "model/zcDocument.h"
#include "model/zcTextBlock.h"
#include "windows/frmIBAN.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"
#include "windows/frmSWIFT.h"
#include "windows/frmValFor.h"
#include "windows/frmValForRie.h"
#include "windows/frmBanK.h"
#include "windows/frmMatchDate.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace partners_test {
namespace {

// A session whose rights are the set in granted: a code is allowed exactly when it is in the set,
// and an empty set refuses every code. The set is public, so a test can change the rights between
// two calls.
class RightsSession : public FakeSession
{
public:
    bool CheckAuth(const QString& code) const override { return granted.contains(code); }
    QSet<QString> granted;
};

class Card : public PartnersTest
{
protected:
    // A fatal failure in the base set-up only leaves that function, so it is asked for here before
    // the session and the database are used.
    void SetUp() override
    {
        PartnersTest::SetUp();
        if (HasFatalFailure())
            return;
        // The session is handed over as a pointer to a member of the fixture, so a later change of
        // rights.granted takes effect without another SetUsMa.
        app->SetUsMa(nullptr, &rights);
        // The right depends on the kind of partner: IBPS3 for customers, IBPS4 for suppliers,
        // IBPS5 for agents. Tests that need fewer rights replace the whole set.
        rights.granted = {QStringLiteral("IBPS3"), QStringLiteral("IBPS4"), QStringLiteral("IBPS5")};
        // Gives partner 2 a bank row with bank, branch and account but no IBAN. The bank dialog
        // test looks it up by its id 30.
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BNKID, BPSID, ABICD, CABCD, CCNCD) VALUES "
                                 "(30, 2, '05428', '11101', '123456')"));
    }
    qint64 Count(const QString& sql, const QVariantList& params = {}) { return Value(sql, params).toLongLong(); }
    // Flattens the side bar into its captions, bar by bar, in their order. Bars and items count
    // from 0, while the rows of the card's grids count from 1.
    QStringList Items(frmBParItem& card)
    {
        QStringList keys;
        for (int b = 0; b < card.ebcShow->BarCount(); ++b)
            for (int i = 0; i < card.ebcShow->BarAt(b)->ItemCount(); ++i)
                keys << card.ebcShow->BarAt(b)->ItemAt(i)->Text();
        return keys;
    }
    // Opens the card of a stored partner and lets work play the user while it is open. ShowBPItem
    // changes edit, which goes in as true and comes back false when the card could only be viewed.
    // The handler stays registered for the whole call, so work would run again if the card were
    // shown again.
    bool Edit(qint32 id, const std::function<void(frmBParItem&)>& work)
    {
        bool edit = true;
        modModal::ScopedHandler<frmBParItem> h(work);
        bp->ShowBPItem(QString::number(id), edit);
        return edit;
    }

    RightsSession rights;
};
TORVIK_ON_BOTH_BACKENDS(Card);

// The stored code is trimmed before it is compared, so one padded with blanks, as a fixed-width
// column returns it, still matches. With no match the current row stays and OK is clicked all the
// same.
void Choose(frmMatchList& frm, const QString& code)
{
    for (int i = 0; i < frm.lvList->topLevelItemCount(); ++i)
        if (frm.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString().trimmed() == code)
            frm.lvList->setCurrentItem(frm.lvList->topLevelItem(i));
    frm.cmdOk->click();
}

// Imitates a user's entry without key events. setText clears the modified flag and does not emit
// editingFinished, so the flag is set after the text and the signal sent last; a slot that looks
// at the flag then sees an edited box.
void Type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->setText(text);
    box->setModified(true);
    emit box->editingFinished();
}

TEST_P(Card, RightsAndKindsOfNewPartners)
{
    // Kinds 2 and 4 are both suppliers: same right, same caption, type S and rating flag 1. The
    // customer (1) and the agent (5) are saved with flag 0.
    const struct
    {
        qint32 kind;
        const char* right;
        const char* caption;
        const char* type;
        int valen;
    } cases[] = {{1, "IBPS3", "Nuovo Cliente", "C", 0},
                 {2, "IBPS4", "Nuovo Fornitore", "S", 1},
                 {4, "IBPS4", "Nuovo Fornitore", "S", 1},
                 {5, "IBPS5", "Nuovo Agente", "A", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The name carries the kind, as in "Nuovo 4", so the query further down finds the row of
        // this round and not one saved by an earlier round.
        const QString name = QStringLiteral("Nuovo %1").arg(c.kind);
        // Without the right: the refusal and no card.
        rights.granted.clear();
        boxes.Clear();
        // Also sets the count of shown windows back. Without it the card shown in the round before
        // would still be counted below.
        modModal::ClearHandlers();
        bp->AddBP(c.kind);
        EXPECT_EQ(modModal::ShownCount("frmBParItem"), 0);
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(
            QStringLiteral("Non si dispone dell'autorizzazione necessaria ad eseguire l'operazione")));
        // With it: the card of the kind, saved with its kind, rating flag and country.
        rights.granted = {QLatin1String(c.right)};
        // The card exists only while AddBP runs, so its caption and side bar are copied out in the
        // handler and checked afterwards.
        QString caption;
        QStringList items;
        {
            modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
                caption = card.windowTitle();
                items = Items(card);
                Type(card.txtBPName, name);
                card.cmdOk->click();
            });
            bp->AddBP(c.kind);
        }
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        // Only a customer gets the sales page; the suppliers and the agent get the purchase page.
        // A new partner has nothing stored yet, so no card here offers the delete entry.
        EXPECT_EQ(items.contains(QStringLiteral("Vendite")), c.kind == 1);
        EXPECT_EQ(items.contains(QStringLiteral("Acquisti")), c.kind != 1);
        EXPECT_FALSE(items.contains(QStringLiteral("Elimina")));
        // The row is read back by name, since AddBP does not hand the new id to the test. Text
        // columns are trimmed before the comparison because they may come padded.
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT BPTYP, VALEN, LANID FROM MBPS1 WHERE NAME1 = ?"), {name}, 0);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(0).toString().trimmed(), QString::fromLatin1(c.type));
        EXPECT_EQ(rs->Value(1).toInt(), c.valen);
        EXPECT_EQ(rs->Value(2).toString().trimmed(), "IT");
    }
}

TEST_P(Card, CancelAndAnEmptyNameWriteNothing)
{
    // Counted before the card opens, so the last check holds whatever number of partners the
    // fixture holds.
    const qint64 before = Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1"));
    {
        modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
            // Three blanks count as an empty name.
            Type(card.txtBPName, QStringLiteral("   "));
            card.cmdOk->click();
            // A refused save leaves OK false and the card open, so the handler still has to cancel
            // it.
            EXPECT_FALSE(card.OK);
            card.cmdCancel->click();
        });
        bp->AddBP(2);
    }
    // One message in all: the refusal of the name. Cancelling asks nothing, although the name box
    // was edited.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Il campo 'Nome' è obbligatorio."));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Brantel Torvik."));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1")), before);
}

TEST_P(Card, WithoutTheEditRightTheCardOnlyShows)
{
    // Partner 2 is a supplier, which needs IBPS4, so the customers' right opens its card for
    // viewing only.
    rights.granted = {QStringLiteral("IBPS3")}; // customers only
    QString cancel;
    // Starts as true, the opposite of what is expected, so the test also fails when the handler
    // does not run.
    bool okShown = true;
    QStringList items;
    const bool edit = Edit(2, [&](frmBParItem& card) {
        cancel = card.cmdCancel->text();
        okShown = !card.cmdOk->isHidden();
        items = Items(card);
        EXPECT_EQ(card.Mode, frmBParItem::ViewMode);
        // The text reaches the box from code even in view mode; the check of NAME1 below shows
        // that it does not reach the table.
        Type(card.txtBPName, QStringLiteral("Cambiato"));
        card.cmdCancel->click();
    });
    EXPECT_FALSE(edit);
    EXPECT_EQ(cancel, "Chiudi");
    EXPECT_FALSE(okShown);
    EXPECT_FALSE(items.contains(QStringLiteral("Elimina")));
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME1 FROM MBPS1 WHERE BPSID = 2")).toString(), "Beta Srl");
    // A partner gone meanwhile opens no card.
    DB().Exec(QStringLiteral("DELETE FROM MBPS1 WHERE BPSID = 6"));
    boxes.Clear();
    // Brings the count of shown windows back to 0 after the card opened above.
    modModal::ClearHandlers();
    bool e = true;
    bp->ShowBPItem(QStringLiteral("6"), e);
    EXPECT_EQ(modModal::ShownCount("frmBParItem"), 0);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il business partner selezionato non esiste più.")});
}

TEST_P(Card, ANewPartnerWithItsRowsIsSavedTogether)
{
    qint32 shown = 0;
    {
        // One handler serves both the address and the contact, because both use frmAddress; the
        // role tells which of the two is open.
        modModal::ScopedHandler<frmAddress> addr([&](frmAddress& d) {
            if (d.Role() == QLatin1String("A")) {
                modServices::SetControlTag(d.cmbRole, QStringLiteral("DM"));
                d.txtAName->setText(QStringLiteral("Sede %1").arg(d.windowTitle()));
                d.txtAddr->setText(QStringLiteral("Via Po"));
                d.txtCity->setText(QStringLiteral("Torino"));
                d.cmbCap->setText(QStringLiteral("10100"));
            } else {
                d.txtSurName->setText(QStringLiteral("Verdi"));
                d.txtCWeb->setText(QStringLiteral("www.verdi.it"));
            }
            // Sets the flag directly instead of pressing cmdOk, so the dialog's own checks are not
            // part of this test. The card takes the row because it finds OK true.
            d.OK = true;
        });
        modModal::ScopedHandler<frmSWIFT> swift([&](frmSWIFT& d) {
            d.SetCode(QStringLiteral("BCITITMM500"));
            d.cmdOk->click();
        });
        modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
            ++shown;
            Type(card.txtBPName, QStringLiteral("Con Righe"));
            card.ItemClick(QStringLiteral("VIEW3"));
            EXPECT_EQ(card.cmdAdd->toolTip(), QStringLiteral("Aggiungi  indirizzo"));
            // Each click opens the address dialog once, so the three clicks leave rows 1 to 3.
            card.cmdAdd->click();
            card.cmdAdd->click();
            card.cmdAdd->click();
            // The third is deleted again: it is never written.
            card.grdAddr->SetSelectedRow(3);
            // The answer is queued before the click, because the question is asked and answered
            // while the click runs.
            boxes.Queue(modMessage::Yes);
            card.cmdDel->click();
            // A row that was not stored yet leaves the list at once: 3 added, 1 deleted, 2 left. A
            // stored row stays in the list with state D until the save.
            EXPECT_EQ(card.Addresses().size(), 2);
            card.ItemClick(QStringLiteral("VIEW4"));
            // The same button serves every list page; on VIEW4 it adds a contact.
            card.cmdAdd->click();
            // Only a surname was filled in, and the cell shows it with a leading blank.
            EXPECT_EQ(card.grdContact->CellText(1, 2), QStringLiteral(" Verdi"));
            card.ItemClick(QStringLiteral("VIEW7"));
            // Rows count from 1, so row 0 means that none is selected, and the SWIFT button then
            // makes a new row.
            card.grdBank->SetSelectedRow(0);
            card.cmdSWIFT->click();
            card.cmdOk->click();
        });
        bp->AddBP(1);
    }
    // A save that fails shows the card a second time, so 1 means that the first save went through.
    EXPECT_EQ(shown, 1);
    const qint32 id = Value(QStringLiteral("SELECT BPSID FROM MBPS1 WHERE NAME1 = 'Con Righe'")).toInt();
    // If the partner was not saved, Value gives a null, which toInt turns into 0, and the test
    // stops here instead of searching rows of partner 0.
    ASSERT_GT(id, 6);
    // Addresses and contacts share the table MBPS2, told apart by BPTYP: AD for an address, CN for
    // a contact.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = ? AND BPTYP = 'AD'"), {id}), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT BPURL FROM MBPS2 WHERE BPSID = ? AND BPTYP = 'CN'"), {id}).toString(),
              "www.verdi.it");
    // No title was chosen. toInt gives 0 for a null as well as for a stored 0, so this line
    // accepts both.
    EXPECT_EQ(Value(QStringLiteral("SELECT TITID FROM MBPS2 WHERE BPSID = ? AND BPTYP = 'CN'"), {id}).toInt(), 0);
    // A SWIFT code lies in the IBAN column too; the flag SWIFT = 1 tells the two kinds of bank row
    // apart.
    EXPECT_EQ(Value(QStringLiteral("SELECT IBAN FROM MBPS3 WHERE BPSID = ? AND SWIFT = 1"), {id}).toString(),
              "BCITITMM500");
}

TEST_P(Card, AFailedSaveShowsTheCardAgainAndWritesNothing)
{
    // A second connection plays the other workstation, so its change reaches the table without the
    // open card knowing.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    int shown = 0;
    {
        modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
            ++shown;
            // The handler runs once for each showing of the card. The first run makes the
            // conflict, the second checks what came back and cancels; without the branch the
            // conflict would be made again.
            if (shown == 1) {
                Type(card.txtBPName, QStringLiteral("Beta Nuova"));
                // A bank row changed here and deleted at the other workstation.
                card.ItemClick(QStringLiteral("VIEW7"));
                // BeforeEdit opens txtEdit on row 1, column 4, the account, and EndEdit with true
                // takes its text into the row. This marks bank row 23 as changed, so the save has
                // to update it.
                card.grdBank_BeforeEdit(1, 4);
                card.txtEdit->setText(QStringLiteral("999"));
                card.grdBank_EndEdit(true);
                // The delete must come after the edit and before the click: the card then saves a
                // change to a row that is gone.
                other->Exec(QStringLiteral("DELETE FROM MBPS3 WHERE BNKID = 23"));
                card.cmdOk->click();
            } else {
                // The card comes back with the user's entries, not with the stored values.
                EXPECT_EQ(card.txtBPName->text(), QStringLiteral("Beta Nuova"));
                EXPECT_EQ(card.Banks()[0].cc, QStringLiteral("999"));
                card.cmdCancel->click();
            }
        });
        bool edit = true;
        bp->ShowBPItem(QStringLiteral("2"), edit);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
    // Only the bank row was in conflict, yet the new name is not stored either: the partner and
    // its rows are saved all together or not at all.
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME1 FROM MBPS1 WHERE BPSID = 2")).toString(), "Beta Srl");
}

// Another workstation saved the customer's phone while this card was open:
// this card's phone is refused, told once in Italian, and the card comes back
// with what its user typed; the other's phone stays.
TEST_P(Card, APhoneSavedElsewhereMeanwhileIsNotOverwritten)
{
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    int shown = 0;
    {
        modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
            ++shown;
            if (shown == 1) {
                // This phone is typed with real keys, and Return finishes the entry as it would
                // for a user.
                card.Text3->setFocus();
                card.Text3->selectAll();
                QTest::keyClicks(card.Text3, QStringLiteral("02 2222222"));
                QTest::keyClick(card.Text3, Qt::Key_Return);
                Type(card.Text1, QStringLiteral("alfa@esempio.it"));
                // The other side reads the partner after this card was opened and saves it before
                // this card does. The card's own copy of the row still holds the old phone when it
                // is saved.
                RecordsetPtr there = other->GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = 1"), {}, 2);
                there->SetValue(QStringLiteral("TELP1"), QStringLiteral("02 1111111"));
                cPartnerStore(*other).Save(*there, 1, {}, {});
                // Drops whatever was recorded so far, so the single message counted below comes
                // from this save.
                boxes.Clear();
                card.cmdOk->click();
            } else {
                EXPECT_EQ(card.Text3->text(), QStringLiteral("02 2222222"));
                EXPECT_EQ(card.Text1->text(), QStringLiteral("alfa@esempio.it"));
                card.cmdCancel->click();
            }
        });
        bool edit = true;
        bp->ShowBPItem(QStringLiteral("1"), edit);
    }
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, DataError::ChangedElsewhereText());
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    EXPECT_EQ(Value(QStringLiteral("SELECT TELP1 FROM MBPS1 WHERE BPSID = 1")).toString(), "02 1111111");
    // The other workstation did not touch the mail address, but it is refused together with the
    // phone: one column in conflict stops the whole row.
    EXPECT_TRUE(Value(QStringLiteral("SELECT EMAIL FROM MBPS1 WHERE BPSID = 1")).isNull());
}

TEST_P(Card, SideBarPagesPickersAndPrivacy)
{
    // The country is emptied first, so the "IT" checked below can only come from the picker and
    // not from the stored row.
    DB().Exec(QStringLiteral("UPDATE MBPS1 SET LANID = NULL WHERE BPSID = 1"));
    Edit(1, [&](frmBParItem& card) {
        // Compares the whole list, so a new, renamed or moved entry of the side bar has to be
        // changed here too.
        EXPECT_EQ(Items(card), (QStringList{"Generale", "Vendite", "Indirizzi", "Contatti", "Banche", "Note",
                                            "Privacy", "Stampa scheda", "Elimina"}));
        card.ItemClick(QStringLiteral("VIEW7"));
        EXPECT_FALSE(card.cmdIban->isHidden());
        EXPECT_EQ(card.cmdDel->toolTip(), QStringLiteral("Rimuovi  banca"));
        card.ItemClick(QStringLiteral("VIEW8"));
        // The buttons are shared by the pages, so a page that does not use them has to hide them;
        // the banks page just before showed them.
        for (QPushButton* b : {card.cmdIban, card.cmdSWIFT, card.cmdAdd, card.cmdDel})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        EXPECT_EQ(card.ShownFrame(), card.Frame8);
        // The country picker writes "IT" even when nothing is chosen.
        {
            modModal::ScopedHandler<frmMatchList> m([](frmMatchList& l) { l.cmdCancel->click(); });
            card.Pick(card.cmbLand);
        }
        EXPECT_EQ(card.Field("LANID").trimmed(), "IT");
        // A payment picked on the sales page is the purchase page's too.
        DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT) VALUES (7, 'Bonifico 30 gg')"));
        {
            modModal::ScopedHandler<frmMatchList> m([](frmMatchList& l) { Choose(l, QStringLiteral("7")); });
            card.Pick(card.cmbPaym);
        }
        EXPECT_EQ(card.Field("PAYID"), "7");
        // Both boxes show the one field PAYID, so a pick in one has to refresh the other.
        EXPECT_EQ(card.cmbPaymF->currentText(), card.cmbPaym->currentText());
        // Ticking privacy fills today; clearing it disables the date and keeps it.
        EXPECT_FALSE(card.cmbDtPriv->isEnabled());
        // The first click ticks the box, the second unticks it and the third ticks it again, so
        // the save at the end finds the flag set with today's date.
        card.chkPrivacy->click();
        EXPECT_TRUE(card.cmbDtPriv->isEnabled());
        EXPECT_EQ(card.cmbDtPriv->currentText(), modEnvironment::Today().toString(QStringLiteral("dd/MM/yyyy")));
        card.chkPrivacy->click();
        EXPECT_FALSE(card.cmbDtPriv->isEnabled());
        EXPECT_FALSE(card.cmbDtPriv->currentText().isEmpty());
        card.chkPrivacy->click();
        // The credit line is a number with decimals, typed and left with Tab:
        // shown in its format, saved as typed (its format once hid the edit).
        card.ItemClick(QStringLiteral("VIEW2"));
        // Focus and the Tab key work only in an active window, so the card is shown and activated
        // before any key is sent.
        card.show();
        card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        card.Text9->setFocus();
        QTest::keyClicks(card.Text9, QStringLiteral("1500,5"));
        QTest::keyClick(card.Text9, Qt::Key_Tab);
        // On leaving the box the number gets a thousands point and two decimals: 1500,5 becomes
        // 1.500,50.
        EXPECT_EQ(card.Text9->text(), QStringLiteral("1.500,50"));
        card.cmdOk->click();
    });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // NullToStr returns the number as text with a decimal comma, so it is read with the Italian
    // locale; 1500,5 gives 1500.5, which a double holds exactly.
    EXPECT_EQ(QLocale(QLocale::Italian).toDouble(modDBMain::NullToStr(Value(QStringLiteral("SELECT BFIDO FROM MBPS1 WHERE BPSID = 1")))),
              1500.5);
    EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM MBPS1 WHERE BPSID = 1")).toInt(), 7);
    EXPECT_EQ(Value(QStringLiteral("SELECT PRIVF FROM MBPS1 WHERE BPSID = 1")).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT PRIDT FROM MBPS1 WHERE BPSID = 1")).toDate(), modEnvironment::Today());
    // A supplier's card offers the purchase page.
    Edit(3, [&](frmBParItem& card) {
        EXPECT_TRUE(Items(card).contains(QStringLiteral("Acquisti")));
        card.cmdCancel->click();
    });
}

// "Fido cliente" typed with a thousands point once became "1,500,50", a
// technical error box on Tab and an emptied box. Read as a number now; a text
// that is none is refused once by the field's name, kept, and not saved.
TEST_P(Card, TheCreditLineReadsThousandsPointsAndKeepsARefusedText)
{
    // The rows run in order on one open card. A refused text leaves the field as it was, so the
    // third row still expects 2000000 from the second. The points in 1.500,5 and 2.000.000 group
    // thousands, while the one in 0.75 is read as the decimal sign and shown as a comma.
    const struct
    {
        const char* keys;  // as typed
        const char* shown; // after Tab
        const char* value; // in the card's row
        bool refused;
    } cases[] = {
        {"1.500,5", "1.500,50", "1500,5", false},
        {"2.000.000", "2.000.000,00", "2000000", false},
        {"1,500,50", "1,500,50", "2000000", true},
        {"0.75", "0,75", "0,75", false},
    };
    Edit(1, [&](frmBParItem& card) {
        card.ItemClick(QStringLiteral("VIEW2"));
        card.show();
        card.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.keys);
            boxes.Clear();
            card.Text9->setFocus();
            // Selected and deleted with keys, so that emptying the box counts as the user's edit,
            // as the typing after it does.
            card.Text9->selectAll();
            QTest::keyClick(card.Text9, Qt::Key_Delete);
            QTest::keyClicks(card.Text9, QString::fromLatin1(c.keys));
            QTest::keyClick(card.Text9, Qt::Key_Tab);
            // Lets events queued by leaving the box run before the text, the field and the
            // messages are read.
            QCoreApplication::processEvents();
            EXPECT_EQ(card.Text9->text(), QLatin1String(c.shown));
            // The row holds the number without thousands points and without added zeros, whatever
            // the box shows.
            EXPECT_EQ(card.Field("BFIDO"), QLatin1String(c.value));
            EXPECT_EQ(boxes.Prompts(), c.refused ? QStringList{QStringLiteral(
                                                       "Il valore '1,500,50' non è un numero valido per il campo 'Fido cliente'.")}
                                                 : QStringList());
        }
        // A refused text stops the save, once told, even when the box was not left.
        boxes.Clear();
        card.Text9->setFocus();
        // End puts the cursor behind 0,75, so the keys add to the text and give 0,75,5,.
        QTest::keyClick(card.Text9, Qt::Key_End);
        QTest::keyClicks(card.Text9, QStringLiteral(",5,"));
        // click does not move the focus, so the text box is not left and the save itself has to
        // read and check its text.
        card.cmdOk->click();
        EXPECT_FALSE(card.OK);
        EXPECT_EQ(card.Text9->text(), QStringLiteral("0,75,5,"));
        EXPECT_EQ(boxes.Prompts(),
                  QStringList{QStringLiteral("Il valore '0,75,5,' non è un numero valido per il campo 'Fido cliente'.")});
        // Typing over the selection replaces the refused text. The box is again not left before
        // the click, and 12.500,25 is saved as 12500.25.
        card.Text9->selectAll();
        QTest::keyClicks(card.Text9, QStringLiteral("12.500,25"));
        card.cmdOk->click();
        EXPECT_TRUE(card.OK);
    });
    EXPECT_EQ(QLocale(QLocale::Italian).toDouble(modDBMain::NullToStr(Value(QStringLiteral("SELECT BFIDO FROM MBPS1 WHERE BPSID = 1")))),
              12500.25);
}

TEST_P(Card, DeleteAsksChecksAndRemovesTheThreeTables)
{
    // An invoice for partner 1 is what blocks its delete; partner 2 has none and can go.
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCTP, FTYPE, BPSID) VALUES ('FAT', 'C', 1)"));
    DB().ForgetCatalogue();
    // Opens the card, answers the question with Yes, chooses the delete entry and returns the
    // card's OK flag as it stood right after that. The answer must be queued first, because
    // ItemClick asks the question before it returns.
    auto remove = [&](qint32 id) {
        bool ok = true;
        Edit(id, [&](frmBParItem& card) {
            boxes.Queue(modMessage::Yes);
            card.ItemClick(QStringLiteral("DEL"));
            ok = card.OK;
            if (card.isVisible() || !boxes.Messages().isEmpty())
                card.cmdCancel->click();
        });
        return ok;
    };
    remove(1);
    // Two messages: the question, then the refusal. The invoices are looked for only after the
    // user has said Yes.
    ASSERT_EQ(boxes.Messages().size(), 2);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Eliminare il business partner corrente?"));
    EXPECT_EQ(boxes.Messages()[1].prompt,
              QStringLiteral("Attenzione: esistono fatture per il business partner selezionato!\r\n"
                             "Impossibile proseguire con l'eliminazione."));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1 WHERE BPSID = 1")), 1);
    boxes.Clear();
    // OK is false after a delete that worked as well, so the three counts below show the result
    // and not the flag.
    EXPECT_FALSE(remove(2));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS1 WHERE BPSID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE BPSID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = 2")), 0);
}

TEST_P(Card, ListsKeepTheirStatesAndAskBeforeDeleting)
{
    Edit(1, [&](frmBParItem& card) {
        // A contact deleted: hidden and "D"; an address edited: "U".
        card.ItemClick(QStringLiteral("VIEW4"));
        card.grdContact->SetSelectedRow(1);
        boxes.Queue(modMessage::No);
        card.cmdDel->click();
        // Grid row 1 is element 0 of the list. Answering No leaves the state empty, which means
        // unchanged.
        EXPECT_TRUE(card.Contacts()[0].state.isEmpty());
        boxes.Queue(modMessage::Yes);
        card.cmdDel->click();
        // A stored contact is only marked here and its grid row hidden; the table row goes when
        // the card is saved. The row must stay in the list until then, so that the save knows what
        // to delete.
        EXPECT_EQ(card.Contacts()[0].state, "D");
        EXPECT_FALSE(card.grdContact->RowVisible(1));
        // Two blanks stand before the surname, because this contact has no first name.
        EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Eliminare l'interlocutore  Rossi?"));
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Conferma eliminazione"));
        {
            modModal::ScopedHandler<frmAddress> a([](frmAddress& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica indirizzo "));
                d.txtCity->setText(QStringLiteral("Asti"));
                d.OK = true;
            });
            // Opens the address of grid row 1 in frmAddress. Because OK comes back true, the card
            // takes the new city and marks the row U.
            card.pEditAddr(1);
        }
        EXPECT_EQ(card.Addresses()[0].state, "U");
        EXPECT_EQ(card.grdAddr->CellText(1, 4), QStringLiteral("Asti"));
        // Bank typing: upper case, 14 and 1 characters; Esc cancels, an empty text keeps the cell.
        card.ItemClick(QStringLiteral("VIEW7"));
        // Column 2, the bank code, cannot be typed in the grid; BeforeEdit refuses it and opens no
        // editor. Columns 4 and 5, the account and its check character, can be.
        EXPECT_FALSE(card.grdBank_BeforeEdit(1, 2));
        ASSERT_TRUE(card.grdBank_BeforeEdit(1, 4));
        EXPECT_EQ(card.txtEdit->maxLength(), 14);
        QTest::keyClicks(card.txtEdit, QStringLiteral("abc"));
        EXPECT_EQ(card.txtEdit->text(), QStringLiteral("ABC"));
        QTest::keyClick(card.txtEdit, Qt::Key_Escape);
        // Esc drops the typed ABC, so the account stays empty.
        EXPECT_TRUE(card.Banks()[0].cc.isEmpty());
        ASSERT_TRUE(card.grdBank_BeforeEdit(1, 5));
        EXPECT_EQ(card.txtEdit->maxLength(), 1);
        card.txtEdit->clear();
        // Return on an empty text is no change: the state stays empty and the save has nothing to
        // write for this row.
        QTest::keyClick(card.txtEdit, Qt::Key_Return);
        EXPECT_TRUE(card.Banks()[0].state.isEmpty());
        ASSERT_TRUE(card.grdBank_BeforeEdit(1, 4));
        // Typed in lower case and taken as 12AB. This is the first entry that changes the row, so
        // only now does its state become U.
        QTest::keyClicks(card.txtEdit, QStringLiteral("12ab"));
        QTest::keyClick(card.txtEdit, Qt::Key_Return);
        EXPECT_EQ(card.grdBank->CellText(1, 4), QStringLiteral("12AB"));
        EXPECT_EQ(card.Banks()[0].state, "U");
        card.cmdOk->click();
    });
    // The states take effect at the save: the contact marked D is deleted, while the address and
    // the bank row marked U are updated.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS2 WHERE PARID = 10")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT CITYB FROM MBPS2 WHERE PARID = 11")).toString(), "Asti");
    EXPECT_EQ(Value(QStringLiteral("SELECT CCNCD FROM MBPS3 WHERE BNKID = 20")).toString(), "12AB");
}

TEST_P(Card, BankDialogsFromTheCard)
{
    const QString line = QStringLiteral("Attenzione: il codice banca deve essere di 4 caratteri");
    struct IbanCase
    {
        const char* land;
        const char* cd;
        const char* cin;
        const char* account;
        bool accepted;
    };
    // The two check digits must fit the rest of the IBAN. For account 000000123456 the fitting
    // pair is 60, so 61 and 00 are refused. 02 is the lowest pair the standard's calculation can
    // give, so it is tried with an account it fits.
    const IbanCase ibans[] = {{"IT", "60", "X", "000000123456", true},
                              {"IT", "61", "X", "000000123456", false},
                              {"IT", "02", "Z", "000000100006", true},
                              {"IT", "00", "X", "000000123456", false}};
    for (const IbanCase& c : ibans) {
        SCOPED_TRACE(c.cd);
        // Each round starts from the same row, since an accepted round stores an IBAN. The short
        // account and the small x are there to show how the dialog fills its boxes.
        DB().Exec(QStringLiteral("UPDATE MBPS3 SET IBAN = NULL, CCNCD = '123456', CINCD = 'x' WHERE BNKID = 30"));
        boxes.Clear();
        QStringList filled;
        Edit(2, [&](frmBParItem& card) {
            card.ItemClick(QStringLiteral("VIEW7"));
            int row = 0;
            // Looks for the row by its id, so the test does not depend on the order of the rows.
            // Element r - 1 of the list belongs to grid row r.
            for (int r = 1; r <= card.grdBank->Rows(); ++r)
                if (card.Banks()[r - 1].id == 30)
                    row = r;
            card.grdBank->SetSelectedRow(row);
            modModal::ScopedHandler<frmIBAN> d([&](frmIBAN& f) {
                // Copied before the boxes are overwritten: this is what the dialog filled in from
                // the row.
                filled = {f.txtLAND->text(), f.txtCD->text(), f.txtCIN->text(), f.txtABI->text(), f.txtCAB->text(),
                          f.txtCCN->text()};
                f.txtLAND->setText(QLatin1String(c.land));
                f.txtCD->setText(QLatin1String(c.cd));
                f.txtCIN->setText(QLatin1String(c.cin));
                f.txtCCN->setText(QLatin1String(c.account));
                f.cmdOk->click();
                // A refused IBAN leaves the dialog open with OK false, so it has to be cancelled
                // to get back to the card.
                if (!f.OK)
                    f.cmdCancel->click();
            });
            card.cmdIban->click();
            EXPECT_EQ(card.grdBank->CellText(row, 9).isEmpty(), !c.accepted);
            // The card is saved after a refused IBAN too, to show that nothing of it reached the
            // row.
            card.cmdOk->click();
        });
        // With no IBAN stored, the country and the check digits are empty. The account 123456 is
        // filled up with zeros to 12 characters and x becomes X.
        EXPECT_EQ(filled, (QStringList{"", "", "X", "05428", "11101", "000000123456"}));
        const QString stored = Value(QStringLiteral("SELECT IBAN FROM MBPS3 WHERE BNKID = 30")).toString();
        // The IBAN is put together as country, check digits, CIN, bank, branch and account: IT,
        // 60, X, 05428, 11101 and 000000123456 give the 27 characters IT60X0542811101000000123456.
        EXPECT_EQ(stored, c.accepted ? QLatin1String(c.land) + QLatin1String(c.cd) + QLatin1String(c.cin) +
                                           QStringLiteral("0542811101") + QLatin1String(c.account)
                                     : QString());
        EXPECT_EQ(boxes.Messages().isEmpty(), c.accepted);
    }
    // The wrong row type for each button; a short BIC bank code or branch refused.
    Edit(2, [&](frmBParItem& card) {
        card.ItemClick(QStringLiteral("VIEW7"));
        boxes.Clear();
        // Row 1 is not a SWIFT row, so the button refuses it with a message.
        card.grdBank->SetSelectedRow(1);
        card.cmdSWIFT->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La riga selezionata non è un codice SWIFT")});
        EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
        // No row selected and the dialog cancelled: one empty row, never saved.
        card.grdBank->clearSelection();
        // The current cell is taken away as well as the selection, so that no row counts as
        // chosen.
        card.grdBank->setCurrentCell(-1, -1);
        const int rows = card.grdBank->Rows();
        QStringList refusals;
        {
            modModal::ScopedHandler<frmSWIFT> d([&](frmSWIFT& f) {
                boxes.Clear();
                f.SetCode(QStringLiteral("BCITITMM500"));
                // SetCode has split the full code into the boxes; the bank code is then cut from
                // four characters to three, so only its length is wrong.
                f.txtABI->setText(QStringLiteral("BCI"));
                f.cmdOk->click();
                // The messages are copied before the next clear, so both refusals can be compared
                // after the dialog has closed.
                refusals << boxes.Prompts();
                boxes.Clear();
                // Starts again from a code with a complete bank part, then sets a branch of two
                // characters, so the check of the bank code passes and that of the branch answers.
                f.SetCode(QStringLiteral("BCITITMM5"));
                f.txtCAB->setText(QStringLiteral("50"));
                f.cmdOk->click();
                refusals << boxes.Prompts();
                f.cmdCancel->click();
            });
            card.cmdSWIFT->click();
        }
        EXPECT_EQ(refusals, (QStringList{line, QStringLiteral("Attenzione: la filiale deve essere di 3 caratteri")}));
        // The row is added before the dialog opens and stays when it is cancelled. Its empty state
        // is what keeps it out of the save.
        EXPECT_EQ(card.grdBank->Rows(), rows + 1);
        EXPECT_TRUE(card.Banks().last().state.isEmpty());
        card.grdBank->SetSelectedRow(rows + 1);
        boxes.Clear();
        // The empty row was made by the SWIFT button, so the IBAN button refuses it.
        card.cmdIban->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La riga selezionata non è relativa ad un codice IBAN!")});
        card.cmdOk->click();
    });
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MBPS3 WHERE BPSID = 2")), 2);
}

// The bank window from the card's bank list: "+" adds the chosen bank and
// branch, a double click on a row's bank changes it; cancelled, nothing changes.
TEST_P(Card, TheBankWindowAddsAndChangesTheCardsBankRows)
{
    // The user types both codes, each looked up with Enter, and confirms.
    auto choose = [](const char* abi, const char* cab) {
        // Returns the handler instead of running it, so it can be registered or called directly.
        // It keeps only the two pointers, which is enough because the codes passed in are string
        // literals.
        return [abi, cab](frmBanK& f) {
            // The box may already hold the row's code; selecting it lets the typed code replace
            // it.
            f.txtABI->selectAll();
            QTest::keyClicks(f.txtABI, QLatin1String(abi));
            QTest::keyClick(f.txtABI, Qt::Key_Return);
            f.txtCAB->selectAll();
            QTest::keyClicks(f.txtCAB, QLatin1String(cab));
            QTest::keyClick(f.txtCAB, Qt::Key_Return);
            f.cmdOk->click();
        };
    };
    auto doubleClick = [](cGrid* grid, int row, int col) {
        // The card counts rows and columns from 1, the model from 0: cell (1, 6) is index (0, 5).
        // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to
        // the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        // A user's double click: press, release, double click, release.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    QStringList opened;
    Edit(1, [&](frmBParItem& card) {
        card.ItemClick(QStringLiteral("VIEW7"));
        ASSERT_EQ(card.grdBank->Rows(), 1);
        {
            modModal::ScopedHandler<frmBanK> b([](frmBanK& f) { f.cmdCancel->click(); });
            card.cmdAdd->click();
        }
        EXPECT_EQ(card.grdBank->Rows(), 1);
        {
            modModal::ScopedHandler<frmBanK> b(choose("03069", "09400"));
            card.cmdAdd->click();
        }
        ASSERT_EQ(card.grdBank->Rows(), 2);
        QStringList added;
        for (int c = 1; c <= 10; ++c)
            added << card.grdBank->CellText(2, c);
        // The ten columns of the new row: bank and branch with their names are filled in, while
        // account, CIN and IBAN are empty. The last column shows I, the state of a row to be
        // inserted.
        EXPECT_EQ(added.join(u'|'), QStringLiteral("I|03069|09400|||Banca Due|Filiale Roma|||I"));
        // The stored row's bank, opened from its "Banca" cell.
        {
            modModal::ScopedHandler<frmBanK> b([&](frmBanK& f) {
                // Read before choose types over them: the window opens with the codes and names of
                // the row that was clicked.
                opened << f.txtABI->text() << f.lblABI->text() << f.txtCAB->text() << f.lblCAB->text();
                choose("03069", "09400")(f);
            });
            doubleClick(card.grdBank, 1, 6);
        }
        // A stored row becomes U, while the row added above is an insert; the save has to treat
        // them differently.
        EXPECT_EQ(card.Banks()[0].state, "U");
        EXPECT_EQ(card.grdBank->CellText(1, 2), QStringLiteral("03069"));
        EXPECT_EQ(card.grdBank->CellText(1, 6), QStringLiteral("Banca Due"));
        card.cmdOk->click();
    });
    EXPECT_EQ(opened, (QStringList{"01005", "Banca Uno", "01600", "Filiale Milano"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT BNKID, ABICD, CABCD FROM MBPS3 WHERE BPSID = 1 ORDER BY BNKID"));
    QStringList rows;
    // The id of the new row is not known beforehand, so any id other than 20 is written as new.
    // The query sorts by id, which fixes the order that is compared.
    for (; !rs->Eof(); rs->MoveNext())
        rows << (rs->Value(0).toInt() == 20 ? QStringLiteral("20") : QStringLiteral("new")) + u'|' +
                    rs->Value(1).toString() + u'|' + rs->Value(2).toString();
    EXPECT_EQ(rows, (QStringList{"20|03069|09400", "new|03069|09400"}));

    // In view mode the bank is shown, and a confirmed change is not taken.
    rights.granted.clear();
    Edit(1, [&](frmBParItem& card) {
        card.ItemClick(QStringLiteral("VIEW7"));
        {
            modModal::ScopedHandler<frmBanK> b(choose("01005", "01600"));
            doubleClick(card.grdBank, 1, 6);
        }
        // Counted over the whole test, as the handlers are not cleared in between: the cancelled
        // add, the add, the change and this one.
        EXPECT_EQ(modModal::ShownCount("frmBanK"), 4);
        // The window was confirmed with other codes, yet the row stays unmarked and keeps 03069.
        EXPECT_TRUE(card.Banks()[0].state.isEmpty());
        EXPECT_EQ(card.grdBank->CellText(1, 2), QStringLiteral("03069"));
        card.cmdCancel->click();
    });
    EXPECT_EQ(Value(QStringLiteral("SELECT ABICD FROM MBPS3 WHERE BNKID = 20")).toString(), "03069");
}

// The privacy date comes through the calendar, opened on the box's date; the
// province list offers the regions of the card's country.
TEST_P(Card, ThePrivacyDateAndTheProvinceArePicked)
{
    // A stored date makes it visible that the calendar opens on the box's date and not on today.
    DB().Exec(QStringLiteral("UPDATE MBPS1 SET PRIVF = 1, PRIDT = ? WHERE BPSID = 1"), {QDate(2024, 5, 2)});
    QList<QDate> openedOn;
    QStringList regions;
    Edit(1, [&](frmBParItem& card) {
        card.ItemClick(QStringLiteral("VIEW9"));
        EXPECT_TRUE(card.cmbDtPriv->isEnabled());
        EXPECT_EQ(card.cmbDtPriv->currentText(), QStringLiteral("02/05/2024"));
        // The user picks a day in the calendar and confirms or cancels.
        auto pickDate = [&](const QDate& day, bool confirm) {
            modModal::ScopedHandler<frmMatchDate> d([&](frmMatchDate& f) {
                // Noted before another day is selected, so the list holds the date each calendar
                // opened on.
                openedOn << f.dtStart->selectedDate();
                f.dtStart->setSelectedDate(day);
                (confirm ? f.cmdOk : f.cmdCancel)->click();
            });
            card.cmbDtPriv->showPopup();
        };
        pickDate(QDate(2024, 6, 20), false);
        EXPECT_EQ(card.cmbDtPriv->currentText(), QStringLiteral("02/05/2024"));
        pickDate(QDate(2025, 2, 3), true);
        EXPECT_EQ(card.cmbDtPriv->currentText(), QStringLiteral("03/02/2025"));

        card.ItemClick(QStringLiteral("VIEW1"));
        // Opens the province list, notes the codes it offers in their order and picks one. They
        // are not sorted here, so the order of the list is checked too.
        auto pickRegion = [&](const QString& code) {
            modModal::ScopedHandler<frmMatchList> m([&](frmMatchList& l) {
                QStringList codes;
                for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
                    codes << l.lvList->topLevelItem(i)->data(0, frmMatchList::CodeRole).toString().trimmed();
                regions << codes.join(u',');
                Choose(l, code);
            });
            card.cmbProv->showPopup();
        };
        pickRegion(QStringLiteral("TO"));
        EXPECT_EQ(card.Field("REGID").trimmed(), "TO");
        // Another country: its own regions.
        {
            modModal::ScopedHandler<frmMatchList> m([](frmMatchList& l) { Choose(l, QStringLiteral("FR")); });
            card.cmbLand->showPopup();
        }
        // NI is offered only after the change to FR, so the list must read the country from the
        // open card; the stored row still holds the old one.
        pickRegion(QStringLiteral("NI"));
        EXPECT_EQ(card.Field("REGID").trimmed(), "NI");
        EXPECT_EQ(card.cmbProv->currentText().trimmed(), "NI");
        card.cmdOk->click();
    });
    // Both openings show 2 May 2024: the cancelled pick of 20 June did not move the date.
    EXPECT_EQ(openedOn, (QList<QDate>{QDate(2024, 5, 2), QDate(2024, 5, 2)}));
    EXPECT_EQ(regions, (QStringList{"MI,TO", "NI"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT PRIDT, REGID, LANID FROM MBPS1 WHERE BPSID = 1"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(0).toDate(), QDate(2025, 2, 3));
    EXPECT_EQ(rs->Value(1).toString().trimmed(), "NI");
    EXPECT_EQ(rs->Value(2).toString().trimmed(), "FR");
}

TEST_P(Card, InViewModeAnAddressOpensLockedAndNothingChanges)
{
    rights.granted.clear();
    bool locked = false;
    Edit(1, [&](frmBParItem& card) {
        modModal::ScopedHandler<frmAddress> a([&](frmAddress& d) {
            locked = d.txtCity->isReadOnly() && d.cmdOk->isHidden();
            // setText changes a read-only box all the same, since read-only stops only the user.
            // Together with OK = true this shows that the card in view mode ignores what comes
            // back, even from a dialog that reports success.
            d.txtCity->setText(QStringLiteral("Asti"));
            d.OK = true;
        });
        card.pEditAddr(1);
        EXPECT_TRUE(card.Addresses()[0].state.isEmpty());
        EXPECT_EQ(card.grdAddr->CellText(1, 4), QStringLiteral("Torino"));
        EXPECT_FALSE(card.cmdAdd->isEnabled());
        card.cmdCancel->click();
    });
    EXPECT_TRUE(locked);
}

// The rating list opens a delivery's rating, and "Valutazione" the yearly
// classes, which only a card opened for editing saves.
TEST_P(Card, TheRatingListOfASupplierOpensItsRatingByMode)
{
    // A delivery document of 2024 and the rating row that refers to it give supplier 2 one rating
    // and one year to classify.
    DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCID, DOCTP, DOCST, DOCYE, DOCNR, SERIE) VALUES (1, 'DTA', 'CL', 2024, 1, 'DTA')"));
    DB().Exec(QStringLiteral("INSERT INTO DESUP (SUPID, DOCRIF, DTREG, DDTNR) VALUES (2, 1, ?, 'DDT 1')"),
              {QDate(2024, 3, 1)});
    // Viewing comes first, because the round with the right stores a class; in the other order the
    // view round would find that B instead of nothing.
    for (bool canEdit : {false, true}) {
        SCOPED_TRACE(canEdit);
        rights.granted = canEdit ? QSet<QString>{QStringLiteral("IBPS4")} : QSet<QString>{};
        // Both start as the opposite of what is expected, so a window that does not open makes the
        // test fail.
        bool saveShown = !canEdit, yearsSaveShown = !canEdit;
        int rows = 0;
        QString title;
        Edit(2, [&](frmBParItem& card) {
            rows = card.grdVal->Rows();
            // Stays enabled in view mode too, so that the ratings can still be opened there.
            EXPECT_TRUE(card.FreQual->isEnabled());
            modModal::ScopedHandler<frmValFor> v([&](frmValFor& f) {
                saveShown = !f.cmdOk->isHidden();
                f.cmdClose->click();
            });
            card.grdVal_DblClick(1);
            card.ItemClick(QStringLiteral("VIEW5"));
            modModal::ScopedHandler<frmValForRie> years([&](frmValForRie& f) {
                title = f.windowTitle();
                yearsSaveShown = !f.cmdOk->isHidden();
                ASSERT_EQ(f.grdVal->Rows(), 1);
                EXPECT_EQ(f.Year(1), 2024);
                // Column 2 holds the class of the year. It is edited in both rounds, but only the
                // round with the right confirms it.
                f.BeginEdit(1, 2);
                f.cmbClas->setEditText(QStringLiteral("B"));
                f.EndEdit();
                (canEdit ? f.cmdOk : f.cmdCancel)->click();
            });
            card.cmdValPrnt->click();
            // The card itself is cancelled, yet the class is stored in the edit round: the yearly
            // window saves on its own and does not wait for the card.
            card.cmdCancel->click();
        });
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(saveShown, canEdit);
        EXPECT_EQ(title, QStringLiteral("Valutazione Beta Srl"));
        EXPECT_EQ(yearsSaveShown, canEdit);
        // No row or no class gives a null, which NullToStr turns into an empty text, the result
        // expected in the view round.
        EXPECT_EQ(modDBMain::NullToStr(Value(QStringLiteral("SELECT BPCLS FROM DESU2 WHERE SUPID = 2 AND YEARB = 2024"))),
                  canEdit ? QStringLiteral("B") : QString());
    }
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    // A customer's card reads no ratings.
    Edit(1, [&](frmBParItem& card) {
        EXPECT_EQ(card.grdVal->Rows(), 0);
        card.cmdCancel->click();
    });
}

TEST_P(Card, RolesAreShownLockedAndAMissingOneIsReported)
{
    QString caption;
    bool locked = false;
    {
        // The window is opened without a partner card; its caption and its locked state are copied
        // out while it is open.
        modModal::ScopedHandler<frmAddress> a([&](frmAddress& d) {
            caption = d.windowTitle();
            locked = d.txtSurName->isReadOnly() && d.cmdOk->isHidden();
            EXPECT_EQ(d.txtSurName->text(), QStringLiteral("Rossi"));
        });
        bp->ShowBPRole(QStringLiteral("10"));
    }
    EXPECT_EQ(caption, QStringLiteral("Visualizza interlocutore "));
    EXPECT_TRUE(locked);
    // Sets the count of shown windows back, so the 0 below covers only the two calls that follow.
    modModal::ClearHandlers();
    bp->ShowBPRole(QString());
    bp->ShowBPRole(QStringLiteral("999"));
    EXPECT_EQ(modModal::ShownCount("frmAddress"), 0);
    // The two calls together give one message, and neither opens a window.
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Only the end of the text is compared, the part that names the place of the error.
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("Modulo di classe cBPartner->ShowBPRole")));
}

TEST_P(Card, ANewCardPrintsItsSheetBeforeItIsSaved)
{
    modServices::AttachPrintLibrary();
    QStringList printed;
    {
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            printed << p.windowTitle();
            zcDocument& doc = *p.Document()->Document();
            // The items of the document count from 1. ItemAs gives nothing for an item of another
            // kind, so only text blocks are collected.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i)
                if (const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i))
                    printed << b->Text();
            // The preview is modal: it has to be closed before the card's handler goes on.
            p.cmdClose->click();
        });
        modModal::ScopedHandler<frmBParItem> h([&](frmBParItem& card) {
            // The partner is in no table at this point, so the name on the sheet can only come
            // from the open card.
            Type(card.txtBPName, QStringLiteral("Da Stampare"));
            card.ItemClick(QStringLiteral("BPPRT"));
            card.cmdCancel->click();
        });
        bp->AddBP(1);
    }
    EXPECT_TRUE(printed.contains(QStringLiteral("Da Stampare"))) << printed.join(u'\n').toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Stampa scheda Business partner "))) << printed.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

} // namespace
} // namespace partners_test
