// Grouped invoicing and grouped delivery notes without the window: what the
// runs write, that a failure anywhere leaves nothing, and several
// workstations grouping, invoicing and issuing the same notes at once.
#include "GroupingFixture.h"
#include "RetryingUnit.h"
#include "TorvikError.h"
#include "cDeliveryStore.h"
#include "cDocDelivery.h"
#include "cInvoiceStore.h"
#include "cSalesUnit.h"

#include <atomic>

using namespace sales_test;

namespace {

// Stores delivery notes through the fixture, calls the grouping runs directly and compares the
// resulting rows with literal text, one column after another. The concurrent tests pass through
// two helpers: Stations gives a station its own application and connection, and Tally, called
// inside the station's body, turns the outcome into a count of done or refused. Which station wins
// is not fixed, so those tests assert one success, one refusal and a database that fits either
// winner. Order figures, note states and invoice totals are checked along with the new document,
// because one run writes them together.
class Grouping : public GroupingTest
{
protected:
    cSalesDelivery& SD() { return *app->SD(); }
    // Header totals against the one invoice totals rule over the stored lines.
    void ExpectTotalsByTheRule(qint32 invoice)
    {
        const InvoiceDoc doc = cInvoiceStore(DB()).Load(invoice);
        const InvoiceTotals t = InvoiceData::Totals(doc.positions);
        EXPECT_EQ(doc.header.net, t.net);
        EXPECT_EQ(doc.header.vat, t.vat);
        EXPECT_EQ(doc.header.total, t.total);
        // Stored and recomputed totals that were both zero would pass the three comparisons above,
        // so a positive total is required as well.
        EXPECT_GT(t.total, Currency());
    }
    // Runs step and counts it done, or refused as a lost claim of a grouped
    // run or of the other workstation's action; anything else fails.
    static void Tally(std::atomic<int>& done, std::atomic<int>& refused, const std::function<void()>& step)
    {
        // No exception leaves this function, so a refused station still returns normally to
        // Stations, which then detaches its connection. The counters are atomic because stations
        // may share them across threads.
        try {
            step();
            ++done;
        } catch (...) {
            const TorvikError e = TorvikError::FromCurrent();
            // Two texts count as a lost race: the refusal of a grouped run, and the
            // changed-elsewhere message of the single-note actions. Another error fails the test
            // here but is still added to refused, so the counts keep matching the number of
            // stations.
            EXPECT_TRUE(cSalesDelivery::IsGroupRefusal() || e.Description() == SalesUnit::ChangedElsewhereText()) << e.what();
            ++refused;
        }
    }
    // Each station: an application of its own over its own connection.
    void Stations(int n, const std::function<void(int, cApplication&)>& body)
    {
        // The applications are built one after the other before a client starts, and they outlive
        // the clients, so the bodies only index a vector that no longer changes.
        std::vector<std::unique_ptr<cApplication>> apps;
        for (int c = 0; c < n; ++c) {
            apps.push_back(std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName));
            modBase::Attach(*apps.back());
            modDocs::Attach(*apps.back());
            modSales::Attach(*apps.back());
        }
        Clients(n, [&](int c, clsDB& db) {
            cApplication& ws = *apps[size_t(c)];
            // The connection is lent by Clients for this callback only. It is attached before the
            // body runs and detached after it, since the application lives on until the vector is
            // destroyed.
            ws.SetDB(&db);
            body(c, ws);
            ws.SetDB(nullptr);
        });
    }
};

