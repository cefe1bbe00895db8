// The document flow, on SQLite and on a private MariaDB server: a sales order
// with 100 delivery notes, an invoice of each note and three movements of each
// (501 documents), collected as DocFlow collects them (window not shown),
// against the same queries and descriptions run in a plain loop in the same
// run (goal: at most 1.5x: the duplicate test works by key, not by a scan).
// Run: build/bench/bench_flow (a MariaDB server is started for the run).
#include "BenchBackends.h"
#include "BenchCompare.h"
#include "DocsTables.h"
#include "Recordset.h"
#include "TestDatabase.h"
#include "cApplication.h"
#include "cDocs.h"
#include "clsDB.h"
#include "modBase.h"
#include "modDocs.h"

#include <QCoreApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using testdb::Backend;

namespace {

constexpr int Notes = 100;
constexpr int MovementsPerNote = 3;
constexpr int Documents = 1 + Notes + Notes + Notes * MovementsPerNote;

struct BenchDb
{
    std::unique_ptr<testdb::TestDatabase> db;
    std::unique_ptr<cApplication> app;
};

BenchDb& Get(Backend b)
{
    return bench::Fixture<BenchDb>(b, [](BenchDb& d) {
        clsDB& db = d.db->DB();
        docs_test::CreateDocumentTables(db);
        docs_test::AddHeader(db, QStringLiteral("DODV1"), 1, QStringLiteral("ODV"), 1, 2024);
        for (int n = 1; n <= Notes; ++n) {
            docs_test::AddHeader(db, QStringLiteral("DDEL1"), n, QStringLiteral("CON"), n, 2024);
            docs_test::Refer(db, QStringLiteral("DDEL1"), n, QStringLiteral("O"), 1);
            docs_test::AddHeader(db, QStringLiteral("DFAT1"), n, QStringLiteral("FAT"), n, 2024);
            docs_test::Refer(db, QStringLiteral("DFAT1"), n, QStringLiteral("C"), n);
            for (int m = 0; m < MovementsPerNote; ++m) {
                const int id = n * MovementsPerNote + m;
                docs_test::AddMovement(db, id, QStringLiteral("UMSD"), QDate(2024, 3, 1));
                docs_test::Refer(db, QStringLiteral("DMOV1"), id, QStringLiteral("C"), n);
            }
        }
        modBase::Attach(*d.app);
        modDocs::Attach(*d.app);
    });
}

// The flow's queries and descriptions of this order, without any bookkeeping.
int PlainOnce(clsDB& db, cDocs& docs)
{
    int found = 1;
    docs.GetDocDesc(QStringLiteral("O"), 1);
    for (const char* step : {"SELECT DOCID, ORDNR, CONDT FROM DODA1 WHERE RFTYP = ? AND RFDOC = ?",
                             "SELECT DOCID FROM DODP1 WHERE RFTYP = ? AND RFDOC = ?"})
        found += db.GetRS(QLatin1String(step), {QStringLiteral("O"), 1})->RecordCount();
    std::vector<qint32> notes;
    for (RecordsetPtr rs = db.GetRS(QStringLiteral("SELECT DOCID FROM LFLOWDEL WHERE RFTYP = ? AND RFDOC = ?"),
                                    {QStringLiteral("O"), 1});
         !rs->Eof(); rs->MoveNext()) {
        notes.push_back(rs->Value(0).toInt());
        docs.GetDocDesc(QStringLiteral("C"), notes.back());
    }
    for (const auto& [cls, sql] : {std::pair{"M", "SELECT DOCID FROM DMOV1 WHERE TDCRIF = ? AND DOCRIF = ?"},
                                   std::pair{"F", "SELECT DOCID FROM LFLOWFAT WHERE RFTYP = ? AND RFDOC = ?"}})
        for (qint32 note : notes)
            for (RecordsetPtr rs = db.GetRS(QLatin1String(sql), {QStringLiteral("C"), note}); !rs->Eof(); rs->MoveNext()) {
                docs.GetDocDesc(QLatin1String(cls), rs->Value(0).toInt());
                ++found;
            }
    return found + int(notes.size());
}

void FlowCompare(benchmark::State& state, Backend b)
{
    BenchDb& d = Get(b);
    cDocs& docs = *d.app->Docs();
    bench::CompareAlternating(
        state, "plain_queries_ms", "flow_ms", [&] { return PlainOnce(d.db->DB(), docs) == Documents; },
        [&] { return docs.CollectFlow(QStringLiteral("O"), QStringLiteral("1")).size() == size_t(Documents); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    bench::RunOnBothBackends<BenchDb>(argc, argv, "FlowCompare", 10, FlowCompare);
    return 0;
}
