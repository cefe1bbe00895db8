// The posting of movement requests, on SQLite and on a private MariaDB
// server, in the same run:
// - one set of 10,000 lines through the write step (2,000 items x 3 stores
//   seeded; issues and receipts, a tenth partner lines with a counter kind,
//   some lines split over two stores), against the same header and 10,000
//   position rows written into an empty copy of the movement tables through
//   one prepared single-row INSERT, in one transaction; goal: at most 3x;
// - the statements per line of the write step;
// - without a goal, the time to build the confirmation lines of the set.
// Run: build/bench/bench_posting (a MariaDB server is started for the run).
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cMovPosting.h"
#include "cProdStock.h"
#include "modBase.h"
#include "modDocs.h"
#include "modItems.h"
#include "modStock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

using testdb::Backend;
using namespace MovPosting;

namespace {

// The index arithmetic in MakePosting and PlainOnce ties the three sizes together. 10,000 lines
// over 2,000 items make five rounds, so stores 1 and 2 get 4,000 lines each, store 3 gets 2,000,
// and an item meets the same store at most twice. As Items is a multiple of both 2 and 5, an item
// keeps its direction and its quantity in every round.
constexpr int Items = 2000;
constexpr int Stores = 3;
constexpr int Lines = 10000;

// Seed rows, posting and reference all take their codes from here and so name the same items.
// Padding to five digits (7 gives MAT-00007) keeps text order equal to number order.
QString ItemCode(int i) { return QStringLiteral("MAT-%1").arg(i, 5, 10, QLatin1Char('0')); }

// Repeats rowMarks into multi-row INSERTs and runs them all in one transaction. The list from
// values(i) must hold one value per question mark of rowMarks, in the same order, because the
// lists are laid end to end as one flat parameter list.
void InsertMany(clsDB& db, const QString& head, const QString& rowMarks, int rows,
                const std::function<QVariantList(int)>& values)
{
    constexpr int PerStatement = 500;
    TransactionScope t(db);
    for (int first = 0; first < rows; first += PerStatement) {
        // The last statement takes what is left: 1,200 rows go as 500, 500 and 200.
        const int n = std::min(PerStatement, rows - first);
        QStringList marks;
        QVariantList params;
        for (int i = first; i < first + n; ++i) {
            marks << rowMarks;
            params += values(i);
        }
        db.Exec(head + marks.join(u','), params);
    }
    t.Commit();
}

// Holds what one engine needs for its passes: the data layer and application for the write step, a
// separate bare connection for the reference, and the posting, built once and reused by each pass.
// Members are destroyed in reverse order, so the application goes before the test database.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
    QSqlDatabase plain;
    Posting posting;

