// The production order with phases, on SQLite and on a private MariaDB
// server: one item with a one-level bill of 500 components (every tenth held
// for contract work by a partner, stock in two stores each) and a work cycle
// of 6 phases. Each measure against a plain reference in the same run:
// - SelectedMaterial for 100 (silent, no window) against one read of the
//   bill's positions with their items' supply type, text and unit, and of the
//   cycle's rows;
// - pSaveNew against one prepared INSERT per row (1 DODP1, 500 DODP3, 6
//   DODP5) in one transaction;
// - pLoadDoc of an order with 10 confirmations of 6 phases against one read
//   of each table;
// - pCheckDispo against one read of the components' kinds, holders and stock.
// Reference and subject alternate in every run; the ratio is the median of the
// runs' ratios. Goal: at most 3x each reference. Prints times, ratios and
// statements per call.
// Run: build/bench/bench_phasedorder (a MariaDB server is started for the run).
#include "BenchPlainDb.h"
#include "PhasedOrderFixture.h"
#include "SqliteCollation.h"
#include "cBillService.h"
#include "cDocProdEx.h"
#include "cOdpStore.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using testdb::Backend;
using namespace phased_order;

namespace {

// PHASED_RUNS sets the runs, for profiling.
const int Runs = qEnvironmentVariableIsSet("PHASED_RUNS") ? qEnvironmentVariableIntValue("PHASED_RUNS") : 15;

// The windows a measured call leaves, closed and deleted as the event loop
// does between two user actions: the bench runs none, and a growing pile of
// hidden windows would slow every later window.
void Settle()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Timing
{
    double subject = 0, reference = 0, ratio = 0;
};

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reference and the subject one after the other in every run, so a busy
// machine slows both alike: their median times and the median of the runs' ratios.
Timing Compare(const std::function<void()>& subject, const std::function<void()>& reference)
{
    std::vector<double> subj, ref, ratio;
    auto time = [](const std::function<void()>& f) {
        Settle();
        QElapsedTimer t;
        t.start();
        f();
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (int i = 0; i < Runs; ++i) {
        ref.push_back(time(reference));
        subj.push_back(time(subject));
        ratio.push_back(subj.back() / ref.back());
    }
    Settle();
    return {MedianOf(subj), MedianOf(ref), MedianOf(ratio)};
}

void Report(const char* backend, const char* what, const Timing& t, qint64 statements)
{
    std::printf("%-8s %-16s %8.2f ms, reference %8.2f ms, ratio %.2f (goal <= 3), %lld statements per call\n", backend,
                what, t.subject, t.reference, t.ratio, static_cast<long long>(statements));
}

void Run(Backend b)
{
    Env env(b);
    clsDB& db = env.DB();
    cApplication& app = env.app;
    Items(db, 2, 50);
    BillAndCycle(db);
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    const QString conn = b == Backend::SQLite ? QStringLiteral("bench_odp_sqlite") : QStringLiteral("bench_odp_maria");
    {
        QSqlDatabase plain = bench::PlainConnection(env.tdb, conn);
        if (!plain.isOpen() || (b == Backend::SQLite && !SqliteCollation::Register(plain)))
            std::abort();

        // The explosion.
        cBillService& bills = *modProduction::BillService(app);
        qint64 statements = 0;
        const Timing explode = Compare([&] {
            cDocProdEx doc(app);
            const qint64 before = bills.Statements() + doc.Store().Statements();
            doc.SelectedMaterial(Item, Quantity::FromInt(100), true);
            statements = bills.Statements() + doc.Store().Statements() - before;
            if (doc.rsBom.size() != size_t(Components) || doc.rsPhases.size() != size_t(Phases))
                std::abort();
        }, [&] {
            ReadAll(plain,
                    QStringLiteral("SELECT p.MATSE, p.SEQNR, p.MAQTY, p.UMQTY, p.PTEXT, m.TIPAP, m.MTEXT, u.STEXT "
                                   "FROM MDISB2 p JOIN MMAT1 m ON m.MATID = p.MATSE LEFT JOIN BUDM1 u ON u.UDMID = p.UMQTY "
                                   "WHERE p.MATID = ? AND p.TDBID = 'DB' ORDER BY p.SEQNR"),
                    {Item});
            ReadAll(plain, QStringLiteral("SELECT * FROM MCIC2 WHERE MATID = ?"), {Item});
        });
        Report(name, "SelectedMaterial", explode, statements);

        // The save of a new order.
        cDocProdEx filled(app);
        filled.SelectedMaterial(Item, Quantity::FromInt(100), true);
        filled.rsHead.docTp = QStringLiteral("ODP");
        filled.rsHead.docSt = QStringLiteral("OP");
        filled.rsHead.ordDt = QDate(2020, 1, 1);
        filled.rsHead.docYe = 2020;
        filled.rsHead.matId = Item;
        filled.rsHead.umQty = QStringLiteral("PZ");
        filled.rsHead.qtyUm = Quantity();
        OdpExOrder order;
        order.head = filled.rsHead;
        order.bom = filled.rsBom;
        order.phases = filled.rsPhases;
        int plainNr = 100000;
        const Timing save = Compare([&] {
            cDocProdEx doc(app);
            doc.rsHead = order.head;
            doc.rsBom = order.bom;
            doc.rsPhases = order.phases;
            const qint64 before = doc.Store().Statements();
            if (!doc.pSaveNew())
                std::abort();
            statements = doc.Store().Statements() - before;
        }, [&] {
            plain.transaction();
            QSqlQuery h(plain), c(plain), p(plain);
            h.prepare(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR, MATID, ORQTY, UMQTY, QTYUM, NEWOP, "
                                     "TDBID) VALUES ('ODP', 'OP', 2021, ?, ?, 100, 'PZ', 0, 1, 'DB')"));
            h.addBindValue(++plainNr);
            h.addBindValue(Item);
            h.exec();
            const qint64 id = h.lastInsertId().toLongLong();
            c.prepare(QStringLiteral("INSERT INTO DODP3 (DOCID, POSID, SUBPS, FABID, MATID, ORQTY, UMQTY, UMTXT, QTYUM, "
                                     "DBTEXT) VALUES (?, ?, ?, 0, ?, ?, ?, ?, 0, ?)"));
            int ordinal = 0;
            for (const auto& r : order.bom) {
                for (const QVariant& v : QVariantList{id, r.posId, ++ordinal, r.matId, r.orQty->ToString(), r.umQty,
                                                      r.umTxt, r.dbText})
                    c.addBindValue(v);
                c.exec();
            }
            p.prepare(QStringLiteral("INSERT INTO DODP5 (DOCID, POSNR, TDCIC, MATID, OPERID, CDLID, TCIC1, TCIC2, TCIC3, "
                                     "UMTC1, UMTC2, UMTC3, PCIC2, PCIC3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const auto& f : order.phases) {
                for (const QVariant& v : QVariantList{id, f.posNr, f.type, Item, f.operId, f.cdlId, f.tcic[0]->ToString(),
                                                      f.tcic[1]->ToString(), f.tcic[2]->ToString(), f.umtc[0], f.umtc[1],
                                                      f.umtc[2], f.pcic[1]->ToString(), f.pcic[2]->ToString()})
                    p.addBindValue(v);
                p.exec();
            }
            plain.commit();
        });
        Report(name, "pSaveNew", save, statements);

        // The load of an order with 10 confirmations of 6 phases.
        cDocProdEx stored(app);
        stored.rsHead = order.head;
        stored.rsBom = order.bom;
        stored.rsPhases = order.phases;
        if (!stored.pSaveNew())
            std::abort();
        const qint32 id = stored.Docid();
        for (int c = 0; c < 10; ++c) {
            const qint32 conId = db.ExecInsert(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 1)"),
                                               {id, QDate(2020, 2, c + 1)})
                                     .toInt();
            for (int p = 1; p <= Phases; ++p)
                db.Exec(QStringLiteral("INSERT INTO DODP7 (CONID, POSNR, DOCID, OPERID, CDLID, TCIC1, UMTC1) "
                                       "VALUES (?, ?, ?, 'OP1', 'CDL1', 1, 'MIN')"),
                        {conId, p * 10, id});
        }
        const Timing load = Compare([&] {
            cDocProdEx doc(app);
            doc.mDocID = id;
            const qint64 before = doc.Store().Statements();
            if (!doc.pLoadDoc() || doc.rsConfTimes.size() != size_t(10 * Phases))
                std::abort();
            statements = doc.Store().Statements() - before;
        }, [&] {
            for (const char* t : {"DODP1", "DODP3", "DODP5", "DODP6", "DODP7"})
                ReadAll(plain, QStringLiteral("SELECT * FROM %1 WHERE DOCID = ?").arg(QLatin1String(t)), {id});
        });
        Report(name, "pLoadDoc", load, statements);

        // The availability of the open quantity.
        cDocProdEx check(app);
        check.mDocID = id;
        check.pLoadDoc();
        const Timing dispo = Compare([&] {
            const qint64 before = check.Store().Statements();
            Quantity base;
            check.pCheckDispo(base);
            statements = check.Store().Statements() - before;
        }, [&] { ReadComponentStock(plain, id); });
        Report(name, "pCheckDispo", dispo, statements);
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}
