// The purchase document window, its position dialog and its command bar as
// a user works them, and the opening of stored documents by rights and locks.
#include "CMatBox.h"
#include "DataError.h"
#include "PurchFixture.h"
#include "cDocLock.h"
#include "cPurchase.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmFatDoc.h"
#include "windows/frmOdaDoc.h"
#include "windows/frmOdaItem.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace purch_test;

namespace {

// Prompts are compared with this as whole strings. The two literals join without a blank after the
// full stop, so a space added here would make the comparisons in the rights and command bar tests
// fail.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");

// Keys come in the order shown, so a comparison checks the sequence as well as the content. An
// unknown group gives an empty list, the same as a group without items, and a test expecting keys
// then fails on the comparison instead of crashing.
QStringList Items(const cExplorerBar& bar, const char* group)
{
    QStringList keys;
    if (cExplorerBar::Bar* b = bar.BarByKey(QLatin1String(group)))
        for (int i = 0; i < b->ItemCount(); ++i)
            keys << b->ItemAt(i)->Key();
    return keys;
}

// Group keys from first to last as the bar shows them; swapping two groups is enough to fail a
// test that compares this list.
QStringList Groups(const cExplorerBar& bar)
{
    QStringList keys;
    for (int i = 0; i < bar.BarCount(); ++i)
        keys << bar.BarAt(i)->Key();
    return keys;
}

// Sends a release with no press before it, straight to the widget, so neither focus nor an active
// window is needed. sendEvent works synchronously: the handler has run when this returns, and the
// event may live on the stack.
void Release(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Used for combos such as unit, VAT and price list, where a test wants the code behind the entry
// and not the text displayed.
QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

// Fixture for tests that work modal windows. A test first registers a ScopedHandler for the window
// type, then runs the command that opens the window; the handler plays the user and must close the
// window through cmdOk or cmdCancel before the command returns. Handlers fill variables of the
// test, such as a counter, which are checked afterwards to prove that the window came up at all.
// The session's rights, the recorded boxes and the database are shared by these steps.
class PurchWindow : public PurchTest
{
protected:
    void SetUp() override
    {
        PurchTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // code below would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        // Rights are named one by one here so that a test can replace the set, or append a
        // restriction such as NPRIC0, and see the effect.
        session.all = false;
        session.rights = {QStringLiteral("TPUR0"), QStringLiteral("TPUR1"), QStringLiteral("IMAT4"),
                          QStringLiteral("IMAT5")};
    }
    // A stored order of supplier 2 with positions 1 to 3 (10 x 1 at 22 % each).
    qint32 StoredOrder(const QString& type = QStringLiteral("ODA"), const QString& state = QStringLiteral("OP"))
    {
        cPositionSet set;
        // Three equal positions of net 10,00 and VAT 2,20 give 12,20 each and 36,60 for the
        // document; the deletion test relies on 24,40 being left after one is removed.
        for (int i = 0; i < 3; ++i)
            AddPosition(*app, set, QStringLiteral("LAM"), QStringLiteral("10"), QStringLiteral("1"));
        const qint32 id = cPurchaseStore(DB()).SaveNew(Input(set, type)).docid;
        // The state is written directly after the save, so a test can start from a closed order
        // without going through the steps that would close it.
        DB().Exec(QStringLiteral("UPDATE DODA1 SET DOCST = ? WHERE DOCID = ?"), {state, id});
        return id;
    }
    // Picks the item through the dialog's own item box. Tests that depend on a supplier's price
    // set the dialog's BPSID before calling this, because the price is looked up for that
    // supplier.
    static void Item(frmOdaItem& d, const QString& code) { d.findChild<CMatBox*>()->Search(code); }
};

// ---- New documents -----------------------------------------------------------------

// The three purchase invoice codes open the invoice window of class "V".
TEST_P(PurchWindow, TheInvoiceCodesOpenAPurchaseInvoiceOfTheirType)
{
    const struct
    {
        const char* code;
        const char* type;
    } cases[] = {{"NInvA", "Nuovo documento: Fattura d'acquisto"},
                 {"NDebA", "Nuovo documento: Nota debito d'acquisto"},
                 {"NCreA", "Nuovo documento: Nota credito d'acquisto"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Collects one title per window shown, so its size also tells whether the window opened
        // once, not at all or twice.
        QStringList shown;
        // Declared inside the loop, so the handler ends with its case and the next code gets a new
        // one. It has to exist before RunFCode, which comes back after the window is closed.
        modModal::ScopedHandler<frmFatDoc> window([&](frmFatDoc& w) {
            shown << w.windowTitle();
            w.cmdCancel->click();
        });
        app->RunFCode(QString::fromUtf8(c.code));
        // ASSERT and not EXPECT, since the next line reads the first element and an empty list has
        // none.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], QString::fromUtf8(c.type));
    }
    // Cancelling three new invoices must leave no head record behind.
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
}

TEST_P(PurchWindow, TheFourCodesOpenANewDocumentOfTheirKind)
{
    const struct
    {
        const char* code;
        const char* type;
        // Also tells the kinds apart: the handler takes 18 columns as the sign of an incoming
        // note.
        int columns;
        const char* received;
    } cases[] = {{"NAcq", "Ordine acq.", 20, "Q.EM."},
                 {"NRda", "Richiesta acq.", 20, "Q.EM."},
                 {"NCTer", "Conto lavoro", 20, "Q.EM."},
                 {"NDdt", "DDT ingresso", 18, "Q.UM."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int shown = 0;
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            ++shown;
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo documento: ") + QString::fromUtf8(c.type));
            EXPECT_EQ(w.txtDocState->text(), QStringLiteral("Nuovo"));
            EXPECT_EQ(w.cmbDtOrd->currentText(), QStringLiteral("12/05/2026"));
            EXPECT_EQ(w.cmbDtCons->currentText(), QStringLiteral("12/05/2026"));
            EXPECT_EQ(w.grdDet->Columns(), c.columns);
            // The same column index is read in both layouts; the heading differs, Q.EM. for the
            // 20-column documents and Q.UM. for the note.
            EXPECT_EQ(w.grdDet->horizontalHeaderItem(17)->text(), QString::fromUtf8(c.received));
            // Derived from the table and not from the window. If the note's column count changes
            // there, this comparison must change too, or the note would be checked against the
            // expectations of an order.
            const bool incoming = c.columns == 18;
            EXPECT_EQ(Groups(*w.ebcShow), incoming ? (QStringList{"SHOW", "DDT"}) : QStringList{"SHOW"});
            // VIEW5 stands before VIEW3 and VIEW4 on purpose, as the order on the bar is compared.
            // The note has no VIEW3 entry.
            EXPECT_EQ(Items(*w.ebcShow, "SHOW"),
                      incoming ? (QStringList{"VIEW1", "VIEW2", "VIEW5", "VIEW4"})
                               : (QStringList{"VIEW1", "VIEW2", "VIEW5", "VIEW3", "VIEW4"}));
            EXPECT_EQ(w.ebcShow->BarByKey(QStringLiteral("SHOW"))->ItemAt(0)->text(),
                      incoming ? QStringLiteral("Dati DDT") : QStringLiteral("Dati Acquisto"));
            if (incoming) {
                EXPECT_EQ(w.Frame1->title(), QStringLiteral("Dati DDT"));
                EXPECT_EQ(w.fre3->title(), QStringLiteral("DDT"));
                EXPECT_EQ(w.lblRif->text(), QStringLiteral("Rif. Bolla"));
                EXPECT_EQ(w.lblDtDoc->text(), QStringLiteral("Data Documento"));
                EXPECT_EQ(w.lblDtConP->text(), QStringLiteral("Data Bolla"));
                EXPECT_EQ(w.Frame2->title(), QStringLiteral("Dettaglio posizioni DDT"));
                EXPECT_TRUE(w.FreComm->isHidden());
                EXPECT_TRUE(w.FreTot->isHidden());
                // From a customer: no supplier needed for a position.
                w.ebcShow_ItemClick(QStringLiteral("CLI"));
                EXPECT_EQ(w.sBParType, QStringLiteral("C"));
                EXPECT_EQ(w.lblBID->text(), QStringLiteral("Cliente N°"));
                // A position count of 1 is enough to fix the kind of partner: the click on CLI
                // with no positions switched to C, while the click on FOR that follows must leave
                // C in place.
                w.txtNPos->setText(QStringLiteral("1"));
                w.ebcShow_ItemClick(QStringLiteral("FOR"));
                EXPECT_EQ(w.sBParType, QStringLiteral("C"));
            } else {
                EXPECT_EQ(w.sBParType, QStringLiteral("F"));
                EXPECT_FALSE(w.FreTot->isHidden());
            }
            w.cmdCancel->click();
        });
        app->RunFCode(QLatin1String(c.code));
        EXPECT_EQ(shown, 1);
    }
    // Checked once after the loop, so it covers the four kinds together: opening and cancelling
    // stores nothing and, as the boxes are not cleared in between, raises no message.
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(PurchWindow, AnOrderEnteredThroughTheWindowIsSavedWhole)
{
    // Counts the position dialogs, to show that the refused click on cmdAdd stops before a dialog
    // opens.
    int dialogs = 0;
    // This dialog opens from within the handler of the document window below, so both handlers
    // must be in place before RunFCode starts the outer window.
    modModal::ScopedHandler<frmOdaItem> dialog([&](frmOdaItem& d) {
        ++dialogs;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Nuova posizione di Acquisto"));
        // A new position has no number yet; it gets number 1 when it reaches the grid, as checked
        // there.
        EXPECT_EQ(d.txtPos->text(), QStringLiteral("***"));
        EXPECT_EQ(d.cmbDtCons->currentText(), QStringLiteral("12/05/2026"));
        // Text typed before the item is chosen, to prove that choosing the item replaces it.
        d.txtPText->setText(QStringLiteral("scritto prima"));
        Item(d, QStringLiteral("LAM"));
        // The item's purchase defaults and this supplier's list price.
        EXPECT_EQ(d.txtPText->text(), QStringLiteral("Lamiera zincata"));
        EXPECT_EQ(Tag(d.cmbUM), QStringLiteral("KG"));
        EXPECT_EQ(Tag(d.cmbGIVA), QStringLiteral("22"));
        EXPECT_EQ(d.txtIvaPerc->text(), QStringLiteral("22%"));
        EXPECT_EQ(Tag(d.cmbList), QStringLiteral("A1"));
        EXPECT_EQ(d.txtPrzList->text(), QStringLiteral("12,50"));
        EXPECT_EQ(d.txtPrz->text(), QStringLiteral("12,50"));
        EXPECT_EQ(d.txtDiscount->text(), QStringLiteral("10,00"));
        // Input uses the decimal comma. Changing quantity or discount recomputes the amounts at
        // once, with no further key or click, which the next checks rely on.
        d.txtQty->setText(QStringLiteral("0,5"));
        d.txtDiscount->setText(QStringLiteral("12,5"));
        // 0,5 x 12,50 less 12,5 % = 5,46875; VAT 1,203125.
        EXPECT_EQ(d.txtValNet->text(), QStringLiteral("5,47"));
        EXPECT_EQ(d.txtTotVal->text(), QStringLiteral("6,67"));
        d.cmdOk->click();
    });
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        // No supplier yet: no position, no confirmation, no role.
        w.ShowPage(2);
        w.cmdAdd->click();
        w.cmdOk->click();
        // The page shown decides what the user can act on, so it is switched before the attempt to
        // add a role.
        w.ShowPage(3);
        w.AddrPa->trigger();
        // One message for each of the three attempts, in the order they were made: position,
        // confirmation, role.
        EXPECT_EQ(boxes.Prompts(), (QStringList{QStringLiteral("E' necessario selezionare prima il fornitore!"),
                                               QStringLiteral("Non è stato selezionato nessun codice Fornitore!"),
                                               QStringLiteral("Selezionare prima il fornitore")}));
        // Later comparisons take the whole list of prompts, so the three messages just checked
        // have to go first.
        boxes.Clear();
        EXPECT_EQ(dialogs, 0);
        // The search key: Enter does nothing, the release of Alt finds the supplier.
        w.txtBPFast->setText(QStringLiteral("ACC"));
        Release(w.txtBPFast, Qt::Key_Return);
        EXPECT_TRUE(w.txtBPSID->text().isEmpty());
        Release(w.txtBPFast, Qt::Key_Alt);
        EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Acciai Spa"));
        // With the supplier chosen the confirmation gets past its first check and stops at the
        // second, the missing positions.
        w.cmdOk->click();
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Non è stata inserita nessuna posizione!")});
        // Typing in the document date changes nothing.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        // Sent to the line edit inside the combo, because that is the widget that would receive a
        // user's typing.
        QApplication::sendEvent(w.cmbDtOrd->lineEdit(), &typed);
        EXPECT_EQ(w.cmbDtOrd->currentText(), QStringLiteral("12/05/2026"));
        w.ShowPage(2);
        w.cmdAdd->click();
        // ASSERT, because the cell checks below read row 1. Rows are counted from 1 in CellText.
        ASSERT_EQ(w.grdDet->Rows(), 1);
        EXPECT_EQ(w.grdDet->CellText(1, 1), QStringLiteral("I"));
        EXPECT_EQ(w.grdDet->CellText(1, 2), QStringLiteral("1"));
        EXPECT_EQ(w.grdDet->CellText(1, 13), QStringLiteral("22"));
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtValNet->text(), QStringLiteral("5,47"));
        // The bank is set and the payment is left alone, so that the saved record can show both
        // outcomes: 5 in BNKID and NULL in PAYID.
        modServices::SetControlTag(w.cmbBank, QStringLiteral("5"));
        w.cmdOk->click();
    });
    app->RunFCode(QStringLiteral("NAcq"));
    ASSERT_EQ(Count(QStringLiteral("DODA1")), 1);
    // The first order of an empty table takes number 1 in 2026, and the supplier found through the
    // search key is the one stored.
    EXPECT_EQ(Count(QStringLiteral("DODA1"), QStringLiteral("DOCTP = 'ODA' AND DOCNR = 1 AND DOCYE = 2026 AND BPSID = 2")), 1);
    const QVariant qty = Value(QStringLiteral("SELECT ORQTY FROM DODA2"));
    // Both sides are parsed, so the comparison is by value: a column that hands back 0.5000
    // instead of 0.5 still matches.
    EXPECT_EQ(*Quantity::Parse(qty.toString()), *Quantity::Parse(u"0.5"));
    EXPECT_EQ(*Rate::Parse(Value(QStringLiteral("SELECT SCOPR FROM DODA2")).toString()), *Rate::Parse(u"12.5"));
    const Currency net = *Currency::Parse(Value(QStringLiteral("SELECT NETVL FROM DODA2")).toString());
    const Currency vat = *Currency::Parse(Value(QStringLiteral("SELECT IVAVL FROM DODA2")).toString());
    // Stored net and VAT must add up exactly to the stored total. With four decimals, for example,
    // 5.4688 and 1.2031 give 6.6719; a total rounded apart from its two parts could miss this.
    EXPECT_EQ(net + vat, *Currency::Parse(Value(QStringLiteral("SELECT TOTVL FROM DODA2")).toString()));
    // Rounded before comparing, so the test does not depend on how many decimals the position
    // keeps. ToString writes four decimals, hence 5.4700.
    EXPECT_EQ(net.Rounded(2).ToString(), QStringLiteral("5.4700"));
    // The head's total is compared without rounding, unlike the position's net: it must already
    // hold two decimals, so 6.6719 would fail here.
    EXPECT_EQ(Currency::Parse(Value(QStringLiteral("SELECT TOTVL FROM DODA1")).toString())->ToString(),
              QStringLiteral("6.6700"));
    EXPECT_EQ(Count(QStringLiteral("DODA3"), QStringLiteral("PAYID IS NULL AND BNKID = 5")), 1);
}

