// The invoice window and its position dialog as a user works them: rights
// and modes, the command panel, the amounts of a position and its checks, and
// an invoice entered, saved, reopened and edited.
#include "SalesFixture.h"
#include "cDocInvoice.h"
#include "cInvoiceStore.h"
#include "cSalesDelivery.h"
#include "controls/cExplorerBar.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmFatDoc.h"
#include "windows/frmFatItem.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace sales_test;

namespace {

// The tests compare this with the whole prompt, so it has to match the shown text character for
// character.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");

// Returns the code behind a combo entry rather than its label: for the sales list the tag is V1
// while currentText() is "Vendita base".
QString Tag(const QWidget* w) { return modServices::ControlTag(w); }

// Adds to the sales fixture the master data, prices and user rights that the invoice tests count
// on. The expected units, VAT codes and amounts further down all derive from the rows inserted
// here, so changing a row means recomputing them.
class InvoiceWindow : public SalesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because DB() and session are used right after it. A fatal
        // assertion inside it leaves that function but not this one, hence the explicit check
        // before any insert.
        SalesTest::SetUp();
        if (HasFatalFailure())
            return;
        // Partner 2 is the supplier and partner 3 a customer. A1 has different units, VAT codes
        // and lists for sales and purchases, so a mix-up of the two sides shows. In list V1 it
        // costs 10 under partner 0 and 8 for partner 3. B2 has neither its own units nor a price
        // row, which exercises the fallbacks.
        for (const char* sql : {
                 "INSERT INTO BUDM1 (UDMID, UMTYP, STEXT) VALUES ('CF', 'N', 'Cartoni'), ('KG', 'N', 'Chili')",
                 "INSERT INTO MCIVA (IVAID, IVAVL, STEXT, LTEXT) VALUES ('22', 22, 'Ordinaria', 'Ordinaria'), "
                 "('10', 10, 'Ridotta', 'Ridotta'), ('4', 4, 'Minima', 'Minima')",
                 "INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, CITYN, VALEN, BPDEF) VALUES (2, 'S', 'Beta Forniture', 'Como', 0, 0), "
                 "(3, 'C', 'Gamma Srl', 'Lodi', 0, 0)",
                 "INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS, UDMSD, UDMMM, IVASD, IVAMM, LISTSD, "
                 "LISTMM) VALUES ('A1', 'Vite', 'NM', 'PRDF', 1, 'AQ', 'PZ', 'CF', 'KG', '22', '10', 'V1', 'P1'), "
                 "('B2', 'Dado', 'NM', 'PRDF', 1, 'AQ', 'PZ', NULL, NULL, '4', '4', 'V1', 'P1')",
                 "INSERT INTO MLIST (LISID, LTYPE, STEXT) VALUES ('V1', 'S', 'Vendita base'), ('P1', 'A', 'Acquisto base')",
                 "INSERT INTO MLISP (LISID, LTYPE, BPSID, MATID, LSPRZ, UMPRZ, LDISC) VALUES "
                 "('V1', 'S', 0, 'A1', 10, 'PZ', 0), ('V1', 'S', 3, 'A1', 8, 'PZ', 0), ('P1', 'A', 2, 'A1', 6, 'KG', 0)",
             })
            DB().Exec(QString::fromUtf8(sql));
        // With all switched off, the outcome depends on the rights named in the set. A test that
        // needs other rights replaces the whole set.
        session.all = false;
        // For sales invoices TSAL3 lets the window open and TSAL1 lets it open for editing; the
        // cases of the first test take the two apart.
        session.rights = {QStringLiteral("TSAL1"), QStringLiteral("TSAL3")};
    }

    // A stored invoice of class cls in state st, with one position.
    qint32 Stored(const QString& cls, const QString& st, const QString& kind = QStringLiteral("FAT"))
    {
        InvoiceDoc d;
        d.header.docType = kind;
        d.header.fType = cls;
        d.header.cType = QStringLiteral("N");
        // Class C is a sale and gets customer 1; the other class used here, V, is a purchase and
        // gets supplier 2.
        d.header.partner = cls == QLatin1String("C") ? 1 : 2;
        d.header.docDate = d.header.invoiceDate = QDate(2026, 5, 2);
        d.header.reference = QStringLiteral("R1");
        InvoicePosition p;
        p.item = QStringLiteral("A1");
        p.qty = Quantity::FromInt(2);
        p.unit = QStringLiteral("PZ");
        p.netPrice = Currency::FromInt(10);
        p.vatCode = QStringLiteral("22");
        // The amounts are filled in by hand and have to agree with quantity, price and VAT code: 2
        // x 10 = 20 net, 22% of it is 4.40, total 24.40.
        p.net = Currency::FromInt(20);
        p.vat = *Currency::Parse(QStringLiteral("4.4"));
        p.total = p.net + p.vat;
        InvoiceData::Append(d, p);
        const qint32 id = cInvoiceStore(DB()).SaveNew(d).docid;
        // The state is written straight into the row after saving, so a test can start from a
        // closed invoice without going through the steps that close one.
        DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = ? WHERE DOCID = ?"), {st, id});
        return id;
    }

    // A position typed into the dialog and confirmed.
    static void Enter(frmFatItem& d, const char* item, const char* qty, const char* price, const char* discount = "")
    {
        // The item goes first because choosing it fills in the proposed price; set later, it would
        // overwrite the price typed here. The discount is written even when empty. OK closes the
        // dialog only if its checks pass, so callers look at d.OK or at the prompts.
        d.pSetMaterial(QLatin1String(item));
        d.txtQty->setText(QLatin1String(qty));
        d.txtPrz->setText(QLatin1String(price));
        d.txtDiscount->setText(QLatin1String(discount));
        d.cmdOk->click();
    }
};

