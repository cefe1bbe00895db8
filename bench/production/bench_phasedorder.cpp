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
// Goal: at most 3x each reference. Prints times, ratios and statements per call.
// Run: build/bench/bench_phasedorder (a MariaDB server is started for the run).
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cApplication.h"
#include "cBillService.h"
#include "cDocProdEx.h"
#include "cOdpStore.h"
#include "cUserSession.h"
#include "modBase.h"
#include "modDocs.h"
#include "modEnvironment.h"
#include "modItems.h"
#include "modProduction.h"
#include "modStock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using testdb::Backend;

namespace {

constexpr int Components = 500;
constexpr int Phases = 6;
constexpr int Runs = 9;
const QString Item = QStringLiteral("BP-00001");

class Session : public cUserSession
{
public:
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return QStringLiteral("bench"); }
    bool IsAdmin() const override { return true; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

QString Comp(int i) { return QStringLiteral("BC-%1").arg(i, 5, 10, QLatin1Char('0')); }

void Fixture(clsDB& db)
{
    TransactionScope t(db);
    db.Exec(QStringLiteral("INSERT INTO MSTOR (STEXT) VALUES ('Secondo')"));
    db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                           "VALUES (?, 'Prodotto', 'NM', 'PRDF', 1, 'PR', 'PZ')"),
            {Item});
    db.Exec(QStringLiteral("INSERT INTO MDISB1 (MATID, TDBID, DBQTY, UMQTY, HTEXT) VALUES (?, 'DB', 1, 'PZ', 'D')"),
            {Item});
    for (int i = 1; i <= Components; ++i) {
        const bool cl = i % 10 == 0;
        db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                               "VALUES (?, ?, 'NM', 'PRDF', 1, ?, 'PZ')"),
                {Comp(i), QStringLiteral("Componente %1").arg(i), cl ? QStringLiteral("CL") : QStringLiteral("AQ")});
        db.Exec(QStringLiteral("INSERT INTO MDISB2 (MATID, TDBID, MATSE, POSNR, SEQNR, MAQTY, UMQTY, PTEXT) "
                               "VALUES (?, 'DB', ?, NULL, ?, 2, 'PZ', 'pos')"),
                {Item, Comp(i), i});
        for (int store = 1; store <= 2; ++store)
            db.Exec(QStringLiteral("INSERT INTO STOCK (MATID, STOID, LOTID, BPSID, FREQY, CLIQY) VALUES (?, ?, '', ?, ?, ?)"),
                    {Comp(i), store, cl ? 7 : 0, cl ? 0 : 50, cl ? 50 : 0});
    }
    db.Exec(QStringLiteral("INSERT INTO MCIC1 (MATID, TDCIC, HTEXT) VALUES (?, '00', 'Ciclo')"), {Item});
    for (int p = 1; p <= Phases; ++p)
        db.Exec(QStringLiteral("INSERT INTO MCIC2 (MATID, POSNR, TDCIC, OPERID, CDLID, TCIC1, TCIC2, TCIC3, PCIC2, PCIC3, "
                               "UMTC1, UMTC2, UMTC3) VALUES (?, ?, '00', 'OP1', 'CDL1', 5, 1, 2, 3, 10, 'MIN', 'MIN', 'MIN')"),
                {Item, p * 10});
    t.Commit();
}

