// Production orders from sales orders to their completion, and the order
// list, on SQLite and on a private MariaDB server. Each part against a plain
// reference in the same run:
// - 53 made-to-order sales documents ("ODC" and "OCL" in turn), 5 delivery
//   dates of 2 positions each, turned into 265 production orders through the
//   stock area's hook, one unit per sales document; against prepared reads of
//   the same sales and bill rows and single-row inserts of the same rows;
// - the 265 orders completed: every position progressed by its remainder and
//   the order saved with its postings (the goods-movement window replaced by
//   the lines it opens with, as the posting benchmark does) and its delivery
//   note; against the same movement, stock, order, note and sales rows
//   written by one prepared statement each, one transaction per order; five
//   rounds of orders, each completed then referenced, the median ratio;
// - "OdpLst" and "OdpDet" over 100,000 generated orders, from the code to the
//   filled list, against a plain query of the same rows, conditions and limit;
// - 265 orders of 2 positions made one by one through the order class without
//   its window (a position row, its explosion, the store's save) against
//   prepared bill reads and single-row inserts; the largest order (100
//   positions) opened offscreen against plain reads of its rows.
// Goal: creation and completion at most 3x, the list under 0.5 s and at most
// 1.5x. Prints times, ratios, orders per second and statements per order.
// Run: build/bench/bench_odpflow (a MariaDB server is started for the run).
#include "BenchApp.h"
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "BenchReadRows.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cDocProduction.h"
#include "cMovPosting.h"
#include "cProdStock.h"
#include "controls/cGrid.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modModal.h"
#include "modProduction.h"
#include "modStock.h"
#include "windows/frmListDet.h"
#include "windows/frmOdpDoc.h"
#include "windows/frmOdpList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

using testdb::Backend;

namespace {

// With Dates and PerDate this fixes the load: 53 documents x 5 dates = 265 orders, each of 2
// positions, 530 positions in all.
constexpr int SalesDocs = 53;
constexpr int Dates = 5;
constexpr int PerDate = 2;
constexpr int Products = 20;
// Components per product. An order of 2 positions therefore has 1 header, 2 position rows and 8
// component rows, 11 rows in all.
constexpr int Components = 4;
// Two of every three generated orders get the status OP or OW, about 66,667, so the list's limit
// of 200 rows is reached with plenty to spare.
constexpr int ListOrders = 100000;
constexpr int ListRuns = 21;

QString Prod(int i) { return QStringLiteral("FP-%1").arg(i, 3, 10, QLatin1Char('0')); }
// The component code carries the number of its product: component 2 of product 7 is FC-007-2, and
// the product itself is FP-007.
QString Comp(int i, int c) { return QStringLiteral("FC-%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(c); }
// Weekly dates from 1 March 2026: d = 0 to 4 gives the 1st, 8th, 15th, 22nd and 29th. The sales
// lines are stored with these dates and creation asks for them again, so both have to come from
// here.
QDate Due(int d) { return QDate(2026, 3, 1).addDays(7 * d); }

// Writes the products with their bills and stock, then the sales documents, in one transaction.
// The commit at the end is what lets the plain connection read them.
void Catalogue(clsDB& db)
{
    TransactionScope t(db);
    auto item = [&](const QString& id, const char* tipap) {
        db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                               "VALUES (?, ?, 'NM', 'PRDF', 1, ?, 'PZ')"),
                {id, QStringLiteral("Articolo ") + id, QString::fromLatin1(tipap)});
    };
    for (int i = 1; i <= Products; ++i) {
        item(Prod(i), "PR");
        db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES (?, 1, '', 0, 0)"), {Prod(i)});
        // Both kinds of bill get the same components, 2 pieces each per unit. The plain bill reads
        // and the explosion further down ask for DB.
        for (const char* kind : {"DB", "DL"}) {
            db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES (?, ?, 1, 'PZ', 'D')"),
                    {Prod(i), QString::fromLatin1(kind)});
            for (int c = 1; c <= Components; ++c)
                db.Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY) "
                                       "VALUES (?, ?, ?, NULL, ?, 2, 'PZ')"),
                        {Prod(i), QString::fromLatin1(kind), Comp(i, c), c});
        }
        for (int c = 1; c <= Components; ++c) {
            item(Comp(i, c), "AQ");
            // The completions and their reference both draw on this stock, 6 pieces at a time, so
            // the quantity is set far above what they use. The key (store 1, empty lot, partner 0)
            // is the one the reference's UPDATE looks for; without the row it would change
            // nothing.
            db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY) VALUES (?, 1, '', 0, 1000000)"),
                    {Comp(i, c)});
        }
    }
    for (int s = 1; s <= SalesDocs; ++s) {
        db.Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, HTEXT) "
                               "VALUES (?, 'OP', 2026, ?, 1, ?, ?, 'Commessa')"),
                {s % 2 ? QStringLiteral("ODC") : QStringLiteral("OCL"), s, QDate(2026, 2, 1), Due(0)});
        // The id of the header just inserted: ids grow, and nothing else writes to the table
        // meanwhile.
        const qint32 id = db.GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)")).toInt();
        int pos = 0;
        for (int d = 0; d < Dates; ++d)
            for (int k = 0; k < PerDate; ++k) {
                ++pos;
                // Ten consecutive values modulo 20 give ten different products per document. For
                // document 1, position 1 is FP-009 (1 + 8 % 20) and position 2 is FP-010, both due
                // on the first date.
                db.Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYDL, DTDEL) "
                                       "VALUES (?, ?, 'OP', ?, 3, 'PZ', 0, ?)"),
                        {id, pos, Prod(1 + (s * 7 + pos) % Products), Due(d)});
            }
    }
    t.Commit();
}

