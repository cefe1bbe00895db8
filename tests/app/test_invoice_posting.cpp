// Posting a sales invoice to accounting with the accounting area behind the
// sales hook, as the program assembles them: from the invoice's window
// ("Contabilità", the due-date window, "Conferma"), posted again ("Correggi
// contabilità"), and by two workstations at once.
#include "AttachAreas.h"
#include "DataError.h"
#include "SalesProgram.h"
#include "TorvikError.h"
#include "cDocInvoice.h"
#include "cInvoiceStore.h"
#include "cSalesDelivery.h"
#include "../sales/PagesSupport.h"
#include "cFIPosting.h"
#include "cSalesUnit.h"
#include "controls/cPickCombo.h"
#include "windows/frmFatDoc.h"
#include "windows/frmRating.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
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
const QString kCorrection = QStringLiteral(
    "Attenzione: questa operazione elimina e ricrea la contabilizzazione della fattura.\nSarà eliminato il "
    "documento contabile e tutti gli eventuali pagamenti/incassi\nL'azione non può essere annullata. Si è sicuri "
    "di volere continuare?");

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

    // The next accounting write of the invoice is refused, as accounting
    // refuses an invoice changed since its due dates were proposed.
    void RefuseNextWrite()
    {
        cSalesDelivery::Hooks& h = app->SD()->hooks();
        if (!write)
            write = h.WriteInvoicePosting;
        refuseWrite = true;
        h.WriteInvoicePosting = [this](const QString& fType, qint32 docid, const std::shared_ptr<void>& plan) {
            if (std::exchange(refuseWrite, false))
                DataError::Throw(DataError::Refused, cSalesDelivery::Hooks::PostingRefused,
                                 modFIPosting::ChangedMeanwhile);
            write(fType, docid, plan);
        };
    }

    qint32 invoice = 0;
    bool refuseWrite = false;
    decltype(cSalesDelivery::Hooks::WriteInvoicePosting) write;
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