TEST_P(Grouping, OneInvoiceTakesEveryPositionOfTheNotesWithTheLatestDeliveryDate)
{
    const qint32 n1 = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "5", 1}, {2, "B2", "4", 2}},
                           QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
    // This note has no order behind it. Its line is therefore billed at price 0 and adds nothing
    // to the order's quantities, while its date, the latest of the three, becomes the delivery
    // date of the invoice.
    const qint32 n2 = Note(QStringLiteral("CN"), QString(), 0, {{1, "C3", "2"}}, QDateTime(QDate(2026, 3, 27), QTime(15, 30)));
    const qint32 n3 = Note(QStringLiteral("CN"), QStringLiteral("O"), 1,
                           {{1, "A1", "2", 1}, {2, "B2", "1", 2}, {3, "C3", "3", 3}}, QDateTime(QDate(2026, 3, 20), QTime(8, 0)));
    // The notes are passed out of order on purpose. The expected lines run n1, n2, n3, which is
    // the order of creation and neither the order passed nor that of the delivery dates (12, 27
    // and 20 March).
    const qint32 invoice = SD().GroupInvoice({n3, n1, n2});
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, ORDDT, CONDT, RFTYP, "
                                  "RFDOC FROM DFAT1")),
              QStringLiteral("FAT|WT|C|N|2026|1|1|Consegna|2026-05-12|2026-03-27|NULL|NULL"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, ORQTY, PTEXT, NETPR, POSRF, RFTYP, RFDOC FROM DFAT2 "
                                  "ORDER BY POSID")),
              QStringLiteral("1|OP|A1|5|Rif. ordine|10|1|C|%1\n2|OP|B2|4|Rif. ordine|3,5|2|C|%1\n"
                             "3|OP|C3|2|Rif. ordine|0|1|C|%2\n"
                             "4|OP|A1|2|Rif. ordine|10|1|C|%3\n5|OP|B2|1|Rif. ordine|3,5|2|C|%3\n6|OP|C3|3|Rif. ordine|2|3|C|%3")
                  .arg(n1)
                  .arg(n2)
                  .arg(n3));
    // The terms of the first note's order; a role row per note, the same role twice over.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PAYID, BNKID FROM DFAT3")), QStringLiteral("4|7"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PARID, PARCD FROM DFAT4")), QStringLiteral("11|DM\n11|DM\n11|DM"));
    EXPECT_EQ(NoteState(n1) + NoteState(n2) + NoteState(n3), QStringLiteral("CLCLCL"));
    // Only lines that refer to the order count. Item A1 gets 5 + 2 = 7 and B2 gets 4 + 1 = 5, but
    // C3 gets just the 3 of n3, because the 2 of n2 have no order.
    EXPECT_EQ(Qtycf(1) + u' ' + Qtycf(2) + u' ' + Qtycf(3), QStringLiteral("7,00 5,00 3,00"));
    ExpectTotalsByTheRule(invoice);
}

TEST_P(Grouping, DecemberNotesInvoicedInJanuaryTakeTheOldYearAndTheFirstNotesOwnTerms)
{
    modEnvironment::SetNow(QDateTime(QDate(2027, 1, 8), QTime(9, 0)));
    DB().Exec(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, CONDT) "
                             "VALUES ('FAT', 'CL', 'C', 'N', 2026, 4, 1, ?)"),
              {QDate(2026, 12, 1)});
    // The first note has no order and the second has one. This separates the two sources of terms:
    // the order's would be 4 and 7, the note's own are 9 and NULL.
    const qint32 first = Note(QStringLiteral("CN"), QString(), 0, {{1, "C3", "1"}}, QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    const qint32 second = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1", 1}},
                               QDateTime(QDate(2026, 12, 31), QTime(15, 30)));
    const qint32 invoice = SD().GroupInvoice({second, first});
    // The year comes from the latest delivery date, 31 December 2026, and not from the clock,
    // which stands in January 2027. The number follows the stored invoice 4 of 2026, while the
    // document date is still today's.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCYE, DOCNR, ORDDT, CONDT FROM DFAT1 WHERE DOCID = ?"), {invoice}),
              QStringLiteral("2026|5|2027-01-08|2026-12-31"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PAYID, BNKID FROM DFAT3 WHERE DOCID = ?"), {invoice}), QStringLiteral("9|NULL"));
}