double Median(const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void ReadAll(QSqlDatabase& plain, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(plain);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    q.exec();
    while (q.next()) {
    }
}

void Report(const char* backend, const char* what, double subject, double reference, qint64 statements)
{
    std::printf("%-8s %-16s %8.2f ms, reference %8.2f ms, ratio %.2f (goal <= 3), %lld statements per call\n", backend,
                what, subject, reference, subject / reference, static_cast<long long>(statements));
}

void Run(Backend b)
{
    testdb::TestDatabase tdb(b);
    if (!tdb.ApplyShippedSchema().ok)
        std::abort();
    clsDB& db = tdb.DB();
    QTemporaryDir user;
    modEnvironment::SetUserDataFolder(user.path());
    Session session;
    cApplication app(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app.SetDB(&db);
    app.SetUsMa(nullptr, &session);
    modBase::Attach(app);
    modDocs::Attach(app);
    modItems::Attach(app);
    modStock::Attach(app);
    modProduction::Attach(app);
    Fixture(db);
    const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
    const QString conn = b == Backend::SQLite ? QStringLiteral("bench_odp_sqlite") : QStringLiteral("bench_odp_maria");
    {
        QSqlDatabase plain;
        if (b == Backend::SQLite) {
            plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            plain.setDatabaseName(tdb.Name());
        } else {
            plain = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conn);
            plain.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + testdb::MariaDBSocket());
            plain.setUserName(QStringLiteral("root"));
            plain.setDatabaseName(tdb.Name());
        }
        if (!plain.open() || (b == Backend::SQLite && !SqliteCollation::Register(plain)))
            std::abort();

        // The explosion.
        cBillService& bills = *modProduction::BillService(app);
        qint64 statements = 0;
        const double explode = Median([&] {
            cDocProdEx doc(app);
            const qint64 before = bills.Statements() + doc.Store().Statements();
            doc.SelectedMaterial(Item, Quantity::FromInt(100), true);
            statements = bills.Statements() + doc.Store().Statements() - before;
            if (doc.rsBom.size() != size_t(Components) || doc.rsPhases.size() != size_t(Phases))
                std::abort();
        });
        const double explodeRef = Median([&] {
            ReadAll(plain,
                    QStringLiteral("SELECT p.MATSE, p.SEQNR, p.MAQTY, p.UMQTY, p.PTEXT, m.TIPAP, m.MTEXT, u.STEXT "
                                   "FROM MDISB2 p JOIN MMAT1 m ON m.MATID = p.MATSE LEFT JOIN BUDM1 u ON u.UDMID = p.UMQTY "
                                   "WHERE p.MATID = ? AND p.TDBID = 'DB' ORDER BY p.SEQNR"),
                    {Item});
            ReadAll(plain, QStringLiteral("SELECT * FROM MCIC2 WHERE MATID = ?"), {Item});
        });
        Report(name, "SelectedMaterial", explode, explodeRef, statements);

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
        const double save = Median([&] {
            cDocProdEx doc(app);
            doc.rsHead = order.head;
            doc.rsBom = order.bom;
            doc.rsPhases = order.phases;
            const qint64 before = doc.Store().Statements();
            if (!doc.pSaveNew())
                std::abort();
            statements = doc.Store().Statements() - before;
        });
        int plainNr = 100000;
        const double saveRef = Median([&] {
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
        Report(name, "pSaveNew", save, saveRef, statements);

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
        const double load = Median([&] {
            cDocProdEx doc(app);
            doc.mDocID = id;
            const qint64 before = doc.Store().Statements();
            if (!doc.pLoadDoc() || doc.rsConfTimes.size() != size_t(10 * Phases))
                std::abort();
            statements = doc.Store().Statements() - before;
        });
        const double loadRef = Median([&] {
            for (const char* t : {"DODP1", "DODP3", "DODP5", "DODP6", "DODP7"})
                ReadAll(plain, QStringLiteral("SELECT * FROM %1 WHERE DOCID = ?").arg(QLatin1String(t)), {id});
        });
        Report(name, "pLoadDoc", load, loadRef, statements);

        // The availability of the open quantity.
        cDocProdEx check(app);
        check.mDocID = id;
        check.pLoadDoc();
        const double dispo = Median([&] {
            const qint64 before = check.Store().Statements();
            Quantity base;
            check.pCheckDispo(base);
            statements = check.Store().Statements() - before;
        });
        const double dispoRef = Median([&] {
            ReadAll(plain,
                    QStringLiteral("SELECT c.MATID, m.TIPAP, SUM(s.FREQY), SUM(s.CLIQY), MAX(s.BPSID) FROM DODP3 c "
                                   "JOIN MMAT1 m ON m.MATID = c.MATID LEFT JOIN STOCK s ON s.MATID = c.MATID "
                                   "WHERE c.DOCID = ? GROUP BY c.MATID, m.TIPAP"),
                    {id});
        });
        Report(name, "pCheckDispo", dispo, dispoRef, statements);
    }
    QSqlDatabase::removeDatabase(conn);
    modEnvironment::SetUserDataFolder({});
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