// Parameterised tests run through an instantiation like this one. InvoicePanel below is a plain
// TEST on a static function and stays outside it, with no database behind it.
TORVIK_ON_BOTH_BACKENDS(InvoiceWindow);

// ---- Rights and modes ------------------------------------------------------------

TEST_P(InvoiceWindow, OpeningFollowsTheRightsOfTheInvoicesClass)
{
    // The sales document is a closed credit note and the purchase an open invoice, so class, kind
    // and state all differ between the two.
    const qint32 sales = Stored(QStringLiteral("C"), QStringLiteral("CL"), QStringLiteral("NAC"));
    const qint32 purchase = Stored(QStringLiteral("V"), QStringLiteral("OP"));
    // The field edit is what the caller asks for and editAfter what OpenDoc leaves in that
    // variable. A mode of -1 means the window never appeared; 1 is editing and 2 viewing.
    const struct
    {
        const char* name;
        qint32 id;
        QSet<QString> rights;
        bool edit;
        bool opens;
        qint32 mode;
        bool editAfter;
    } cases[] = {
        {"no right to open", sales, {QStringLiteral("TSAL1")}, true, false, -1, true},
        {"open only", sales, {QStringLiteral("TSAL3")}, true, true, 2, false},
        {"a closed invoice stays editable", sales, {QStringLiteral("TSAL3"), QStringLiteral("TSAL1")}, true, true, 1, true},
        {"viewing asked", sales, {QStringLiteral("TSAL3"), QStringLiteral("TSAL1")}, false, true, 2, false},
        {"purchase without its edit right", purchase, {QStringLiteral("TPUR0"), QStringLiteral("TSAL1")}, true, true, 2, false},
        {"purchase with it", purchase, {QStringLiteral("TPUR0"), QStringLiteral("TPUR1")}, true, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.rights = c.rights;
        // The recorder keeps its messages from one case to the next, and the checks below compare
        // the complete list.
        boxes.Clear();
        int shown = 0;
        // These start at values the window does not report, so a handler that never ran cannot
        // pass for a correct mode or order type.
        qint32 mode = -1, ordType = -1;
        bool toFI = true;
        QString title, frame;
        // The handler plays the user while the modal window is up. It copies out what the window
        // shows and cancels, so the stored invoices stay as they are for the following cases; the
        // checks run once OpenDoc has returned.
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            ++shown;
            mode = w.Document()->Mode();
            ordType = w.Document()->OrdType();
            toFI = w.Document()->ToFI();
            title = w.windowTitle();
            frame = w.fre1->title();
            w.cmdCancel->click();
        });
        cDocInvoice doc(*app);
        // OpenDoc takes the wish to edit by reference and lowers it to false when the window opens
        // for viewing, so it needs a variable of its own rather than the constant in the table.
        bool edit = c.edit;
        doc.OpenDoc(QString::number(c.id), edit);
        EXPECT_EQ(shown, c.opens ? 1 : 0);
        if (!c.opens) {
            // A refusal gives one prompt and no window, and leaves the caller's flag as it was
            // passed.
            EXPECT_EQ(boxes.Prompts(), QStringList{NoRights});
            EXPECT_EQ(edit, c.editAfter);
            continue;
        }
        EXPECT_TRUE(boxes.Messages().isEmpty());
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(edit, c.editAfter);
        EXPECT_EQ(ordType, 0); // also for a credit note
        // Titles are compared by their ending, since the part before it varies with the document.
        if (c.id == sales) {
            EXPECT_FALSE(toFI);
            EXPECT_TRUE(title.endsWith(QStringLiteral(" di vendita"))) << title.toStdString();
            EXPECT_EQ(frame, QStringLiteral("Informazioni cliente"));
        } else {
            EXPECT_TRUE(toFI);
            EXPECT_TRUE(title.endsWith(QStringLiteral(" d'acquisto"))) << title.toStdString();
            EXPECT_EQ(frame, QStringLiteral("Informazioni fornitore"));
        }
    }
}

