// Payments and collections of due dates: the dialog's checks, the kinds and
// states from exact amounts, deletion, and several workstations on one due date.
#include "AccountingFixture.h"

#include "RetryingUnit.h"
#include "cFIPayments.h"
#include "services/modServices.h"
#include "services/windows/frmMatchList.h"
#include "windows/frmPay.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <barrier>
#include <thread>

using namespace acctest;

namespace {

// The helpers create documents, pay them through the real dialog and read the stored states back.
// In the tables, DFIN1 holds the document, DFIN4 its due dates and DFIN5 the payments, whose RDDOC
// points to the document paid.
class Payments : public AccountingTest
{
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        if (HasFatalFailure())
            return;
        // The tests pick this method by its long text; PickMethod accepts either column of the
        // list.
        DB().Exec(QStringLiteral("INSERT INTO CTPAY (ETEXT, MTEXT) VALUES ('Bonifico', 'Bonifico bancario')"));
        // The cash account. Pay never chooses an account and its payments still carry CASSA, so
        // the dialog proposes this one by itself.
        DB().Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, BCODE) VALUES (0, 'CASSA')"));
    }
    // A document of side with its due dates (date, amount).
    qint64 Document(const char* side, std::initializer_list<std::pair<QDate, const char*>> dues)
    {
        // The document's total is summed from its due dates so that the two cannot disagree:
        // 610,17 and 100 give 710,17.
        Currency total;
        for (const auto& d : dues)
            total += C(d.second);
        // m_number is raised for each document, so that several in one test get different numbers.
        const qint64 id = DB().ExecInsert(
            QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, FICID, IMPTT) "
                           "VALUES ('G', 2024, ?, ?, 'OP', ?, ?)"),
            {++m_number, QDate(2024, 1, 10), QString::fromUtf8(side), QVariant::fromValue(total)}).toLongLong();
        // Due dates start open with nothing settled. They are looked up by document and date later
        // on, so the dates within one document must differ.
        for (const auto& d : dues)
            DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, ?, 0, 'OP')"),
                      {id, d.first, QVariant::fromValue(C(d.second))});
        return id;
    }
    QString DueState(qint64 doc, const QDate& d) { return Val("DFIN4", "POSST", "DOCID = ? AND DTSCA = ?", {doc, d}).toString(); }
    Currency Settled(qint64 doc, const QDate& d) { return Money("DFIN4", "IMPSL", "DOCID = ? AND DTSCA = ?", {doc, d}); }
    QString DocState(qint64 doc) { return Val("DFIN1", "DOCST", "DOCID = ?", {doc}).toString(); }
    // The id is the payment's own, as returned by PayRate, not that of the document it pays.
    QString Kind(qint64 pay) { return Val("DFIN5", "PAYID", "DOCID = ?", {pay}).toString(); }

    // Pays through the dialog: amount typed, method picked by its text.
    qint32 Pay(qint64 doc, const QDate& d, const char* side, const QString& amount, const char* method = "Bonifico bancario")
    {
        // Must be installed before PayRate, which opens the dialog and comes back once it has
        // closed. The date and the account are left as the dialog proposes them.
        modModal::ScopedHandler<frmPay> h([&](frmPay& f) {
            f.txtTot->setText(amount);
            PickMethod(f, QString::fromUtf8(method));
            f.cmdOk_Click();
        });
        // Returns the new payment's id, or 0 when nothing was paid.
        return fi->PayRate(qint32(doc), d.toString(QStringLiteral("dd/MM/yyyy")), QString::fromUtf8(side));
    }
    static void PickMethod(frmPay& f, const QString& text)
    {
        // The drop-down opens a modal list of its own on top of the payment dialog, so this second
        // handler has to be ready before showPopup.
        modModal::ScopedHandler<frmMatchList> m([&](frmMatchList& l) {
            // Looks in both columns and does not stop at a hit, so the last match counts. A text
            // that is not there leaves the list's current row as it was, and OK is pressed all the
            // same.
            for (int i = 0; i < l.lvList->topLevelItemCount(); ++i)
                if (l.lvList->topLevelItem(i)->text(1) == text || l.lvList->topLevelItem(i)->text(0) == text)
                    l.lvList->setCurrentItem(l.lvList->topLevelItem(i));
            l.cmdOk_Click();
        });
        f.cmbMPay->showPopup();
    }

    int m_number = 0;
};

