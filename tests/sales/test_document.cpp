// The sales document as a user meets it: new documents from the menu codes,
// opening with and without the lock, confirming, and the service's rights.
#include "ProdOrderHooks.h"
#include "cProdStock.h"
#include "SalesFixture.h"
#include "cDocLock.h"
#include "cDocOrder.h"
#include "cDocs.h"
#include "cSalesDelivery.h"
#include "controls/cGrid.h"
#include "controls/cPickCombo.h"
#include "services/modServices.h"
#include "windows/frmOdvDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace sales_test;

namespace {

const QString NotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");
// The two pieces join without a space after the full stop. The box is compared with the whole
// text, so a space added only here would break the comparison.
const QString NoRights = QStringLiteral("Non si dispone delle autorizzazioni necessarie per l'operazione richiesta."
                                        "Contattare l'amministratore di sistema");

// A partner row as the address commands add it: flag, role code, id.
void AddPartnerRow(frmOdvDoc& w, const QString& role, const QString& id)
{
    // The name and address columns stay empty. The role and the id are what the save test finds
    // again in DODV4, as PARCD and PARID.
    const int r = w.grdAddr->AddRow();
    w.grdAddr->SetCellText(r, 1, QStringLiteral("I"));
    w.grdAddr->SetCellText(r, 8, role);
    w.grdAddr->SetCellText(r, 9, id);
}

// StoredOrder writes through cOrderStore without any window, so a test can start from a saved
// document in the state it needs. Open goes straight to cDocOrder and not through the service; the
// tests of the service's rights call showDoc instead.
class SalesDocument : public SalesTest
{
protected:
    // A stored order of customer 1 with two positions, the second without delivery date.
    qint32 StoredOrder(const QString& type = QStringLiteral("ODV"), const QString& state = QStringLiteral("WT"),
                       bool final = false)
    {
        cPositionSet set;
        // After the item come the quantity and then the net value and VAT of the whole line, not
        // of one piece: 10 + 2,20 here and 5 + 1,10 below make the 18,30 that the window shows.
        AddPosition(set, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("2.2"));
        // SetValue works on the current row, which is the one just added. The date must therefore
        // be set before the second position is added, or it would land on that one.
        set.Rs().SetValue(QStringLiteral("DTCON"), QDate(2026, 6, 1));
        set.Rs().Update();
        AddPosition(set, QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("1.1"));
        OrderInput in = Input(set);
        in.header.docType = type;
        in.header.state = state;
        in.header.final = final;
        // The planned date of the header. The second position has no date of its own, and the
        // window shows this one in its place.
        in.header.deliveryDate = QStringLiteral("20/05/2026");
        return cOrderStore(DB()).SaveNew(in).docid;
    }
    // The cDocOrder lasts for this one statement. What a handler gets from `w.Document()` must
    // therefore be used inside the handler, and checks after Open see the state once the document
    // has been closed.
    void Open(qint32 docid, bool edit) { cDocOrder(*app).OpenDoc(QString::number(docid), edit); }
};

TEST_P(SalesDocument, TheMenuCodesOpenANewDocumentOfTheirKind)
{
    // The kinds differ in type and title. Contract work, NOCL, is the one that starts with reason
    // 2 instead of 1.
    const struct
    {
        const char* code;
        const char* type;
        const char* reason;
        const char* reasonText;
    } cases[] = {{"NOrd", "Ordine", "1", "Vendita"},
                 {"NOff", "Offerta", "1", "Vendita"},
                 {"NCom", "Ordine ODC", "1", "Vendita"},
                 {"NOCL", "Ordine c/lav.", "2", "Conto lavorazione"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        int shown = 0;
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            // Counted because the checks in this handler run only if a window opens; without the
            // count a code that opened nothing would pass.
            ++shown;
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Nuovo documento: ") + QString::fromUtf8(c.type));
            EXPECT_EQ(w.txtDocState->text(), QStringLiteral("Nuovo"));
            for (QComboBox* d : {w.cmbDtOrd, w.cmbDtCons, w.cmbDtConsRic})
                EXPECT_EQ(d->currentText(), QStringLiteral("12/05/2026"));
            EXPECT_EQ(w.cmbPrio->currentText(), QStringLiteral("Normale"));
            // The tag holds the id that is stored, and the text is only what the user reads, so
            // both are checked.
            EXPECT_EQ(modServices::ControlTag(w.cmbReason), QLatin1String(c.reason));
            EXPECT_EQ(w.cmbReason->currentText(), QLatin1String(c.reasonText));
            EXPECT_EQ(w.grdAddr->Columns(), 11);
            w.cmdCancel->click();
        });
        app->RunFCode(QLatin1String(c.code));
        EXPECT_EQ(shown, 1);
    }
    // Opening and cancelling four new documents leaves no header behind.
    EXPECT_EQ(Count(QStringLiteral("DODV1")), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(SalesDocument, ConfirmingAsksForACustomerAndAPositionFirst)
{
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        // A refused confirmation leaves the same showing open, so the three clicks below all
        // happen within the first one.
        if (++shown > 1) {
            // Only a failed save shows the window again.
            ADD_FAILURE() << "shown again after: " << boxes.Prompts().join(u'|').toStdString();
            w.cmdCancel->click();
            return;
        }
        // The customer is checked before the positions: with both missing, only the customer is
        // asked for, and the second message comes once the customer is filled in.
        w.cmdOk->click();
        EXPECT_FALSE(w.OK);
        w.txtBPSID->setText(QStringLiteral("1"));
        w.cmdOk->click();
        EXPECT_FALSE(w.OK);
        // Added and removed again: the counter is not 0, the order is saved without positions.
        cPositionSet& set = w.Document()->Positions();
        // The position check looks at the counter and not at the rows. The counter rises when a
        // position is added and does not fall when it is deleted, so this document passes with no
        // rows.
        AddPosition(set, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"));
        set.DeleteCurrent();
        EXPECT_EQ(set.Rs().RecordCount(), 0);
        w.cmdOk->click();
        EXPECT_TRUE(w.OK);
    });
    app->RunFCode(QStringLiteral("NOrd"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes.Prompts(), QStringList({QStringLiteral("Non è stato selezionato nessun codice cliente!"),
                                            QStringLiteral("Non è stata inserita nessuna posizione!")}));
    EXPECT_EQ(boxes.Messages().front().title, modMessage::UserTitle);
    // The header is saved and DODV2 stays empty, as the third click went through.
    EXPECT_EQ(Count(QStringLiteral("DODV1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DODV2")), 0);
}

TEST_P(SalesDocument, ANewDocumentIsSavedByItsKindAndFinalFlag)
{
    // The final flag takes an order or an offer from WT to OP. For ODC and OCL it asks for
    // production orders instead, which are not to be had here, so the user gets the message and
    // the state is WT.
    const struct
    {
        const char* code;
        bool final;
        const char* type;
        const char* state;
        int reason;
        bool productionOrders; // asked for; without production the document waits again
    } cases[] = {
        {"NOrd", false, "ODV", "WT", 1, false}, {"NOrd", true, "ODV", "OP", 1, false},
        {"NOff", true, "OFF", "OP", 1, false},  {"NCom", false, "ODC", "WT", 1, false},
        {"NCom", true, "ODC", "WT", 1, true},   {"NOCL", true, "OCL", "WT", 2, true},
    };
    // All the kinds share one series of numbers: the six documents get 1 to 6 in turn, whatever
    // their type, and the number is used below to find each one again.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.final ? " final" : ""));
        // The boxes of the previous case must go, as the prompts are compared as a whole list.
        boxes.Clear();
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            w.txtBPSID->setText(QStringLiteral("1"));
            w.chkOk->setChecked(c.final);
            w.txtOrdAcq->setText(QStringLiteral("ORD-7"));
            w.txtEText->setPlainText(QStringLiteral("Consegna al mattino"));
            w.cmbPrio->setCurrentIndex(3);
            // What is stored is the tag and not the text shown, so setting the tag is enough to
            // choose payment 4.
            modServices::SetControlTag(w.cmbCPag, QStringLiteral("4"));
            cPositionSet& set = w.Document()->Positions();
            AddPosition(set, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("30"), QStringLiteral("6.6"));
            // The half cent is there on purpose: 30 + 2,675 = 32,675 is stored as 32,68, and with
            // 6,60 VAT 39,275 is stored as 39,28. In a binary double 2.675 lies just below the
            // half and would round down.
            AddPosition(set, QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("2.675"));
            AddPartnerRow(w, QStringLiteral("DM"), QStringLiteral("11"));
            AddPartnerRow(w, QStringLiteral("A"), QStringLiteral("4"));
            w.cmdOk->click();
        });
        app->RunFCode(QLatin1String(c.code));
        EXPECT_EQ(boxes.Prompts(), c.productionOrders ? QStringList{NotAvailable} : QStringList());
        RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT * FROM DODV1 WHERE DOCNR = ?"), {++number}, 0);
        ASSERT_FALSE(h->Eof());
        const qint32 id = h->Value(QStringLiteral("DOCID")).toInt();
        EXPECT_EQ(h->Value(QStringLiteral("DOCTP")).toString(), QLatin1String(c.type));
        EXPECT_EQ(h->Value(QStringLiteral("DOCST")).toString(), QLatin1String(c.state));
        // The year goes with the document's number; here it is that of the order date, 12/05/2026.
        EXPECT_EQ(h->Value(QStringLiteral("DOCYE")).toInt(), 2026);
        EXPECT_EQ(h->Value(QStringLiteral("BPSID")).toInt(), 1);
        EXPECT_EQ(h->Value(QStringLiteral("ORDDT")).toDate(), QDate(2026, 5, 12));
        EXPECT_EQ(h->Value(QStringLiteral("ORDNR")).toString(), QStringLiteral("ORD-7"));
        EXPECT_EQ(h->Value(QStringLiteral("HTEXT")).toString(), QStringLiteral("Consegna al mattino"));
        EXPECT_EQ(h->Value(QStringLiteral("PRIID")).toInt(), 3);
        // ORDGO follows the user's tick and not the state: a final NCom is saved with 1 although
        // its state is WT.
        EXPECT_EQ(h->Value(QStringLiteral("ORDGO")).toInt(), c.final ? 1 : 0);
        EXPECT_EQ(h->Value(QStringLiteral("NETVL")).value<Currency>(), *Currency::Parse(QStringLiteral("32.68")));
        EXPECT_EQ(h->Value(QStringLiteral("TOTVL")).value<Currency>(), *Currency::Parse(QStringLiteral("39.28")));
        EXPECT_EQ(h->Value(QStringLiteral("USRADD")).toString(), QStringLiteral("vendite"));
        EXPECT_EQ(Value(QStringLiteral("SELECT TYDID FROM DODV3 WHERE DOCID = ?"), {id}).toInt(), c.reason);
        EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM DODV3 WHERE DOCID = ?"), {id}).toInt(), 4);
        // A bank that was not chosen is stored as NULL, not as 0.
        EXPECT_TRUE(Value(QStringLiteral("SELECT BNKID FROM DODV3 WHERE DOCID = ?"), {id}).isNull());
        // The positions are OP in every case, also where the header waits in WT.
        EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("DOCID = ? AND POSST = 'OP'"), {id}), 2);
        EXPECT_EQ(Count(QStringLiteral("DODV4"), QStringLiteral("DOCID = ?"), {id}), 2);
        EXPECT_EQ(Count(QStringLiteral("DODV4"), QStringLiteral("DOCID = ? AND PARCD = 'A' AND PARID = 4"), {id}), 1);
    }
}