// "Correggi contabilità" given again in the invoice's window: after due dates
// cancelled nothing was removed; a new posting refused removes nothing either
// (the removal and the new posting are one unit), so the next correction of
// the same window goes through. It once blamed another workstation and left
// the invoice open without accounting until the window was opened again.
TEST_P(InvoicePosting, CorrectingAgainInTheSameWindowFollowsItsOwnFirstCommand)
{
    ASSERT_TRUE(Post());
    enum Dates { Confirmed, Cancelled, Refused };
    struct Step
    {
        bool yes;
        Dates dates;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        bool windowClosed;
        const char* invoice;
        int documents;
    };
    // A new posting refused leaves the old one as it was.
    const Case cases[] = {
        {"cancelled, then confirmed", {{true, Cancelled}, {true, Confirmed}}, true, "CL|1|2026", 1},
        {"refused, then confirmed", {{true, Refused}, {true, Confirmed}}, true, "CL|1|2026", 1},
        {"refused twice, then confirmed", {{true, Refused}, {true, Refused}, {true, Confirmed}}, true, "CL|1|2026", 1},
        {"answered No, then confirmed", {{false, Confirmed}, {true, Confirmed}}, true, "CL|1|2026", 1},
        {"confirmed at once", {{true, Confirmed}}, true, "CL|1|2026", 1},
        {"cancelled, then the window closed", {{true, Cancelled}}, false, "CL|1|2026", 1},
        {"refused, then the window closed", {{true, Refused}}, false, "CL|1|2026", 1},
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
                asked << kCorrection;
                if (step.yes)
                    dates.push_back(step.dates != Cancelled);
                if (step.yes && step.dates == Refused) {
                    RefuseNextWrite();
                    asked << modFIPosting::ChangedMeanwhile;
                }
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

// "Correggi contabilità" on a posted invoice whose new posting its own checks
// refuse: they run before anything is removed, so the invoice stays closed
// with its accounting document and due dates. It once removed them first and
// only then refused ("Non sono state indicate le condizioni di pagamento"),
// leaving the invoice open without accounting.
TEST_P(InvoicePosting, ACorrectionItsChecksRefuseLeavesThePostingAsItWas)
{
    ASSERT_TRUE(Post());
    const QString invoiceRow = QString::number(invoice);
    struct Case
    {
        const char* name;
        QStringList arrange, undo;
        std::vector<modMessage::Result> answers; // after the question's Yes
        bool datesCancelled;
        const char* refusal; // the box after the question; none for ""
    };
    const Case cases[] = {
        {"posted without its payment condition",
         {QStringLiteral("UPDATE DFAT3 SET PAYID = NULL WHERE DOCID = ") + invoiceRow},
         {QStringLiteral("UPDATE DFAT3 SET PAYID = 2 WHERE DOCID = ") + invoiceRow},
         {},
         false,
         "Non sono state indicate le condizioni di pagamento"},
        {"dated before its delivery note",
         {QStringLiteral("UPDATE DDEL3 SET DTDEL = '2026-05-20 08:00:00' WHERE DOCID = 1")},
         {QStringLiteral("UPDATE DDEL3 SET DTDEL = '2026-05-10 09:00:00' WHERE DOCID = 1")},
         {},
         false,
         "La data fattura non può essere inferiore alla data DDT: 20/05/2026"},
        {"dated before a closed invoice of a lower number",
         {QStringLiteral("UPDATE DFAT1 SET DOCNR = 2 WHERE DOCID = ") + invoiceRow,
          QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) "
                         "VALUES ('FAT', 'CL', 'C', 'N', 2026, 1, 1, '2026-05-11')")},
         {QStringLiteral("DELETE FROM DFAT1 WHERE DOCNR = 1 AND FTYPE = 'C'"),
          QStringLiteral("UPDATE DFAT1 SET DOCNR = 1 WHERE DOCID = ") + invoiceRow},
         {},
         false,
         "La data fattura non può essere inferiore alla data: 11/05/2026"},
        {"of amount 0, not confirmed",
         {QStringLiteral("UPDATE DFAT1 SET NETVL = 0, IVAVL = 0, TOTVL = 0 WHERE DOCID = ") + invoiceRow},
         {QStringLiteral("UPDATE DFAT1 SET NETVL = 40, IVAVL = 8.8, TOTVL = 48.8 WHERE DOCID = ") + invoiceRow},
         {modMessage::No},
         false,
         "Attenzione. Contabilizzare il documento con importo = 0."},
        {"its due dates cancelled", {}, {}, {}, true, ""},
    };
    bool cancelDates = false;
    grid.reset();
    grid = std::make_unique<modModal::ScopedHandler<frmRating>>(
        [&](frmRating& f) { (cancelDates ? f.cmdCancel : f.cmdOk)->click(); });
    const QString posted = Accounting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& sql : c.arrange)
            DB().Exec(sql);
        const QString before = Invoice();
        cancelDates = c.datesCancelled;
        boxes.Clear();
        bool hidden = true;
        window.reset();
        window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
            boxes.Queue(modMessage::Yes);
            for (modMessage::Result a : c.answers)
                boxes.Queue(a);
            Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
            hidden = w.isHidden();
            if (!hidden)
                w.cmdCancel->click();
        });
        app->SD()->ShowInvoice(invoiceRow, true);
        QStringList expected{kCorrection};
        if (*c.refusal)
            expected << QString::fromUtf8(c.refusal);
        EXPECT_EQ(boxes.Prompts(), expected) << Boxes();
        EXPECT_FALSE(hidden);
        EXPECT_EQ(Invoice(), before);
        EXPECT_EQ(Accounting(), posted);
        EXPECT_EQ(Count(QStringLiteral("DFIN1")), 1);
        for (const QString& sql : c.undo)
            DB().Exec(sql);
    }
}

