// The cards' saves, each checking that what it writes over is still what the
// card read, against the same save without the check, as it was made before
// the check (the card's row read whole, its changed columns written, each
// changed row written by a statement of its own; on MariaDB the partner row
// held by a statement of its own), on SQLite and on a private MariaDB
// server, alternating in the same run. The checked save reads the row's key
// and changed columns only, held by that one read, and writes the changed
// property rows in one statement: that pays for the one read of the rows it
// rewrites, which the check adds where no row was read before (the item's
// properties).
//
//  - PartnerCard: a customer with 6 addresses, 6 contacts and 3 bank rows;
//    three columns of the partner row, one address and one contact changed;
//  - ItemCard: an item with 12 property rows; two columns of the item row and
//    two property values changed.
// Goal for both: at most 1.1x (the median of the runs' ratios).
// Run: build/bench/bench_cardsave (a MariaDB server is started for the run).
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "Recordset.h"
#include "TransactionScope.h"
#include "cItemStore.h"
#include "cPartnerStore.h"
#include "clsDB.h"
#include "modDBMain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

using testdb::Backend;

namespace {

constexpr int Runs = 60;
const QString Item = QStringLiteral("ART1");

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
};

void Fill(BenchDb& d)
{
    clsDB& db = d.db->DB();
    db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, FNKEY, ADDR1, CITYN, LANID, TELP1, EMAIL) "
                           "VALUES (1, 'C', 'Alfa Spa', 'ALF', 'Via Roma 1', 'Milano', 'IT', '02 1', 'a@esempio.it')"));
    for (int i = 0; i < 6; ++i) {
        db.Exec(QStringLiteral("INSERT INTO MBPS2 (BPSID, BPTYP, PARCD, FNAME, ADDR1, CITYB, LANID, TELP1) "
                               "VALUES (1, 'AD', 'DM', ?, 'Via Po', 'Torino', 'IT', '011 1')"),
                {QStringLiteral("Sede %1").arg(i)});
        db.Exec(QStringLiteral("INSERT INTO MBPS2 (BPSID, BPTYP, PARCD, FNAME, SNAME, TELP1, EMAIL) "
                               "VALUES (1, 'CN', 'CN', 'Mario', ?, '333', 'm@esempio.it')"),
                {QStringLiteral("Rossi %1").arg(i)});
    }
    for (int i = 0; i < 3; ++i)
        db.Exec(QStringLiteral("INSERT INTO MBPS3 (BPSID, ABICD, CABCD, CCNCD, IBAN) VALUES (1, '01005', '01600', ?, ?)"),
                {QStringLiteral("00000000000%1").arg(i), QStringLiteral("IT60X05428111010000000000%1").arg(i)});
    db.Exec(QStringLiteral("INSERT INTO MMAT1 (MATID, MTEXT, LTEXT, STATE, TYPMID, CATGID, TIPAP, UMBAS) "
                           "VALUES (?, 'Albero', 'Albero di trasmissione', 'NM', 'PRDF', 1, 'PR', 'PZ')"),
            {Item});
    for (int i = 0; i < 12; ++i)
        db.Exec(QStringLiteral("INSERT INTO MMAT2 (MATID, PROPID, PTEXT) VALUES (?, ?, ?)"),
                {Item, i % 4 + 1, QStringLiteral("valore %1").arg(i)});
}

BenchDb& Get(Backend b) { return bench::Fixture<BenchDb>(b, Fill); }