// The partner box "N°": a supplier's number typed and entered fills the
// supplier. The box once took no keys and filled nothing; a number that is no
// supplier of the company's is said, and the box keeps the supplier it has.
TEST_P(PurchWindow, ASupplierNumberTypedIntoTheBoxFillsTheSupplier)
{
    struct Case
    {
        const char* typed;
        Qt::Key key;
        const char* number; // the box afterwards
        const char* name;
        // nullptr means that no box may appear.
        const char* said;
    };
    // The cases run in one window, one after the other, so a row's expected supplier can come from
    // an earlier row: the second 99 leaves supplier 2, which the Tab row chose. Reordering the
    // rows changes what they must expect.
    const Case cases[] = {
        {"99", Qt::Key_Return, "", "", "Fornitore N° 99 non trovato."}, // none chosen yet: the box empties
        {"3", Qt::Key_Return, "3", "Bulloneria Srl", nullptr},
        {"2", Qt::Key_Tab, "2", "Acciai Spa", nullptr}, // leaving the box enters it too
        {"99", Qt::Key_Enter, "2", "Acciai Spa", "Fornitore N° 99 non trovato."},
        {"1", Qt::Key_Return, "2", "Acciai Spa", "Fornitore N° 1 non trovato."}, // a customer
        {"tre", Qt::Key_Return, "2", "Acciai Spa", "Fornitore N° tre non trovato."},
    };
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        w.show();
        // The keys go through real focus handling, and the Tab case depends on the box losing
        // focus, so the window must be shown and active before the first key.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_FALSE(w.txtBPSID->isReadOnly());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed));
            boxes.Clear();
            w.txtBPSID->setFocus();
            // The typed text has to replace the number already there. Without the selection, 99
            // typed after supplier 2 would be joined to the 2 instead of standing alone.
            w.txtBPSID->selectAll();
            // Real key clicks instead of setText, because the point is that the box accepts
            // typing; setText would also work on a read-only box.
            QTest::keyClicks(w.txtBPSID, QString::fromUtf8(c.typed));
            QTest::keyClick(w.txtBPSID, c.key);
            EXPECT_EQ(w.txtBPSID->text(), QString::fromUtf8(c.number));
            EXPECT_EQ(w.txtBPName->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(boxes.Prompts(), c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList());
        }
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NAcq"));
    EXPECT_EQ(Count(QStringLiteral("DODA1")), 0);
}