    ~BenchDb()
    {
        if (!plain.isValid())
            return;
        // Qt wants no QSqlDatabase object left on a connection that is being removed. The name is
        // therefore read first, the member's handle dropped next, and the connection removed last.
        const QString name = plain.connectionName();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

// The set: line i moves item i mod 2000 in store (i / 2000) mod 3 + 1.
Posting MakePosting()
{
    Posting p;
    // Requests refer to these headers by position, so the order matters: UMSD is 0 for the issues,
    // EMAQ is 1 for the receipts.
    p.headers.push_back({QStringLiteral("UMSD"), QStringLiteral("Consegna"), QString(), QStringLiteral("C"), 1});
    p.headers.push_back({QStringLiteral("EMAQ"), QStringLiteral("Entrata"), QString(), QStringLiteral("B"), 2});
    for (int i = 0; i < Lines; ++i) {
        Request rq;
        Line ln;
        // Request and line share a row number counted from 1; the splits below find their line by
        // it.
        rq.row = ln.row = i + 1;
        rq.matId = ln.matId = ItemCode(i % Items);
        rq.qty = ln.qty = Quantity(1 + i % 5);
        rq.um = ln.um = QStringLiteral("PZ");
        // Odd lines are receipts, even ones issues. The partner lines (i mod 10 = 0) and the split
        // lines (i mod 50 = 4) are therefore all issues, and no line is both.
        const bool in = i % 2 == 1;
        rq.sign = ln.sign = in ? QStringLiteral("+") : QStringLiteral("-");
        rq.movId = in ? QStringLiteral("EMAQ") : QStringLiteral("UMSD");
        rq.header = in ? 1 : 0;
        rq.mgfld = ln.kind = QStringLiteral("Stock");
        rq.ptext = QStringLiteral("Posizione %1").arg(i + 1);
        rq.posRif = i + 1;
        if (i % 10 == 0) {
            rq.trfld = QStringLiteral("OutWk");
            rq.bpsid = ln.bpsid = 7;
        }
        ln.store = (i / Items) % Stores + 1;
        ln.text = QStringLiteral("Articolo");
        // These 200 lines have the quantity 1 + 4 = 5, so the two parts are 1 and 4 and add up to
        // the line again.
        if (i % 50 == 4) {
            p.splits.push_back({ln.row, 1, QString(), QString(), Quantity(1), Quantity(0)});
            p.splits.push_back({ln.row, 2, QString(), QString(), ln.qty - Quantity(1), Quantity(0)});
        }
        p.requests.push_back(rq);
        p.lines.push_back(ln);
    }
    return p;
}

// Seeds the items and stock first, then creates the reference tables, builds the posting and opens
// the bare connection. It runs before any timing, as the set-up step handed to the fixture in Get.
void Fill(BenchDb& d, Backend b)
{
    clsDB& db = d.db->DB();
    // Only stores 2 and 3 are added; the rows below also use store 1, which has to come with the
    // test database.
    db.Exec(QStringLiteral("INSERT INTO MSTOR (STOID, STEXT) VALUES (2, 'Secondo'), (3, 'Terzo')"));
    InsertMany(db, QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, UMBAS, STORID) VALUES "),
               QStringLiteral("(?, ?, 'PZ', 1)"), Items,
               [](int i) { return QVariantList{ItemCode(i), QStringLiteral("Articolo %1").arg(i)}; });
    // One row per item and store: r = 5 gives item 1 in store 3. The stock of 1,000,000 is far
    // above what repeated issues of 1 to 5 pieces take.
    InsertMany(db, QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES "),
               QStringLiteral("(?, ?, '', 0, 1000000)"), Items * Stores,
               [](int r) { return QVariantList{ItemCode(r / Stores), r % Stores + 1}; });
    // The empty copies of the movement tables for the reference.
    const bool maria = b == Backend::MariaDB;
    // The two texts differ only in how the engine numbers DOCID by itself; PlainOnce needs that
    // number for its positions.
    db.Exec(maria ? QStringLiteral("CREATE TABLE REF1 (DOCID INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, DOCTP VARCHAR(3), "
                                   "MOVID VARCHAR(4), MOVDT DATE, HTEXT VARCHAR(250), ETEXT TEXT, TDCRIF VARCHAR(1), "
                                   "DOCRIF INTEGER, MOVST SMALLINT NOT NULL DEFAULT 0, USRADD VARCHAR(50), DTADD DATETIME)")
                  : QStringLiteral("CREATE TABLE REF1 (DOCID INTEGER PRIMARY KEY AUTOINCREMENT, DOCTP VARCHAR(3), "
                                   "MOVID VARCHAR(4), MOVDT DATE, HTEXT VARCHAR(250), ETEXT TEXT, TDCRIF VARCHAR(1), "
                                   "DOCRIF INTEGER, MOVST SMALLINT NOT NULL DEFAULT 0, USRADD VARCHAR(50), DTADD DATETIME)"));
    db.Exec(QStringLiteral("CREATE TABLE REF2 (DOCID INTEGER NOT NULL, POSID INTEGER NOT NULL, MATID VARCHAR(50) NOT NULL, "
                           "MALOT VARCHAR(50) NOT NULL DEFAULT '', STOID INTEGER, MVQTY DECIMAL(19,6) NOT NULL DEFAULT 0, "
                           "UMMOV VARCHAR(5), PTEXT TEXT, POSRIF INTEGER, FLQTY VARCHAR(8), MSIGN VARCHAR(1), "
                           "DISPO DECIMAL(19,6), TRQTY VARCHAR(8), BPSID INTEGER, USRADD VARCHAR(50), DTADD DATETIME, "
                           "PRIMARY KEY (DOCID, POSID))"));
    // With this index each reference row also pays for a second index beside the primary key.
    db.Exec(QStringLiteral("CREATE INDEX IX_REF2_MAT ON REF2 (MATID, STOID)"));
    db.ForgetCatalogue();
    modBase::Attach(*d.app);
    modDocs::Attach(*d.app);
    modItems::Attach(*d.app);
    modStock::Attach(*d.app);
    d.posting = MakePosting();

    // Connection names are shared by the whole process, so each engine gets its own.
    d.plain = bench::PlainConnection(*d.db, maria ? QStringLiteral("bench_posting_maria")
                                                  : QStringLiteral("bench_posting_sqlite"));
    // SQLite keeps collations per connection, so this second connection needs its own
    // registration; MariaDB skips the call. Without a working reference there is nothing to
    // compare, hence the abort.
    if (!d.plain.isOpen() || (!maria && !SqliteCollation::Register(d.plain)))
        std::abort();
}

BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [b](BenchDb& d) { Fill(d, b); });
}

