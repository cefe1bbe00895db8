// Posting invoices to accounting: the document written, the refusals, the
// failures that leave nothing, and several workstations at once.
#include "AccountingFixture.h"

#include "RetryingUnit.h"
#include "TransactionScope.h"
#include "cFIPosting.h"

#include <QRandomGenerator>

#include <atomic>
#include <barrier>
#include <thread>

using namespace acctest;

namespace {

// Adds two shortcuts to AccountingTest: SalesInvoice stores one fixed four-row invoice and Post
// sends an invoice through DocFatToFI. The tests then read the DFIN tables back with plain SQL, so
// they judge what was stored and not what the posting code reports about itself.
class Posting : public AccountingTest
{
protected:
    // A sales invoice of 15.2024 dated 03/05/2024: F1-D's row on 22, two
    // more rows on 22 and 10, one without a VAT code.
    qint32 SalesInvoice(qint64 payid = 0)
    {
        // 10,333 and 2,2733 carry more than two decimals on purpose: each row is rounded on its
        // own, to 10,33 and 2,27. The second 22 comes after the 10, so the grouping by code has
        // something to merge, and nullptr stands for a row with no VAT code. With payid left at 0
        // the invoice has no payment terms.
        return AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 15, 2024,
                          {{"22", "10,333", "2,2733"}, {"10", "100", "10"}, {"22", "50", "11"}, {nullptr, "5", "0"}},
                          payid);
    }

    // The invoice as T5's command would: prepare, then write in one unit.
    bool Post(qint32 id, const char* cls = "C") { return fi->DocFatToFI(QString::fromUtf8(cls), id); }
};

// Bodies written with TEST_P run only for the parameters they are instantiated with, so a test
// here has to hold on either backend. Where SQL dialect or speed forces a difference, the test
// asks IsSQLite().
TORVIK_ON_BOTH_BACKENDS(Posting);