TORVIK_ON_BOTH_BACKENDS(Payments);

// D1 is the due date under test. D2 is mostly a second one left open, so that the document cannot
// settle as a whole.
const QDate D1(2024, 2, 1), D2(2024, 3, 1);

TEST_P(Payments, KindsAndStatesFollowTheExactAmount)
{
    // Side "A" gives the collection kinds IN and IP, side "D" the payment kinds PG and PP; the
    // second of each pair is the partial one. The due date becomes SL when the settled sum equals
    // its amount: 366,10 + 244,07 = 610,17 gives PP, then PG. A sum of 700 is not equal, so it
    // stays SP.
    const struct { const char* what; const char* side; std::vector<const char*> amounts; std::vector<const char*> kinds;
                   const char* due; const char* settled; } cases[] = {
        {"whole, collection", "A", {"610,17"}, {"IN"}, "SL", "610,17"},
        {"whole, payment", "D", {"610,17"}, {"PG"}, "SL", "610,17"},
        {"less", "A", {"100"}, {"IP"}, "SP", "100"},
        {"two parts", "D", {"366,10", "244,07"}, {"PP", "PG"}, "SL", "610,17"},
        {"more", "D", {"700"}, {"PP"}, "SP", "700"},
    };
    for (const auto& c : cases) {
        const qint64 doc = Document(c.side, {{D1, "610,17"}, {D2, "100"}});
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            const qint32 pay = Pay(doc, D1, c.side, QString::fromUtf8(c.amounts[i]));
            ASSERT_GT(pay, 0) << c.what << boxes.Prompts().join(u'|').toStdString();
            EXPECT_EQ(Kind(pay), QString::fromUtf8(c.kinds[i])) << c.what;
            EXPECT_EQ(Val("DFIN5", "BCODE", "DOCID = ?", {pay}).toString(), "CASSA");
            // DTDOC keeps the due date that was paid, DTPAY the day of the payment.
            EXPECT_EQ(Val("DFIN5", "DTDOC", "DOCID = ?", {pay}).toDate(), D1);
            EXPECT_EQ(Val("DFIN5", "DTPAY", "DOCID = ?", {pay}).toDate(), QDate(2024, 6, 1)); // today
        }
        EXPECT_EQ(DueState(doc, D1), QString::fromUtf8(c.due)) << c.what;
        EXPECT_EQ(Settled(doc, D1), C(c.settled)) << c.what;
        EXPECT_EQ(DocState(doc), "SP") << c.what; // the other due date is open
    }
    // The last open due date settles the document.
    const qint64 doc = Document("A", {{D1, "50"}});
    // With no second due date left open, settling this one takes the document to SL too.
    ASSERT_GT(Pay(doc, D1, "A", QStringLiteral("50,00")), 0);
    EXPECT_EQ(DocState(doc), "SL");
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
}