// The first row leaves everything empty and must get the item message alone, so that check comes
// first and ends the run. The other refused rows break one rule at a time. The accepted rows mark
// the limits: a quantity of -2 passes where 0 does not, a price of 0 passes where an empty one
// does not, and a discount of 100 is still inside the range.
TEST_P(PurchWindow, TheDialogChecksInTheirOrder)
{
    const struct
    {
        // An incoming note needs neither VAT code nor price, so its two rows leave both empty and
        // differ in the quantity.
        bool incoming;
        const char* item;
        const char* vat;
        const char* qty;
        const char* unit;
        const char* price;
        const char* discount;
        const char* message; // nullptr: accepted
    } cases[] = {
        {false, "", "", "", "", "", "", "Selezionare il codice del materiale!"},
        {false, "LAM", "", "1", "PZ", "1", "", "Indicare codice IVA"},
        {false, "LAM", "22", "", "PZ", "1", "", "Digitare la quantità del documento."},
        {false, "LAM", "22", "0", "PZ", "1", "", "Digitare la quantità del documento."},
        {false, "LAM", "22", "1", "", "1", "", "Indicare l'unità di misura!"},
        {false, "LAM", "22", "1", "PZ", "", "", "Indicare il prezzo di acquisto!"},
        {false, "LAM", "22", "-2", "PZ", "0", "", nullptr},
        {false, "LAM", "22", "1", "PZ", "1", "150", "Lo sconto deve essere compreso tra 0 e 100."},
        {false, "LAM", "22", "1", "PZ", "1", "100", nullptr},
        {true, "LAM", "", "1", "PZ", "", "", nullptr},
        {true, "LAM", "", "", "PZ", "", "", "Digitare la quantità del documento."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.vat + "/" + c.qty + "/" + c.unit + "/" + c.price + "/" + c.discount);
        boxes.Clear();
        // A new document for each case, held by the test itself so that the window's handler can
        // call AddPos on it directly.
        cDocPurch doc(*app);
        // Kind 3 is the incoming note and 0 the order, the same numbers that BarLayout takes in
        // the command bar test.
        qint32 kind = c.incoming ? 3 : 0;
        bool ok = false;
        modModal::ScopedHandler<frmOdaItem> dialog([&](frmOdaItem& d) {
            if (c.incoming) {
                EXPECT_TRUE(d.cmbGIVA->isHidden());
            }
            // The item goes in first, so whatever it might fill in is overwritten by the values of
            // the row that follow.
            d.cmbMatID->setEditText(QLatin1String(c.item));
            d.SetVat(QLatin1String(c.vat));
            d.txtQty->setText(QLatin1String(c.qty));
            modServices::SetControlTag(d.cmbUM, QLatin1String(c.unit));
            d.txtPrz->setText(QLatin1String(c.price));
            d.txtDiscount->setText(QLatin1String(c.discount));
            d.cmdOk->click();
            // Read straight after the click, since OK tells whether the checks let the position
            // through. A refused dialog is still open and has to be cancelled, or AddPos would not
            // return.
            ok = d.OK;
            if (!d.OK) {
                d.cmdCancel->click();
            } else if (QLatin1String(c.discount) == QLatin1String("100")) {
                // 1 x 1 less 100 % is a net of 0, so there is no VAT either and the total is 0,00.
                EXPECT_EQ(d.txtTotVal->text(), QStringLiteral("0,00"));
            }
        });
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            // Without a supplier in the box, adding a position to an order is refused before the
            // dialog opens, and the dialog's checks would not be reached.
            w.txtBPSID->setText(QStringLiteral("2"));
            doc.AddPos();
            EXPECT_EQ(w.grdDet->Rows(), c.message ? 0 : 1);
            w.cmdCancel->click();
        });
        doc.NewDoc(kind, QString());
        // An accepted row must do three things together: set OK, add one grid row and raise no
        // box. A refused row does the opposite on all three.
        EXPECT_EQ(ok, c.message == nullptr);
        EXPECT_EQ(boxes.Prompts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
}