TEST_P(Posting, ASalesInvoiceGetsItsDocument)
{
    // The shares add up to 100. The bool moves a due date to the end of its month: 3 May plus 60
    // days is 2 July, which becomes 31 July, while the first instalment stays on 2 June.
    AddInstalment(DB(), 3, 1, 30, "33,33", false, "Prima rata");
    AddInstalment(DB(), 3, 2, 60, "66,67", true, "Seconda rata");
    const qint32 id = SalesInvoice(3);
    // Answers the confirmation window that Post opens and records it in shown, so it has to exist
    // before the call.
    ConfirmGrid grid;
    ASSERT_TRUE(Post(id));
    // The prompts are streamed into the failure text because an unexpected message box usually
    // says why a posting went wrong.
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'|').toStdString();
    ASSERT_EQ(grid.shown.size(), 1);

    // An ASSERT, since everything below looks up this one document and would mean nothing without
    // it.
    ASSERT_EQ(Count("DFIN1"), 1);
    const QString w = QStringLiteral("DOCID = ?");
    // RFDOC holds the id of the source invoice and is the way back from a document to it. DOCID is
    // the document's own key, which the other DFIN tables share.
    const QVariant doc = Val("DFIN1", "DOCID", "RFDOC = ?", {id});
    EXPECT_EQ(Val("DFIN1", "FIDOC", w, {doc}).toString(), "C");
    EXPECT_EQ(Val("DFIN1", "FITYP", w, {doc}).toString(), "FC");
    EXPECT_EQ(Val("DFIN1", "FICID", w, {doc}).toString(), "A");
    EXPECT_EQ(Val("DFIN1", "DOCYE", w, {doc}).toInt(), 2024);
    // The accounting number is separate from the invoice's 15: this is the first document of 2024,
    // so it gets 1. The invoice's own number survives only in HTEXT.
    EXPECT_EQ(Val("DFIN1", "DOCNR", w, {doc}).toInt(), 1);
    EXPECT_EQ(Val("DFIN1", "DOCDT", w, {doc}).toDate(), QDate(2024, 5, 3));
    EXPECT_EQ(Val("DFIN1", "DOCST", w, {doc}).toString(), "OP");
    EXPECT_EQ(Val("DFIN1", "HTEXT", w, {doc}).toString(), QStringLiteral("Fattura n° 15.2024 del 03/05/2024"));
    EXPECT_EQ(Val("DFIN1", "ETEXT", w, {doc}).toString(), "Note");
    EXPECT_EQ(Val("DFIN1", "TYDOC", w, {doc}).toString(), "F");
    EXPECT_EQ(Val("DFIN1", "BPSID", w, {doc}).toInt(), 7);
    EXPECT_EQ(Val("DFIN1", "USRADD", w, {doc}).toString(), "ROSSI");
    // 10,33 + 100 + 50 + 5 and 2,27 + 10 + 11 + 0.
    EXPECT_EQ(Money("DFIN1", "IMPNT", w, {doc}), C("165,33"));
    EXPECT_EQ(Money("DFIN1", "IVATT", w, {doc}), C("23,27"));
    EXPECT_EQ(Money("DFIN1", "IMPTT", w, {doc}), C("188,60"));

    // Position 1 carries the net amount and position 2 the VAT, each on its own account. Together
    // they give the document total: 165,33 + 23,27 = 188,60.
    EXPECT_EQ(Val("DFIN2", "COGEID", "DOCID = ? AND POSID = 1", {doc}).toString(), "VENDIT");
    EXPECT_EQ(Money("DFIN2", "IMPTT", "DOCID = ? AND POSID = 1", {doc}), C("165,33"));
    EXPECT_EQ(Val("DFIN2", "COGEID", "DOCID = ? AND POSID = 2", {doc}).toString(), "IVAVEN");
    EXPECT_EQ(Money("DFIN2", "IMPTT", "DOCID = ? AND POSID = 2", {doc}), C("23,27"));
    EXPECT_TRUE(Val("DFIN2", "PICID", "DOCID = ? AND POSID = 1", {doc}).isNull());

    // One line per code in the order of first appearance; the VAT of F1-D's
    // row counts as the invoice counts it (2,27, not 12,61 - 10,33).
    const struct { int pos; const char* code; const char* net; const char* vat; } vat[] = {
        {1, "22", "60,33", "13,27"}, {2, "10", "100", "10"}, {3, "", "5", "0"}};
    EXPECT_EQ(Count("DFIN3", "DOCID = ?", {doc}), 3);
    // Code 22 gathers rows one and three: 10,33 + 50 = 60,33 net and 2,27 + 11 = 13,27 VAT. Taking
    // the first row's VAT as a difference would give 2,28 and so 13,28. Because toString() is
    // compared, a NULL code and an empty one both match the last entry.
    for (const auto& v : vat) {
        const QString at = QStringLiteral("DOCID = ? AND POSID = ?");
        EXPECT_EQ(Val("DFIN3", "IVAID", at, {doc, v.pos}).toString(), QString::fromUtf8(v.code)) << v.pos;
        EXPECT_EQ(Money("DFIN3", "IMPNT", at, {doc, v.pos}), C(v.net)) << v.pos;
        EXPECT_EQ(Money("DFIN3", "IVATT", at, {doc, v.pos}), C(v.vat)) << v.pos;
    }

    // 188,60 x 33,33 % = 62,86; the rest 125,74 at the end of July.
    EXPECT_EQ(Count("DFIN4", "DOCID = ?", {doc}), 2);
    EXPECT_EQ(Money("DFIN4", "IMPTT", "DOCID = ? AND DTSCA = ?", {doc, QDate(2024, 6, 2)}), C("62,86"));
    EXPECT_EQ(Money("DFIN4", "IMPTT", "DOCID = ? AND DTSCA = ?", {doc, QDate(2024, 7, 31)}), C("125,74"));
    EXPECT_EQ(Val("DFIN4", "SCATX", "DOCID = ? AND DTSCA = ?", {doc, QDate(2024, 7, 31)}).toString(), "Seconda rata");
    // Both instalments start open with nothing paid on them.
    EXPECT_EQ(Count("DFIN4", "DOCID = ? AND POSST = 'OP' AND IMPSL = 0", {doc}), 2);
    // Numbering and closing stay the invoice command's.
    EXPECT_EQ(Val("DFAT1", "DOCST", "DOCID = ?", {id}).toString(), "OP");
}