TEST_P(SalesDocument, OpenedToViewTakesNoLockAndShowsTheStoredDocument)
{
    const qint32 id = StoredOrder();
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        ++shown;
        // Checked while the window is up, since a lock that was taken and released again would not
        // be seen after closing.
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Documento Ordine"));
        EXPECT_EQ(w.txtDocState->text(), QStringLiteral("In attesa"));
        // The number and the year of the document, joined by a dot; the box below shows the DOCID
        // instead.
        EXPECT_EQ(w.txtDocNum->text(), QStringLiteral("1.2026"));
        EXPECT_EQ(w.txtDocProg->text(), QString::number(id));
        EXPECT_EQ(w.txtBPName->text(), QStringLiteral("Alfa Spa"));
        EXPECT_EQ(w.txtNPos->text(), QStringLiteral("2"));
        // 10 + 5 net and 2,20 + 1,10 VAT.
        EXPECT_EQ(w.txtTotVal->text(), QStringLiteral("18,30"));
        EXPECT_EQ(w.cmbDtCons->currentText(), QStringLiteral("20/05/2026"));
        EXPECT_EQ(modServices::ControlTag(w.cmbCPag), QStringLiteral("4"));
        EXPECT_EQ(modServices::ControlTag(w.cmbReason), QStringLiteral("1"));
        EXPECT_EQ(w.cmbReason->currentText(), QStringLiteral("Vendita"));
        // The bank is NULL in the stored document, and its box gets an empty tag.
        EXPECT_EQ(modServices::ControlTag(w.cmbBank), QString());
        // Positions: the one without delivery date shows the planned date.
        cPositionSet& set = w.Document()->Positions();
        // The counter is set from the stored positions, so that a position added later gets a new
        // number.
        EXPECT_EQ(set.Counter(), 2);
        ASSERT_TRUE(set.Seek(2));
        EXPECT_EQ(set.Rs().Value(QStringLiteral("DTCON")).toDate(), QDate(2026, 5, 20));
        ASSERT_TRUE(set.Seek(1));
        EXPECT_EQ(set.Rs().Value(QStringLiteral("DTCON")).toDate(), QDate(2026, 6, 1));
        // The delivery address and the agent, read back by their kind.
        ASSERT_EQ(w.grdAddr->Rows(), 2);
        EXPECT_EQ(w.grdAddr->CellText(1, 3), QStringLiteral("Magazzino Alfa"));
        EXPECT_EQ(w.grdAddr->CellText(1, 5), QStringLiteral("Via Po, 3"));
        EXPECT_EQ(w.grdAddr->CellText(1, 7), QStringLiteral("mag@alfa.it"));
        EXPECT_EQ(w.grdAddr->CellText(1, 8), QStringLiteral("DM"));
        EXPECT_EQ(w.grdAddr->CellText(2, 2), QStringLiteral("Agente"));
        EXPECT_EQ(w.grdAddr->CellText(2, 3).trimmed(), QStringLiteral("Delta Agente"));
        EXPECT_EQ(w.grdAddr->CellText(2, 7), QStringLiteral("delta@agenti.it"));
        EXPECT_EQ(w.grdAddr->CellText(2, 8), QStringLiteral("A"));
        EXPECT_EQ(w.grdAddr->CellText(2, 9), QStringLiteral("4"));
        // Column 1 holds the flag. It is empty for a row read from the database, while
        // AddPartnerRow writes "I" for a new one.
        EXPECT_EQ(w.grdAddr->CellText(1, 1), QString());
        // View only.
        EXPECT_TRUE(w.cmdOk->isHidden());
        EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("Chiudi"));
        EXPECT_EQ(w.Document()->Mode(), cDocOrder::ViewMode);
        w.cmdCancel->click();
    });
    Open(id, false);
    EXPECT_EQ(shown, 1);
    // The planned date shown for position 2 was filled in for display only; the stored row still
    // has none.
    EXPECT_TRUE(Value(QStringLiteral("SELECT DTDEL FROM DODV2 WHERE POSID = 2")).isNull());
    EXPECT_TRUE(Value(QStringLiteral("SELECT DTMOD FROM DODV1")).isNull());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(SalesDocument, ALockHeldElsewhereGivesTheWarningAndAReadOnlyWindow)
{
    const qint32 id = StoredOrder();
    // A second connection to the same database plays the other workstation. The lock is a row in
    // DLOCK and does not end with the temporary cDocLock that took it, so it still stands when the
    // document is opened.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    ASSERT_EQ(cDocLock(*other, QStringLiteral("magazzino"), QStringLiteral("PC-MAG"))
                  .TryLock(QStringLiteral("O"), id, QStringLiteral("ODV")),
              cDocLock::Outcome::Taken);
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        ++shown;
        EXPECT_EQ(w.Document()->Mode(), cDocOrder::ViewMode);
        EXPECT_TRUE(w.cmdOk->isHidden());
        w.cmdCancel->click();
    });
    // Editing is asked for, yet the window comes up in view mode with its confirm button hidden: a
    // lock held elsewhere turns the request into viewing and does not refuse it.
    Open(id, true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG")});
    // Closing the read-only window must leave the other user's lock alone.
    EXPECT_EQ(Value(QStringLiteral("SELECT USRADD FROM DLOCK WHERE DOCID = ?"), {id}).toString(), QStringLiteral("magazzino"));
}

