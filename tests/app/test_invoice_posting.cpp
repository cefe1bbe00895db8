// Posting a sales invoice to accounting with the accounting area behind the
// sales hook, as the program assembles them: from the invoice's window
// ("Contabilità", the due-date window, "Conferma"), posted again ("Correggi
// contabilità"), and by two workstations at once.
#include "AttachAreas.h"
#include "DataError.h"
#include "SalesProgram.h"
#include "TorvikError.h"
#include "cDocInvoice.h"
#include "cSalesDelivery.h"
#include "cSalesUnit.h"
#include "windows/frmFatDoc.h"
#include "windows/frmRating.h"

#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using program_test::SalesProgramTest;

namespace {

const QString kChangedElsewhere =
    QStringLiteral("Il documento è stato modificato da un'altra postazione: operazione annullata.");
const QString kAlreadyPosted = QStringLiteral("La fattura risulta già contabilizzata.");

class InvoicePosting : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        CheckWindowsFit();
        ItemAndCustomerRows();
        // An order of 4 ART001 at 10,00 delivered in full, its note dated 10/05 still to be billed.
        for (const char* sql : {
                 "INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT) "
                 "VALUES ('ODV', 'CN', 2026, 1, 1, '2026-05-04', '2026-05-04')",
                 "INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, QTYDL, LISID, LISPR, NETPR, "
                 "SCOPR, IVAID) VALUES (1, 1, 'CN', 'ART001', 'Valvola a sfera', 4, 'PZ', 4, 'V1', 10, 10, 0, '22')",
                 "INSERT INTO DODV3 (DOCID, PAYID) VALUES (1, 2)",
                 "INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, RFTYP, RFDOC) "
                 "VALUES ('CON', 'CN', 2026, 1, 1, '2026-05-04', 'O', 1)",
                 "INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, POSRF, RFTYP, RFDOC) "
                 "VALUES (1, 1, 'CN', 'ART001', 'Valvola a sfera', 4, 'PZ', 1, 'O', 1)",
                 "INSERT INTO DDEL3 (DOCID, DTDEL, PAYID) VALUES (1, '2026-05-10 09:00:00', 2)",
             })
            DB().Exec(QString::fromUtf8(sql));
        invoice = app->SD()->DelToInv(QStringLiteral("1"));
        ASSERT_GT(invoice, 0) << Boxes();
        boxes.Clear();
        InstallWindows();
    }

    // Opens the invoice in the window of on and gives it the command key;
    // the due-date window is confirmed, after onGrid. Whether the invoice
    // window closed itself. The window handlers stay for the whole test, so
    // that a posting may start inside another's due-date window.
    bool Post(cApplication& on, const QString& key = QStringLiteral("2FI"),
              const QString& caption = QStringLiteral("Contabilità"))
    {
        commands << std::pair{key, caption};
        on.SD()->ShowInvoice(QString::number(invoice), true);
        commands.removeLast();
        return closed.value(closed.size() - 1);
    }
    bool Post() { return Post(*app); }

    void InstallWindows()
    {
        grid = std::make_unique<modModal::ScopedHandler<frmRating>>([this](frmRating& f) {
            grids << f.DueDates().size();
            if (const std::function<void()> then = std::exchange(onGrid, {}))
                then();
            f.cmdOk->click();
        });
        window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([this](frmFatDoc& w) {
            const auto [key, caption] = commands.last();
            if (key == QLatin1String("RepFI"))
                boxes.Queue(modMessage::Yes);
            Command(*w.ebcShow, key, caption);
            closed << w.isHidden();
            if (!w.isHidden())
                w.cmdCancel->click();
        });
    }

    QString Invoice() { return Rows(QStringLiteral("SELECT DOCST, DOCNR, DOCYE FROM DFAT1 WHERE DOCID = ?"), {invoice}); }
    // The accounting documents of the invoice with their due dates.
    QString Accounting()
    {
        return Rows(QStringLiteral("SELECT DFIN1.FIDOC, DFIN1.DOCNR, DFIN1.IMPTT, DFIN1.HTEXT, DFIN4.DTSCA, DFIN4.IMPTT, "
                                   "DFIN4.POSST FROM DFIN1 JOIN DFIN4 ON DFIN4.DOCID = DFIN1.DOCID "
                                   "WHERE DFIN1.RFDOC = ? ORDER BY DFIN4.DTSCA"),
                    {invoice});
    }

    qint32 invoice = 0;
    QList<std::pair<QString, QString>> commands;
    std::function<void()> onGrid;
    QList<qsizetype> grids;
    QList<bool> closed;
    std::unique_ptr<modModal::ScopedHandler<frmRating>> grid;
    std::unique_ptr<modModal::ScopedHandler<frmFatDoc>> window;
};

// Dated as its note, due 30 and 60 days later.
const QString kPosted = QStringLiteral("C|1|48,8|Fattura n° 1.2026 del 10/05/2026|2026-06-09|24,4|OP\n"
                                       "C|1|48,8|Fattura n° 1.2026 del 10/05/2026|2026-07-09|24,4|OP");