// The panel by mode, state and the discount flag; the commands that change
// the invoice never in view-only mode.
TEST(InvoicePanel, ItemsByModeStateAndFlag)
{
    // These keys come first in every expected list. The comparison is between whole string lists,
    // so the order of the keys counts as well as their presence.
    const QStringList pages{"SHOW:VIEW1", "SHOW:VIEW2", "SHOW:VIEW5", "SHOW:VIEW3", "SHOW:VIEW4"};
    const QStringList opt{"OPT:MOD", "OPT:PRT"};
    // The flag does more than add ACT:SCO. On a closed invoice ACT:SCO takes the place of
    // ACT:RepFI, whereas on an open one it stands after ACT:2FI. A new invoice lacks the two OPT
    // keys, and in mode 2 they are all that follows the pages, even with the flag set.
    const struct
    {
        const char* name;
        qint32 mode;
        bool toFI;
        const char* state;
        bool flag;
        QStringList extra;
    } cases[] = {
        {"new", 0, false, "", false, {}},
        {"new with the flag", 0, false, "", true, {"ACT:SCO"}},
        {"open", 1, true, "OP", false, QStringList{"ACT:2FI"} + opt},
        {"open with the flag", 1, true, "OP", true, QStringList{"ACT:2FI", "ACT:SCO"} + opt},
        {"closed", 1, false, "CL", false, QStringList{"ACT:RepFI"} + opt},
        {"closed with the flag", 1, false, "CL", true, QStringList{"ACT:SCO"} + opt},
        {"waiting", 1, false, "WT", false, opt},
        {"open, view only", 2, true, "OP", true, opt},
        {"closed, view only", 2, false, "CL", false, opt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frmFatDoc::PanelKeys(c.mode, c.toFI, QLatin1String(c.state), c.flag), pages + c.extra);
    }
}

// ---- The position dialog -----------------------------------------------------------