TEST_P(Posting, CausalSideAndTextFollowClassAndType)
{
    // Class and type together choose causal and side: a credit note takes the side opposite to its
    // class's invoice, a debit note the same side, and sales and purchases mirror each other. The
    // two accounts depend on the class alone. The unknown type XYZ is still posted, with causal
    // and side left NULL.
    const struct { const char* cls; const char* type; const char* causal; const char* side; const char* net;
                   const char* vat; } cases[] = {
        {"C", "NAC", "FP", "D", "VENDIT", "IVAVEN"}, {"C", "NAD", "FA", "A", "VENDIT", "IVAVEN"},
        {"V", "FAT", "FV", "D", "ACQUIS", "IVAACQ"}, {"V", "NAC", "FA", "A", "ACQUIS", "IVAACQ"},
        {"V", "NAD", "FP", "D", "ACQUIS", "IVAACQ"}, {"C", "XYZ", nullptr, nullptr, "VENDIT", "IVAVEN"}};
    ConfirmGrid grid;
    int n = 0;
    for (const auto& c : cases) {
        const qint32 id = AddInvoice(DB(), c.cls, c.type, QDate(2024, 2, 10), 40 + n, 2024, {{"22", "100", "22"}}, 0,
                                     QStringLiteral("F-%1/A").arg(n));
        // Raised before the checks, so from here n is the number of invoices posted so far and n -
        // 1 the index used in this invoice's text.
        ++n;
        ASSERT_TRUE(Post(id, c.cls)) << c.type;
        const QVariant doc = Val("DFIN1", "DOCID", "RFDOC = ?", {id});
        const QString w = QStringLiteral("DOCID = ?");
        EXPECT_EQ(Val("DFIN1", "FIDOC", w, {doc}).toString(), QString::fromUtf8(c.cls));
        if (c.causal) {
            EXPECT_EQ(Val("DFIN1", "FITYP", w, {doc}).toString(), QString::fromUtf8(c.causal)) << c.cls << c.type;
            EXPECT_EQ(Val("DFIN1", "FICID", w, {doc}).toString(), QString::fromUtf8(c.side)) << c.cls << c.type;
        } else {
            // isNull() asks for a real NULL; an empty string in the column would fail here.
            EXPECT_TRUE(Val("DFIN1", "FITYP", w, {doc}).isNull());
            EXPECT_TRUE(Val("DFIN1", "FICID", w, {doc}).isNull());
        }
        EXPECT_EQ(Val("DFIN2", "COGEID", "DOCID = ? AND POSID = 1", {doc}).toString(), QString::fromUtf8(c.net));
        EXPECT_EQ(Val("DFIN2", "COGEID", "DOCID = ? AND POSID = 2", {doc}).toString(), QString::fromUtf8(c.vat));
        const QString text = Val("DFIN1", "HTEXT", w, {doc}).toString();
        // For class V the text quotes the supplier's own number, such as F-2/A, where a sales
        // invoice shows number and year.
        if (QLatin1String(c.cls) == QLatin1String("V")) {
            EXPECT_EQ(text, QStringLiteral("Fattura n° F-%1/A del 10/02/2024").arg(n - 1));
        }
        // Both classes draw from one series per year, so the six documents of 2024 are numbered 1
        // to 6 in posting order, whatever their class.
        EXPECT_EQ(Val("DFIN1", "DOCNR", w, {doc}).toInt(), n);
    }
}