TEST_P(PurchWindow, ASupplierWithoutAListPriceGetsZeroAndNoPriceFrameForNPRIC0)
{
    // Appended to the fixture's rights: NPRIC0 takes something away from a user who may otherwise
    // work on purchases.
    session.rights << QStringLiteral("NPRIC0");
    modModal::ScopedHandler<frmOdaItem> dialog([&](frmOdaItem& d) {
        d.BPSID = QStringLiteral("3");
        Item(d, QStringLiteral("VIT"));
        // No purchase unit: the base unit; the other supplier's row is not used.
        EXPECT_EQ(Tag(d.cmbUM), QStringLiteral("PZ"));
        EXPECT_EQ(Tag(d.cmbGIVA), QStringLiteral("04"));
        EXPECT_EQ(d.txtPrzList->text(), QStringLiteral("0,00"));
        EXPECT_EQ(d.txtDiscount->text(), QStringLiteral("0,00"));
        // VIEW2 is missing from the dialog's bar for this user, so the price frame cannot be
        // reached from there either.
        EXPECT_EQ(Items(*d.ebcShow, "ITEM"), (QStringList{"VIEW1", "VIEW3", "VIEW4"}));
        d.cmdCancel->click();
    });
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        EXPECT_TRUE(w.FreTot->isHidden());
        // Column 1 is the counter-check: the restriction hides price columns and must not hide the
        // grid's other content.
        EXPECT_FALSE(w.grdDet->isColumnHidden(1));
        EXPECT_TRUE(w.grdDet->isColumnHidden(7)); // "Prz."
        w.txtBPSID->setText(QStringLiteral("3"));
        w.ShowPage(2);
        w.cmdAdd->click();
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NAcq"));
}