// Ends the process at once, without unwinding, so no later figure is printed after a failed check.
// The step text is what tells the checks apart; step 9 serves both the plain list query and the
// row count after it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_odpflow: %s\n", what);
    std::abort();
}

// Wall time of a single call in milliseconds, with no warm-up and no repetition; callers that want
// a median or a minimum do that themselves.
double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Binds by position from the first placeholder, so the query must be prepared and the values given
// in the order of its question marks. Qt starts again at the first placeholder after an execution,
// which lets one prepared query be used in a loop.
void Exec(QSqlQuery& q, const QVariantList& params)
{
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec())
        Fail("step 2");
}

// Steps through the result without taking any value, for reads whose cost counts but whose rows
// aren't needed. Where the rows are needed, Exec is called and the caller iterates.
void ReadAll(QSqlQuery& q, const QVariantList& params)
{
    Exec(q, params);
    while (q.next()) {
    }
}

// The ratio is subject over reference, so above 1 the program's code is the slower one. The rate
// comes from the subject's time: 265 orders in 2,650 ms print as 100 orders/s.
void Report(const char* backend, const char* what, double subject, double reference, double goal, int orders,
            double statements)
{
    std::printf("%-8s %-12s %9.1f ms, reference %9.1f ms, ratio %.2f (goal <= %.1f), %.1f orders/s, "
                "%.1f statements per order\n",
                backend, what, subject, reference, subject / reference, goal, orders * 1000.0 / subject, statements);
}