TEST_P(Posting, NothingIsWrittenForATotalOfZeroOrACancelledGrid)
{
    const qint32 zero = AddInvoice(DB(), "C", "FAT", QDate(2024, 5, 3), 1, 2024, {{"22", "0", "0"}});
    {
        // A zero total counts as success without any window. The block ends this ConfirmGrid
        // before the cancelling handler below is installed.
        ConfirmGrid grid;
        EXPECT_TRUE(Post(zero));
        EXPECT_TRUE(grid.shown.isEmpty());
    }
    const qint32 id = SalesInvoice();
    // Cancelling makes Post return false, but it is the user's choice and not an error, so no
    // message may appear.
    modModal::ScopedHandler<frmRating> cancel([](frmRating& f) { f.cmdCancel_Click(); });
    EXPECT_FALSE(Post(id));
    EXPECT_EQ(Count("DFIN1"), 0);
    EXPECT_EQ(Count("DFIN4"), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

// The due dates as the grid proposes them, and the refusals before any window.
TEST_P(Posting, PrepareProposesAndRefuses)
{
    // The shares add up to 120, yet these terms are accepted: the last instalment takes what is
    // left, whatever its own share says. Of 1000 the first gets 600 and the second 400.
    AddInstalment(DB(), 1, 2, 60, "60", false, "B");
    AddInstalment(DB(), 1, 1, 30, "60", false, "A"); // stored out of order
    // Here the instalments before the last already reach 120 percent, so nothing would be left for
    // the third and the terms are refused.
    AddInstalment(DB(), 2, 1, 30, "60", false);
    AddInstalment(DB(), 2, 2, 60, "60", false);
    AddInstalment(DB(), 2, 3, 90, "10", false);
    const qint32 sixty = AddInvoice(DB(), "C", "FAT", QDate(2024, 1, 15), 1, 2024, {{"22", "819,67", "180,33"}}, 1);
    const qint32 over = AddInvoice(DB(), "C", "FAT", QDate(2024, 1, 15), 2, 2024, {{"22", "819,67", "180,33"}}, 2);
    const qint32 none = AddInvoice(DB(), "C", "FAT", QDate(2024, 1, 15), 3, 2024, {{"22", "819,67", "180,33"}});
    const qint32 undated = AddInvoice(DB(), "C", "FAT", QDate(), 4, 2024, {{"22", "10", "2,2"}});
    const qint32 wrong = AddInvoice(DB(), "C", "FAT", QDate(2024, 1, 15), 5, 2024, {{"22", "10", "2,2"}});
    // Net and total both move by 0.01, so the header still balances (10.01 + 2.20 = 12.21) but no
    // longer matches its row of 10.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET NETVL = 10.01, TOTVL = 12.21 WHERE DOCID = ?"), {wrong});
    const qint32 unbalanced = AddInvoice(DB(), "C", "FAT", QDate(2024, 1, 15), 6, 2024, {{"22", "10", "2,2"}});
    // The opposite case: net and VAT match the row, but 10 + 2.20 is not 12.21. Both kinds of
    // mismatch give the same message.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET TOTVL = 12.21 WHERE DOCID = ?"), {unbalanced});

    ConfirmGrid grid;
    const std::optional<cPostingPlan> plan = fi->PrepareInvoicePosting(QStringLiteral("C"), sixty);
    ASSERT_TRUE(plan);
    // Sorted by instalment number and not by the order of storing: 15 January plus 30 days is 14
    // February, and plus 60 days is 15 March, as 2024 is a leap year.
    const QVector<cDueDate> expected = {{QDate(2024, 2, 14), QStringLiteral("A"), C("600")},
                                        {QDate(2024, 3, 15), QStringLiteral("B"), C("400")}};
    EXPECT_EQ(plan->rows, expected);
    const std::optional<cPostingPlan> single = fi->PrepareInvoicePosting(QStringLiteral("C"), none);
    ASSERT_TRUE(single);
    // Without payment terms the whole total falls due on the invoice date, in a single row with no
    // text.
    EXPECT_EQ(single->rows, (QVector<cDueDate>{{QDate(2024, 1, 15), QString(), C("1000")}}));
    EXPECT_EQ(grid.shown.size(), 2);

    const struct { qint32 id; QString message; } refused[] = {
        {over, modFIPosting::SharesAbove100},
        {undated, modFIPosting::MissingDate},
        {wrong, modFIPosting::TotalsDisagree},
        {unbalanced, modFIPosting::TotalsDisagree}};
    for (const auto& r : refused) {
        // Cleared on each pass so that the comparison proves exactly one message for this invoice.
        boxes.Clear();
        EXPECT_FALSE(fi->PrepareInvoicePosting(QStringLiteral("C"), r.id));
        EXPECT_EQ(boxes.Prompts(), QStringList{r.message});
    }
    EXPECT_EQ(grid.shown.size(), 2); // no window for a refused invoice
    // Preparing only reads and proposes; even the accepted plans have left no document.
    EXPECT_EQ(Count("DFIN1"), 0);
}

TEST_P(Posting, AnInvoiceChangedAfterTheProposalIsRefused)
{
    const qint32 id = SalesInvoice();
    ConfirmGrid grid;
    const std::optional<cPostingPlan> plan = fi->PrepareInvoicePosting(QStringLiteral("C"), id);
    ASSERT_TRUE(plan);
    // Net and total rise together, so the header still adds up; the stored total is now 189,60
    // while the plan was confirmed for 188,60.
    DB().Exec(QStringLiteral("UPDATE DFAT1 SET TOTVL = TOTVL + 1, NETVL = NETVL + 1 WHERE DOCID = ?"), {id});
    // WriteInvoicePosting is called directly in its unit, so the refusal arrives as an exception
    // with its error number. Through DocFatToFI it would be a message box and a false result.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  RetryingUnit::Run(DB(), [&] { fi->WriteInvoicePosting(QStringLiteral("C"), id, *plan); });
              }),
              DataError::Refused);
    EXPECT_EQ(Count("DFIN1"), 0);
}

