// The execution of a production order with phases, on SQLite and on a private
// MariaDB server: an order of 500 components (every tenth held for contract
// work by partner 7) and 6 phases, made for a sales order's position. The
// goods-movement window is replaced by the lines it opens with (the write
// step without the window). Each measure against a plain reference in the
// same run:
// - a confirmation of 1 piece with times on the 6 phases, from the plan to
//   the commit, its delivery on the sales order's open note included, against
//   one read of the components' kinds, holders and stock, then in one
//   transaction plain prepared statements writing the same rows (the movement
//   headers, 501 DMOV2 lines with their STOCK changes, one DODP6, six DODP7,
//   the DODP1 row, 500 DODP3 updates, the delivery-note line with its note
//   header, the sales position and header);
// - a withdrawal of all 500 components against the same kind of reference;
// - without a goal, the correction of an order with 20 confirmations.
// The subject and its reference run one after the other in every round; the
// ratio is the median of the rounds' ratios. The order is loaded again after
// each confirmation, as the user sees it, and that reload is timed apart.
// Goal: at most 3x each reference. Prints times, ratios and statements per component.
// Run: build/bench/bench_prodexec [sqlite|mariadb] (a MariaDB server is started for its run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "PhasedOrderFixture.h"
#include "SqliteCollation.h"
#include "cDocProdEx.h"
#include "cOdpCorrection.h"
#include "cOdpStore.h"
#include "cProdStock.h"
#include "modMessage.h"
#include "modModal.h"
#include "windows/frmDoc2Mov.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using testdb::Backend;
using namespace phased_order;