void Run(Backend b)
{
    testdb::TestDatabase tdb(b);
    if (!tdb.ApplyShippedSchema().ok)
        Fail("step 3");
    clsDB& db = tdb.DB();
    bench::BenchApp app(db, {modBase::Attach, modDocs::Attach, modItems::Attach, modStock::Attach, modProduction::Attach});
    Catalogue(db);
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    // The backend's number is part of the name, so the two runs never share a connection name.
    const QString conn = QStringLiteral("bench_odpflow_%1").arg(int(b));
    {
        // Opened in a block of its own, because the connection and every query on it must be
        // destroyed before removeDatabase at the end of the function.
        QSqlDatabase plain = bench::PlainConnection(tdb, conn);
        if (!plain.isOpen() || (b == Backend::SQLite && !SqliteCollation::Register(plain)))
            Fail("step 4");
        std::vector<qint32> salesIds;
        // The query belongs to the loop, so it is closed when the ids are read and leaves no open
        // read on this connection while the other one writes.
        for (QSqlQuery q(QStringLiteral("SELECT DOCID FROM DODV1 ORDER BY DOCID"), plain); q.next();)
            salesIds.push_back(q.value(0).toInt());

        // BENCH_ODPFLOW_LIST_ONLY=1 runs the order list alone.
        if (qEnvironmentVariableIntValue("BENCH_ODPFLOW_LIST_ONLY") == 0) {
        // ---- Creation ----------------------------------------------------------------
        std::vector<qint32> orders;
        const double create = Ms([&] {
            for (qint32 s : salesIds) {
                // One transaction per sales document around its five orders, the same number of
                // commits as the reference makes.
                TransactionScope unit(db, TransactionScope::Immediate);
                // The hook makes one order from the positions due on one date. It takes the date
                // as day/month/year text and returns the new document's id as text.
                for (int d = 0; d < Dates; ++d)
                    orders.push_back(app.PeS()->OdvToOdp(QString::number(s), Due(d).toString(QStringLiteral("dd/MM/yyyy")))
                                         .toInt());
                unit.Commit();
            }
        });
        if (orders.size() != size_t(SalesDocs * Dates))
            Fail("step 5");
        // The reference orders are written with numbers above 50000 and year 2030, which also
        // keeps them out of the 2026 check after the completions.
        int plainNr = 50000;
        const int createStatements = 2 + 5 * (1 + PerDate * (1 + 1 + Components));
        const double createRef = Ms([&] {
            QSqlQuery head(plain), lines(plain), bill(plain), h(plain), p(plain), f(plain);
            head.prepare(QStringLiteral("SELECT DOCTP, ORDDT, HTEXT, CONDT, ORDNR FROM DODV1 WHERE DOCID = ?"));
            lines.prepare(QStringLiteral("SELECT POSID, MATID, ORQTY, UMQTY, MATXT, DTDEL FROM DODV2 WHERE DOCID = ? "
                                         "AND DTDEL = ? ORDER BY POSID"));
            bill.prepare(QStringLiteral("SELECT p.MATSE, p.MAQTY, p.UMQTY, m.TIPAP FROM MDISB2 p JOIN MMAT1 m ON "
                                        "m.MATID = p.MATSE WHERE p.MATID = ? AND p.TDBID = 'DB' ORDER BY p.SEQNR"));
            h.prepare(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, HTEXT, ORDDT, REQDT, RFDOC, RFTYP) "
                                     "VALUES ('ODP', 'OP', 2030, ?, 'Commessa', ?, ?, ?, 'O')"));
            p.prepare(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, POSRF) "
                                     "VALUES (?, ?, 'OP', ?, 3, 'PZ', 0, ?)"));
            // The quantity is fixed at 6: 3 pieces ordered times 2 per unit in the bill, as the
            // product position above is fixed at 3.
            f.prepare(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM) "
                                     "VALUES (?, ?, 0, ?, ?, 6, 'PZ', 0)"));
            for (qint32 s : salesIds) {
                plain.transaction();
                ReadAll(head, {s});
                for (int d = 0; d < Dates; ++d) {
                    // The position rows are copied out before the inserts start, so the read is
                    // finished when the writing begins.
                    Exec(lines, {s, Due(d)});
                    std::vector<std::pair<int, QString>> pos;
                    while (lines.next())
                        pos.push_back({lines.value(0).toInt(), lines.value(1).toString()});
                    Exec(h, {++plainNr, QDate(2026, 12, 1), Due(d), s});
                    // Taken before h runs again for the next date, when it would return that
                    // order's id; the position and component rows below hang on it.
                    const qint64 id = h.lastInsertId().toLongLong();
                    for (const auto& [posId, mat] : pos) {
                        ReadAll(bill, {mat});
                        Exec(p, {id, posId, mat, posId});
                        for (int c = 1; c <= Components; ++c)
                            Exec(f, {id, posId, c, mat + QString::number(c)});
                    }
                }
                plain.commit();
            }
        });
        Report(name, "creation", create, createRef, 3, int(orders.size()), createStatements / double(Dates));

        // ---- Completion ---------------------------------------------------------------
        int postingStatements = 0;
        long long totalPosting = 0;
        // Lends the posting code a pointer to a local counter. It has to be taken back before this
        // block ends, which is done after the last round.
        app.PeS()->PostingOptions().statements = &postingStatements;
        // The orders in rounds, each round completed and then referenced, so
        // that both sides meet the same load; the median of the rounds' ratios.
        auto completeOne = [&](qint32 id) {
            // A new document object for every order, so that nothing loaded for one order is
            // carried into the next.
            cDocProduction doc(app);
            doc.ShowWarnings = false;
            // Stands where the user would confirm the posting: it takes the proposed lines
            // unchanged. With no proposal it leaves posting untouched and returns false.
            doc.ConfirmPosting = [&app](Recordset& rs, MovPosting::Posting& posting) {
                bool all = true, lots = false;
                std::optional<MovPosting::Posting> p = app.PeS()->ProposedPosting(rs, all, lots);
                if (p)
                    posting = std::move(*p);
                return p.has_value();
            };
            if (!doc.LoadOrder(id))
                Fail("step 6");
            // Iterates over a copy of the positions, because AdvanceRemainder works on the order
            // that owns the list and a change to it would upset the loop.
            for (const OdpPosition& p : std::vector<OdpPosition>(doc.Order().positions))
                doc.AdvanceRemainder(p.posId);
            if (!doc.pSaveDoc())
                Fail("step 7");
            // Added once per order, after its save. The sum holds as long as each posting starts
            // the counter afresh instead of adding to the previous order's value.
            totalPosting += postingStatements;
        };
        const int refStatements = 2 + PerDate * (1 + 2 * Components) + PerDate * (1 + Components) + 1 + 1 + PerDate * 2 +
                                  PerDate * (1 + Components);
        // Prepared once, outside the timed rounds, and shared by all of them; the completion
        // reference is thus timed on executions and commits only.
        QSqlQuery mh(plain), mp(plain), st(plain), pos(plain), fab(plain), hd(plain), dh(plain), dp(plain), sv(plain);
        mh.prepare(QStringLiteral("INSERT INTO DMOV1 (DOCTP, MOVID, MOVDT, HTEXT, TDCRIF, DOCRIF) "
                                  "VALUES ('MVM', ?, ?, 'rif', 'X', ?)"));
        mp.prepare(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY, UMMOV, POSRIF, MSIGN) "
                                  "VALUES (?, ?, ?, 1, ?, 'PZ', ?, ?)"));
        // The quantity carries its own sign: +3 for a product coming in, -6 for a component going
        // out. The key matches the stock rows written by Catalogue.
        st.prepare(QStringLiteral("UPDATE STOCK SET FREQY = FREQY + ? WHERE MATID = ? AND STOID = 1 AND LOTID = '' "
                                  "AND BPSID = 0"));
        pos.prepare(QStringLiteral("UPDATE DODP2 SET QTYUM = ORQTY, POSST = 'CL' WHERE DOCID = ? AND POSID = ?"));
        fab.prepare(QStringLiteral("UPDATE DODP3 SET QTYUM = ORQTY WHERE DOCID = ? AND POSID = ? AND FABID = ?"));
        hd.prepare(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL' WHERE DOCID = ?"));
        dh.prepare(QStringLiteral("INSERT INTO DDEL1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, RFTYP, RFDOC) "
                                  "VALUES ('DDT', 'OP', 2030, ?, 1, 'O', ?)"));
        dp.prepare(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, MATID, ORQTY, UMQTY) VALUES (?, ?, ?, 3, 'PZ')"));
        // COALESCE is needed because NULL + 3 is NULL in SQL; an empty delivered quantity becomes
        // 3.
        sv.prepare(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) + 3 WHERE DOCID = ? AND POSID = ?"));
        int n = 90000;
        auto referenceOne = [&](qint32 id) {
            plain.transaction();
            // Two movement headers per order: products enter under the first, components leave
            // under the second. Each id is read straight after its insert, since the same query
            // object writes both.
            Exec(mh, {QStringLiteral("EMPR"), QDate(2026, 12, 1), id});
            const qint64 in = mh.lastInsertId().toLongLong();
            Exec(mh, {QStringLiteral("UMPR"), QDate(2026, 12, 1), id});
            const qint64 out = mh.lastInsertId().toLongLong();
            for (int k = 1; k <= PerDate; ++k) {
                const QString mat = Prod(k);
                Exec(mp, {in, k, mat, 3, k, QStringLiteral("+")});
                Exec(st, {3, mat});
                // The line number k * 10 + c is unique within the outgoing movement: 11 to 14 for
                // the first position, 21 to 24 for the second. That holds while there are fewer
                // than ten components.
                for (int c = 1; c <= Components; ++c) {
                    Exec(mp, {out, k * 10 + c, Comp(k, c), -6, k, QStringLiteral("-")});
                    Exec(st, {-6, Comp(k, c)});
                    Exec(fab, {id, k, c});
                }
                Exec(pos, {id, k});
            }
            Exec(hd, {id});
            Exec(dh, {++n, id});
            const qint64 note = dh.lastInsertId().toLongLong();
            for (int k = 1; k <= PerDate; ++k) {
                Exec(dp, {note, k, Prod(k)});
                Exec(sv, {id, k});
            }
            plain.commit();
        };
        // Odd, so that the sorted ratios have a middle one.
        constexpr int Rounds = 5;
        double complete = 0, completeRef = 0;
        std::vector<double> ratios;
        // Rounded up, so that a remainder goes into the existing rounds and not into a sixth: (265
        // + 4) / 5 = 53 orders per round.
        const size_t perRound = (orders.size() + Rounds - 1) / Rounds;
        for (size_t from = 0; from < orders.size(); from += perRound) {
            const size_t to = std::min(orders.size(), from + perRound);
            // The completion has to come first within a round, because the reference sets the same
            // orders to CL and they would no longer be open for completeOne.
            const double t = Ms([&] {
                for (size_t i = from; i < to; ++i)
                    completeOne(orders[i]);
            });
            const double r = Ms([&] {
                for (size_t i = from; i < to; ++i)
                    referenceOne(orders[i]);
            });
            // The totals feed the printed times and the orders per second; the printed ratio is
            // the median of the rounds, so it can differ from the quotient of the two totals.
            complete += t;
            completeRef += r;
            ratios.push_back(t / r);
        }
        // Takes the pointer back before the counter it refers to goes out of scope.
        app.PeS()->PostingOptions().statements = nullptr;
        // Proves that the timed work was really done: an order of 2026 not closed ends the run.
        // The listing printed first has no condition on the year, so the reference orders of 2030
        // appear in it too.
        if (tdb.DB().GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("COUNT(*)"), QStringLiteral("DOCST <> 'CL' AND DOCYE = 2026"))
                .toInt() != 0) {
            for (QSqlQuery q(QStringLiteral("SELECT h.DOCID, h.DOCTP, h.DOCST, p.POSID, p.POSST, p.ORQTY, p.QTYUM FROM DODP1 h "
                                            "JOIN DODP2 p ON p.DOCID = h.DOCID WHERE h.DOCST <> 'CL' ORDER BY h.DOCID"),
                             plain);
                 q.next();)
                std::fprintf(stderr, "%s %s %s %s %s %s %s\n", qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()),
                             qPrintable(q.value(2).toString()), qPrintable(q.value(3).toString()),
                             qPrintable(q.value(4).toString()), qPrintable(q.value(5).toString()),
                             qPrintable(q.value(6).toString()));
            Fail("step 8");
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("%-8s %-12s %9.1f ms, reference %9.1f ms, median ratio %.2f of %d alternating rounds (goal <= 3.0), "
                    "%.1f orders/s, %.1f statements per order\n",
                    name, "completion", complete, completeRef, ratios[ratios.size() / 2], int(ratios.size()),
                    orders.size() * 1000.0 / complete, double(totalPosting) / double(orders.size()));
        std::printf("%-8s reference statements per order: creation %.1f, completion %d\n", name,
                    createStatements / double(Dates), refStatements);

        // ---- Orders made one by one through the order class ------------------------------------
        // A position row, its explosion (the warning list closed by a handler) and the
        // store's save, for 265 orders of 2 positions; then the largest order opened.
        {
            int lists = 0;
            // In force until the end of this block. It answers each warning list in place of a
            // user and counts it; the count is printed with the results.
            modModal::ScopedHandler<frmListDet> closeList([&](frmListDet&) { ++lists; });
            // Builds an order in memory only; nothing is written until pSaveNew. The year 2032
            // marks these orders so that rowsOf can count them.
            auto fill = [](cDocProduction& doc, int o, int positions) {
                OdpHeader& h = doc.Order().head;
                h.docTp = QStringLiteral("ODP");
                h.docSt = QStringLiteral("OP");
                h.docYe = 2032;
                h.ordDt = QDate(2032, 1, 1);
                for (int k = 1; k <= positions; ++k) {
                    // Walks through the products and wraps after the 20th: order 0 gets FP-002 and
                    // FP-003, order 9 gets FP-020 and then FP-001.
                    const QString mat = Prod(1 + (o * PerDate + k) % Products);
                    // The position row comes first, and the explosion then works on the same
                    // position number k.
                    cDocProduction::pAddPosRow(doc.Order(), mat, Quantity::FromInt(3), QStringLiteral("PZ"), QString(),
                                               QStringLiteral("OP"), QStringLiteral("I"), k, Quantity(), QString(), 0);
                    QString kind = QStringLiteral("DB");
                    doc.pExplodePos(doc.Order(), mat, k, Quantity::FromInt(3), kind);
                }
            };
            const int madeOrders = SalesDocs * Dates;
            qint64 storeStatements = 0;
            const double made = Ms([&] {
                for (int o = 0; o < madeOrders; ++o) {
                    cDocProduction doc(app);
                    fill(doc, o, PerDate);
                    // The counter is read before and after the save, so only the save's own
                    // statements are added up and the statements of fill are left out.
                    const qint64 before = doc.Store().Statements();
                    doc.pSaveNew();
                    storeStatements += doc.Store().Statements() - before;
                }
            });
            // Adds up the header, position and component tables for one year. The child tables
            // have no year, so they are selected through the ids of their headers.
            auto rowsOf = [&](int year) {
                int n = 0;
                for (const char* t : {"DODP2", "DODP3", "DODP4"})
                    n += db.GetFieldVal(QString::fromLatin1(t), QStringLiteral("COUNT(*)"),
                                        QStringLiteral("DOCID IN (SELECT DOCID FROM DODP1 WHERE DOCYE = %1)").arg(year))
                             .toInt();
                return n + db.GetFieldVal(QStringLiteral("DODP1"), QStringLiteral("COUNT(*)"),
                                          QStringLiteral("DOCYE = %1").arg(year))
                               .toInt();
            };
            const int written = rowsOf(2032);
            // 265 orders x (1 header + 2 positions x (1 + 4 components)) = 2,915 rows. The count
            // has to be taken before the largest order is saved, which has the year 2032 as well.
            if (written != madeOrders * (1 + PerDate * (1 + Components)))
                Fail("step 10");
            int madeNr = 0;
            // The preparation of the four statements is inside the timed part here, unlike in the
            // completion reference.
            const double madeRef = Ms([&] {
                QSqlQuery bill(plain), h(plain), p(plain), f(plain);
                bill.prepare(QStringLiteral("SELECT p.MATSE, p.MAQTY, p.UMQTY, m.TIPAP FROM MDISB2 p JOIN MMAT1 m ON "
                                            "m.MATID = p.MATSE WHERE p.MATID = ? AND p.TDBID = 'DB' ORDER BY p.SEQNR"));
                h.prepare(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, ORDDT) "
                                         "VALUES ('ODP', 'OP', 2033, ?, ?)"));
                p.prepare(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, POSRF) "
                                         "VALUES (?, ?, 'OP', ?, 3, 'PZ', 0, ?)"));
                f.prepare(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, QTYUM) "
                                         "VALUES (?, ?, 0, ?, ?, 6, 'PZ', 0)"));
                for (int o = 0; o < madeOrders; ++o) {
                    plain.transaction();
                    Exec(h, {++madeNr, QDate(2033, 1, 1)});
                    const qint64 id = h.lastInsertId().toLongLong();
                    for (int k = 1; k <= PerDate; ++k) {
                        // The same formula as in fill, so both sides read the bills of the same
                        // products in the same order.
                        const QString mat = Prod(1 + (o * PerDate + k) % Products);
                        ReadAll(bill, {mat});
                        Exec(p, {id, k, mat, k});
                        for (int c = 1; c <= Components; ++c)
                            Exec(f, {id, k, c, Comp(1 + (o * PerDate + k) % Products, c)});
                    }
                    plain.commit();
                }
            });
            Report(name, "made", made, madeRef, 3, madeOrders, double(storeStatements) / madeOrders);
            std::printf("%-8s made: %d rows written (%.1f per order), %d warning lists closed, reference %.1f "
                        "statements per order\n",
                        name, written, double(written) / madeOrders, lists, 2.0 + PerDate * (2 + Components));

            // The largest order: 100 positions, 500 rows, opened offscreen (load and grid).
            constexpr int Largest = 100;
            // 100 positions over 20 products, so each product occurs five times; with 4 components
            // per position that gives 400 component rows.
            cDocProduction big(app);
            fill(big, 0, Largest);
            big.pSaveNew();
            // The id exists only after pSaveNew has stored the order.
            const qint32 bigId = big.Docid();
            int shownRows = 0;
            // Called with the window that OpenDoc brings up, and notes how many rows its grid
            // holds at that point. The last of the five openings leaves the value checked below.
            modModal::ScopedHandler<frmOdpDoc> look([&](frmOdpDoc& w) { shownRows = w.grdDet->rowCount(); });
            // A start value above any real time, so that the first run replaces it. Both sides
            // keep the fastest of five runs here, not the median.
            double open = 1e18, openRef = 1e18;
            for (int r = 0; r < 5; ++r) {
                open = std::min(open, Ms([&] {
                    cDocProduction doc(app);
                    doc.OpenDoc(QString::number(bigId), false);
                }));
                openRef = std::min(openRef, Ms([&] {
                    QSqlQuery q(plain);
                    for (const char* t : {"DODP1", "DODP2", "DODP4", "DODP3"}) {
                        // A placeholder can't stand for a table name, so it goes into the text and
                        // the query is prepared again for each table.
                        q.prepare(QStringLiteral("SELECT * FROM %1 WHERE DOCID = ?").arg(QLatin1String(t)));
                        ReadAll(q, {bigId});
                    }
                }));
            }
            // A lower bound: each position needs at least one grid row, while further rows for
            // components are allowed.
            if (shownRows < Largest)
                Fail("step 11");
            std::printf("%-8s open largest (%d positions, %d grid rows): %.1f ms, plain reads %.1f ms, ratio %.2f\n",
                        name, Largest, shownRows, open, openRef, open / openRef);
        }

        } // the parts before the list
        // ---- The list over 100,000 orders ------------------------------------------------
        {
            TransactionScope t(db);
            QStringList rows;
            for (int i = 1; i <= ListOrders; ++i) {
                // The status follows i % 3: order 1 is OP, order 2 OW, order 3 CL. The values are
                // written into the text, so a batch of 1,000 rows needs no bound parameters.
                rows << QStringLiteral("('ODP', '%1', 2031, %2, '2031-01-01', '2031-02-01')")
                            .arg(i % 3 == 0 ? QStringLiteral("CL") : i % 3 == 1 ? QStringLiteral("OP") : QStringLiteral("OW"))
                            .arg(i);
                // The second condition sends a last batch that isn't full. With 100,000 orders the
                // batches come out even, 100 statements, but another ListOrders may leave a
                // remainder.
                if (rows.size() == 1000 || i == ListOrders) {
                    db.Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, ORDDT, REQDT) VALUES ") +
                            rows.join(u','));
                    rows.clear();
                }
            }
            // One position per order with the status of its header, so the detail list, which
            // filters on the position's status, finds the same orders as the order list.
            db.Exec(QStringLiteral("INSERT INTO DODP2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, QTYUM, POSRF) "
                                   "SELECT DOCID, 1, DOCST, 'FP-001', 3, 'PZ', 0, 1 FROM DODP1 WHERE DOCYE = 2031"));
            // The plain connection can see the generated rows only after this commit.
            t.Commit();
        }
        // Mode 0 is the order list, mode 1 the detail list; the mode picks the opening call, the
        // view and the status column together.
        for (int mode : {0, 1}) {
            int shown = 0;
            // Timed from the code to the filled list; closing the window is not part of it.
            auto open = [&] { mode == 0 ? app.PeS()->ShowOrdList() : app.PeS()->ShowOrdDet(); };
            // Finds the list windows among the application's top-level widgets, since the opening
            // calls hand none back. The row count is read before the window is deleted; with no
            // window found, shown keeps its earlier value.
            auto close = [&] {
                QList<frmOdpList*> lists;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* l = qobject_cast<frmOdpList*>(w))
                        lists << l;
                for (frmOdpList* l : lists) {
                    shown = l->lvList->topLevelItemCount();
                    delete l;
                }
            };
            // The same rows read plainly: the same conditions, order and
            // limit in one text statement (one round trip on MariaDB), every
            // selected value of each row taken.
            int plainRows = 0;
            // The newest 200 matching rows. As one order in three is CL, they come from about the
            // last 300 orders generated.
            const QString plainSql =
                QStringLiteral("SELECT * FROM %1 WHERE DOCTP <> 'OOP' AND %2 IN ('OP', 'OW') ORDER BY DOCID DESC LIMIT 200")
                    .arg(mode == 0 ? QStringLiteral("LODPLIST") : QStringLiteral("LODPLISTDET"),
                         mode == 0 ? QStringLiteral("DOCST") : QStringLiteral("POSST"));
            auto reference = [&] {
                QSqlQuery q(plain);
                // Lets the driver hand the rows over one by one without keeping them for scrolling
                // back.
                q.setForwardOnly(true);
                if (!q.exec(plainSql))
                    Fail("step 9");
                plainRows = bench::ReadRows(q);
            };
            // Both sides run once untimed, so that the costs of a first use fall on neither.
            open(); // warm
            close();
            reference();
            // The two sides take turns, so a change in the machine's load meets both. Each turn
            // closes its window after the clock has stopped, and the next one starts with no list
            // open.
            const bench::Alternated a = bench::AlternateMs(
                ListRuns, [&] { return bench::ElapsedMs(reference); },
                [&] {
                    const double ms = bench::ElapsedMs(open);
                    close();
                    return ms;
                });
            // Both sides must have filled the limit; with fewer rows on one of them the times
            // would not compare the same work.
            if (shown != 200 || plainRows != 200)
                Fail("step 9");
            std::printf("%-8s %-12s %9.2f ms, plain query %9.2f ms, ratio %.2f (medians of %d alternating runs; "
                        "goal <= 1.5, under 500 ms)\n",
                        name, mode == 0 ? "OdpLst" : "OdpDet", a.subject, a.reference, a.ratio, ListRuns);
        }
    }
    // Possible only here, after the block above has destroyed the connection object and its
    // queries.
    QSqlDatabase::removeDatabase(conn);
    modEnvironment::SetUserDataFolder({});
}

} // namespace

int main(int argc, char** argv)
{
    // Prints the description of an uncaught TorvikError before the process ends, which would
    // otherwise be lost. It must not return, hence the abort after the handlers.
    std::set_terminate([] {
        try {
            // terminate can also be called with no exception in flight, and rethrowing an empty
            // pointer is undefined, so it is checked first.
            if (std::current_exception())
                std::rethrow_exception(std::current_exception());
        } catch (const TorvikError& e) {
            std::fprintf(stderr, "bench_odpflow: %s\n", qPrintable(e.Description()));
        } catch (...) {
        }
        std::abort();
    });
    // Unbuffered, because abort need not flush: the figures printed before a failed check still
    // come out.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Has to be set before QApplication is built, which reads it to choose the platform plugin.
    // The windows then open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}