TEST_P(Payments, TheDialogChecksInOrderAndCancelWritesNothing)
{
    const qint64 doc = Document("A", {{D1, "100"}});
    // Each row spoils one entry and leaves the others valid, so the message can be traced to that
    // entry.
    const struct { const char* what; QString amount; QString date; bool method; bool account; QString message; } cases[] = {
        {"zero", "0", "01/06/2024", true, true, "Attenzione: l'importo saldato non è corretto"},
        {"empty", "", "01/06/2024", true, true, "Attenzione: l'importo saldato non è corretto"},
        // A text that is no number: the box's own rule, by its caption.
        {"text", "abc", "01/06/2024", true, true, "Il valore 'abc' non è un numero valido per il campo 'Importo Saldo'."},
        {"no date", "10", "", true, true, "Attenzione: indicare la data di saldo"},
        {"no method", "10", "01/06/2024", false, true, "Attenzione: indicare la modalità di pagamento"},
        {"no account", "10", "01/06/2024", true, false, "Attenzione: indicare il conto di cassa"},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        modModal::ScopedHandler<frmPay> h([&](frmPay& f) {
            // The dialog opens on the due date with its whole open amount as the proposal. These
            // checks run before the boxes are overwritten.
            EXPECT_EQ(f.txtdtSca->text(), D1.toString(QStringLiteral("dd/MM/yyyy")));
            EXPECT_EQ(f.txtImp->text(), QStringLiteral("100,00"));
            EXPECT_EQ(f.txtTot->text(), QStringLiteral("100,00"));
            f.txtTot->setText(c.amount);
            f.cmbDtPay->setEditText(c.date);
            if (c.method)
                PickMethod(f, QStringLiteral("Bonifico bancario"));
            // An account is preselected, so it has to be taken away to reach the last check.
            if (!c.account)
                f.cmbCont->setCurrentIndex(-1);
            f.cmdOk_Click();
            // A failed check leaves the dialog open with OK false, so it must be cancelled to let
            // PayRate return.
            EXPECT_FALSE(f.OK) << c.what;
            f.cmdCancel_Click();
        });
        EXPECT_EQ(fi->PayRate(qint32(doc), D1.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("A")), 0);
        ASSERT_EQ(boxes.Messages().size(), 1) << c.what;
        EXPECT_EQ(boxes.Messages().at(0).prompt, c.message) << c.what;
        // The number box's own rule warns with an exclamation mark, while the dialog's checks show
        // a critical box. The cast gives both branches the type int.
        EXPECT_EQ(boxes.Messages().at(0).style, c.message.startsWith(QLatin1String("Il valore '"))
                                                    ? int(modMessage::Exclamation)
                                                    : modMessage::OkOnly | modMessage::Critical);
    }
    // Holds for the whole table, as the cases share one document.
    EXPECT_EQ(Count("DFIN5"), 0);
    EXPECT_EQ(DueState(doc, D1), "OP");
}

TEST_P(Payments, TheCompensationNeedsNoAccount)
{
    const qint64 doc = Document("D", {{D1, "100"}});
    qint32 pay = 0;
    {
        // The block ends this handler's life before another one for the same dialog is installed
        // further down.
        modModal::ScopedHandler<frmPay> h([&](frmPay& f) {
            PickMethod(f, QStringLiteral("Compensazione"));
            EXPECT_FALSE(f.cmbCont->isEnabled());
            // Switches away and back again to show that the account box follows the method each
            // time and is not just disabled once.
            PickMethod(f, QStringLiteral("Bonifico bancario"));
            EXPECT_TRUE(f.cmbCont->isEnabled());
            PickMethod(f, QStringLiteral("Compensazione"));
            f.cmdOk_Click();
        });
        pay = fi->PayRate(qint32(doc), QStringLiteral("01/02/2024"), QStringLiteral("D"));
    }
    ASSERT_GT(pay, 0);
    // The compensation is stored with the fixed account COMP in place of a cash account. The
    // proposed 100 was left alone, so it pays the whole due date and the kind is PG.
    EXPECT_EQ(Val("DFIN5", "BCODE", "DOCID = ?", {pay}).toString(), "COMP");
    EXPECT_EQ(Val("DFIN5", "TPYID", "DOCID = ?", {pay}).toInt(), 8);
    EXPECT_EQ(Kind(pay), "PG");

    // A due date that is not there: the box, no dialog.
    modModal::ScopedHandler<frmPay> h([&](frmPay&) { ADD_FAILURE() << "the dialog opened"; });
    boxes.Clear();
    // The document's due date is 1 February, so the 2nd finds no row. PayRate reports the error in
    // a box and returns 0 instead of letting it through.
    EXPECT_EQ(fi->PayRate(qint32(doc), QStringLiteral("02/02/2024"), QStringLiteral("D")), 0);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().at(0).contains(QStringLiteral("Modulo di classe cFinancial->PayRate")));
    // A settled due date is refused inside the unit too.
    boxes.Clear();
    // The due date is already settled in full, so even 1 more must be refused. The input is built
    // by hand and goes straight to RegisterPayment, so the refusal cannot come from the dialog.
    cPaymentInput again{doc, modFIPayments::FindDueDate(DB(), doc, D1)->recid, "D", D1, C("1"), "8", "COMP", {}};
    EXPECT_EQ(testdb::ErrorNumber([&] { RetryingUnit::Run(DB(), [&] { modFIPayments::RegisterPayment(DB(), again); }); }),
              DataError::Refused);
    EXPECT_EQ(Count("DFIN5"), 1);
}

