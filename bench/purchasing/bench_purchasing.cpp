// The purchase document save, on SQLite and on a private MariaDB server, in
// the same run: a 1,000-line purchase order (header, terms, 1,000 positions
// over five VAT codes, two roles) saved through the store, numbered inside its
// own unit, against one prepared single-row insert per table for the same
// rows in one transaction (goal: at most 3x). It also prints the statements
// the store runs per position.
// Run: build/bench/bench_purchasing (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "BenchPlainDb.h"
#include "SqliteCollation.h"
#include "TestDatabase.h"
#include "cPositionSet.h"
#include "cPurchaseStore.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Both sides and the per-position figure use this count. The header totals in PlainSave are
// literals worked out for 1,000 lines (41.0305 * 1000 = 41030.5000), so they have to change along
// with it.
constexpr int Lines = 1000;
// Indexed with i % 5 in Fill and in PlainSave, so the array must keep five entries; with 1,000
// lines each code lands on 200 positions.
const char* const VatCodes[] = {"22", "10", "04", "N4", "05"};

// What one backend needs for the whole run: the test database the store writes to, a separately
// named Qt connection for the reference inserts, and the position set that is saved again and
// again. Get fills it and main takes it apart.
struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    QSqlDatabase plain;
    std::unique_ptr<cPositionSet> set;
    // Last document number used by PlainSave. It is raised before use, so the first order is
    // number 1, and a failed save uses up its number too.
    int plainDoc = 0;
};

// The map is created on first use. A std::map doesn't move its entries when another is inserted,
// so the reference Get returns for one backend stays valid after the other is set up.
std::map<Backend, BenchDb>& Dbs()
{
    static std::map<Backend, BenchDb> dbs;
    return dbs;
}