// Numbered once (1 of its year), closed with its note, the accounting document
// with the two due dates of its term written, the window closed; posted again
// it keeps its number and leaves one accounting document.
TEST_P(InvoicePosting, PostedFromItsWindowAndPostedAgain)
{
    ASSERT_EQ(Invoice(), QStringLiteral("OP|0|2026"));
    EXPECT_TRUE(Post());
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(grids, (QList<qsizetype>{2}));
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = 1")), QStringLiteral("CL"));
    EXPECT_EQ(Accounting(), kPosted);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DFIN3.IVAID, DFIN3.IMPNT, DFIN3.IVATT FROM DFIN3 JOIN DFIN1 ON "
                                  "DFIN1.DOCID = DFIN3.DOCID WHERE DFIN1.RFDOC = ?"),
                   {invoice}),
              QStringLiteral("22|40|8,8"));
    const QVariant first = Value(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE RFDOC = ?"), {invoice});
    Collect(QDate(2026, 6, 9), QStringLiteral("24,40"));
    ASSERT_EQ(Count(QStringLiteral("DFIN5")), 1) << Boxes();
    boxes.Clear();

    EXPECT_TRUE(Post(*app, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità")));
    EXPECT_EQ(grids, (QList<qsizetype>{2, 2}));
    EXPECT_EQ(boxes.Prompts(),
              QStringList{QStringLiteral("Attenzione: questa operazione elimina e ricrea la contabilizzazione della "
                                         "fattura.\nSarà eliminato il documento contabile e tutti gli eventuali "
                                         "pagamenti/incassi\nL'azione non può essere annullata. Si è sicuri di volere "
                                         "continuare?")});
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
    EXPECT_NE(Value(QStringLiteral("SELECT DOCID FROM DFIN1 WHERE RFDOC = ?"), {invoice}), first);
    // The payment went with the old document; the number it held is the year's next again.
    EXPECT_EQ(Accounting(), kPosted);
    EXPECT_EQ(Count(QStringLiteral("DFIN4")), 2);
    EXPECT_EQ(Count(QStringLiteral("DFIN5")), 0);
}

// "Correggi contabilità" given again in the invoice's window after its due
// dates were cancelled: the window knows that its own first command left the
// invoice open, and posts it. It once blamed another workstation and left the
// invoice open without accounting until the window was opened again.
TEST_P(InvoicePosting, CorrectingAgainInTheSameWindowFollowsItsOwnFirstCommand)
{
    ASSERT_TRUE(Post());
    const QString question = QStringLiteral(
        "Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\nSarà eliminato il "
        "documento contabile e tutti gli eventuali pagamenti/incassi\nL'azione non può essere annullata. Si è sicuri "
        "di volere continuare?");
    struct Step
    {
        bool yes;
        bool datesConfirmed;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool windowClosed;
        const char* invoice;
        int documents;
    };
    // The last case leaves the invoice open, as a refused posting does.
    const Case cases[] = {
        {"cancelled, then confirmed", {{true, false}, {true, true}}, true, "CL|1|2026", 1},
        {"cancelled twice, then confirmed", {{true, false}, {true, false}, {true, true}}, true, "CL|1|2026", 1},
        {"answered No, then confirmed", {{false, false}, {true, true}}, true, "CL|1|2026", 1},
        {"confirmed at once", {{true, true}}, true, "CL|1|2026", 1},
        {"cancelled, then the window closed", {{true, false}}, false, "OP|1|2026", 0},
    };
    std::vector<bool> dates;
    grid.reset();
    grid = std::make_unique<modModal::ScopedHandler<frmRating>>([&](frmRating& f) {
        const bool confirm = !dates.empty() && dates.front();
        if (!dates.empty())
            dates.erase(dates.begin());
        (confirm ? f.cmdOk : f.cmdCancel)->click();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        QStringList asked;
        bool hidden = false;
        window.reset();
        window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
            for (const Step& step : c.steps) {
                boxes.Queue(step.yes ? modMessage::Yes : modMessage::No);
                if (step.yes)
                    dates.push_back(step.datesConfirmed);
                asked << question;
                Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
            }
            hidden = w.isHidden();
            if (!hidden)
                w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(QString::number(invoice), true);
        EXPECT_EQ(hidden, c.windowClosed);
        EXPECT_TRUE(dates.empty());
        EXPECT_EQ(boxes.Prompts(), asked) << Boxes();
        EXPECT_EQ(Invoice(), QString::fromUtf8(c.invoice));
        EXPECT_EQ(Count(QStringLiteral("DFIN1")), c.documents);
        if (c.documents > 0) {
            EXPECT_EQ(Accounting(), kPosted);
        }
    }
}

// Another workstation posted the invoice after this window's cancelled
// correction had opened it: the window's next correction is refused with the
// other workstation's message and leaves the other's accounting alone.
TEST_P(InvoicePosting, ACorrectionAfterAnotherWorkstationPostedIsRefused)
{
    ASSERT_TRUE(Post());
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    bool firstDates = true;
    grid.reset();
    grid = std::make_unique<modModal::ScopedHandler<frmRating>>([&](frmRating& f) {
        const bool confirm = !std::exchange(firstDates, false);
        (confirm ? f.cmdOk : f.cmdCancel)->click();
    });
    bool hidden = true;
    window.reset();
    window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
        boxes.Queue(modMessage::Yes);
        Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
        // Open now and without accounting: the other workstation posts it.
        EXPECT_EQ(Invoice(), QStringLiteral("OP|1|2026"));
        const std::shared_ptr<void> plan = other->SD()->hooks().PrepareInvoicePosting(QStringLiteral("C"), invoice);
        ASSERT_TRUE(plan);
        cDocInvoice::PostInvoice(*other, invoice, QStringLiteral("C"), 1, plan);
        ASSERT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
        boxes.Queue(modMessage::Yes);
        Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
        hidden = w.isHidden();
        if (!hidden)
            w.cmdCancel->click();
    });
    boxes.Clear();
    app->SD()->ShowInvoice(QString::number(invoice), true);
    EXPECT_FALSE(hidden);
    ASSERT_EQ(boxes.Prompts().size(), 3) << Boxes();
    EXPECT_EQ(boxes.Prompts()[2], kChangedElsewhere);
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Accounting(), kPosted);
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
}