TEST_P(SalesDocument, CancellingSavesNothingAndReleasesTheLock)
{
    const qint32 id = StoredOrder();
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        EXPECT_EQ(w.Document()->Mode(), cDocOrder::EditMode);
        // The lock is kept under "O" and the DOCID. It exists while the window is open and is gone
        // once Open returns.
        EXPECT_EQ(Count(QStringLiteral("DLOCK"), QStringLiteral("RFDOC = 'O' AND DOCID = ?"), {id}), 1);
        w.txtEText->setPlainText(QStringLiteral("mai salvato"));
        w.cmdCancel->click();
    });
    Open(id, true);
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODV1")).toString(), QString());
}

TEST_P(SalesDocument, SavingAnOpenedDocument)
{
    const qint32 id = StoredOrder();
    // StoredOrder leaves the bank NULL. Without a value here, a bank that is kept could not be
    // told from one overwritten with nothing.
    DB().Exec(QStringLiteral("UPDATE DODV3 SET BNKID = 20 WHERE DOCID = ?"), {id});
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        w.chkOk->setChecked(true);
        // The order date moves into another year so that the checks below can tell whether the
        // document's year and number follow it.
        w.cmbDtOrd->setEditText(QStringLiteral("02/01/2027"));
        modServices::SetControlTag(w.cmbBank, QStringLiteral("0"));  // unchosen: kept
        modServices::SetControlTag(w.cmbCPag, QString());             // unchosen: kept
        modServices::SetControlTag(w.cmbTrap, QStringLiteral("3"));   // chosen
        cPositionSet& set = w.Document()->Positions();
        // The deleted position is the highest one. The new position still gets 3 and not 2,
        // because the counter does not go back.
        ASSERT_TRUE(set.Seek(2));
        set.DeleteCurrent();
        EXPECT_EQ(AddPosition(set, QStringLiteral("A3"), QStringLiteral("1"), QStringLiteral("1")), 3);
        w.cmdOk->click();
    });
    Open(id, true);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    RecordsetPtr h = DB().GetRS(QStringLiteral("SELECT * FROM DODV1 WHERE DOCID = ?"), {id}, 0);
    // The stored order was WT; saving it with the final tick takes it to OP, as for a new order.
    EXPECT_EQ(h->Value(QStringLiteral("DOCST")).toString(), QStringLiteral("OP"));
    EXPECT_EQ(h->Value(QStringLiteral("ORDGO")).toInt(), 1);
    EXPECT_EQ(h->Value(QStringLiteral("ORDDT")).toDate(), QDate(2027, 1, 2));
    EXPECT_EQ(h->Value(QStringLiteral("DOCYE")).toInt(), 2026); // the number of the first save stays
    EXPECT_EQ(h->Value(QStringLiteral("DOCNR")).toInt(), 1);
    EXPECT_EQ(h->Value(QStringLiteral("USRMOD")).toString(), QStringLiteral("vendite"));
    // The queries from here on need no DOCID, since this is the only document in the database.
    EXPECT_EQ(Value(QStringLiteral("SELECT BNKID FROM DODV3")).toInt(), 20);
    EXPECT_EQ(Value(QStringLiteral("SELECT PAYID FROM DODV3")).toInt(), 4);
    EXPECT_EQ(Value(QStringLiteral("SELECT TRAID FROM DODV3")).toInt(), 3);
    // The unchanged position is not rewritten, the deleted one is gone.
    EXPECT_TRUE(Value(QStringLiteral("SELECT USRMOD FROM DODV2 WHERE POSID = 1")).isNull());
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("POSID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODV2"), QStringLiteral("POSID = 3")), 1);
    // Position 1 with 10 and the new position with 1; the deleted one no longer counts.
    EXPECT_EQ(Value(QStringLiteral("SELECT NETVL FROM DODV1")).value<Currency>(), Currency(11));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
}

