// Posting an invoice to accounting from its window, and posting it again,
// with a recording stand-in for the accounting side.
#include "InvoicingFixture.h"
#include "TransactionScope.h"
#include "cDocInvoice.h"
#include "cDocNumbering.h"
#include "cSalesDelivery.h"
#include "windows/frmFatDoc.h"

#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <thread>

using namespace sales_test;

namespace {

const QString kNotAvailable = QStringLiteral("Funzione non disponibile in questa installazione.");

class Posting : public InvoicingTest
{
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (HasFatalFailure())
            return;
        PostingDouble::CreateTable(DB());
        note = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "5", 1}, {2, "B2", "4", 2}});
        invoice = app->SD()->DelToInv(QString::number(note));
        ASSERT_GT(invoice, 0);
    }

    // Opens the invoice for editing and picks key in its panel, with the
    // answers queued; whether the window closed itself.
    bool Pick(const QString& key, const QList<modMessage::Result>& answers = {})
    {
        bool closed = false;
        modModal::ScopedHandler<frmFatDoc> h([&](frmFatDoc& w) {
            for (modMessage::Result a : answers)
                boxes.Queue(a);
            w.ebcShow_ItemClick(key);
            closed = w.isHidden();
            w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(QString::number(invoice), true);
        return closed;
    }
    QString Invoice()
    {
        QString out;
        DB().ReadRows(QStringLiteral("SELECT DOCST, DOCNR, DOCYE FROM DFAT1 WHERE DOCID = ?"), {invoice},
                      [&](const QVariantList& r) {
                          out = QStringLiteral("%1 %2/%3").arg(r[0].toString().trimmed()).arg(r[1].toInt()).arg(r[2].toInt());
                      });
        return out;
    }
    long long Markers() { return Count(QStringLiteral("TPOSTMARK"), QStringLiteral("DOCID = ?"), {invoice}); }
    QString State() { return Billing() + u'\n' + QString::number(Markers()); }
    QStringList Expected(std::initializer_list<const char*> calls)
    {
        QStringList out;
        for (const char* c : calls)
            out << QString::fromLatin1(c).arg(invoice);
        return out;
    }
    void ClosedInvoice(qint32 nr, const QDate& date, const char* state = "CL", const char* cls = "C")
    {
        DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) "
                                 "VALUES ('FAT', ?, ?, 'N', 2026, ?, 1, ?)"),
                  {QLatin1String(state), QLatin1String(cls), nr, date});
    }

    PostingDouble accounting;
    qint32 note = 0;
    qint32 invoice = 0;
};

// Until accounting fills its hooks both commands say so and change nothing.
TEST_P(Posting, WithoutAccountingTheCommandsAreNotAvailable)
{
    const QString before = State();
    EXPECT_FALSE(Pick(QStringLiteral("2FI")));
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL', DOCNR = 1 WHERE DOCID = ?"), {invoice});
    const QString closed = State();
    EXPECT_FALSE(Pick(QStringLiteral("RepFI")));
    EXPECT_EQ(boxes.Prompts(), (QStringList{kNotAvailable, kNotAvailable}));
    EXPECT_EQ(State(), closed);
    EXPECT_NE(before, closed);
}

// Numbered 1 in the year of its invoice date, handed over inside the unit,
// closed with its delivery note; the window closes.
TEST_P(Posting, PostingNumbersClosesAndHandsOver)
{
    accounting.Install(*app);
    // Last year's invoices and the purchase series do not count.
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, CONDT) VALUES "
                             "('FAT', 'CL', 'C', 'N', 2025, 7, '2025-12-30'), ('FAT', 'CL', 'V', 'N', 2026, 4, '2026-05-11')"));
    EXPECT_TRUE(Pick(QStringLiteral("2FI")));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0", "Write C %1 tx1 plan%1"}));
    EXPECT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
    EXPECT_EQ(NoteState(note), QStringLiteral("CL"));
    EXPECT_EQ(Markers(), 1);
}