// Runs of the plain and the checked save alternating, each on a card opened
// afresh (round n, outside the time): open(db, n) gives the card, plain and
// checked save it; written(db, n) says the last checked save wrote round n.
template <class Open, class Plain, class Checked, class Written>
void Compare(benchmark::State& state, Backend b, const char* name, Open open, Plain plain, Checked checked,
             Written written)
{
    clsDB& db = Get(b).db->DB();
    int n = 0;
    for (auto _ : state) {
        const bench::Alternated a = bench::AlternateMs(
            Runs,
            [&] {
                auto card = open(db, ++n);
                return bench::ElapsedMs([&] { plain(db, card); });
            },
            [&] {
                auto card = open(db, ++n);
                return bench::ElapsedMs([&] { checked(db, card); });
            });
        if (!written(db, n))
            state.SkipWithError("the checked save did not write");
        state.counters["plain_ms"] = a.reference;
        state.counters["checked_ms"] = a.subject;
        state.counters["ratio"] = a.ratio;
        std::printf("%s/%s: checked %.3f ms, plain %.3f ms, ratio %.3f (goal <= 1.1)\n", name,
                    b == Backend::SQLite ? "SQLite" : "MariaDB", a.subject, a.reference, a.ratio);
    }
}

// ---- The partner card ----------------------------------------------------------

struct PartnerCard
{
    RecordsetPtr master;
    PartnerRows loaded, rows;
};

// The card as the window leaves it after the user's edits (round n).
PartnerCard OpenPartner(clsDB& db, int n)
{
    PartnerCard c;
    c.master = db.GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = 1"), {}, 2);
    c.loaded = cPartnerStore(db).Read(1);
    c.rows = c.loaded;
    c.master->SetValue(QStringLiteral("TELP1"), QStringLiteral("02 %1").arg(n));
    c.master->SetValue(QStringLiteral("EMAIL"), QStringLiteral("p%1@esempio.it").arg(n));
    c.master->SetValue(QStringLiteral("TNOTE"), QStringLiteral("nota %1").arg(n));
    c.rows.addresses[2].state = QStringLiteral("U");
    c.rows.addresses[2].tel = QStringLiteral("011 %1").arg(n);
    c.rows.contacts[3].state = QStringLiteral("U");
    c.rows.contacts[3].cell = QStringLiteral("347 %1").arg(n);
    return c;
}

// The same save without the check: the partner held, its changed columns
// written, each changed row found by its id and written.
void PlainPartnerSave(clsDB& db, Recordset& master, const PartnerRows& rows)
{
    TransactionScope tx(db);
    if (db.Kind() == DbKind::MariaDB)
        db.GetRS(QStringLiteral("SELECT BPSID FROM MBPS1 WHERE BPSID = 1 FOR UPDATE"), {}, 1);
    RecordsetPtr row = db.GetRS(QStringLiteral("SELECT * FROM MBPS1 WHERE BPSID = 1"), {}, 2);
    for (int i = 0; i < master.FieldCount(); ++i)
        if (!modDBMain::SameValue(master.Value(i), master.OriginalValue(i)))
            row->SetValue(master.Info(i).name, master.Value(i));
    row->Update();
    auto stored = [&db](qint32 id) {
        return db.GetRS(QStringLiteral("SELECT * FROM MBPS2 WHERE PARID = ? AND BPSID = 1"), {id}, 2);
    };
    for (const BPAddressRow& a : rows.addresses) {
        if (a.state != QLatin1String("U"))
            continue;
        RecordsetPtr rs = stored(a.id);
        const std::pair<const char*, QString> cells[] = {
            {"FNAME", a.name}, {"CITYB", a.city}, {"ADDR1", a.addr},  {"ZIPCD", a.cap},  {"TELP1", a.tel},
            {"TELFX", a.fax},  {"BPURL", a.web},  {"EMAIL", a.email}, {"IVACD", a.piva}, {"FISCD", a.codf},
            {"PARCD", a.role}, {"REGID", a.prov}, {"CIVNR", a.nciv},  {"TITID", a.title}, {"LANID", a.land},
            {"ETEXT", a.note}};
        for (const auto& [column, value] : cells)
            rs->SetValue(QLatin1String(column), value);
        rs->Update();
    }
    for (const BPContactRow& c : rows.contacts) {
        if (c.state != QLatin1String("U"))
            continue;
        RecordsetPtr rs = stored(c.id);
        const std::pair<const char*, QString> cells[] = {
            {"TELP1", c.tel},   {"MOBNR", c.cell}, {"EMAIL", c.email}, {"ETEXT", c.note},   {"FNAME", c.fname},
            {"SNAME", c.sname}, {"TELFX", c.fax},  {"LOCCO", c.office}, {"BPURL", c.web}};
        for (const auto& [column, value] : cells)
            rs->SetValue(QLatin1String(column), value);
        rs->SetValue(QStringLiteral("TITID"), c.title.toInt());
        rs->Update();
    }
    tx.Commit();
}