TEST_P(Posting, AFailureInTheMiddleLeavesNothing)
{
    AddInstalment(DB(), 1, 1, 30, "50", false);
    // Only this instalment's text matches the trigger below. It travels into SCATX of the second
    // due date, so the failure comes in the middle of the posting.
    AddInstalment(DB(), 1, 2, 60, "50", false, "Rifiutata");
    const qint32 id = SalesInvoice(1);
    // The second due date is refused by the database.
    if (IsSQLite())
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFIN4 BEFORE INSERT ON DFIN4 WHEN NEW.SCATX = 'Rifiutata' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else
        DB().Exec(QStringLiteral("CREATE TRIGGER T_DFIN4 BEFORE INSERT ON DFIN4 FOR EACH ROW "
                                 "IF NEW.SCATX = 'Rifiutata' THEN "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    ConfirmGrid grid;
    EXPECT_FALSE(Post(id));
    // One failure, one message, and it names the method that caught the error.
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().at(0).contains(QStringLiteral("Modulo di classe cFinancial->DocFatToFI")))
        << boxes.Prompts().at(0).toStdString();
    for (const char* t : {"DFIN1", "DFIN2", "DFIN3", "DFIN4"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(Val("DFAT1", "DOCST", "DOCID = ?", {id}).toString(), "OP");

    // With the trigger gone the same invoice must post normally, which shows that the failed
    // attempt left nothing behind to block it.
    DB().Exec(QStringLiteral("DROP TRIGGER T_DFIN4"));
    boxes.Clear();
    EXPECT_TRUE(Post(id));
    EXPECT_EQ(Val("DFIN1", "DOCNR", "RFDOC = ?", {id}).toInt(), 1); // the number stayed free
}

// An invoice numbered in 2024 but dated 2023 is filed under 2023's series.
TEST_P(Posting, TheNumberComesFromTheYearOfTheDate)
{
    ConfirmGrid grid;
    ASSERT_TRUE(Post(AddInvoice(DB(), "C", "FAT", QDate(2023, 12, 1), 1, 2023, {{"22", "1", "0,22"}})));
    ASSERT_TRUE(Post(AddInvoice(DB(), "V", "FAT", QDate(2024, 3, 1), 1, 2024, {{"22", "1", "0,22"}}), "V"));
    const qint32 late = AddInvoice(DB(), "C", "FAT", QDate(2023, 12, 30), 9, 2024, {{"22", "1", "0,22"}});
    // Asking for the next number does not reserve it: the posting that follows still receives 2.
    EXPECT_EQ(fi->GetNextDocID(QStringLiteral("2023")), 2);
    ASSERT_TRUE(Post(late));
    EXPECT_EQ(Val("DFIN1", "DOCYE", "RFDOC = ?", {late}).toInt(), 2023);
    EXPECT_EQ(Val("DFIN1", "DOCNR", "RFDOC = ?", {late}).toInt(), 2);
    EXPECT_EQ(Val("DFIN1", "HTEXT", "RFDOC = ?", {late}).toString(), QStringLiteral("Fattura n° 9.2024 del 30/12/2023"));
    // 2024 still stands at 2 because the late invoice went to 2023, and a year without documents
    // starts at 1.
    EXPECT_EQ(fi->GetNextDocID(QStringLiteral("2024")), 2);
    EXPECT_EQ(fi->GetNextDocID(QStringLiteral("2025")), 1);
}

TEST_P(Posting, RemovingThePostingTakesItsPaymentsAndPostsAgainWithTheNextNumber)
{
    const qint32 id = SalesInvoice();
    ConfirmGrid grid;
    ASSERT_TRUE(Post(id));
    const QVariant doc = Val("DFIN1", "DOCID", "RFDOC = ?", {id});
    // The payment refers to the document through RDDOC, so it would be left pointing at nothing if
    // the removal stopped at DFIN1 to DFIN4.
    DB().Exec(QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL, PAYID) VALUES (?, ?, ?, 10, 'IP')"),
              {doc, QDate(2024, 5, 3), QDate(2024, 5, 20)});
    RetryingUnit::Run(DB(), [&] { fi->RemoveInvoicePosting(id); });
    for (const char* t : {"DFIN1", "DFIN2", "DFIN3", "DFIN4", "DFIN5"})
        EXPECT_EQ(Count(QLatin1String(t)), 0) << t;
    // Nothing to remove is no failure.
    RetryingUnit::Run(DB(), [&] { fi->RemoveInvoicePosting(id); });
    ASSERT_TRUE(Post(id));
    // The removed document was the only one of its year, so the next free number is 1 again.
    EXPECT_EQ(Val("DFIN1", "DOCNR", "RFDOC = ?", {id}).toInt(), 1);
}

TEST_P(Posting, APostedInvoiceIsNotPostedTwice)
{
    const qint32 id = SalesInvoice();
    ConfirmGrid grid;
    ASSERT_TRUE(Post(id));
    // Post leaves the invoice's DOCST at OP, so this refusal rests on the document already
    // existing and not on a closed invoice.
    EXPECT_FALSE(Post(id));
    EXPECT_EQ(boxes.Prompts(), QStringList{modFIPosting::AlreadyPosted});
    EXPECT_EQ(Count("DFIN1"), 1);
}

// Over a few hundred invoices on five VAT codes the documents add up exactly.
TEST_P(Posting, GeneratedInvoicesAddUpExactly)
{
    // The fixed seed repeats the same invoices on every run, so a failure can be reproduced.
    // Adding or moving a call to rnd changes all data after it.
    QRandomGenerator rnd(47);
    // Payment terms c get c instalments, 31 days apart, so the terms range from a single due date
    // to six.
    for (int c = 1; c <= 6; ++c) {
        const int parts = c;
        int left = 10000; // hundredths of a percent
        for (int k = 1; k <= parts; ++k) {
            // Each share but the last is drawn between 1 and an equal part of what is left, and
            // the last takes the remainder. The shares are therefore positive and add up to
            // exactly 10000. With three parts the first is at most 3333, leaving at least 6667.
            const int share = k == parts ? left : 1 + int(rnd.bounded(left / (parts - k + 1)));
            left -= share;
            AddInstalment(DB(), c, k, 31 * k, QByteArray::number(share / 100.0, 'f', 2).replace('.', ',').constData(),
                          rnd.bounded(2) == 1);
        }
    }
    const char* codes[] = {"22", "10", "4", "5", nullptr};
    const int invoices = IsSQLite() ? 300 : 120;
    ConfirmGrid grid;
    for (int i = 0; i < invoices; ++i) {
        // Positions with four decimals, F1-D's row among them.
        std::vector<std::pair<QByteArray, QByteArray>> amounts;
        // Line holds plain pointers into the byte arrays of amounts. So lines is filled only after
        // the last amount is added, and amounts must stay untouched while lines is in use.
        std::vector<Line> lines;
        const int n = 1 + int(rnd.bounded(5));
        amounts.reserve(size_t(n));
        for (int p = 0; p < n; ++p) {
            // Raw values count ten-thousandths, from 0,0001 to 500,0000. The VAT is cut off, not
            // rounded: 103330 gives 22732, that is 10,3330 and 2,2732.
            const qint64 net = 1 + rnd.bounded(5000000); // at four decimals
            const qint64 vat = net * 22 / 100;
            auto text = [](qint64 raw) { return QByteArray::number(raw / 10000) + ',' +
                                                QByteArray::number(raw % 10000).rightJustified(4, '0'); };
            amounts.emplace_back(text(net), text(vat));
        }
        if (i % 7 == 0)
            amounts.emplace_back("10,333", "2,2733");
        // Starting the codes at i makes each of the five, including none, come first in turn. A
        // sixth row returns to the first row's code and has to be merged with it.
        for (size_t p = 0; p < amounts.size(); ++p)
            lines.push_back({codes[(i + int(p)) % 5], amounts[p].first.constData(), amounts[p].second.constData()});
        // The header sums rows already rounded, as the posting does. Two rows of 0,004 count as
        // 0,00 here, while rounding their sum would give 0,01 and the totals would disagree.
        Currency net, vat;
        for (const Line& l : lines) {
            net += C(l.net).Rounded(2);
            vat += C(l.vatAmount).Rounded(2);
        }
        // The header is stored with two decimals while the rows below keep all four. At most 359
        // days are added to 1 January, so every date stays in 2024.
        const qint32 id = qint32(DB().ExecInsert(
            QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, DOCYE, DOCNR, CONDT, NETVL, IVAVL, TOTVL) "
                           "VALUES ('FAT', 'OP', 'C', 2024, ?, ?, ?, ?, ?)"),
            {i + 1, QDate(2024, 1, 1).addDays(int(rnd.bounded(360))), QVariant::fromValue(net),
             QVariant::fromValue(vat), QVariant::fromValue(net + vat)}).toLongLong());
        int pos = 0;
        for (const Line& l : lines)
            DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, IVAID, NETVL, IVAVL, TOTVL) VALUES (?, ?, ?, ?, ?, ?)"),
                      {id, ++pos, l.vat ? QVariant(QString::fromUtf8(l.vat)) : QVariant(), QVariant::fromValue(C(l.net)),
                       QVariant::fromValue(C(l.vatAmount)), QVariant::fromValue(C(l.net) + C(l.vatAmount))});
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, ?)"), {id, 1 + int(rnd.bounded(6))});
        ASSERT_TRUE(Post(id)) << boxes.Prompts().join(u'|').toStdString();
    }
    EXPECT_EQ(Count("DFIN1"), invoices);
    EXPECT_EQ(DocumentsNotAddingUp(), QStringList());
}