TEST_P(Grouping, GroupedNotesAreNumberedInTheLatestYearAndPointBackToTheirSources)
{
    // The two notes lie on either side of the new year, so the expected 2027 shows that the later
    // date decides the year of the group.
    const qint32 g1 = NoteOf(1, QStringLiteral("OP"), QDate(2026, 12, 30), {{1, "A1", "2", 1}, {2, "B2", "1", 2}},
                             QStringLiteral("O"), 1);
    const qint32 g2 = NoteOf(1, QStringLiteral("OP"), QDate(2027, 1, 4), {{1, "A1", "1", 1}, {2, "B2", "2", 2}, {3, "C3", "3", 3}},
                             QStringLiteral("O"), 1);
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET DELID = 6, TYDID = 1, PAKNR = 3 WHERE DOCID = ?"), {g1});
    const qint32 group = SD().GroupDelivery({g2, g1});
    ASSERT_GT(group, 0);
    // The later note's date, 4 January, is the delivery date here too, although the group's terms
    // come from the earlier note g1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, DOCNR, BPSID, HTEXT, REQDT, ORDNR, ORDDT, CONDT FROM DDEL1 "
                                  "WHERE DOCID = ?"),
                   {group}),
              QStringLiteral("CGR|OP|2027|1|1|Consegna|2026-05-20|ORD-9|2026-05-12|2027-01-04"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSST, MATID, ORQTY, PTEXT, CTEXT, POSRF, RFTYP, RFDOC FROM DDEL2 "
                                  "WHERE DOCID = ? ORDER BY POSID"),
                   {group}),
              QStringLiteral("1|OP|A1|2|Nota|Rif. ordine|1|C|%1\n2|OP|B2|1|Nota|Rif. ordine|2|C|%1\n"
                             "3|OP|A1|1|Nota|Rif. ordine|1|C|%2\n4|OP|B2|2|Nota|Rif. ordine|2|C|%2\n"
                             "5|OP|C3|3|Nota|Rif. ordine|3|C|%2")
                  .arg(g1)
                  .arg(g2));
    // The first note's delivery terms, no transport document of its own yet.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DELID, PAYID, TYDID, PAKNR, DTDEL, DOCYE, DOCNR FROM DDEL3 WHERE DOCID = ?"),
                   {group}),
              QStringLiteral("6|9|1|3|NULL|NULL|NULL"));
    EXPECT_EQ(Count(QStringLiteral("DDEL4"), QStringLiteral("DOCID = ? AND PARCD = 'DM'"), {group}), 2);
    EXPECT_EQ(NoteState(g1) + NoteState(g2), QStringLiteral("RGRG"));

    // A group of the group: its positions lead to the group's.
    const qint32 g3 = NoteOf(1, QStringLiteral("OP"), QDate(2027, 1, 2), {{1, "C3", "1", 3}}, QStringLiteral("O"), 1);
    // The group comes first in the result although g3 is passed first and has the earlier date.
    // Its five lines become positions 1 to 5 and point at the group, not at g1 and g2; the line of
    // g3 follows.
    const qint32 outer = SD().GroupDelivery({g3, group});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCYE, DOCNR FROM DDEL1 WHERE DOCID = ?"), {outer}), QStringLiteral("2027|2"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSRF, RFDOC FROM DDEL2 WHERE DOCID = ? ORDER BY POSID"), {outer}),
              QStringLiteral("1|%1\n2|%1\n3|%1\n4|%1\n5|%1\n1|%2").arg(group).arg(g3));

    // Invoiced once delivered, the chain is priced from the order.
    DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {outer});
    // No line of the outer group names the order directly. The price has to be found by going back
    // from outer to group, from there to g1 or g2, and then to the order position.
    const qint32 invoice = SD().GroupInvoice({outer});
    EXPECT_EQ(Rows(QStringLiteral("SELECT NETPR FROM DFAT2 WHERE DOCID = ? ORDER BY POSID"), {invoice})
                  .replace(u'\n', u' '),
              QStringLiteral("10 3,5 10 3,5 2 2"));
    ExpectTotalsByTheRule(invoice);

    // A note whose goods issue was reversed keeps its transport number; the group does not take it.
    const qint32 reversed = NoteOf(1, QStringLiteral("OP"), QDate(2027, 1, 5), {{1, "A1", "1"}});
    const qint32 other = NoteOf(1, QStringLiteral("OP"), QDate(2027, 1, 5), {{1, "B2", "1"}});
    DB().Exec(QStringLiteral("UPDATE DDEL3 SET DOCYE = 2027, DOCNR = 1 WHERE DOCID = ?"), {reversed});
    const qint32 third = SD().GroupDelivery({reversed, other});
    // The reversed note keeps 2027 and 1 and still has a date in DTDEL. The new group has NULL in
    // all three, so only the payment and delivery terms may be copied from a first note, never its
    // transport data.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID, DOCYE, DOCNR, CASE WHEN DTDEL IS NULL THEN 0 ELSE 1 END FROM DDEL3 "
                                  "WHERE DOCID IN (?, ?) ORDER BY DOCID"),
                   {reversed, third}),
              QStringLiteral("%1|2027|1|1\n%2|NULL|NULL|0").arg(reversed).arg(third));
}