// A refusal of the accounting side reaches the user as its message, and the
// unit writes nothing: the invoice keeps no number, its window stays open.
TEST_P(InvoicePosting, TheAccountingRefusalIsShownAndNothingIsWritten)
{
    DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, TYDOC, RFDOC) "
                             "VALUES ('C', 2026, 9, '2026-05-10', 'OP', 1, 'F', ?)"),
              {invoice});
    const QString note = Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = 1"));
    EXPECT_FALSE(Post());
    EXPECT_EQ(boxes.Prompts(), QStringList{kAlreadyPosted});
    EXPECT_EQ(Invoice(), QStringLiteral("OP|0|2026"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCST FROM DDEL1 WHERE DOCID = 1")), note);
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DFIN4")), 0);
}

// A second workstation posting the same invoice while the first has its
// due-date window open: the second confirms after the first has posted,
// is told so and writes nothing more.
TEST_P(InvoicePosting, TheSecondOfTwoWorkstationsIsTurnedAway)
{
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());

    bool firstClosed = false;
    onGrid = [&] { firstClosed = Post(); };
    const bool secondClosed = Post(*other);
    EXPECT_EQ(grids, (QList<qsizetype>{2, 2}));
    EXPECT_TRUE(firstClosed);
    EXPECT_FALSE(secondClosed) << "the turned-away window keeps the invoice";
    EXPECT_EQ(boxes.Prompts(), QStringList{kChangedElsewhere});
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Accounting(), kPosted);
}

// Two workstations in the posting's unit at the same moment (threads on
// MariaDB, one after the other on SQLite): one posts, the other is refused
// by the claim and leaves nothing behind.
TEST_P(InvoicePosting, TwoPostingsAtOnceWriteOneDocument)
{
    constexpr int kClients = 2;
    struct Client
    {
        std::unique_ptr<cApplication> app;
        std::unique_ptr<clsDB> db;
        std::shared_ptr<void> plan;
    };
    std::vector<Client> ws(kClients);
    {
        for (Client& c : ws) {
            c.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
            AttachAreas(*c.app);
            c.app->SetDB(app->DB());
            c.plan = c.app->SD()->hooks().PrepareInvoicePosting(QStringLiteral("C"), invoice);
            ASSERT_TRUE(c.plan);
            c.app->SetDB(nullptr);
        }
    }
    std::atomic<int> posted{0}, turnedAway{0};
    std::vector<std::string> other(kClients);
    auto run = [&](int i, std::barrier<>* start) {
        Client& c = ws[size_t(i)];
        try {
            c.db = Database().OpenAnother();
            c.app->SetDB(c.db.get());
            if (start)
                start->arrive_and_wait();
            cDocInvoice::PostInvoice(*c.app, invoice, QStringLiteral("C"), 1, c.plan);
            ++posted;
        } catch (...) {
            const TorvikError e = TorvikError::FromCurrent();
            if (e.Description() == kChangedElsewhere
                || (e.Source() == cSalesDelivery::Hooks::PostingRefused && e.Description() == kAlreadyPosted))
                ++turnedAway;
            else
                other[size_t(i)] = e.what();
        }
        c.app->SetDB(nullptr);
        c.db.reset();
    };
    if (IsSQLite()) {
        for (int i = 0; i < kClients; ++i)
            run(i, nullptr);
    } else {
        std::barrier<> start(kClients);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back(run, i, &start);
        for (std::thread& t : threads)
            t.join();
    }
    for (const std::string& e : other)
        EXPECT_TRUE(e.empty()) << e;
    EXPECT_EQ(posted.load(), 1);
    EXPECT_EQ(turnedAway.load(), 1);
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Accounting(), kPosted);
    EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
}

TORVIK_ON_BOTH_BACKENDS(InvoicePosting);

} // namespace