TEST_P(PurchWindow, APositionsAmountsStayWhenTheyCannotBeComputed)
{
    modModal::ScopedHandler<frmOdaItem> dialog([&](frmOdaItem& d) {
        d.BPSID = QStringLiteral("2");
        Item(d, QStringLiteral("LAM"));
        d.txtQty->setText(QStringLiteral("0,5"));
        d.txtDiscount->setText(QStringLiteral("12,5"));
        EXPECT_EQ(d.txtTotVal->text(), QStringLiteral("6,67"));
        // SQLite runs inside the process and has no server session that could be killed, so this
        // part is for the other backend.
        if (!IsSQLite()) {
            // The session killed while the window is open: the next change is
            // computed on a session opened again, without a box.
            Database().KillSession(DB());
            d.txtQty->setText(QStringLiteral("1"));
            // 1 x 12,50 less 12,5 % is 10,9375, shown as 10,94; VAT at 22 % is 2,40625, so the
            // total 13,34375 shows as 13,34.
            EXPECT_EQ(d.txtValNet->text(), QStringLiteral("10,94"));
            EXPECT_EQ(d.txtTotVal->text(), QStringLiteral("13,34"));
            EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
        }
        // The rate unreadable: one box for the change, the amounts shown stay (never 0).
        const QString net = d.txtValNet->text(), total = d.txtTotVal->text();
        // With the table renamed the VAT rate cannot be read, which makes the next computation
        // fail while the connection itself still works.
        DB().Exec(QStringLiteral("ALTER TABLE MCIVA RENAME TO MCIVX"));
        d.txtQty->setText(QStringLiteral("2"));
        EXPECT_EQ(boxes.Prompts().size(), 1) << boxes.Prompts().join(u'\n').toStdString();
        // Compared with the texts taken before the change and not with fixed amounts, because they
        // differ by backend: 5,47 and 6,67 on SQLite, 10,94 and 13,34 where the session was
        // killed.
        EXPECT_EQ(d.txtValNet->text(), net);
        EXPECT_EQ(d.txtTotVal->text(), total);
        // Put back before the dialog closes, so that what follows finds the table under its own
        // name again.
        DB().Exec(QStringLiteral("ALTER TABLE MCIVX RENAME TO MCIVA"));
        d.cmdCancel->click();
    });
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        w.txtBPSID->setText(QStringLiteral("2"));
        w.ShowPage(2);
        w.cmdAdd->click();
        w.cmdCancel->click();
    });
    app->RunFCode(QStringLiteral("NAcq"));
    // Cancelling the dialog and then the document leaves no position stored, whatever failed in
    // between.
    EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
}