// The road of a user who picks another term in the reopened invoice and posts
// it at once: "Rimessa diretta 30 giorni" on "Dati Aggiuntivi", then
// "Contabilità" without "Conferma". The window's save runs first, so the due
// date follows the term the window shows and the printout names it. The
// posting once read the stored invoice: its due-date window proposed the
// invoice date with no text, DFAT3.PAYID stayed empty and the printout said
// "Non attribuito".
TEST_P(InvoicePosting, ATermPickedAndPostedWithoutSavingIsTheTermPosted)
{
    DB().Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (3, 'RD30', 'Rimessa diretta 30 giorni')"));
    DB().Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, PTEXT, EMONT) VALUES (3, 1, 30, 100, "
                             "'30 gg', 0)"));
    // As a user left it: the invoice without a term.
    DB().Exec(QStringLiteral("UPDATE DFAT3 SET PAYID = NULL WHERE DOCID = ?"), {invoice});
    QVector<cDueDate> proposed;
    grid.reset();
    grid = std::make_unique<modModal::ScopedHandler<frmRating>>([&](frmRating& f) {
        proposed = f.DueDates();
        f.cmdOk->click();
    });
    bool hidden = false;
    window.reset();
    window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
        Command(*w.ebcShow, QStringLiteral("VIEW5"), QStringLiteral("Dati Aggiuntivi"));
        {
            modModal::ScopedHandler<frmMatchList> pick([](frmMatchList& l) { Choose(l, QStringLiteral("3")); });
            w.cmbCPag->showPopup();
        }
        EXPECT_EQ(w.cmbCPag->currentText(), QStringLiteral("Rimessa diretta 30 giorni"));
        Command(*w.ebcShow, QStringLiteral("2FI"), QStringLiteral("Contabilità"));
        hidden = w.isHidden();
        if (!hidden)
            w.cmdCancel->click();
    });
    app->SD()->ShowInvoice(QString::number(invoice), true);
    EXPECT_TRUE(hidden) << Boxes();
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << Boxes();
    EXPECT_EQ(proposed, (QVector<cDueDate>{{QDate(2026, 6, 9), QStringLiteral("30 gg"), *Currency::Parse(QStringLiteral("48.8"))}}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PAYID FROM DFAT3 WHERE DOCID = ?"), {invoice}), QStringLiteral("3"));
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_EQ(Accounting(), QStringLiteral("C|1|48,8|Fattura n° 1.2026 del 10/05/2026|2026-06-09|48,8|OP"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DFIN4.SCATX FROM DFIN4 JOIN DFIN1 ON DFIN1.DOCID = DFIN4.DOCID "
                                  "WHERE DFIN1.RFDOC = ?"),
                   {invoice}),
              QStringLiteral("30 gg"));

    // The printout names the term.
    pages_test::Shown shown;
    window.reset();
    window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
        shown = pages_test::Preview(
            [&] { Command(*w.ebcShow, QStringLiteral("PRT"), QStringLiteral("Stampa Fattura")); });
        w.cmdCancel->click();
    });
    app->SD()->ShowInvoice(QString::number(invoice), false);
    EXPECT_EQ(shown.previews, 1);
    const auto printed = [&](const QString& text) {
        return std::any_of(shown.blocks.begin(), shown.blocks.end(),
                           [&](const QString& b) { return b.startsWith(text + u'@'); });
    };
    EXPECT_TRUE(printed(QStringLiteral("Rimessa diretta 30 giorni"))) << shown.blocks.join(u'|').toStdString();
    EXPECT_FALSE(printed(QStringLiteral("Non attribuito")));
}

// This window's correction refused by accounting leaves the invoice posted
// as it was; another workstation then dates it a day later and corrects it:
// the window's next correction is refused with the other workstation's
// message and leaves the other's accounting alone.
TEST_P(InvoicePosting, ACorrectionAfterAnotherWorkstationCorrectedIsRefused)
{
    ASSERT_TRUE(Post());
    const std::unique_ptr<cApplication> other = StartWorkstation();
    ASSERT_TRUE(other && other->DB() && other->DB() != app->DB());
    bool hidden = true;
    QString corrected;
    window.reset();
    window = std::make_unique<modModal::ScopedHandler<frmFatDoc>>([&](frmFatDoc& w) {
        boxes.Queue(modMessage::Yes);
        RefuseNextWrite();
        Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
        // The refused correction removed nothing.
        EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
        EXPECT_EQ(Accounting(), kPosted);
        cInvoiceStore store(*other->DB());
        const InvoiceDoc loaded = store.Load(invoice);
        InvoiceDoc later = loaded;
        later.header.invoiceDate = QDate(2026, 5, 11);
        store.Update(invoice, later, loaded);
        boxes.Queue(modMessage::Yes);
        cDocInvoice theirs(*other);
        theirs.Load(invoice);
        ASSERT_TRUE(theirs.ReplaceFI()) << Boxes();
        corrected = Accounting();
        boxes.Queue(modMessage::Yes);
        Command(*w.ebcShow, QStringLiteral("RepFI"), QStringLiteral("Correggi contabilità"));
        hidden = w.isHidden();
        if (!hidden)
            w.cmdCancel->click();
    });
    boxes.Clear();
    app->SD()->ShowInvoice(QString::number(invoice), true);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(boxes.Prompts(), (QStringList{kCorrection, modFIPosting::ChangedMeanwhile, kCorrection, kCorrection,
                                            kChangedElsewhere}))
        << Boxes();
    EXPECT_EQ(Invoice(), QStringLiteral("CL|1|2026"));
    EXPECT_TRUE(corrected.contains(QStringLiteral("del 11/05/2026"))) << corrected.toStdString();
    EXPECT_EQ(Accounting(), corrected);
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
            c.plan = c.app->SD()->hooks().PrepareInvoicePosting(QStringLiteral("C"), invoice, nullptr);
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