namespace {

constexpr int Runs = 9;

[[noreturn]] void Fail(int where)
{
    std::fprintf(stderr, "bench_prodexec: wrong result (check %d)\n", where);
    std::abort();
}

// The subject and its reference timed one after the other in every round, so
// that a busy machine slows both alike: the medians of each and of the
// rounds' ratios.
using Compared = bench::Alternated;

// The subject gives the ms of its measured part; it runs first, as the
// reference delivers on the note the first confirmation opened.
Compared Alternate(const std::function<double()>& subject, const std::function<void()>& reference)
{
    return bench::AlternateMs(Runs, [&] { return bench::ElapsedMs(reference); }, subject, true);
}

void Report(const char* backend, const char* what, const Compared& c, double perComponent)
{
    std::printf("%-8s %-14s %9.2f ms, reference %9.2f ms, ratio %.2f (goal <= 3), %.2f statements per component\n",
                backend, what, c.subject, c.reference, c.ratio, perComponent);
}

// The lines the goods-movement window opens with, confirmed as shown.
MovPosting::Posting Lines(cProdStock& stock, Recordset& rs, const cProdStock::LineAttrs* attrs = nullptr)
{
    bool all = true, lots = false;
    std::optional<MovPosting::Posting> p = stock.ProposedPosting(rs, all, lots, attrs);
    if (!p)
        std::abort();
    return std::move(*p);
}

cDocProdEx::ConfInput AllPhases()
{
    cDocProdEx::ConfInput in;
    in.cic = true;
    for (int p = 1; p <= Phases; ++p) {
        cDocProdEx::ConfTimeRow r;
        r.posNr = p * 10;
        r.operId = QStringLiteral("OP1");
        r.cdlId = QStringLiteral("CDL1");
        r.tcic[0] = Quantity::FromInt(3);
        r.umtc[0] = QStringLiteral("MIN");
        in.rows.push_back(r);
    }
    return in;
}

// The sales order and its open delivery note, which a confirmation's
// delivery writes to.
struct Sale
{
    qint32 order = 0;
    qint32 note = 0;
    int nextLine = 100000; // the reference's lines, downwards; the confirmations' go above them
};

void Exec(QSqlQuery& q)
{
    if (!q.exec()) {
        std::fprintf(stderr, "bench_prodexec: %s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
}

// The plain writes of one posting of n component lines (+ the receipt when
// withReceipt), the order's rows and, for a confirmation, its rows and the
// delivery of the piece on the sales order's note.
void PlainWrite(QSqlDatabase& plain, qint32 id, bool confirmation, Sale* sale = nullptr)
{
    plain.transaction();
    QSqlQuery h(plain), l(plain), s(plain), c(plain), t(plain), d(plain), o(plain);
    h.prepare(QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT, TDCRIF, DOCRIF) VALUES ('MVM', ?, ?, 'rif', 'P', ?)"));
    l.prepare(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, MALOT, STOID, MVQTY, UMMOV, POSRIF, FLQTY, MSIGN) "
                             "VALUES (?, ?, ?, '', 1, ?, 'PZ', ?, ?, ?)"));
    s.prepare(QStringLiteral("UPDATE STOCK SET FREQY = FREQY + ?, CLIQY = CLIQY + ? WHERE MATID = ? AND STOID = 1 AND "
                             "LOTID = '' AND BPSID = ?"));
    auto header = [&](const char* movId) {
        h.addBindValue(QLatin1String(movId));
        h.addBindValue(QDate(2020, 3, 1));
        h.addBindValue(id);
        Exec(h);
        return h.lastInsertId().toLongLong();
    };
    const qint64 in = confirmation ? header("EMPR") : 0;
    const qint64 out = header("UMPR");
    const qint64 held = header("UMCL");
    if (confirmation) {
        for (const QVariant& v : QVariantList{in, 1, Item, 1, 0, QStringLiteral("Stock"), QStringLiteral("+")})
            l.addBindValue(v);
        Exec(l);
        for (const QVariant& v : QVariantList{1, 0, Item, 0})
            s.addBindValue(v);
        Exec(s);
    }
    for (int i = 1; i <= Components; ++i) {
        const bool cl = Held(i);
        for (const QVariant& v : QVariantList{cl ? held : out, i + 1, Comp(i), -2, i, cl ? QStringLiteral("InWk") : QStringLiteral("Stock"),
                                              QStringLiteral("-")})
            l.addBindValue(v);
        Exec(l);
        for (const QVariant& v : QVariantList{cl ? 0 : -2, cl ? -2 : 0, Comp(i), cl ? Partner : 0})
            s.addBindValue(v);
        Exec(s);
    }
    if (confirmation) {
        c.prepare(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 1)"));
        c.addBindValue(id);
        c.addBindValue(QDate(2020, 3, 1));
        Exec(c);
        const qint64 conId = c.lastInsertId().toLongLong();
        t.prepare(QStringLiteral("INSERT INTO DODP7 (CONID, POSNR, DOCID, OPERID, CDLID, TCIC1, UMTC1) "
                                 "VALUES (?, ?, ?, 'OP1', 'CDL1', 3, 'MIN')"));
        for (int p = 1; p <= Phases; ++p) {
            t.addBindValue(conId);
            t.addBindValue(p * 10);
            t.addBindValue(id);
            Exec(t);
        }
    }
    o.prepare(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW', QTYUM = QTYUM + ? WHERE DOCID = ?"));
    o.addBindValue(confirmation ? 1 : 0);
    o.addBindValue(id);
    Exec(o);
    d.prepare(QStringLiteral("UPDATE DODP3 SET QTYUM = QTYUM + 2, CFQTY = CFQTY + ? WHERE DOCID = ? AND POSID = ?"));
    for (int i = 1; i <= Components; ++i) {
        d.addBindValue(confirmation ? 2 : 0);
        d.addBindValue(id);
        d.addBindValue(i);
        Exec(d);
    }
    if (sale) {
        QSqlQuery nh(plain), nl(plain), sp(plain), sh(plain);
        nh.prepare(QStringLiteral("UPDATE DDEL1 SET DOCST = 'OP', HTEXT = 'Commessa', CONDT = ?, BPSID = ?, USRMOD = 'bench', "
                                  "DTMOD = ? WHERE DOCID = ?"));
        for (const QVariant& v : QVariantList{QDate(2020, 4, 1), Partner, QDateTime::currentDateTime(), sale->note})
            nh.addBindValue(v);
        Exec(nh);
        nl.prepare(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, CTEXT, POSRF, RFTYP, RFDOC, "
                                  "USRADD, DTADD) VALUES (?, ?, 'OP', ?, 1, 'PZ', '', 1, 'O', ?, 'bench', ?)"));
        for (const QVariant& v : QVariantList{sale->note, sale->nextLine--, Item, sale->order, QDateTime::currentDateTime()})
            nl.addBindValue(v);
        Exec(nl);
        sp.prepare(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) + 1, POSST = 'CP' WHERE DOCID = ? AND POSID = 1"));
        sp.addBindValue(sale->order);
        Exec(sp);
        sh.prepare(QStringLiteral("UPDATE DODV1 SET DOCST = 'OW' WHERE DOCID = ?"));
        sh.addBindValue(sale->order);
        Exec(sh);
    }
    plain.commit();
}

void Run(Backend b)
{
    Env env(b);
    clsDB& db = env.DB();
    cApplication& app = env.app;
    Items(db, 1, 1000000);
    Sale sale;
    sale.order = StoredSalesOrder(db, 1000);
    const qint32 id = StoredOrderForSale(db, 1000, sale.order);
    cProdStock& stock = *app.PeS();
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    const QString conn = b == Backend::SQLite ? QStringLiteral("bench_exec_sqlite") : QStringLiteral("bench_exec_maria");
    {
        QSqlDatabase plain = bench::PlainConnection(env.tdb, conn);
        if (!plain.isOpen() || (b == Backend::SQLite && !SqliteCollation::Register(plain)))
            Fail(218);
        int statements = 0;
        MovPosting::Options& options = stock.PostingOptions();
        auto plainRead = [&] { ReadComponentStock(plain, id); };

        // A confirmation of one piece with times on every phase, then, after
        // the commit and timed apart, the order loaded again and its grids
        // filled, as the user sees it.
        qint64 orderStatements = 0;
        cDocProdEx doc(app);
        doc.mDocID = id;
        doc.pLoadDoc();
        double tPlan = 0, tLines = 0, tRun = 0;
        std::vector<double> reloads;
        const Compared conf = Alternate(
            [&] {
                // The reference's rounds write the same order: loaded untimed first.
                if (!doc.pLoadDoc())
                    Fail(236);
                QElapsedTimer seg;
                seg.start();
                const qint64 before = doc.Store().Statements();
                std::optional<cDocProdEx::Command> cmd = doc.PlanConfirm(AllPhases(), Quantity::FromInt(1));
                if (!cmd)
                    Fail(242);
                tPlan = double(seg.nsecsElapsed()) / 1e6;
                cmd->posting = Lines(stock, *cmd->mov, &cmd->lineAttrs); // as the confirmation hands them on
                tLines = double(seg.nsecsElapsed()) / 1e6 - tPlan;
                options.statements = &statements;
                doc.RunCommand(*cmd);
                options.statements = nullptr;
                tRun = double(seg.nsecsElapsed()) / 1e6 - tPlan - tLines;
                orderStatements = doc.Store().Statements() - before;
                const double measured = double(seg.nsecsElapsed()) / 1e6;
                QElapsedTimer reload;
                reload.start();
                doc.rsMov = stock.GetRsPosMov();
                if (!doc.pLoadDoc())
                    Fail(256);
                doc.pRefreshPos();
                reloads.push_back(double(reload.nsecsElapsed()) / 1e6);
                if (doc.rsConf.empty() || doc.rsConfTimes.size() != doc.rsConf.size() * Phases)
                    Fail(260);
                return measured;
            },
            [&] {
                // The note the confirmations deliver on, open for the next ones.
                if (sale.note <= 0)
                    sale.note = db.GetFieldVal(QStringLiteral("DDEL1"), QStringLiteral("MAX(DOCID)"),
                                               QStringLiteral("RFTYP = 'O' AND RFDOC = ? AND DOCST = 'OP'"), QString(),
                                               {sale.order})
                                    .toInt();
                if (sale.note <= 0)
                    Fail(271);
                plainRead();
                PlainWrite(plain, id, true, &sale);
            });
        std::sort(reloads.begin(), reloads.end());
        std::printf("%-8s   (last run: plan %.1f ms, window lines %.1f ms, unit %.1f ms; reload after the commit, "
                    "median %.1f ms, not in the ratio)\n",
                    name, tPlan, tLines, tRun, reloads[reloads.size() / 2]);
        // Every confirmation delivered its piece once, on the one open note,
        // beside the reference's lines.
        if (db.GetFieldVal(QStringLiteral("DDEL2"), QStringLiteral("COUNT(*)"), QStringLiteral("DOCID = ?"), QString(),
                           {sale.note})
                .toInt() != 2 * Runs)
            Fail(284);
        Report(name, "confirmation", conf, double(statements + orderStatements + 8) / Components);

        // A withdrawal of every component.
        const Compared with = Alternate(
            [&] {
                if (!doc.pLoadDoc())
                    Fail(291);
                QElapsedTimer t;
                t.start();
                const qint64 before = doc.Store().Statements();
                std::vector<std::pair<size_t, Quantity>> rows;
                QHash<QString, qint32> holders;
                for (size_t i = 0; i < doc.rsBom.size(); ++i) {
                    rows.emplace_back(i, Quantity::FromInt(2));
                    if ((i + 1) % 10 == 0)
                        holders.insert(doc.rsBom[i].matId, Partner);
                }
                cDocProdEx::Command cmd = doc.WithdrawalCommand(rows, holders);
                cmd.posting = Lines(stock, *cmd.mov);
                options.statements = &statements;
                doc.RunCommand(cmd);
                options.statements = nullptr;
                orderStatements = doc.Store().Statements() - before;
                const double measured = double(t.nsecsElapsed()) / 1e6;
                doc.rsMov = stock.GetRsPosMov();
                return measured;
            },
            [&] {
                plainRead();
                PlainWrite(plain, id, false);
            });
        Report(name, "withdrawal", with, double(statements + orderStatements) / Components);

        // The correction of an order with 20 confirmations, without a goal.
        db.Exec(QStringLiteral("DELETE FROM DODP7"));
        db.Exec(QStringLiteral("DELETE FROM DODP6"));
        for (int c = 0; c < 20; ++c)
            db.Exec(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 1)"), {id, QDate(2020, 2, c + 1)});
        db.Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW'"));
        modModal::ScopedHandler<frmDoc2Mov> confirm([](frmDoc2Mov& f) { f.cmdOk->click(); });
        modMessage::SetResponder([](const modMessage::Message&) { return modMessage::Ok; });
        QElapsedTimer t;
        t.start();
        cOdpCorrection corr(app, db);
        if (!corr.Correct(id, QStringLiteral("1/2020")))
            Fail(330);
        std::printf("%-8s %-14s %9.2f ms (20 confirmations, window included, no goal)\n", name, "correction",
                    double(t.nsecsElapsed()) / 1e6);
        modMessage::SetResponder({});
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // "sqlite" or "mariadb" runs that backend alone (for profiling).
    const QString only = argc > 1 ? QString::fromLatin1(argv[1]).toLower() : QString();
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        if (only.isEmpty() || only == (b == Backend::SQLite ? u"sqlite" : u"mariadb"))
            Run(b);
    return 0;
}