TEST_P(Payments, DeletingAPaymentReopens)
{
    const qint64 doc = Document("A", {{D1, "100"}, {D2, "50"}});
    // 60 of 100 is a partial collection. The 40 that follow reach the amount exactly, so the
    // second payment is of kind IN.
    const qint32 first = Pay(doc, D1, "A", QStringLiteral("60"));
    const qint32 second = Pay(doc, D1, "A", QStringLiteral("40"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(Kind(second), "IN");
    boxes.Clear();
    // Answers are queued before the call because DelPay asks its question at once. With No it
    // returns false and both payments stay.
    boxes.Queue(modMessage::No);
    EXPECT_FALSE(fi->DelPay(second, QStringLiteral("01/02/2024"), qint32(doc)));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages().at(0).prompt,
              QStringLiteral("Attenzione: questa operazione elimina definitivamente \r\nil pagamento/incasso "
                             "selezionato.\r\nSi è sicuri di volere continuare?"));
    EXPECT_EQ(Count("DFIN5"), 2);

    boxes.Queue(modMessage::Yes);
    // Deleting takes the payment's own amount off the due date: 100 - 40 leaves 60 and SP, and the
    // next deletion leaves 0 and OP. The document follows each time.
    EXPECT_TRUE(fi->DelPay(second, QStringLiteral("01/02/2024"), qint32(doc)));
    EXPECT_EQ(DueState(doc, D1), "SP");
    EXPECT_EQ(Settled(doc, D1), C("60"));
    EXPECT_EQ(DocState(doc), "SP");
    boxes.Queue(modMessage::Yes);
    EXPECT_TRUE(fi->DelPay(first, QStringLiteral("01/02/2024"), qint32(doc)));
    EXPECT_EQ(DueState(doc, D1), "OP");
    EXPECT_EQ(Settled(doc, D1), Currency());
    EXPECT_EQ(DocState(doc), "OP");
    // Gone meanwhile: one box, false.
    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    EXPECT_FALSE(fi->DelPay(first, QStringLiteral("01/02/2024"), qint32(doc)));
    // The first box is the question, the second the error for the payment that no longer exists.
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts().at(1).contains(QStringLiteral("Modulo di classe cFinancial->DelPay")));
}

TEST_P(Payments, AFailedPaymentRowLeavesTheDueDateAsItWas)
{
    const qint64 doc = Document("A", {{D1, "100"}});
    // The trigger makes the insert of the payment row fail. Each backend needs its own syntax for
    // raising an error inside a trigger.
    if (IsSQLite())
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFIN5 BEFORE INSERT ON DFIN5 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFIN5 BEFORE INSERT ON DFIN5 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    // The failed statement alone is undone by the database itself, so a due date or document
    // updated before it would keep its change unless the whole unit is rolled back. The three
    // checks at the end look for such a leftover.
    EXPECT_EQ(Pay(doc, D1, "A", QStringLiteral("100")), 0);
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().at(0).contains(QStringLiteral("Modulo di classe cFinancial->PayRate")));
    EXPECT_EQ(Settled(doc, D1), Currency());
    EXPECT_EQ(DueState(doc, D1), "OP");
    EXPECT_EQ(DocState(doc), "OP");
}