TEST_P(InvoiceWindow, ThePositionDialogProposesByClassAndComputes)
{
    // The class picks which columns of the item are proposed: C takes unit CF, VAT 22 and list V1,
    // V takes KG, 10 and P1. Within a list the partner's row wins over the row for partner 0, so
    // partner 3 gets 8,00 and partner 1, who has none, gets 10,00. B2 has no price row at all and
    // shows 0,00 with its list still selected.
    const struct
    {
        const char* cls;
        const char* partner;
        const char* item;
        const char* unit;
        const char* vat;
        const char* list;
        const char* listText;
        const char* price;
    } defaults[] = {
        {"C", "3", "A1", "CF", "22", "V1", "Vendita base", "8,00"}, // the partner's own price
        {"C", "1", "A1", "CF", "22", "V1", "Vendita base", "10,00"},
        {"V", "2", "A1", "KG", "10", "P1", "Acquisto base", "6,00"},
        {"C", "1", "B2", "PZ", "4", "V1", "Vendita base", "0,00"}, // no sales unit: the base unit
    };
    for (const auto& c : defaults) {
        SCOPED_TRACE(std::string(c.cls) + c.item + c.partner);
        frmFatItem d(*app);
        // Class and partner have to be set before the item, because the proposal is worked out
        // from them at the moment the item is chosen.
        d.FType = QLatin1String(c.cls);
        d.BPSID = QLatin1String(c.partner);
        d.pSetMaterial(QLatin1String(c.item));
        EXPECT_EQ(Tag(d.cmbUM), QLatin1String(c.unit));
        EXPECT_EQ(Tag(d.cmbGIVA), QLatin1String(c.vat));
        EXPECT_EQ(Tag(d.cmbList), QLatin1String(c.list));
        EXPECT_EQ(d.cmbList->currentText(), QLatin1String(c.listText));
        // The list price and the price to be charged start out equal; the second is the one a user
        // types over.
        EXPECT_EQ(d.txtPrzList->text(), QLatin1String(c.price));
        EXPECT_EQ(d.txtPrz->text(), QLatin1String(c.price));
    }

    // First row: 3 x 10 less 10% is 27,00, 22% VAT on that is 5,94, total 32,94. Negative
    // quantities and a price of 0 are accepted, but quantity 0 and an empty price are not. A
    // discount of 100 is still allowed. The amounts of refused rows are left empty because they
    // are not compared.
    const struct
    {
        const char* qty;
        const char* price;
        const char* discount;
        const char *net, *vat, *total;
        const char* refusal;
    } amounts[] = {
        {"3", "10", "10", "27,00", "5,94", "32,94", nullptr},
        {"3", "10", "", "30,00", "6,60", "36,60", nullptr},
        {"0,5", "10", "0", "5,00", "1,10", "6,10", nullptr},
        {"-2", "10", "", "-20,00", "-4,40", "-24,40", nullptr},
        {"3", "0", "", "0,00", "0,00", "0,00", nullptr},
        {"3", "10", "100", "0,00", "0,00", "0,00", nullptr},
        {"3", "10", "150", "", "", "", "Indicare uno sconto compreso tra 0 e 100!"},
        {"0", "10", "", "", "", "", "Digitare la quantità del documento."},
        {"3", "", "", "", "", "", "Indicare il prezzo di vendita!"},
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(std::string(c.qty) + "/" + c.price + "/" + c.discount);
        boxes.Clear();
        frmFatItem d(*app);
        // Class C makes A1 propose VAT code 22, the rate behind the expected VAT amounts.
        d.FType = QStringLiteral("C");
        // The dialog has to be shown for the visibility check below to mean anything: a dialog
        // never shown is invisible whether or not OK was refused.
        d.show();
        Enter(d, "A1", c.qty, c.price, c.discount);
        if (c.refusal) {
            EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_FALSE(d.OK);
            EXPECT_TRUE(d.isVisible());
            continue;
        }
        EXPECT_TRUE(d.OK);
        EXPECT_EQ(d.txtValNet->text(), QString::fromUtf8(c.net));
        EXPECT_EQ(d.txtIVA->text(), QString::fromUtf8(c.vat));
        EXPECT_EQ(d.txtTotVal->text(), QString::fromUtf8(c.total));
        // The position handed to the invoice must add up exactly, not just look right in the
        // formatted fields.
        const InvoicePosition p = d.Read();
        EXPECT_EQ(p.net + p.vat, p.total);
    }
    boxes.Clear();
    // Nothing is entered here, and the single prompt shows that the missing item ends the check
    // before quantity and price are asked for.
    frmFatItem d(*app);
    d.cmdOk->click();
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Selezionare il codice del materiale!")});
}