// ---- Stored documents ------------------------------------------------------------

TEST_P(PurchWindow, DeletingAPositionOfAStoredDocumentFlagsItAndKeepsTheCounter)
{
    const qint32 id = StoredOrder();
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("1.2026"));
        // The counter of positions starts from the stored ones, 1 to 3.
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("3"));
        w.ShowPage(3);
        w.grdAddr->SetSelectedRow(1);
        w.cmdDel->click(); // page 3 deletes nothing
        EXPECT_EQ(w.grdAddr->Rows(), 1);
        w.ShowPage(2);
        w.grdDet->SetSelectedRow(3);
        // The answer must be queued before the click, because the box takes it while cmdDel is
        // still being handled.
        boxes.Queue(modMessage::No);
        w.cmdDel->click();
        EXPECT_EQ(w.grdDet->Rows(), 3);
        // The row is selected again for the second attempt, so the test does not depend on the
        // refusal keeping the selection.
        w.grdDet->SetSelectedRow(3);
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        // The same question twice, once answered No and once Yes.
        EXPECT_EQ(boxes.Prompts(), QStringList(2, QStringLiteral("Cancellare la posizione n°3")));
        EXPECT_EQ(w.grdDet->Rows(), 2);
        // This box follows the highest number given and not the rows shown: position 3 is gone,
        // two rows remain and it still says 3.
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("3"));
        // Two positions of 12,20 are left.
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("24,40"));
        w.cmdOk->click();
    });
    bool edit = true;
    // showDoc takes edit by reference and can change it: true goes in as the wish to edit and
    // comes back as what was granted. It returns after the window is closed, so the checks below
    // see the saved state.
    app->Purch()->showDoc(QString::number(id), QStringLiteral("A"), edit);
    EXPECT_TRUE(edit);
    EXPECT_EQ(Count(QStringLiteral("DODA2"), QStringLiteral("DOCID = ?"), {id}), 2);
    EXPECT_EQ(Currency::Parse(Value(QStringLiteral("SELECT TOTVL FROM DODA1")).toString())->ToString(),
              QStringLiteral("24.4000"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
}

// Each row pairs rights, document and class with what must come of them. TPUR0 opens an order and
// TPUR1 adds editing; without TPUR1 the window still opens, read-only and without a lock. IMAT5
// alone is enough for the incoming note but not for an order.
TEST_P(PurchWindow, OpeningByRightsAndClass)
{
    const qint32 order = StoredOrder();
    const qint32 note = StoredOrder(QStringLiteral("DTA"));
    const struct
    {
        const char* what;
        QSet<QString> rights;
        qint32 doc;
        // Compared with case: "a" is refused although "A" opens the same order for the same user.
        const char* cls;
        bool editWanted;
        bool opens;
        // The flag after the call. A refused opening leaves it as it was, so true here does not
        // mean that the document was edited.
        bool editAfter;
        int locks; // DLOCK rows while the window is shown
    } cases[] = {
        {"edit not wanted", {"TPUR0", "TPUR1"}, order, "A", false, true, false, 0},
        {"edit", {"TPUR0", "TPUR1"}, order, "A", true, true, true, 1},
        {"TPUR0 without TPUR1", {"TPUR0"}, order, "A", true, true, false, 0},
        {"no TPUR0", {"TPUR1", "IMAT5"}, order, "A", true, false, true, 0},
        {"IMAT5 alone, incoming note", {"IMAT5"}, note, "B", true, true, true, 1},
        {"class a is another class", {"TPUR0", "TPUR1"}, order, "a", true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        // Replaces the fixture's whole set, so a row holds exactly the rights it lists.
        session.rights = c.rights;
        int shown = 0;
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            ++shown;
            // The confirm button is visible when editing was granted and a lock is held; a
            // document opened for viewing shows no button.
            EXPECT_EQ(w.cmdOk->isHidden(), !c.editAfter || c.locks == 0);
            EXPECT_EQ(Count(QStringLiteral("DLOCK")), c.locks);
            if (c.locks) {
                // The lock's letter is not the class passed to showDoc: an order opened as A is
                // locked under B, and a note opened as B is locked under A. The value is trimmed
                // because the column may come back padded with blanks.
                EXPECT_EQ(Value(QStringLiteral("SELECT RFDOC FROM DLOCK")).toString().trimmed(),
                          c.doc == note ? QStringLiteral("A") : QStringLiteral("B"));
            }
            w.cmdCancel->click();
        });
        bool edit = c.editWanted;
        app->Purch()->showDoc(QString::number(c.doc), QLatin1String(c.cls), edit);
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        EXPECT_EQ(edit, c.editAfter);
        // An opening that succeeds is silent, and a refused one raises the rights message once.
        EXPECT_EQ(boxes.Prompts(), c.opens ? QStringList() : QStringList{NoRights});
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    }
    // An id that is no number, or no document: the box and no window.
    session.rights = {QStringLiteral("TPUR0"), QStringLiteral("TPUR1")};
    for (const char* bad : {"abc", "999"}) {
        boxes.Clear();
        // Goes to OpenDoc directly, so the failure reported is that of reading the id and not one
        // of rights.
        cDocPurch doc(*app);
        bool edit = true;
        doc.OpenDoc(QLatin1String(bad), edit);
        ASSERT_EQ(boxes.Prompts().size(), 1) << bad;
        // The start of the message depends on the error and the backend, so the test checks the
        // ending, which names the class and the method.
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocPurch->OpenDoc")))
            << boxes.Prompts()[0].toStdString();
    }
}