// The schedule and payment views carry the source invoice.
TEST_P(Posting, TheViewsShowTheSourceInvoice)
{
    const qint32 id = AddInvoice(DB(), "V", "FAT", QDate(2024, 5, 3), 8, 2024, {{"22", "100", "22"}}, 0,
                                 QStringLiteral("A/77"));
    ConfirmGrid grid;
    ASSERT_TRUE(Post(id, "V"));
    const QVariant doc = Val("DFIN1", "DOCID", "RFDOC = ?", {id});
    // Without terms the one due date has no text. Setting it here lets the payment view prove that
    // it takes SCATX from the schedule.
    DB().Exec(QStringLiteral("UPDATE DFIN4 SET SCATX = 'Rimessa' WHERE DOCID = ?"), {doc});
    const qint64 pay = DB().ExecInsert(QStringLiteral("INSERT INTO DFIN5 (RDDOC, DTDOC, DTPAY, IMPSL, PAYID, TPYID, "
                                                      "BCODE, FICID) VALUES (?, ?, ?, 22, 'PP', 8, 'COMP', 'D')"),
                                       {doc, QDate(2024, 5, 3), QDate(2024, 5, 20)}).toLongLong();
    const QString w = QStringLiteral("DOCID = ?");
    // The invoice is number 8 but its document is number 1, so a view that showed the document's
    // number by mistake would fail here.
    EXPECT_EQ(Val("LSCADDET", "RIFNR", w, {doc}).toInt(), 8);
    EXPECT_EQ(Val("LSCADDET", "RIFYE", w, {doc}).toInt(), 2024);
    EXPECT_EQ(Val("LSCADDET", "ORDNR", w, {doc}).toString(), "A/77");
    EXPECT_EQ(Val("LSCADDET", "FITXT", w, {doc}).toString(), "Fattura fornitore");
    EXPECT_EQ(Val("LSCADDET", "DTPAY", w, {doc}).toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(Val("LPAYMENT", "PAYNR", w, {doc}).toLongLong(), pay);
    EXPECT_EQ(Val("LPAYMENT", "MPTXT", w, {doc}).toString(), "Compensazione");
    EXPECT_EQ(Val("LPAYMENT", "SCATX", w, {doc}).toString(), "Rimessa");
    EXPECT_EQ(Val("LPAYMENT", "ORDNR", w, {doc}).toString(), "A/77");
    // A general document has no source invoice.
    DB().Exec(QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCST) VALUES ('G', 2024, 99, 'OP')"));
    const QVariant general = Val("DFIN1", "DOCID", "DOCNR = 99");
    DB().Exec(QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT) VALUES (?, ?, 5)"), {general, QDate(2024, 6, 1)});
    EXPECT_TRUE(Val("LSCADDET", "RIFNR", w, {general}).isNull());
    // Both schedule rows are listed; a view that dropped documents without an invoice would show
    // only one.
    EXPECT_EQ(Count("LSCADDET"), 2);
}

// ---- Several workstations ------------------------------------------------------------

// Prepare's plan, read without a window: what the grid proposes unchanged.
cPostingPlan PlanOf(clsDB& db, qint32 id)
{
    const cInvoiceFacts inv = modFIPosting::ReadInvoice(db, id);
    cPostingPlan plan;
    plan.invoiceId = id;
    plan.cls = inv.cls;
    plan.total = *inv.total;
    plan.date = inv.date;
    plan.payid = inv.payid;
    plan.rows = modFIPosting::ProposeDueDates(db, inv);
    return plan;
}

// The posting unit as the invoice command runs it: the accounting rows, then
// the invoice closed when it is still open.
void PostAndClose(clsDB& db, const cPostingPlan& plan)
{
    RetryingUnit::Run(db, [&] {
        modFIPosting::WriteInvoicePosting(db, plan);
        // The update counts a row only if the invoice was still open, so just one of two competing
        // units can get 1. The other gets 0 and throws inside the unit, which must undo the
        // accounting rows it has just written.
        if (db.Exec(QStringLiteral("UPDATE DFAT1 SET DOCST = 'CL' WHERE DOCID = ? AND DOCST = 'OP'"),
                    {plan.invoiceId}) != 1)
            throw cFIRefusal(modFIPosting::AlreadyPosted);
    });
}

TEST_P(Posting, TwoWorkstationsPostingOneInvoiceWriteOneDocument)
{
    AddInstalment(DB(), 1, 1, 30, "50", false);
    AddInstalment(DB(), 1, 2, 60, "50", true);
    const int rounds = IsSQLite() ? 5 : 30;
    for (int r = 0; r < rounds; ++r) {
        const qint32 id = AddInvoice(DB(), "C", "FAT", QDate(2024, 4, 2), r + 1, 2024, {{"22", "100,25", "22,06"}}, 1);
        // Both clients receive the same finished plan, so neither can notice the other while
        // planning and the conflict has to be settled during writing.
        const cPostingPlan plan = PlanOf(DB(), id);
        std::atomic<int> posted{0}, refused{0}, other{0};
        RunClients(Database(), 2, [&](int, clsDB& db) {
            try {
                PostAndClose(db, plan);
                // Counted after PostAndClose returns, so only a completed unit adds to it.
                ++posted;
            } catch (const cFIRefusal& e) {
                (e.Description() == modFIPosting::AlreadyPosted ? refused : other)++;
            } catch (...) {
                // Any other error, such as one from locking, is kept apart from the expected
                // refusal, so it cannot pass for one.
                ++other;
            }
        });
        EXPECT_EQ(posted.load(), 1) << r;
        EXPECT_EQ(refused.load(), 1) << r;
        EXPECT_EQ(other.load(), 0) << r;
        EXPECT_EQ(Count("DFIN1", "RFDOC = ?", {id}), 1) << r;
    }
    EXPECT_EQ(Count("DFIN1"), rounds);
    EXPECT_EQ(Count("DFIN4"), 2 * rounds);
}

TEST_P(Posting, EightWorkstationsNumberWithoutGapOrDuplicate)
{
    // Each total is 122,01. Two shares of 33,33 % give 40,67 each and the last takes the remaining
    // 40,67; computed from its own 33,34 % it would be 40,68, one cent too much.
    AddInstalment(DB(), 1, 1, 30, "33,33", false);
    AddInstalment(DB(), 1, 2, 60, "33,33", false);
    AddInstalment(DB(), 1, 3, 90, "33,34", true);
    constexpr int kClients = 8;
    constexpr int kEach = 25;
    std::vector<std::vector<qint32>> invoices(kClients);
    // The invoices are stored before the clients start, and each client reads only its own list,
    // so the lists need no lock. Alternating years make every client compete in both number
    // series.
    for (int c = 0; c < kClients; ++c)
        for (int i = 0; i < kEach; ++i)
            invoices[size_t(c)].push_back(AddInvoice(DB(), "C", "FAT", QDate(2023 + (i % 2), 3, 1 + c), c * 100 + i,
                                                     2023 + (i % 2), {{"22", "100,01", "22"}}, 1));
    std::atomic<int> failures{0};
    RunClients(Database(), kClients, [&](int c, clsDB& db) {
        for (qint32 id : invoices[size_t(c)]) {
            try {
                PostAndClose(db, PlanOf(db, id));
            } catch (...) {
                ++failures;
            }
        }
    });
    EXPECT_EQ(failures.load(), 0);
    for (int year : {2023, 2024}) {
        const int n = Count("DFIN1", "DOCYE = ?", {year});
        // Of each client's 25 invoices the 13 with an even index belong to 2023 and the other 12
        // to 2024, which makes 104 and 96 documents.
        EXPECT_EQ(n, kClients * (year == 2023 ? (kEach + 1) / 2 : kEach / 2));
        EXPECT_EQ(Val("DFIN1", "MIN(DOCNR)", "DOCYE = ?", {year}).toInt(), 1);
        EXPECT_EQ(Val("DFIN1", "MAX(DOCNR)", "DOCYE = ?", {year}).toInt(), n);
        // Lowest 1, highest n and n different numbers among n documents leave no room for a gap or
        // a duplicate; one of these checks alone would not prove it.
        EXPECT_EQ(Val("DFIN1", "COUNT(DISTINCT DOCNR)", "DOCYE = ?", {year}).toInt(), n);
    }
    // Every document adds up exactly.
    EXPECT_EQ(DocumentsNotAddingUp(), QStringList());
    EXPECT_EQ(Count("DFAT1", "DOCST = 'CL'"), kClients * kEach);
}

} // namespace