// ---- An invoice end to end -------------------------------------------------------

TEST_P(InvoiceWindow, AnInvoiceEnteredSavedReopenedAndEdited)
{
    // One handler serves both openings of the window, and this counter tells it which part to
    // play: entering the new invoice first, editing the saved one second.
    int shown = 0;
    modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
        ++shown;
        cDocInvoice& doc = *w.Document();
        if (shown == 1) {
            EXPECT_EQ(w.txtDocState->text(), QStringLiteral("Nuovo"));
            EXPECT_EQ(w.cmbDtOrd->currentText(), QStringLiteral("12/05/2026"));
            EXPECT_TRUE(w.optA->isChecked());
            // OK is refused here for want of a partner, and again below for want of positions. The
            // window stays open both times; the two prompts are checked in this order after it has
            // closed.
            w.cmdOk->click();
            w.pShowFrame(2);
            EXPECT_TRUE(w.cmdAdd->isVisible());
            // The first position is priced for customer 1; the partner then
            // changes, and the next one gets the new partner's price.
            w.pSetPartner(1);
            w.cmdOk->click();
            {
                // The inner handlers live in their own blocks so that each is gone before the next
                // one for the same dialog type is installed. The price is left untouched here, so
                // the 10 checked later is the proposal for partner 1.
                modModal::ScopedHandler<frmFatItem> item([&](frmFatItem& d) {
                    EXPECT_EQ(d.BPSID, QStringLiteral("1"));
                    // A position not yet added has no number, and the dialog shows asterisks
                    // instead.
                    EXPECT_EQ(d.txtPos->text(), QStringLiteral("***"));
                    d.pSetMaterial(QStringLiteral("A1"));
                    d.txtQty->setText(QStringLiteral("1"));
                    d.cmdOk->click();
                });
                w.cmdAdd->click();
            }
            // Changing the partner must not reprice what is already entered: the first position is
            // still expected at 10 below.
            w.pSetPartner(3);
            {
                modModal::ScopedHandler<frmFatItem> item([&](frmFatItem& d) {
                    EXPECT_EQ(d.BPSID, QStringLiteral("3"));
                    // The price typed, 8,00, is also the one list V1 holds for partner 3.
                    Enter(d, "A1", "1", "8,00");
                });
                w.cmdAdd->click();
            }
            {
                modModal::ScopedHandler<frmFatItem> item([](frmFatItem& d) { d.cmdCancel->click(); });
                w.cmdAdd->click(); // cancelled: nothing added
            }
            EXPECT_EQ(doc.Model().positions.size(), 2);
            EXPECT_EQ(doc.Model().positions[0].netPrice, Currency::FromInt(10));
            EXPECT_EQ(doc.Model().positions[1].netPrice, Currency::FromInt(8));
            // 10 + 8 = 18 net, plus 22% VAT of 3.96.
            EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("21,96"));
            w.txtOrdAcq->setText(QStringLiteral("ORD-9"));
            w.cmdOk->click();
            return;
        }
        // Reopened for editing: the second position deleted, a third added.
        EXPECT_EQ(doc.Mode(), cDocInvoice::EditMode);
        EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Gamma Srl"));
        EXPECT_EQ(w.txtOrdAcq->text(), QStringLiteral("ORD-9"));
        EXPECT_EQ(w.grdDet->Rows(), 2);
        w.pShowFrame(2);
        // Grid rows count from 1, positions in the model from 0, so row 2 is positions[1].
        w.grdDet->SetSelectedRow(2);
        // The answer is queued before the click because the question is asked and answered inside
        // it.
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_EQ(boxes.Prompts().back(), QStringLiteral("Cancellare la posizione n°2"));
        // Deleting hides the row instead of removing it, so the row numbers of the others do not
        // shift.
        EXPECT_FALSE(w.grdDet->RowVisible(2));
        // What remains is the first position: 10 net plus 2.20 VAT.
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("12,20"));
        {
            modModal::ScopedHandler<frmFatItem> item([](frmFatItem& d) {
                EXPECT_EQ(d.sDocID.isEmpty(), true); // a new position
                // 2 x 5 = 10 net with B2's 4% VAT gives 10.40, which brings the invoice to 12.20 +
                // 10.40 = 22.60, the total checked in the database at the end.
                Enter(d, "B2", "2", "5");
            });
            w.cmdAdd->click();
        }
        // The new position gets number 3, as the number of the deleted one is not used again.
        EXPECT_EQ(doc.Model().positions.back().posid, 3);
        w.cmdOk->click();
    });
    // The call returns after the window has closed, so everything below sees the finished save.
    app->RunFCode(QStringLiteral("NInv"));
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Non è stato selezionato nessun business partner!"),
                                            QStringLiteral("Non è stata inserita nessuna posizione!")}));
    // The invoice just saved is the newest row, so the highest id finds it.
    const qint32 id = Value(QStringLiteral("SELECT MAX(DOCID) FROM DFAT1")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DFAT1 WHERE DOCID = ?"), {id}).toString(), QStringLiteral("OP"));
    // Saving leaves the invoice open and without a document number.
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE DOCID = ?"), {id}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT BPSID FROM DFAT1 WHERE DOCID = ?"), {id}).toInt(), 3);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1 WHERE DOCID = ?"), {id}).value<Currency>(),
              *Currency::Parse(QStringLiteral("21.96")));

    boxes.Clear();
    bool edit = true;
    app->SD()->ShowInvoice(QString::number(id), edit);
    EXPECT_EQ(shown, 2);
    // Three positions were entered in all; the deleted one is no longer among the rows.
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {id}), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1 WHERE DOCID = ?"), {id}).value<Currency>(),
              *Currency::Parse(QStringLiteral("22.60")));
    EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM DFAT3 WHERE DOCID = ?"), {id}).toInt(), 0);
}