// AppendNew comes first, so that Rs() stands on the new row while the values are set, and Update
// closes the row. The amounts are literals that fit together: 3.5 * 12.34 = 43.19, less 5 % is
// 41.0305, 22 % of that is 9.0267, and the sum is 50.0572.
void Fill(cPositionSet& set)
{
    for (int i = 0; i < Lines; ++i) {
        set.AppendNew();
        Recordset& rs = set.Rs();
        // The index is padded to five digits, so i = 7 gives ART00007. PlainSave builds the same
        // key.
        rs.SetValue(QStringLiteral("MATID"), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')));
        rs.SetValue(QStringLiteral("MTEXT"), QStringLiteral("Articolo di prova %1").arg(i));
        rs.SetValue(QStringLiteral("QTY"), QVariant::fromValue(*Quantity::Parse(u"3.5")));
        rs.SetValue(QStringLiteral("UMQTY"), QStringLiteral("PZ"));
        rs.SetValue(QStringLiteral("PRZNET"), QVariant::fromValue(*Currency::Parse(u"12.34")));
        rs.SetValue(QStringLiteral("VALSCO"), QVariant::fromValue(*Rate::Parse(u"5")));
        rs.SetValue(QStringLiteral("VALNET"), QVariant::fromValue(*Currency::Parse(u"41.0305")));
        rs.SetValue(QStringLiteral("VALIVA"), QVariant::fromValue(*Currency::Parse(u"9.0267")));
        rs.SetValue(QStringLiteral("VALTOT"), QVariant::fromValue(*Currency::Parse(u"50.0572")));
        rs.SetValue(QStringLiteral("PRZLST"), QVariant::fromValue(*Currency::Parse(u"13")));
        rs.SetValue(QStringLiteral("LISID"), QStringLiteral("A1"));
        rs.SetValue(QStringLiteral("GRIVA"), QLatin1String(VatCodes[i % 5]));
        rs.SetValue(QStringLiteral("DTCON"), QDate(2026, 6, 1));
        rs.Update();
    }
}

// The result holds a pointer to the set, not a copy, so the set must outlive the save that uses
// it. The set belongs to BenchDb, which lasts until main's cleanup.
PurchInput Input(cPositionSet& set)
{
    PurchInput in;
    in.header.docType = QStringLiteral("ODA");
    in.header.partner = 2;
    in.header.orderDate = QDate(2026, 5, 12);
    in.header.deliveryDate = QDate(2026, 6, 1);
    in.header.supplierRef = QStringLiteral("RIF-9");
    in.header.text = QStringLiteral("Ordine di prova");
    in.terms.payment = 1;
    in.terms.bank = 5;
    in.positions = &set;
    // Two roles, partners 21 and 22, matching the two DODA4 rows that PlainSave inserts.
    in.roles = {{QStringLiteral("I"), 0, 21, QStringLiteral("CN"), {}}, {QStringLiteral("I"), 0, 22, QStringLiteral("DM"), {}}};
    return in;
}

// Sets up a backend on the first call and returns the stored entry afterwards; an empty db pointer
// marks an entry that still needs its setup. SaveOrder calls it ahead of the comparison, which
// keeps the schema and the 1,000 rows out of the timings.
BenchDb& Get(Backend b)
{
    BenchDb& d = Dbs()[b];
    if (!d.db) {
        d.db = std::make_unique<testdb::TestDatabase>(b);
        if (!d.db->ApplyShippedSchema().ok)
            std::abort();
        d.db->DB().SetAuditUser(QStringLiteral("acquisti"));
        // Qt replaces an existing connection when a name is used again, so the backend's number is
        // part of the name.
        d.plain = bench::PlainConnection(*d.db, QStringLiteral("plain_purch_%1").arg(int(b)));
        // The header's unique key compares SERIE with the company collation.
        if (b == Backend::SQLite && !SqliteCollation::Register(d.plain))
            std::abort();
        d.set = std::make_unique<cPositionSet>();
        Fill(*d.set);
    }
    return d;
}

// The reference: header, terms, positions and roles in one transaction, with one prepared insert
// per table. Each step runs only while ok holds, so the first failure skips the remaining
// statements and ends in the rollback.
bool PlainSave(BenchDb& d)
{
    QSqlDatabase& p = d.plain;
    const int number = ++d.plainDoc;
    const QDate day(2026, 5, 12);
    const QDateTime now = QDateTime::currentDateTime();
    if (!p.transaction())
        return false;
    QSqlQuery q(p);
    bool ok = q.prepare(QStringLiteral(
        "INSERT INTO DODA1 (DOCTP, DOCST, DOCYE, DOCNR, SERIE, HTEXT, BPSID, ORDDT, CONDT, ORDNR, NETVL, IVAVL, TOTVL, "
        "USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values are bound by position and must follow the column list above. Year 2099 gives the
    // plain orders a number range of their own, apart from the orders dated 2026.
    for (const QVariant& v : QVariantList{QStringLiteral("ODA"), QStringLiteral("OP"), 2099, number, QStringLiteral("ODA"),
                                          QStringLiteral("Ordine di prova"), 2, day, day, QStringLiteral("RIF-9"),
                                          QStringLiteral("41030.5000"), QStringLiteral("9026.7000"),
                                          QStringLiteral("50057.2000"), QStringLiteral("acquisti"), now})
        q.addBindValue(v);
    ok = ok && q.exec();
    // The child rows need the key the database gave the header. If the header insert failed, ok is
    // already false and this value is never sent.
    const int doc = q.lastInsertId().toInt();
    QSqlQuery t(p);
    ok = ok && t.prepare(QStringLiteral("INSERT INTO DODA3 (DOCID, PAYID, BNKID) VALUES (?, ?, ?)"));
    t.addBindValue(doc);
    t.addBindValue(1);
    t.addBindValue(5);
    ok = ok && t.exec();
    QSqlQuery l(p);
    ok = ok && l.prepare(QStringLiteral(
                   "INSERT INTO DODA2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, UMQTY, PTEXT, LISID, LISPR, NETPR, "
                   "SCOPR, NETVL, IVAID, IVAVL, TOTVL, QTYDL, DTDEL, CTEXT, USRADD, DTADD) VALUES (?, ?, ?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The statement is prepared once and executed 1,000 times. After exec, addBindValue starts
    // again at the first placeholder, so each pass binds a complete row.
    for (int i = 0; ok && i < Lines; ++i) {
        for (const QVariant& v :
             QVariantList{doc, i + 1, QStringLiteral("OP"), QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("Articolo di prova %1").arg(i), QStringLiteral("3.500000"), QStringLiteral("PZ"),
                          QString(), QStringLiteral("A1"), QStringLiteral("13.0000"), QStringLiteral("12.3400"),
                          QStringLiteral("5.0000"), QStringLiteral("41.0305"), QLatin1String(VatCodes[i % 5]),
                          QStringLiteral("9.0267"), QStringLiteral("50.0572"), QStringLiteral("0.000000"),
                          QDate(2026, 6, 1), QString(), QStringLiteral("acquisti"), now})
            l.addBindValue(v);
        ok = l.exec();
    }
    QSqlQuery r(p);
    ok = ok && r.prepare(QStringLiteral("INSERT INTO DODA4 (DOCID, PARID, PARCD) VALUES (?, ?, ?)"));
    for (const auto& [parid, role] : {std::pair{21, "CN"}, std::pair{22, "DM"}}) {
        r.addBindValue(doc);
        r.addBindValue(parid);
        r.addBindValue(QLatin1String(role));
        ok = ok && r.exec();
    }
    if (!ok) {
        for (const QSqlQuery* s : {&q, &t, &l, &r})
            if (s->lastError().isValid())
                qWarning("plain save: %s", qPrintable(s->lastError().text()));
        p.rollback();
        return false;
    }
    return p.commit();
}

// Both lambdas report success as a bool, and for the store a positive docid counts as success.
// Every call adds a new order, so the tables grow during the run on both sides.
void SaveOrder(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    bench::CompareAlternating(
        state, "plain_ms", "store_ms", [&] { return PlainSave(d); },
        [&] { return cPurchaseStore(d.db->DB()).SaveNew(Input(*d.set)).docid > 0; });
    // The statements the store sends per position, counted by the server.
    if (b == Backend::MariaDB) {
        clsDB& db = d.db->DB();
        // The status row holds a name and a value, hence Value(1). The counter belongs to the
        // session, so it has to be read over the connection the store itself uses.
        auto questions = [&db] {
            return db.GetRS(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), {}, 0)->Value(1).toLongLong();
        };
        const long long before = questions();
        cPurchaseStore(db).SaveNew(Input(*d.set));
        const long long after = questions();
        // The second status query counts itself, hence the 1 taken off. With 10 before and 1,020
        // after, the save sent 1,009 statements, or 1.009 per position.
        std::printf("statements per position (MariaDB): %.3f\n", double(after - before - 1) / Lines);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark(("SavePurchaseOrder/" + name).c_str(), SaveOrder, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Qt wants no handle left on a connection when it is removed, so the name is read first, then
    // the handle is closed and replaced with an empty one. The test database goes last, once the
    // plain connection to it has ended, and while the application object still exists.
    for (auto& [b, d] : Dbs()) {
        d.set.reset();
        const QString name = d.plain.connectionName();
        d.plain.close();
        d.plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        d.db.reset();
    }
    return 0;
}