// A failure anywhere in a run leaves no document, uses no number and keeps
// the notes' states.
TEST_P(Grouping, AFailingRunLeavesNothing)
{
    struct Case
    {
        const char* what;
        bool invoice;
        // The arrange step runs once the notes exist and before the snapshot; clear undoes it so
        // that the same notes can be run again successfully.
        std::function<void()> arrange, clear;
        const char* message; // the refusal shown, or nullptr for a failure
    };
    // Declared before the cases because their lambdas capture it by reference. It is read when a
    // lambda runs, by which time the loop has stored the id of that round's third note.
    qint32 last = 0;
    const std::vector<Case> cases = {
        {"an invoice line refused", true, [&] { Refuse("DFAT2", "INSERT", 3); }, [&] { DropRefusal(); }, nullptr},
        {"a group line refused", false, [&] { Refuse("DDEL2", "INSERT", 3); }, [&] { DropRefusal(); }, nullptr},
        {"the order's terms missing", true, [&] { DB().Exec(QStringLiteral("DELETE FROM DODV3")); },
         [&] { DB().Exec(QStringLiteral("INSERT INTO DODV3 (DOCID, PAYID) VALUES (1, 4)")); }, nullptr},
        {"a note taken meanwhile", true,
         [&] { DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CL' WHERE DOCID = ?"), {last}); },
         [&] { DB().Exec(QStringLiteral("UPDATE DDEL1 SET DOCST = 'CN' WHERE DOCID = ?"), {last}); },
         "Attenzione: il documento 3.2026 non è più consegnabile. Azione annullata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Detail tables are emptied before the headers. With DDEL1 empty the notes of each round
        // are numbered 1 to 3 again, which the literal 3.2026 in the last case relies on.
        DB().Exec(QStringLiteral("DELETE FROM DDEL4"));
        DB().Exec(QStringLiteral("DELETE FROM DDEL3"));
        DB().Exec(QStringLiteral("DELETE FROM DDEL2"));
        DB().Exec(QStringLiteral("DELETE FROM DDEL1"));
        const QString state = c.invoice ? QStringLiteral("CN") : QStringLiteral("OP");
        const QList<qint32> notes{Note(state, QStringLiteral("O"), 1, {{1, "A1", "1", 1}, {2, "B2", "1", 2}}),
                                  Note(state, QStringLiteral("O"), 1, {{1, "C3", "1", 3}}),
                                  Note(state, QStringLiteral("O"), 1, {{1, "A1", "1", 1}})};
        last = notes.back();
        c.arrange();
        // Taken after arrange, so the deliberate change belongs to the baseline and only what the
        // run itself wrote would show as a difference.
        const QString before = Snapshot() + Billing();
        bool refused = false;
        QString text;
        try {
            if (c.invoice)
                SD().GroupInvoice(notes);
            else
                SD().GroupDelivery(notes);
        } catch (...) {
            refused = true;
            // Neither call is given the exception, so both have to stay inside the handler. For a
            // technical failure the text remains empty, which is what a case without a message
            // expects.
            if (cSalesDelivery::IsGroupRefusal())
                text = TorvikError::FromCurrent().Description();
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(text, c.message ? QString::fromUtf8(c.message) : QString());
        EXPECT_EQ(Snapshot() + Billing(), before);
        c.clear();
        // Run again, it takes the number the failed run did not use.
        const qint32 made = c.invoice ? SD().GroupInvoice(notes) : SD().GroupDelivery(notes);
        // An invoice finds DFAT1 empty and takes 1. A group is numbered after the three notes and
        // takes 4. A number used up by the failed run would show here as 2 or 5.
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR FROM %1 WHERE DOCID = ?").arg(c.invoice ? "DFAT1" : "DDEL1"), {made}),
                  c.invoice ? QStringLiteral("1") : QStringLiteral("4"));
        DB().Exec(QStringLiteral("DELETE FROM DFAT4"));
        DB().Exec(QStringLiteral("DELETE FROM DFAT3"));
        DB().Exec(QStringLiteral("DELETE FROM DFAT2"));
        DB().Exec(QStringLiteral("DELETE FROM DFAT1"));
        // The successful rerun raised the order's billed quantities, so they go back to 0 before
        // the next case bills the same positions.
        DB().Exec(QStringLiteral("UPDATE DODV2 SET QTYCF = 0"));
    }
}

// ---- Several workstations ------------------------------------------------------------

// Two grouped invoices over overlapping notes: every note in one invoice at
// most; the loser writes nothing and gets the pick window's message.
TEST_P(Grouping, TwoGroupedInvoicesOfOverlappingNotesInvoiceEachNoteOnce)
{
    const qint32 a = OrderNote(), b = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1", 1}}),
                 c = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "B2", "1", 2}});
    // Note b is the only one in both selections. The refusal must therefore name 2.2026, its
    // number as the second note created, whichever station loses.
    const QList<QList<qint32>> marked{{a, b}, {b, c}};
    std::atomic<int> done{0}, refused{0};
    QString message;
    Stations(2, [&](int s, cApplication& ws) {
        Tally(done, refused, [&] {
            try {
                ws.SD()->GroupInvoice(marked[s]);
            } catch (...) {
                message = TorvikError::FromCurrent().Description();
                // Rethrown so that Tally can classify and count it; without this the refused
                // station would be counted as done.
                throw;
            }
        });
    });
    EXPECT_EQ(message, QStringLiteral("Attenzione: il documento 2.2026 non è più consegnabile. Azione annullata"));
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 1);
    // The invoiced notes are exactly the closed ones; the loser's own note is still to invoice.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT RFDOC FROM DFAT2 ORDER BY RFDOC")),
              Rows(QStringLiteral("SELECT DOCID FROM DDEL1 WHERE DOCST = 'CL' ORDER BY DOCID")));
    EXPECT_EQ(Count(QStringLiteral("DDEL1"), QStringLiteral("DOCST = 'CN'")), 1);
    // Comparing line counts as well catches a closed note that was billed only in part or twice,
    // which the distinct list of notes above would not reveal.
    EXPECT_EQ(Count(QStringLiteral("DFAT2")), Count(QStringLiteral("DDEL2"), QStringLiteral("DOCID IN (SELECT DOCID FROM DDEL1 WHERE DOCST = 'CL')")));
}