// A failed save names its place, shows the window again with the entries;
// Cancel then writes nothing.
TEST_P(InvoiceWindow, AFailedSaveComesBackWithTheEntries)
{
    int shown = 0;
    modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
        ++shown;
        if (shown == 1) {
            w.pSetPartner(1);
            InvoicePosition p;
            p.item = QStringLiteral("A1");
            p.itemText = QString(101, u'x'); // wider than the column
            p.qty = Quantity::FromInt(1);
            p.netPrice = Currency::FromInt(3);
            p.vatCode = QStringLiteral("22");
            // The position goes straight into the document, past the dialog and its checks, which
            // lets the overlong text get as far as the save.
            w.Document()->AppendPosition(p);
            w.cmdOk->click();
            return;
        }
        EXPECT_EQ(w.txtBPSID->text(), QStringLiteral("1"));
        EXPECT_EQ(w.grdDet->Rows(), 1);
        w.cmdCancel->click();
    });
    // The call covers both showings of the window: the save fails after the first OK, and the
    // second showing ends with Cancel.
    app->SD()->AddInvoice(1, QString());
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(boxes.Messages().size(), 1);
    // The place of the failure may stand in the title or in the text of the message; either is
    // accepted.
    EXPECT_TRUE(boxes.Messages()[0].title.contains(QStringLiteral("cDocInvoice->pSaveNew"))
                || boxes.Messages()[0].prompt.contains(QStringLiteral("cDocInvoice->pSaveNew")))
        << boxes.Messages()[0].prompt.toStdString();
    // The fault lies in a position, so an empty header table shows that no invoice was left behind
    // without its rows.
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 0);
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), 0);
}