TEST_P(PurchWindow, LocksOfAClosedAHeldAndAFreedDocument)
{
    const qint32 closed = StoredOrder(QStringLiteral("ODA"), QStringLiteral("CL"));
    const qint32 order = StoredOrder();
    // A closed document: read-only, its lock held while shown, then released.
    {
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            EXPECT_TRUE(w.cmdOk->isHidden());
            // The lock is there although the window is read-only, unlike a document opened for
            // viewing, which takes none.
            EXPECT_EQ(Count(QStringLiteral("DLOCK"), QStringLiteral("DOCID = ?"), {closed}), 1);
            // Built as opened for editing, then shown read-only.
            EXPECT_EQ(Groups(*w.ebcShow), (QStringList{"SHOW", "ACT", "OPT"}));
            w.cmdCancel->click();
        });
        bool edit = true;
        app->Purch()->showDoc(QString::number(closed), QStringLiteral("A"), edit);
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    }
    // Held by another workstation: told who, read-only.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    // A second connection with its own user and workstation plays the other party; these two names
    // must appear in the message below.
    cDocLock theirs(*other, QStringLiteral("magazzino"), QStringLiteral("PC-MAG"));
    ASSERT_EQ(theirs.TryLock(QStringLiteral("B"), order, QStringLiteral("ODA")), cDocLock::Outcome::Taken);
    {
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            EXPECT_TRUE(w.cmdOk->isHidden());
            w.cmdCancel->click();
        });
        bool edit = true;
        app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
        // The boxes were not cleared since the test began, so this single message also proves that
        // opening the closed order raised none.
        EXPECT_EQ(boxes.Prompts(),
                  QStringList{QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG")});
    }
    // The other party lets go, so the next opening can take the lock and start in edit mode.
    theirs.RemoveLock(QStringLiteral("B"), QString::number(order));
    // Freed in the lock list while open and taken by another user: nothing is
    // written, the holder is named, the window stays open.
    boxes.Clear();
    int shown = 0;
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        // The handler runs twice for one showDoc: the refused save brings the window back, and the
        // second run closes it. Cancelling the first time would skip the case under test.
        if (++shown == 1) {
            // Removes our own lock behind the window's back. It has to go before TryLock, which
            // would otherwise find the order held.
            DB().Exec(QStringLiteral("DELETE FROM DLOCK"));
            ASSERT_EQ(theirs.TryLock(QStringLiteral("B"), order, QStringLiteral("ODA")), cDocLock::Outcome::Taken);
            // A change that must not arrive in HTEXT; without it the check on the stored text
            // would prove nothing.
            w.txtEText->setPlainText(QStringLiteral("mia modifica"));
            w.cmdOk->click();
        } else {
            w.cmdCancel->click();
        }
    });
    bool edit = true;
    app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
    // Once for the attempt to save and once more because the window stayed with the user.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG")});
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODA1 WHERE DOCID = ?"), {order}).toString(),
              QStringLiteral("Consegna al magazzino"));
    // Their lock stays.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);
}

TEST_P(PurchWindow, AFailedSaveComesBackWithTheEntriesAndAFailedOpenFreesTheLock)
{
    {
        // Prepares the database to turn down the item RIFIUTO, which goes in as the second
        // position below, so the save fails when part of the document has already been handled.
        RefuseItem(DB());
        // One head stored beforehand. The count of 1 at the end then shows that the failed
        // document left no head and that this one was not touched.
        DB().Exec(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, SERIE) VALUES ('ODA', 'OP', 2026, 4, 'ODA')"));
        int shown = 0;
        modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
            if (++shown == 1) {
                w.txtBPSID->setText(QStringLiteral("2"));
                w.txtEText->setPlainText(QStringLiteral("testo"));
                // Positions go straight into the document's set, past the dialog, whose checks are
                // not the subject here.
                cPositionSet& set = w.Document()->Positions();
                AddPosition(*app, set, QStringLiteral("LAM"), QStringLiteral("1"), QStringLiteral("1"));
                AddPosition(*app, set, QStringLiteral("RIFIUTO"), QStringLiteral("1"), QStringLiteral("1"));
                w.cmdOk->click();
            } else {
                EXPECT_EQ(w.txtEText->toPlainText(), QStringLiteral("testo"));
                EXPECT_EQ(w.Document()->Positions().ShownCount(), 2);
                // The document must still count as new. An id kept from the failed save would make
                // it look stored although no such record exists.
                EXPECT_EQ(w.Document()->Docid(), 0);
                w.cmdCancel->click();
            }
        });
        app->RunFCode(QStringLiteral("NAcq"));
        EXPECT_EQ(shown, 2);
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocPurch->pSaveNew")))
            << boxes.Prompts()[0].toStdString();
        // Head, positions and third table are checked apart, since a save undone in part would
        // leave rows in one of them.
        EXPECT_EQ(Count(QStringLiteral("DODA1")), 1);
        EXPECT_EQ(Count(QStringLiteral("DODA2")), 0);
        EXPECT_EQ(Count(QStringLiteral("DODA3")), 0);
    }

    // A failure after the lock was taken (the partner cannot be read) leaves
    // no lock behind.
    const qint32 order = StoredOrder();
    // Dropped after the order was stored, so that reading the partner fails in the opening and not
    // in the preparation.
    DB().Exec(QStringLiteral("DROP TABLE MBPS1"));
    // The table was dropped by plain SQL, so what the connection has noted about the schema no
    // longer holds and is discarded.
    DB().ForgetCatalogue();
    boxes.Clear();
    // This handler exists to fail the test should the window appear after all; it still cancels,
    // so that the run goes on instead of waiting in a modal window.
    modModal::ScopedHandler<frmOdaDoc> never([&](frmOdaDoc& w) {
        ADD_FAILURE() << "shown";
        w.cmdCancel->click();
    });
    bool edit = true;
    app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
    // The lock is taken before the partner is read, so the failing path itself has to release it;
    // no window is ever closed here that could do so.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral("nella procedura Modulo di classe cDocPurch->OpenDoc")));
}