// A grouped invoice against "FAT" of one of its notes: one invoice bills the note.
TEST_P(Grouping, AGroupedInvoiceAndFatOfOneOfItsNotesBillItOnce)
{
    const qint32 a = Note(QStringLiteral("CN"), QStringLiteral("O"), 1, {{1, "A1", "1", 1}}), b = OrderNote();
    std::atomic<int> done{0}, refused{0};
    Stations(2, [&](int s, cApplication& ws) {
        Tally(done, refused, [&] {
            if (s == 0) {
                ws.SD()->GroupInvoice({a, b});
                return;
            }
            // The note is read inside the step, so it may be seen before or after the grouped run
            // has closed it. Either way the outcome has to be a refusal if the other station won.
            cDeliveryNote n;
            cDeliveryStore(*ws.DB()).Load(b, n);
            cDocDelivery::CloseAndInvoice(ws, n);
        });
    });
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT1")), 1);
    EXPECT_EQ(Count(QStringLiteral("DFAT2"), QStringLiteral("RFDOC = ?"), {b}), 3);
    EXPECT_EQ(NoteState(b), QStringLiteral("CL"));
    // Position 2 of the order occurs only in b, with quantity 4, so the figure is the same for
    // both winners. Billing b twice would give 8.
    EXPECT_EQ(Qtycf(2), QStringLiteral("4,00"));
}

// A grouping against the goods issue of one of its notes: the note is grouped or issued, never both.
TEST_P(Grouping, AGroupAndTheGoodsIssueOfOneOfItsNotesNeverBothTakeIt)
{
    const qint32 a = NoteOf(1, QStringLiteral("OP"), QDate(2026, 5, 10), {{1, "A1", "1"}});
    const qint32 b = NoteOf(1, QStringLiteral("OP"), QDate(2026, 5, 10), {{1, "B2", "1"}, {2, "C3", "2"}});
    std::atomic<int> done{0}, refused{0};
    Stations(2, [&](int s, cApplication& ws) {
        Tally(done, refused, [&] {
            if (s == 0) {
                ws.SD()->GroupDelivery({a, b});
                return;
            }
            clsDB& db = *ws.DB();
            cDeliveryNote n;
            cDeliveryStore(db).Load(b, n);
            cDocDelivery::GoodsIssue result;
            RetryingUnit::Run(db, [&] { cDocDelivery::WriteGoodsIssue(db, n, kNow.date(), result); });
        });
    });
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    const QString state = NoteState(b);
    const long long groups = Count(QStringLiteral("DDEL1"), QStringLiteral("DOCTP = 'CGR'"));
    // Both outcomes are valid, but each must be complete. If the group won, b has no transport
    // number; if the goods issue won, there is no group at all and a is still open.
    if (state == QLatin1String("RG")) {
        EXPECT_EQ(groups, 1);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR FROM DDEL3 WHERE DOCID = ?"), {b}), QStringLiteral("NULL"));
    } else {
        EXPECT_EQ(state, QStringLiteral("CN"));
        EXPECT_EQ(groups, 0);
        EXPECT_EQ(NoteState(a), QStringLiteral("OP"));
    }
}

TORVIK_ON_BOTH_BACKENDS(Grouping);

} // namespace