void PartnerCardSave(benchmark::State& state, Backend b)
{
    Compare(
        state, b, "PartnerCard", OpenPartner,
        [](clsDB& db, PartnerCard& c) { PlainPartnerSave(db, *c.master, c.rows); },
        [](clsDB& db, PartnerCard& c) { cPartnerStore(db).Save(*c.master, 1, c.rows, c.loaded); },
        [](clsDB& db, int n) { return cPartnerStore(db).Read(1).addresses[2].tel == QStringLiteral("011 %1").arg(n); });
}

// ---- The item card ---------------------------------------------------------------

struct ItemCard
{
    RecordsetPtr row;
    QList<ItemPropRow> loaded, props;
};

ItemCard OpenItem(clsDB& db, int n)
{
    ItemCard c;
    c.row = db.GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = ?"), {Item}, 2);
    db.ReadRows(QStringLiteral("SELECT RECID, PROPID, PTEXT FROM LPROPMAT WHERE MATID = ? ORDER BY RECID"), {Item},
                [&c](const QVariantList& v) {
                    c.loaded.append({QString(), v[0].toLongLong(), v[1].toLongLong(), modDBMain::NullToStr(v[2])});
                });
    c.props = c.loaded;
    c.row->SetValue(QStringLiteral("MTEXT"), QStringLiteral("Albero %1").arg(n));
    c.row->SetValue(QStringLiteral("LTEXT"), QStringLiteral("Albero di trasmissione %1").arg(n));
    for (int i : {4, 9}) {
        c.props[i].state = QStringLiteral("U");
        c.props[i].value = QStringLiteral("valore %1 %2").arg(i).arg(n);
    }
    return c;
}

// The same save without the check: the item's changed columns, then each
// changed property row by its id.
void PlainItemSave(clsDB& db, Recordset& card, const QList<ItemPropRow>& props)
{
    TransactionScope tx(db);
    RecordsetPtr row = db.GetRS(QStringLiteral("SELECT * FROM MMAT1 WHERE MATID = ?"), {Item}, 2);
    for (int i = 0; i < card.FieldCount(); ++i)
        if (!modDBMain::SameValue(card.Value(i), card.OriginalValue(i)))
            row->SetValue(card.Info(i).name, card.Value(i));
    row->Update();
    for (const ItemPropRow& p : props)
        if (p.state == QLatin1String("U")
            && db.Exec(QStringLiteral("UPDATE MMAT2 SET PTEXT = ? WHERE RECID = ?"), {p.value, p.recId}) != 1)
            std::abort();
    tx.Commit();
}

void ItemCardSave(benchmark::State& state, Backend b)
{
    Compare(
        state, b, "ItemCard", OpenItem, [](clsDB& db, ItemCard& c) { PlainItemSave(db, *c.row, c.props); },
        [](clsDB& db, ItemCard& c) { cItemStore(db).Update(*c.row, Item, c.props, c.loaded); },
        [](clsDB& db, int n) {
            return modDBMain::NullToStr(db.GetFieldVal(QStringLiteral("MMAT1"), QStringLiteral("MTEXT"),
                                                       QStringLiteral("MATID = ?"), QString(), {Item}))
                == QStringLiteral("Albero %1").arg(n);
        });
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QCoreApplication qapp(argc, argv);
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const char* name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        benchmark::RegisterBenchmark((std::string("PartnerCard/") + name).c_str(), PartnerCardSave, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("ItemCard/") + name).c_str(), ItemCardSave, b)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::PerBackend<BenchDb>().clear();
    return 0;
}