TEST_P(SalesDocument, AFinalMadeToOrderDocumentWithoutProductionOrdersIsWaitingAgain)
{
    // The document is stored as final and in state OW, although no production order exists for it.
    const qint32 id = StoredOrder(QStringLiteral("ODC"), QStringLiteral("OW"), true);
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        // Opening alone has put the document back to WT and taken the tick off, before the user
        // does anything. The box stays enabled, so the document can be made final again.
        EXPECT_EQ(w.Document()->DocState(), QStringLiteral("WT"));
        EXPECT_FALSE(w.chkOk->isChecked());
        EXPECT_TRUE(w.chkOk->isEnabled());
        // Saving writes what the window shows. With the tick off no production orders are asked
        // for, so no message appears.
        w.cmdOk->click();
    });
    Open(id, true);
    EXPECT_EQ(Value(QStringLiteral("SELECT DOCST FROM DODV1")).toString(), QStringLiteral("WT"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ORDGO FROM DODV1")).toInt(), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(SalesDocument, ALockFreedMeanwhileWritesNothing)
{
    const qint32 id = StoredOrder();
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    // In both cases the save must notice that its own lock is gone. Only the message differs: it
    // names the new holder if there is one, and otherwise says that the lock was removed.
    const struct
    {
        const char* what;
        bool retaken;
        const char* warning;
    } cases[] = {
        {"retaken by another workstation", true,
         "Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG"},
        {"freed", false, "Il blocco del documento è stato rimosso: le modifiche non sono state salvate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        int shown = 0;
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            if (++shown == 1) {
                // The lock list frees the lock; maybe another user takes it.
                other->Exec(QStringLiteral("DELETE FROM DLOCK"));
                if (c.retaken)
                    cDocLock(*other, QStringLiteral("magazzino"), QStringLiteral("PC-MAG"))
                        .TryLock(QStringLiteral("O"), id, QStringLiteral("ODV"));
                w.txtEText->setPlainText(QStringLiteral("sovrascritto"));
                // The save is refused and the window is shown a second time, which is why the
                // handler tells the showings apart.
                w.cmdOk->click();
            } else {
                // The entries are still there to read; Cancel closes.
                EXPECT_EQ(w.txtEText->toPlainText(), QStringLiteral("sovrascritto"));
                w.cmdCancel->click();
            }
        });
        Open(id, true);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(boxes.Prompts(), QStringList{QString::fromUtf8(c.warning)});
        EXPECT_EQ(Value(QStringLiteral("SELECT HTEXT FROM DODV1")).toString(), QString());
        // The refused save neither removes the other user's lock nor takes a new one for itself:
        // one row is left if the lock was retaken, none if it was freed.
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), c.retaken ? 1 : 0);
        // With the lock still there, a later case would open its document in view mode and never
        // reach the save.
        other->Exec(QStringLiteral("DELETE FROM DLOCK"));
    }
}