// A purchase invoice opens in the same window, and asks for its reference.
TEST_P(InvoiceWindow, APurchaseCreditNoteNeedsItsReference)
{
    int shown = 0;
    modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
        ++shown;
        EXPECT_EQ(w.fre1->title(), QStringLiteral("Informazioni fornitore"));
        EXPECT_EQ(w.Document()->CType(), QStringLiteral("C"));
        // A purchase credit note starts with optA checked, unlike the stored sales credit note
        // further down, which has optB.
        EXPECT_TRUE(w.optA->isChecked());
        EXPECT_TRUE(w.Document()->DocState().isEmpty());
        EXPECT_FALSE(w.Document()->ToFI());
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Nuovo documento: ")));
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" d'acquisto")));
        w.pSetPartner(2);
        InvoicePosition p;
        p.item = QStringLiteral("A1");
        p.qty = Quantity::FromInt(1);
        p.netPrice = Currency::FromInt(3);
        p.vatCode = QStringLiteral("22");
        w.Document()->AppendPosition(p);
        w.cmdOk->click();
        // The refused OK leaves the same window open, so the handler simply goes on, and the
        // window is still shown just once.
        EXPECT_FALSE(w.OK);
        w.txtOrdAcq->setText(QStringLiteral("FT 12/2026"));
        w.cmdOk->click();
        EXPECT_TRUE(w.OK);
    });
    cDocInvoice doc(*app);
    // Kind 2 is the credit note: it is stored as document type NAC with CTYPE C.
    qint32 kind = 2;
    QString cls = QStringLiteral("V");
    doc.NewDoc(kind, QString(), cls);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Indicare il riferimento al documento di acquisto,")});
    // The queries need no condition because this is the only invoice in the test.
    EXPECT_EQ(Value(QStringLiteral("SELECT FTYPE FROM DFAT1")).toString(), QStringLiteral("V"));
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCTP FROM DFAT1")).toString(), QStringLiteral("NAC"));
    EXPECT_EQ(Value(QStringLiteral("SELECT CTYPE FROM DFAT1")).toString(), QStringLiteral("C"));
    // The position was given a price but no amounts, so they are computed on the way to the table:
    // 3 net plus 0.66 VAT.
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1")).value<Currency>(), *Currency::Parse(QStringLiteral("3.66")));
}

} // namespace

namespace {

// The bank needs a partner, a sales credit note offers the partner's banks,
// deleting a delivered row deletes its note's rows, a role row goes after its
// question, and typed characters never reach a date.
TEST_P(InvoiceWindow, BanksGroupDeleteRolesAndDates)
{
    InvoiceDoc stored;
    stored.header.docType = QStringLiteral("NAC");
    stored.header.fType = QStringLiteral("C");
    stored.header.cType = QStringLiteral("C");
    stored.header.partner = 1;
    stored.header.docDate = stored.header.invoiceDate = QDate(2026, 5, 2);
    // Positions 1, 3 and 4 come from note 71 and position 2 from note 72, so the rows of one note
    // are not adjacent. Note 72 costs 1 instead of 10, which makes the total after the deletion
    // show which row survived. No VAT code is set, so totals equal net amounts.
    for (qint32 note : {71, 72, 71, 71}) {
        InvoicePosition p;
        p.item = QStringLiteral("A1");
        p.qty = Quantity::FromInt(1);
        p.netPrice = Currency::FromInt(note == 71 ? 10 : 1);
        p.net = p.netPrice;
        p.total = p.net;
        p.refType = QStringLiteral("C");
        p.refDoc = note;
        InvoiceData::Append(stored, p);
    }
    InvoiceRole r;
    r.flag = QStringLiteral("I");
    r.parid = 11;
    r.role = QStringLiteral("DM");
    stored.roles << r;
    const qint32 id = cInvoiceStore(DB()).SaveNew(stored).docid;

    modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
        EXPECT_TRUE(w.optB->isChecked());
        // The partner is emptied just to provoke the prompt and put back afterwards, since the
        // invoice is saved at the end of the handler.
        w.txtBPSID->clear();
        w.TermDropDown(w.cmbBank);
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Selezionare prima il business partner")});
        w.txtBPSID->setText(QStringLiteral("1"));

        const QString date = w.cmbDtOrd->currentText();
        // The key goes directly to the combo's inner line edit, where typing would land; sendEvent
        // delivers it before returning, so the text can be compared at once.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(w.cmbDtOrd->lineEdit(), &key);
        EXPECT_EQ(w.cmbDtOrd->currentText(), date);

        boxes.Clear();
        w.pShowFrame(2);
        w.grdDet->SetSelectedRow(1);
        // Answering No comes first and must leave the position unmarked; the same selection is
        // then deleted with Yes.
        boxes.Queue(modMessage::No);
        w.cmdDel->click();
        EXPECT_EQ(w.Document()->Model().positions[0].flag, QString());
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_EQ(boxes.Prompts().back(),
                  QStringLiteral("La posizione 1 è relativa ad una consegna che può avere altre posizioni nel documento "
                                 "attuale.\nCancellare la posizione selezionata e tutte le posizioni della stessa "
                                 "consegna?"));
        // One confirmation takes out the selected row 1 together with rows 3 and 4 of the same
        // note.
        for (int row : {1, 3, 4})
            EXPECT_FALSE(w.grdDet->RowVisible(row)) << row;
        EXPECT_TRUE(w.grdDet->RowVisible(2));
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("1,00"));