// The first part checks BarLayout as a plain function, with no window or database involved. The
// second part opens a stored order to see that the real bar agrees with the table and that its
// commands ask before they act.
TEST_P(PurchWindow, TheCommandBarByKindStateAndMode)
{
    const struct
    {
        qint32 kind;
        // Mode 0 is a new document, with an empty state and neither ACT nor OPT. Mode 1 is one
        // opened for editing. Mode 2 loses the actions: a note in state OP has EM and CANC in mode
        // 1 and no ACT group in mode 2.
        qint32 mode;
        const char* state;
        // Decides about the goods actions: an order in state CN has EM and FATA with it and FATA
        // alone without it.
        bool goodsIn;
        // Groups are joined by a bar, and within a group the key comes before the colon and the
        // items after it, in display order. A group without items is left out, as ACT is for kind
        // 1 in state CN.
        const char* expected;
    } cases[] = {
        {0, 0, "", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4"},
        {3, 0, "", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW4|DDT:CLI FOR"},
        {0, 1, "OP", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:CANC EM|OPT:PRTO"},
        {0, 1, "CP", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:FATA EM CLO|OPT:PRTO"},
        {0, 1, "CN", true, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:EM FATA|OPT:PRTO"},
        {0, 1, "CN", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:FATA|OPT:PRTO"},
        {0, 1, "CL", true, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:EM|OPT:PRTO"},
        {1, 1, "PL", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:OD DEL|OPT:PRTO"},
        {1, 1, "CN", true, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|OPT:PRTO"},
        {2, 1, "OP", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:UM EM CANC|OPT:PRTO"},
        {2, 1, "CN", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW3 VIEW4|ACT:FATA|OPT:PRTO"},
        {3, 1, "OP", false, "SHOW:VIEW1 VIEW2 VIEW5 VIEW4|ACT:EM CANC|OPT:PRTO"},
        {3, 1, "CL", true, "SHOW:VIEW1 VIEW2 VIEW5 VIEW4|ACT:STEM|OPT:PRTO"},
        {3, 2, "OP", true, "SHOW:VIEW1 VIEW2 VIEW5 VIEW4|OPT:PRTO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmOdaDoc::BarLayout(c.kind, c.mode, QLatin1String(c.state), false, c.goodsIn).join(u'|'),
                  QLatin1String(c.expected))
            << c.kind << " " << c.mode << " " << c.state;
    // Printing refused to a price-restricted user; a receipt answered No makes nothing.
    const qint32 order = StoredOrder();
    session.rights << QStringLiteral("NPRIC2");
    modModal::ScopedHandler<frmOdaDoc> user([&](frmOdaDoc& w) {
        EXPECT_EQ(Items(*w.ebcShow, "ACT"), (QStringList{"CANC", "EM"}));
        // Answers are used in the order the boxes appear: Ok for the refused printing, then No for
        // the question about the receipt.
        boxes.Queue(modMessage::Ok);
        boxes.Queue(modMessage::No);
        w.ebcShow_ItemClick(QStringLiteral("PRTO"));
        w.ebcShow_ItemClick(QStringLiteral("EM"));
        w.cmdCancel->click();
    });
    bool edit = true;
    app->Purch()->showDoc(QString::number(order), QStringLiteral("A"), edit);
    EXPECT_EQ(boxes.Prompts(),
              (QStringList{NoRights, QStringLiteral("Creare DDT di ingresso?")}));
    // Answered No, the receipt must not move the order on either, so it keeps state OP.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODA1 WHERE DOCID = ?"), {order}).toString(), QStringLiteral("OP"));
}

// TEST_P bodies do not run until they are instantiated with parameters; this line does it, once
// for each of the two backends.
TORVIK_ON_BOTH_BACKENDS(PurchWindow);

} // namespace