TEST_P(SalesDocument, OpeningStopsAtAnIdThatIsNoDocument)
{
    // One text that is no number and one number without a document end alike: one box, no window
    // and no lock left behind.
    for (const char* id : {"abc", "999"}) {
        SCOPED_TRACE(id);
        boxes.Clear();
        cDocOrder(*app).OpenDoc(QLatin1String(id), true);
        EXPECT_EQ(modModal::ShownCount("frmOdvDoc"), 0);
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts().front().contains(QStringLiteral("Modulo di classe cDocOrder->OpenDoc")));
        EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    }
}

TEST_P(SalesDocument, TheServiceChecksTheRightsToOpenAndToEdit)
{
    const qint32 id = StoredOrder();
    // The right to open, TSAL2, comes first, and without it nothing else is looked at. TSAL1 is
    // asked for only when editing is wanted; if it is missing the document still opens, to view.
    const struct
    {
        const char* what;
        QSet<QString> rights;
        bool edit;       // asked
        int shown;       // windows opened
        // The caller's flag changes only once opening is allowed: after a refusal it keeps the
        // value passed in, true in the second case, while an open without the edit right sets it
        // to false.
        bool editAfter;  // bEdit afterwards
        bool refused;
        bool asksEdit;   // the edit right was asked
    } cases[] = {
        {"no right to open, to view", {}, false, 0, false, true, false},
        {"no right to open, to edit", {}, true, 0, true, true, false},
        {"open without edit", {QStringLiteral("TSAL2")}, true, 1, false, false, true},
        {"view only never asks the edit right", {QStringLiteral("TSAL2"), QStringLiteral("TSAL1")}, false, 1, false,
         false, false},
        {"open and edit", {QStringLiteral("TSAL2"), QStringLiteral("TSAL1")}, true, 1, true, false, true},
    };
    // Without this the listed rights would make no difference.
    session.all = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        session.rights = c.rights;
        session.asked.clear();
        // The windows are counted for each case, so nothing may be carried over from the one
        // before. It has to come before the handler below, which it would otherwise clear away.
        modModal::ClearHandlers();
        // A value to start from when no window opens; the mode is looked at only in the cases that
        // show one.
        int mode = -1;
        modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
            mode = w.Document()->Mode();
            w.cmdCancel->click();
        });
        // showDoc changes the flag it is given, so it gets a copy and the table stays as it is.
        bool edit = c.edit;
        app->SD()->showDoc(QString::number(id), edit);
        EXPECT_EQ(modModal::ShownCount("frmOdvDoc"), c.shown);
        EXPECT_EQ(edit, c.editAfter);
        EXPECT_EQ(boxes.Prompts(), c.refused ? QStringList{NoRights} : QStringList());
        EXPECT_EQ(session.asked.contains(QStringLiteral("TSAL1")), c.asksEdit);
        if (c.shown) {
            // The flag handed back and the mode of the window must tell the same story.
            EXPECT_EQ(mode, c.editAfter ? cDocOrder::EditMode : cDocOrder::ViewMode);
        }
    }
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);

    // Delivery notes: the same rights, then the delivery-note class, which
    // finds no note 1 and says so.
    const QString noNote = QStringLiteral("Modulo di classe cDocDelivery->OpenDoc");
    // Each row gives the rights, the flag before and after, and the text of its box. In the second
    // row the flag falls to false for want of TDEL1, even though no note is then found.
    const struct
    {
        QSet<QString> rights;
        bool edit;
        bool editAfter;
        const QString* box;
    } deliveries[] = {{{}, true, true, &NoRights},
                      {{QStringLiteral("TDEL2")}, true, false, &noNote},
                      {{QStringLiteral("TDEL2")}, false, false, &noNote}};
    for (const auto& d : deliveries) {
        boxes.Clear();
        session.rights = d.rights;
        session.asked.clear();
        bool edit = d.edit;
        app->SD()->ShowDelivery(QStringLiteral("1"), edit);
        EXPECT_EQ(edit, d.editAfter);
        // Exactly one box: a refusal must not go on to look for the note.
        ASSERT_EQ(boxes.Prompts().size(), 1);
        EXPECT_TRUE(boxes.Prompts().front().contains(*d.box)) << boxes.Prompts().front().toStdString();
        EXPECT_EQ(modModal::ShownCount("frmDelDoc"), 0);
        // The edit right is asked for only when editing is wanted and the right to open was there;
        // of these three rows that is the second.
        EXPECT_EQ(session.asked.contains(QStringLiteral("TDEL1")), d.edit && !d.rights.isEmpty());
    }
}

TEST_P(SalesDocument, AReferencedSalesDocumentOpensThroughTheService)
{
    const qint32 id = StoredOrder();
    int shown = 0;
    modModal::ScopedHandler<frmOdvDoc> user([&](frmOdvDoc& w) {
        ++shown;
        EXPECT_EQ(w.Document()->Docid(), id);
        EXPECT_EQ(w.Document()->Mode(), cDocOrder::ViewMode);
        w.cmdCancel->click();
    });
    // "O" is the code of sales documents, the same one their locks are kept under.
    app->Docs()->OpenRifDoc(QStringLiteral("O"), QString::number(id), false);
    EXPECT_EQ(shown, 1);
    // "Apri ODV" of the contract-work stock window goes the same way.
    app->PeS()->orderHooks().OpenSalesDoc(QString::number(id), false);
    // The same handler catches the second window, so its checks on the id and on view mode hold
    // for both ways in.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TORVIK_ON_BOTH_BACKENDS(SalesDocument);

} // namespace