        // The delete button acts on the page in front: positions on page 2, roles on page 3. The
        // page therefore has to be changed before the click.
        w.pShowFrame(3);
        ASSERT_EQ(w.grdAddr->Rows(), 1);
        w.grdAddr->SetSelectedRow(1);
        boxes.Queue(modMessage::Yes);
        w.cmdDel->click();
        EXPECT_TRUE(boxes.Prompts().back().startsWith(QStringLiteral("Cancellare il "))) << boxes.Prompts().back().toStdString();
        EXPECT_FALSE(w.grdAddr->RowVisible(1));
        w.cmdOk->click();
    });
    bool edit = true;
    cDocInvoice doc(*app);
    doc.OpenDoc(QString::number(id), edit);
    // The deletions reach the tables through the final OK: one of four positions is left, the role
    // is gone and the total is 1.
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("DOCID = ?"), {id}), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT4"), QStringLiteral("DOCID = ?"), {id}), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT TOTVL FROM DFAT1 WHERE DOCID = ?"), {id}).value<Currency>(), Currency::FromInt(1));
}

} // namespace

namespace {

// What an opened invoice keeps for its posting: the source delivery note only
// for a note, the number, year and invoice date as stored.
TEST_P(InvoiceWindow, AnOpenedInvoiceKeepsItsSourceNoteNumberAndDates)
{
    // Reference type C with document 55 yields source 55. Type O has a reference too, 56, but it
    // is no delivery note, so the source is 0, just as for an invoice without any reference.
    const struct
    {
        const char* refType;
        qint32 refDoc;
        qint32 source;
        qint32 number;
    } cases[] = {{"C", 55, 55, 4}, {"O", 56, 0, 5}, {"", 0, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refType);
        const qint32 id = Stored(QStringLiteral("C"), QStringLiteral("OP"));
        // The invoice date becomes 9 May while Stored wrote 2 May for both dates, so a window that
        // took the document date instead would be noticed.
        DB().Exec(QStringLiteral("UPDATE DFAT1 SET RFTYP = ?, RFDOC = ?, DOCNR = ?, CONDT = ? WHERE DOCID = ?"),
                  {QLatin1String(c.refType), c.refDoc, c.number, QDate(2026, 5, 9), id});
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            const cDocInvoice& d = *w.Document();
            EXPECT_EQ(d.SourceDelivery(), c.source);
            EXPECT_EQ(d.DocNumber(), c.number);
            EXPECT_EQ(d.DocYear(), QStringLiteral("2026"));
            EXPECT_EQ(d.InvoiceDate(), QDate(2026, 5, 9));
            // The number shown joins document number and year, for example 4.2026, while the other
            // field holds the row's id.
            EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("%1.2026").arg(c.number));
            EXPECT_EQ(w.txtDocProg->text(), QString::number(id));
            w.cmdCancel->click();
        });
        bool edit = true;
        cDocInvoice doc(*app);
        doc.OpenDoc(QString::number(id), edit);
    }
}

} // namespace