// The checks and questions before anything is written: their texts, and
// the accounting side never asked.
TEST_P(Posting, RefusalsBeforeThePosting)
{
    accounting.Install(*app);
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        QList<modMessage::Result> answers;
        QString prompt;
        int style;
    };
    const int info = modMessage::Information;
    const Case cases[] = {
        {"delivered after the invoice date",
         [&] { DB().Exec(QStringLiteral("UPDATE DDEL3 SET DTDEL = '2026-05-15 10:00:00' WHERE DOCID = ?"), {note}); },
         {}, QStringLiteral("La data fattura non può essere inferiore alla data DDT: 15/05/2026"), info},
        {"a closed invoice with a lower number dated later",
         [&] { ClosedInvoice(1, QDate(2026, 5, 11)); }, {},
         QStringLiteral("La data fattura non può essere inferiore alla data: 11/05/2026"), info},
        {"no payment condition", [&] { DB().Exec(QStringLiteral("UPDATE DFAT3 SET PAYID = 0 WHERE DOCID = ?"), {invoice}); },
         {}, QStringLiteral("Non sono state indicate le condizioni di pagamento"), info},
        {"a zero total not confirmed",
         [&] {
             DB().Exec(QStringLiteral("UPDATE DFAT2 SET NETPR = 0, NETVL = 0, IVAVL = 0, TOTVL = 0 WHERE DOCID = ?"), {invoice});
             DB().Exec(QStringLiteral("UPDATE DFAT1 SET NETVL = 0, IVAVL = 0, TOTVL = 0 WHERE DOCID = ?"), {invoice});
         },
         {modMessage::No}, QStringLiteral("Attenzione. Contabilizzare il documento con importo = 0."), modMessage::YesNo},
    };
    const auto reset = [&] {
        DB().Exec(QStringLiteral("UPDATE DDEL3 SET DTDEL = ? WHERE DOCID = ?"),
                  {QDateTime(QDate(2026, 5, 10), QTime(9, 15)), note});
        DB().Exec(QStringLiteral("DELETE FROM DFAT1 WHERE DOCID <> ?"), {invoice});
        DB().Exec(QStringLiteral("UPDATE DFAT3 SET PAYID = 4 WHERE DOCID = ?"), {invoice});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.arrange();
        boxes.Clear();
        const QString before = State();
        EXPECT_FALSE(Pick(QStringLiteral("2FI"), c.answers));
        ASSERT_EQ(boxes.Messages().size(), 1);
        EXPECT_EQ(boxes.Messages()[0].prompt, c.prompt);
        EXPECT_EQ(boxes.Messages()[0].style, c.style);
        EXPECT_EQ(boxes.Messages()[0].title, c.style == modMessage::YesNo ? QStringLiteral("Richiesta conferma")
                                                                          : modMessage::UserTitle);
        EXPECT_EQ(State(), before);
        EXPECT_TRUE(accounting.calls.isEmpty());
    }
    // An earlier invoice still open does not count; a zero total confirmed is posted.
    reset();
    ClosedInvoice(1, QDate(2026, 5, 11), "OP");
    boxes.Clear();
    EXPECT_TRUE(Pick(QStringLiteral("2FI"), {modMessage::Yes}));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione. Contabilizzare il documento con importo = 0.")});
    EXPECT_EQ(Invoice(), QStringLiteral("CL 2/2026"));
}

// The due-date window cancelled: nothing changes and no box; the
// accounting side failing inside the unit: everything rolls back, one box.
TEST_P(Posting, CancelledOrFailedHandOverLeavesTheInvoiceOpenAndUnnumbered)
{
    accounting.Install(*app);
    const QString before = State();
    accounting.cancel = true;
    EXPECT_FALSE(Pick(QStringLiteral("2FI")));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0"}));
    EXPECT_EQ(State(), before);

    accounting.cancel = false;
    accounting.failWrite = true;
    accounting.calls.clear();
    EXPECT_FALSE(Pick(QStringLiteral("2FI")));
    EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0", "Write C %1 tx1 plan%1"}));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.contains(QLatin1String("Modulo di classe cDocInvoice->DocToFI")))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Invoice(), QStringLiteral("OP 0/2026"));
    EXPECT_EQ(Markers(), 0);
}

// Another workstation posts a later-dated invoice while the due dates are
// chosen: the check under the series lock refuses this one, nothing stays.
TEST_P(Posting, DateOrderIsCheckedAgainWithTheNumberTaken)
{
    accounting.Install(*app);
    const auto prepare = app->SD()->hooks().PrepareInvoicePosting;
    app->SD()->hooks().PrepareInvoicePosting = [&](const QString& f, qint32 id, const InvoiceDoc* shown) {
        ClosedInvoice(1, QDate(2026, 5, 11));
        return prepare(f, id, shown);
    };
    EXPECT_FALSE(Pick(QStringLiteral("2FI")));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("La data fattura non può essere inferiore alla data: 11/05/2026")});
    EXPECT_EQ(Invoice(), QStringLiteral("OP 0/2026"));
    EXPECT_EQ(Markers(), 0);
    EXPECT_EQ(NoteState(note), QStringLiteral("CN"));
}