// The reference: the header and one row per position, one prepared INSERT.
bool PlainOnce(QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Emptying REF2 before the transaction makes each pass insert into an empty table. REF1 keeps
    // its old headers, one more per pass.
    if (!q.exec(QStringLiteral("DELETE FROM REF2")) || !db.transaction())
        return false;
    QSqlQuery head(db);
    head.prepare(QStringLiteral("INSERT INTO REF1 (DOCTP, MOVID, MOVDT, HTEXT, ETEXT, TDCRIF, DOCRIF, USRADD, DTADD) "
                                "VALUES ('MVM', ?, ?, ?, '', 'C', 1, 'bench', ?)"));
    head.addBindValue(QStringLiteral("UMSD"));
    head.addBindValue(QDate::currentDate());
    head.addBindValue(QStringLiteral("Consegna"));
    head.addBindValue(QDateTime::currentDateTime());
    if (!head.exec())
        return false;
    // The positions carry this number as the first half of their primary key, so the header has to
    // be inserted first.
    const int docId = head.lastInsertId().toInt();
    QSqlQuery pos(db);
    pos.prepare(QStringLiteral("INSERT INTO REF2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, PTEXT, POSRIF, FLQTY, "
                               "MSIGN, DISPO, TRQTY, BPSID, USRADD, DTADD) VALUES (?, ?, ?, '', ?, ?, 'PZ', ?, ?, "
                               "'Stock', ?, ?, ?, ?, 'bench', ?)"));
    const QDateTime now = QDateTime::currentDateTime();
    // The statement is prepared once; each turn only binds and runs it. Bind positions count the
    // question marks, not the columns: MALOT, UMMOV, FLQTY and USRADD are literals and take no
    // number.
    for (int i = 0; i < Lines; ++i) {
        pos.bindValue(0, docId);
        pos.bindValue(1, i + 1);
        pos.bindValue(2, ItemCode(i % Items));
        pos.bindValue(3, (i / Items) % Stores + 1);
        // Issues are stored negative: i = 4 gives -5, i = 7 gives 3.
        pos.bindValue(4, QStringLiteral("%1").arg(i % 2 ? 1 + i % 5 : -(1 + i % 5)));
        pos.bindValue(5, QStringLiteral("Posizione %1").arg(i + 1));
        pos.bindValue(6, i + 1);
        pos.bindValue(7, i % 2 ? QStringLiteral("+") : QStringLiteral("-"));
        pos.bindValue(8, QStringLiteral("1000000"));
        // An empty QVariant binds NULL, so nine rows in ten have neither counter kind nor partner.
        pos.bindValue(9, i % 10 == 0 ? QVariant(QStringLiteral("OutWk")) : QVariant());
        pos.bindValue(10, i % 10 == 0 ? QVariant(7) : QVariant());
        pos.bindValue(11, now);
        if (!pos.exec())
            return false;
    }
    return db.commit();
}

// Alternates the two writers over the same fixture, then times the building of the lines once,
// outside the compared passes.
void PostingCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    int statements = 0;
    bench::CompareAlternating(
        state, "reference_ms", "write_step_ms", [&d] { return PlainOnce(d.plain); },
        [&d, &statements] {
            Options o;
            o.statements = &statements;
            try {
                // Two results are expected, one per header. Any other count, or an exception,
                // makes the pass a failed one.
                return Write(d.db->DB(), d.posting, o).size() == 2;
            } catch (const std::exception&) {
                return false;
            }
        });
    // The cast comes before the division; whole numbers would turn 12,000 statements into 1 per
    // line instead of 1.2.
    state.counters["statements_per_line"] = double(statements) / Lines;
    // The confirmation lines of the same set (reads only), without a goal.
    cProdStock& pes = *d.app->PeS();
    RecordsetPtr rs = pes.GetRsPosMov();
    for (const Request& rq : d.posting.requests) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("MATID"), rq.matId);
        rs->SetValue(QStringLiteral("QTY"), QVariant::fromValue(rq.qty));
        rs->SetValue(QStringLiteral("UMQTY"), rq.um);
        rs->SetValue(QStringLiteral("SIGN"), rq.sign);
        rs->SetValue(QStringLiteral("MOVID"), rq.movId);
        rs->SetValue(QStringLiteral("MGFLD"), rq.mgfld);
        rs->SetValue(QStringLiteral("BPSID"), rq.bpsid);
        rs->SetValue(QStringLiteral("TRFLD"), rq.trfld);
        rs->Update();
    }
    std::vector<int> rowHeader;
    // This call fills rowHeader, which BuildMovLines takes as input, so it must come first. Like
    // the filling of rs, it stays outside the timer.
    RecordsetPtr heads = pes.GetRsHMov(*rs, rowHeader);
    QElapsedTimer t;
    t.start();
    bool all = true, lots = false;
    const Posting built = pes.BuildMovLines(*rs, rowHeader, all, lots);
    state.counters["build_lines_ms"] = t.nsecsElapsed() / 1e6;
    // One line per request is expected; a fast but incomplete result must not pass as a time.
    if (built.lines.size() != size_t(Lines))
        state.SkipWithError("wrong lines");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    bench::RunOnBothBackends<BenchDb>(argc, argv, "NewMovMagWrite", 5, PostingCompare);
    return 0;
}