// A dialog confirmed after another workstation changed its due date pays on
// a figure that no longer holds: refused, nothing of its own written, so that
// no stale dialog pays a due date beyond its amount. Nobody's change since:
// it pays.
TEST_P(Payments, APaymentOfADueDatePaidMeanwhileIsRefused)
{
    // A second connection to the same database plays the other workstation.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    // Looks the due date up on its own connection and registers directly, without a figure shown
    // earlier to compare with. This is why the other workstation's payment goes through while the
    // dialog's is refused.
    auto otherPays = [&](qint64 doc, const char* amount) {
        const qint64 recid = modFIPayments::FindDueDate(*other, doc, D1)->recid;
        RetryingUnit::Run(*other, [&] {
            modFIPayments::RegisterPayment(*other, {doc, recid, "D", D1, C(amount), "8", "COMP", {}});
        });
    };
    // In the rows with a change meanwhile, the expected figures count what was there before and
    // what the other workstation did, never the dialog's payment: 20 before and 30 meanwhile give
    // 50 settled by 2 payments.
    const struct
    {
        const char* what;
        const char* before;                        // paid before the dialog opened; null none
        std::function<void(qint64 doc)> meanwhile; // the other workstation, while the dialog is open; null nobody
        const char* shown;                         // the dialog's proposal
        const char* settled;                       // the due date's afterwards
        const char* state;
        int payments;
    } cases[] = {
        {"another's partial payment", nullptr, [&](qint64 d) { otherPays(d, "50"); }, "200,00", "50", "SP", 1},
        {"another paid the whole", nullptr, [&](qint64 d) { otherPays(d, "200"); }, "200,00", "200", "SL", 1},
        {"another's further payment", "20", [&](qint64 d) { otherPays(d, "30"); }, "180,00", "50", "SP", 2},
        {"another deleted the earlier payment", "20",
         [&](qint64 d) {
             // The document has a single payment at this point, the 20 made before the dialog
             // opened, so the lookup by document is unambiguous.
             const qint64 pay = Val("DFIN5", "DOCID", "RDDOC = ?", {d}).toLongLong();
             RetryingUnit::Run(*other, [&] { modFIPayments::DeletePayment(*other, pay, d); });
         },
         "180,00", "0", "OP", 0},
        {"the document saved anew", nullptr,
         [&](qint64 d) {
             // The due date is replaced by a new row with the same date, amount and nothing
             // settled. The figures shown still match, and the payment must be refused nonetheless
             // because the row is another one.
             other->Exec(QStringLiteral("DELETE FROM DFIN4 WHERE DOCID = ?"), {d});
             other->Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, 200, 0, 'OP')"),
                         {d, D1});
         },
         "200,00", "0", "OP", 0},
        {"none", nullptr, nullptr, "200,00", "200", "SL", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second due date of 10 is never paid, so a document with any payment ends as SP, even
        // when the first due date is settled.
        const qint64 doc = Document("D", {{D1, "200"}, {D2, "10"}});
        if (c.before) {
            ASSERT_GT(Pay(doc, D1, "D", QString::fromUtf8(c.before)), 0);
        }
        boxes.Clear();
        modModal::ScopedHandler<frmPay> h([&](frmPay& f) {
            EXPECT_EQ(f.txtTot->text(), QString::fromUtf8(c.shown));
            // Runs after the dialog has read its figures and before OK, all on one thread, so the
            // order of events is the same in each run.
            if (c.meanwhile)
                c.meanwhile(doc);
            PickMethod(f, QStringLiteral("Bonifico bancario"));
            f.cmdOk_Click();
        });
        const qint32 pay = fi->PayRate(qint32(doc), D1.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("D"));
        if (c.meanwhile) {
            EXPECT_EQ(pay, 0);
            // The user sees exactly one box, the general text for data changed elsewhere, with no
            // second error after it.
            EXPECT_EQ(boxes.Prompts(), QStringList{DataError::ChangedElsewhereText()});
        } else {
            EXPECT_GT(pay, 0);
            EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
        }
        EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {doc}), c.payments);
        EXPECT_EQ(Settled(doc, D1), C(c.settled));
        EXPECT_EQ(DueState(doc, D1), QString::fromUtf8(c.state));
        EXPECT_EQ(DocState(doc), c.payments ? "SP" : "OP");
    }
}