// A note whose lines all left the invoice stays to be billed.
TEST_P(Posting, NoteIsClosedOnlyWhileALineStillBillsIt)
{
    accounting.Install(*app);
    DB().Exec(QStringLiteral("UPDATE DFAT2 SET RFDOC = NULL, RFTYP = NULL WHERE DOCID = ?"), {invoice});
    EXPECT_TRUE(Pick(QStringLiteral("2FI")));
    EXPECT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
    EXPECT_EQ(NoteState(note), QStringLiteral("CN"));
}

// Posting again prepares the new posting (its checks and due dates), then
// removes the accounting document, reopens the invoice and posts it anew
// under its number; with no accounting document the same.
TEST_P(Posting, ReplaceRemovesAndPostsAgainUnderTheSameNumber)
{
    accounting.Install(*app);
    const QString question = QStringLiteral(
        "Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\n"
        "Sarà eliminato il documento contabile e tutti gli eventuali pagamenti/incassi\n"
        "L'azione non può essere annullata. Si è sicuri di volere continuare?");
    ASSERT_TRUE(Pick(QStringLiteral("2FI")));
    ASSERT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
    accounting.calls.clear();
    const QString posted = State();

    EXPECT_FALSE(Pick(QStringLiteral("RepFI"), {modMessage::No}));
    EXPECT_EQ(boxes.Prompts(), QStringList{question});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Information);
    EXPECT_TRUE(accounting.calls.isEmpty());
    EXPECT_EQ(State(), posted);

    for (const char* name : {"with an accounting document", "without one"}) {
        SCOPED_TRACE(name);
        if (QLatin1String(name) == QLatin1String("without one"))
            DB().Exec(QStringLiteral("DELETE FROM TPOSTMARK"));
        boxes.Clear();
        accounting.calls.clear();
        EXPECT_TRUE(Pick(QStringLiteral("RepFI"), {modMessage::Yes}));
        EXPECT_EQ(boxes.Prompts(), QStringList{question});
        EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0", "Remove %1 tx1", "Write C %1 tx1 plan%1"}));
        EXPECT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
        EXPECT_EQ(Markers(), 1);
    }

    // Its due dates cancelled: nothing is removed. The new posting failing
    // after the removal in the same unit: nothing removed either, the
    // invoice closed with its accounting document and its number.
    accounting.cancel = true;
    boxes.Clear();
    accounting.calls.clear();
    EXPECT_FALSE(Pick(QStringLiteral("RepFI"), {modMessage::Yes}));
    EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0"}));
    EXPECT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
    EXPECT_EQ(Markers(), 1);
    accounting.cancel = false;
    accounting.failWrite = true;
    boxes.Clear();
    accounting.calls.clear();
    EXPECT_FALSE(Pick(QStringLiteral("RepFI"), {modMessage::Yes}));
    EXPECT_EQ(accounting.calls, Expected({"Prepare C %1 tx0", "Remove %1 tx1", "Write C %1 tx1 plan%1"}));
    EXPECT_EQ(Invoice(), QStringLiteral("CL 1/2026"));
    EXPECT_EQ(Markers(), 1);
}

// Another workstation holds the invoice series past this one's lock wait
// (one second), then lets it go: the check before the due dates reads the
// number without waiting, the posting's unit waits, is run again and posts.
TEST_P(Posting, ASeriesHeldPastTheLockWaitIsWaitedForNotReported)
{
    if (IsSQLite())
        GTEST_SKIP() << "one writer at a time on an embedded file";
    accounting.Install(*app);
    ClosedInvoice(1, QDate(2026, 1, 2));
    DB().Exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    std::atomic<bool> held{false};
    std::thread other([&] {
        try {
            const std::unique_ptr<clsDB> db = Database().OpenAnother();
            TransactionScope tx(*db, TransactionScope::Immediate);
            EXPECT_EQ(cDocNumbering::Next(*db, 2026, cDocNumbering::kInvoice, QStringLiteral("C")), 2);
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            held = true;
        }
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool closed = Pick(QStringLiteral("2FI"));
    other.join();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(Invoice(), QStringLiteral("CL 2/2026"));
    EXPECT_EQ(Markers(), 1);
}

TORVIK_ON_BOTH_BACKENDS(Posting);

} // namespace
