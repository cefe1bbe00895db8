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
// Goal: at most 3x each reference. Prints times, ratios and statements per component.
// Run: build/bench/bench_prodexec (a MariaDB server is started for the run).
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

#include <cstdio>
#include <memory>
#include <optional>

using testdb::Backend;
using namespace phased_order;

namespace {

constexpr int Runs = 7;

double Median(const std::function<void()>& f, const std::function<void()>& setup = {})
{
    return phased_order::Median(Runs, f, setup);
}

void Report(const char* backend, const char* what, double subject, double reference, double perComponent)
{
    std::printf("%-8s %-14s %9.2f ms, reference %9.2f ms, ratio %.2f (goal <= 3), %.2f statements per component\n",
                backend, what, subject, reference, subject / reference, perComponent);
}

// The lines the goods-movement window opens with, confirmed as shown.
MovPosting::Posting Lines(cProdStock& stock, Recordset& rs)
{
    bool all = true, lots = false;
    std::optional<MovPosting::Posting> p = stock.ProposedPosting(rs, all, lots);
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
    int nextLine = 1000;
};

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
        h.exec();
        return h.lastInsertId().toLongLong();
    };
    const qint64 in = confirmation ? header("EMPR") : 0;
    const qint64 out = header("UMPR");
    const qint64 held = header("UMCL");
    if (confirmation) {
        for (const QVariant& v : QVariantList{in, 1, Item, 1, 0, QStringLiteral("Stock"), QStringLiteral("+")})
            l.addBindValue(v);
        l.exec();
        for (const QVariant& v : QVariantList{1, 0, Item, 0})
            s.addBindValue(v);
        s.exec();
    }
    for (int i = 1; i <= Components; ++i) {
        const bool cl = Held(i);
        for (const QVariant& v : QVariantList{cl ? held : out, i + 1, Comp(i), -2, i, cl ? QStringLiteral("InWk") : QStringLiteral("Stock"),
                                              QStringLiteral("-")})
            l.addBindValue(v);
        l.exec();
        for (const QVariant& v : QVariantList{cl ? 0 : -2, cl ? -2 : 0, Comp(i), cl ? Partner : 0})
            s.addBindValue(v);
        s.exec();
    }
    if (confirmation) {
        c.prepare(QStringLiteral("INSERT INTO DODP6 (DOCID, CONFDT, CFQTY) VALUES (?, ?, 1)"));
        c.addBindValue(id);
        c.addBindValue(QDate(2020, 3, 1));
        c.exec();
        const qint64 conId = c.lastInsertId().toLongLong();
        t.prepare(QStringLiteral("INSERT INTO DODP7 (CONID, POSNR, DOCID, OPERID, CDLID, TCIC1, UMTC1) "
                                 "VALUES (?, ?, ?, 'OP1', 'CDL1', 3, 'MIN')"));
        for (int p = 1; p <= Phases; ++p) {
            t.addBindValue(conId);
            t.addBindValue(p * 10);
            t.addBindValue(id);
            t.exec();
        }
    }
    o.prepare(QStringLiteral("UPDATE DODP1 SET DOCST = 'OW', QTYUM = QTYUM + ? WHERE DOCID = ?"));
    o.addBindValue(confirmation ? 1 : 0);
    o.addBindValue(id);
    o.exec();
    d.prepare(QStringLiteral("UPDATE DODP3 SET QTYUM = QTYUM + 2, CFQTY = CFQTY + ? WHERE DOCID = ? AND POSID = ?"));
    for (int i = 1; i <= Components; ++i) {
        d.addBindValue(confirmation ? 2 : 0);
        d.addBindValue(id);
        d.addBindValue(i);
        d.exec();
    }
    if (sale) {
        QSqlQuery nh(plain), nl(plain), sp(plain), sh(plain);
        nh.prepare(QStringLiteral("UPDATE DDEL1 SET DOCST = 'OP', HTEXT = 'Commessa', CONDT = ?, BPSID = ?, USRMOD = 'bench', "
                                  "DTMOD = ? WHERE DOCID = ?"));
        for (const QVariant& v : QVariantList{QDate(2020, 4, 1), Partner, QDateTime::currentDateTime(), sale->note})
            nh.addBindValue(v);
        nh.exec();
        nl.prepare(QStringLiteral("INSERT INTO DDEL2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, CTEXT, POSRF, RFTYP, RFDOC, "
                                  "USRADD, DTADD) VALUES (?, ?, 'OP', ?, 1, 'PZ', '', 1, 'O', ?, 'bench', ?)"));
        for (const QVariant& v : QVariantList{sale->note, ++sale->nextLine, Item, sale->order, QDateTime::currentDateTime()})
            nl.addBindValue(v);
        nl.exec();
        sp.prepare(QStringLiteral("UPDATE DODV2 SET QTYDL = COALESCE(QTYDL, 0) + 1, POSST = 'CP' WHERE DOCID = ? AND POSID = 1"));
        sp.addBindValue(sale->order);
        sp.exec();
        sh.prepare(QStringLiteral("UPDATE DODV1 SET DOCST = 'OW' WHERE DOCID = ?"));
        sh.addBindValue(sale->order);
        sh.exec();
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
            std::abort();
        int statements = 0;
        MovPosting::Options& options = stock.PostingOptions();
        auto plainRead = [&] { ReadComponentStock(plain, id); };

        // A confirmation of one piece with times on every phase.
        qint64 orderStatements = 0;
        std::unique_ptr<cDocProdEx> opened;
        auto open = [&] {
            opened = std::make_unique<cDocProdEx>(app);
            opened->mDocID = id;
            opened->pLoadDoc();
        };
        double tPlan = 0, tLines = 0, tRun = 0;
        const double conf = Median([&] {
            cDocProdEx& doc = *opened;
            QElapsedTimer seg;
            seg.start();
            const qint64 before = doc.Store().Statements();
            std::optional<cDocProdEx::Command> cmd = doc.PlanConfirm(AllPhases(), Quantity::FromInt(1));
            if (!cmd)
                std::abort();
            tPlan = double(seg.nsecsElapsed()) / 1e6;
            cmd->posting = Lines(stock, *cmd->mov);
            tLines = double(seg.nsecsElapsed()) / 1e6 - tPlan;
            options.statements = &statements;
            doc.RunCommand(*cmd);
            options.statements = nullptr;
            tRun = double(seg.nsecsElapsed()) / 1e6 - tPlan - tLines;
            orderStatements = doc.Store().Statements() - before;
        }, open);
        std::printf("%-8s   (last run: plan %.1f ms, window lines %.1f ms, unit %.1f ms)\n", name, tPlan, tLines, tRun);
        // The note the confirmations delivered on, open for the next ones.
        sale.note = db.GetFieldVal(QStringLiteral("DDEL1"), QStringLiteral("MAX(DOCID)"),
                                   QStringLiteral("RFTYP = 'O' AND RFDOC = ? AND DOCST = 'OP'"), QString(), {sale.order})
                        .toInt();
        if (sale.note <= 0 || db.GetFieldVal(QStringLiteral("DDEL2"), QStringLiteral("COUNT(*)"), QStringLiteral("DOCID = ?"),
                                             QString(), {sale.note})
                                      .toInt() != Runs)
            std::abort();
        const double confRef = Median([&] {
            plainRead();
            PlainWrite(plain, id, true, &sale);
        });
        Report(name, "confirmation", conf, confRef, double(statements + orderStatements + 8) / Components);

        // A withdrawal of every component.
        const double with = Median([&] {
            cDocProdEx& doc = *opened;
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
        }, open);
        const double withRef = Median([&] {
            plainRead();
            PlainWrite(plain, id, false);
        });
        Report(name, "withdrawal", with, withRef, double(statements + orderStatements) / Components);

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
            std::abort();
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
    for (Backend b : {Backend::SQLite, Backend::MariaDB})
        Run(b);
    return 0;
}