// ---- Deleting, closing and linking ------------------------------------------------------

TEST_P(Payments, DeletingClosingAndLinking)
{
    // A posted document goes with its payments and reopens its invoice.
    const qint32 invoice = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 15, 2024, {{"22", "100", "22"}});
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ?"), {invoice});
    const qint64 posted = Document("A", {{D1, "122"}});
    // Turns the general document into a customer one that points to the invoice through RFDOC.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET FIDOC = 'C', TYDOC = 'F', RFDOC = ? WHERE DOCID = ?"), {invoice, posted});
    ASSERT_GT(Pay(posted, D1, "A", QStringLiteral("122")), 0);
    // One call removes the document, its due dates and its payments, and reopens the invoice.
    RetryingUnit::Run(DB(), [&] { modFIPayments::DeleteDocumentReopening(DB(), posted); });
    EXPECT_EQ(Count("DFIN1", "DOCID = ?", {posted}), 0);
    EXPECT_EQ(Count("DFIN4", "DOCID = ?", {posted}), 0);
    EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {posted}), 0);
    EXPECT_EQ(Val("DFAT1", "DOCST", "DOCID = ?", {invoice}).toString(), "OP");

    // A general one reopens nothing; a customer one without its invoice is refused whole.
    const qint64 general = Document("D", {{D1, "10"}});
    // The link to the invoice is set on purpose while FIDOC stays "G", to show that the kind of
    // document decides about the reopening and not the link alone.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET RFDOC = ? WHERE DOCID = ?"), {invoice, general});
    // The deletion above left the invoice at OP, so it is closed again. Otherwise the check for CL
    // would have nothing to show.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ?"), {invoice});
    RetryingUnit::Run(DB(), [&] { modFIPayments::DeleteDocumentReopening(DB(), general); });
    EXPECT_EQ(Val("DFAT1", "DOCST", "DOCID = ?", {invoice}).toString(), "CL");
    const qint64 orphan = Document("A", {{D1, "10"}});
    // A customer document whose RFDOC was never filled in.
    DB().Exec(QStringLiteral("UPDATE DFIN1 SET FIDOC = 'C' WHERE DOCID = ?"), {orphan});
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::Run(DB(), [&] { modFIPayments::DeleteDocumentReopening(DB(), orphan); });
              }),
              DataError::Refused);
    // The due date is still there, so the refusal leaves no half-deleted document behind.
    EXPECT_EQ(Count("DFIN4", "DOCID = ?", {orphan}), 1);

    // Forced closing marks the due dates settled and leaves what was paid.
    const qint64 open = Document("A", {{D1, "10"}, {D2, "20"}});
    // D1 stays wholly unpaid and D2 is paid with 5 of 20, to cover both cases in one closing.
    ASSERT_GT(Pay(open, D2, "A", QStringLiteral("5")), 0);
    RetryingUnit::Run(DB(), [&] { modFIPayments::CloseDocument(DB(), open); });
    EXPECT_EQ(DocState(open), "CL");
    // After a forced closing SL does not mean paid in full: both due dates carry it with 0 of 10
    // and 5 of 20 settled. What was really paid has to be read from IMPSL.
    EXPECT_EQ(Count("DFIN4", "DOCID = ? AND POSST = 'SL'", {open}), 2);
    EXPECT_EQ(Settled(open, D1), Currency());
    EXPECT_EQ(Settled(open, D2), C("5"));

    // Linking: "CP" keeps its state, "CN" becomes "FT", one linked meanwhile is left.
    auto purchase = [&](const char* state, const char* rftyp) {
        // A null type is stored as SQL NULL, which marks a purchase document that is not linked
        // yet.
        return DB().ExecInsert(QStringLiteral("INSERT INTO DODA1 (DOCTP, DOCST, RFTYP) VALUES ('ODA', ?, ?)"),
                               {QString::fromUtf8(state), rftyp ? QVariant(QString::fromUtf8(rftyp)) : QVariant()})
            .toLongLong();
    };
    const qint64 cp = purchase("CP", nullptr), cn = purchase("CN", nullptr), linked = purchase("CN", "P");
    int changed = 0;
    RetryingUnit::Run(DB(), [&] { changed = modFIPayments::LinkPurchaseDocuments(DB(), {cp, cn, linked}); });
    // Two of the three ids are changed. The third already has its type, so it is passed over
    // without an error and keeps its state CN.
    EXPECT_EQ(changed, 2);
    // State and type are joined for one comparison: CP with P gives "CPP", and CN turned into FT
    // with P gives "FTP".
    EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {cp}).toString() + Val("DODA1", "RFTYP", "DOCID = ?", {cp}).toString(), "CPP");
    EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {cn}).toString() + Val("DODA1", "RFTYP", "DOCID = ?", {cn}).toString(), "FTP");
    EXPECT_EQ(Val("DODA1", "DOCST", "DOCID = ?", {linked}).toString(), "CN");

    // A settled document closes after a payment from its window.
    const qint64 last = Document("A", {{D1, "10"}});
    // An open document is left alone and the call returns false. Once its only due date is settled
    // the same call closes it, from SL to CL.
    EXPECT_FALSE(modFIPayments::CloseWhenSettled(DB(), last));
    ASSERT_GT(Pay(last, D1, "A", QStringLiteral("10")), 0);
    EXPECT_TRUE(modFIPayments::CloseWhenSettled(DB(), last));
    EXPECT_EQ(DocState(last), "CL");
}

// ---- Several workstations ------------------------------------------------------------

TEST_P(Payments, TwoWorkstationsOnOneDueDate)
{
    // Each round creates its own documents, so no round depends on what an earlier one left
    // behind.
    const int rounds = IsSQLite() ? 2 : 10;
    for (int r = 0; r < rounds; ++r) {
        // Two partial payments: both stand.
        const qint64 doc = Document("D", {{D1, "610,17"}, {D2, "10"}});
        // Looked up before the clients start, so both of them work on the same due date row.
        const qint64 recid = modFIPayments::FindDueDate(DB(), doc, D1)->recid;
        const char* parts[] = {"366,10", "244,07"};
        std::atomic<int> failed{0};
        RunClients(Database(), 2, [&](int c, clsDB& db) {
            try {
                RetryingUnit::Run(db, [&] {
                    modFIPayments::RegisterPayment(db, {doc, recid, "D", D1, C(parts[c]), "8", "COMP", {}});
                });
            } catch (...) {
                ++failed;
            }
        });
        EXPECT_EQ(failed.load(), 0);
        EXPECT_EQ(Settled(doc, D1), C("610,17"));
        EXPECT_EQ(DueState(doc, D1), "SL");
        // Either client may come first. The first pays a part and the second reaches 610,17, so
        // one payment of each kind is expected without saying which amount got which. A lost
        // update would leave just one part settled.
        EXPECT_EQ(Count("DFIN5", "RDDOC = ? AND PAYID = 'PP'", {doc}), 1);
        EXPECT_EQ(Count("DFIN5", "RDDOC = ? AND PAYID = 'PG'", {doc}), 1);

        // Both pay the whole amount: one payment, the other refused.
        const qint64 whole = Document("A", {{D1, "100"}});
        const qint64 wholeRec = modFIPayments::FindDueDate(DB(), whole, D1)->recid;
        std::atomic<int> refused{0}, other{0};
        // Whoever comes second must find the due date settled and be refused for that very reason;
        // any other error is counted apart, so it cannot pass for the expected refusal.
        RunClients(Database(), 2, [&](int, clsDB& db) {
            try {
                RetryingUnit::Run(db, [&] {
                    modFIPayments::RegisterPayment(db, {whole, wholeRec, "A", D1, C("100"), "8", "COMP", {}});
                });
            } catch (const cFIRefusal& e) {
                (e.Description() == modFIPayments::AlreadySettled ? refused : other)++;
            } catch (...) {
                ++other;
            }
        });
        EXPECT_EQ(refused.load(), 1);
        EXPECT_EQ(other.load(), 0);
        EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {whole}), 1);
        EXPECT_EQ(Settled(whole, D1), C("100"));
        EXPECT_EQ(DocState(whole), "SL");

        // Two dialogs showing the due date open confirm at once: the one
        // confirmed later pays on a figure the other's payment overtook.
        const qint64 shownDoc = Document("D", {{D1, "200"}});
        // A copy taken before either client starts, so both confirm on the same open figure of
        // 200.
        const cDueDateRow shown = *modFIPayments::FindDueDate(DB(), shownDoc, D1);
        std::atomic<int> paid{0}, overtaken{0}, odd{0};
        RunClients(Database(), 2, [&](int, clsDB& db) {
            try {
                // RegisterPaymentAsShown compares with the figures the dialog showed. The later
                // client is therefore told that the data changed, instead of that the due date is
                // settled as in the case before.
                RetryingUnit::Run(db, [&] {
                    modFIPayments::RegisterPaymentAsShown(db, {shownDoc, shown.recid, "D", D1, C("200"), "8", "COMP", {}},
                                                          shown);
                });
                // Counted after Run has returned, so it stands for a finished payment and not for
                // a pass through the lambda.
                ++paid;
            } catch (const TorvikError& e) {
                (e.Number() == DataError::ChangedElsewhere ? overtaken : odd)++;
            }
        });
        EXPECT_EQ(paid.load(), 1);
        EXPECT_EQ(overtaken.load(), 1);
        EXPECT_EQ(odd.load(), 0);
        EXPECT_EQ(Count("DFIN5", "RDDOC = ?", {shownDoc}), 1);
        EXPECT_EQ(Settled(shownDoc, D1), C("200"));

        // Both delete the same payment: once.
        const qint64 pay = Val("DFIN5", "DOCID", "RDDOC = ?", {whole}).toLongLong();
        std::atomic<int> deleted{0}, gone{0};
        RunClients(Database(), 2, [&](int, clsDB& db) {
            try {
                RetryingUnit::Run(db, [&] { modFIPayments::DeletePayment(db, pay, whole); });
                ++deleted;
            } catch (...) {
                ++gone;
            }
        });
        EXPECT_EQ(deleted.load(), 1);
        EXPECT_EQ(gone.load(), 1);
        // The amount must come off once: 100 - 100 is 0, while a second deletion let through would
        // take it to -100.
        EXPECT_EQ(Settled(whole, D1), Currency());
        EXPECT_EQ(DocState(whole), "OP");

        // Each settles a different due date of one document: the document settles.
        const qint64 two = Document("A", {{D1, "30"}, {D2, "70"}});
        // One due date per client, so they do not compete for the same row but for the state of
        // the document they share.
        const qint64 recs[] = {modFIPayments::FindDueDate(DB(), two, D1)->recid,
                               modFIPayments::FindDueDate(DB(), two, D2)->recid};
        const char* amounts[] = {"30", "70"};
        RunClients(Database(), 2, [&](int c, clsDB& db) {
            RetryingUnit::Run(db, [&] {
                // Both pass D1 as the date, yet the second client settles D2: the row id chooses
                // the due date to pay.
                modFIPayments::RegisterPayment(db, {two, recs[c], "A", D1, C(amounts[c]), "8", "COMP", {}});
            });
        });
        EXPECT_EQ(DueState(two, D1), "SL");
        EXPECT_EQ(DueState(two, D2), "SL");
        // Each client has to take the other's payment into account when it sets the document's
        // state. If both saw the other due date as still open, the document would stay at SP with
        // everything paid.
        EXPECT_EQ(DocState(two), "SL");
    }
}

} // namespace
