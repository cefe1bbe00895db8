// The purchase-invoice import, on SQLite and on a private MariaDB server,
// against 20,000 partners. Workbooks (.xlsx): a ledger of 40,000 rows (20,000
// invoices, 3,000 supplier names: inside the import's limits of 65,000 rows
// and 16 MB a sheet, which refuse a larger workbook whole), a VAT workbook of
// 30,000 rows and a customers/suppliers workbook of 5,000 rows.
//  (a) reference: the three first sheets read through the reader alone, with
//      the import's limits;
//  (b) the whole reading, with matching and work lists (goal: at most 3x (a));
//  (c) the save of 2,000 invoices (a header, two lines and two instalments
//      each), against the same rows written with plain prepared inserts, one
//      transaction per invoice (goal: at most 3x).
// Run: build/bench/bench_impfi (a MariaDB server is started for the run).
#include "BenchCompare.h"
#include "ListWorkbook.h"
#include "TestDatabase.h"
#include "TransactionScope.h"
#include "cImpFI.h"
#include "modMessage.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>

using testdb::Backend;

namespace {

// Three workbooks and one database per backend are built once and shared by both benchmarks, which
// hand a reference lambda and a tested lambda to bench::CompareAlternating. Reading takes its
// files from Files and its partners from Get; Saving takes its invoices from SaveList and empties
// the document tables with Clear before each side writes. The generators must agree: SupplierName
// and DocText give the same text for the same index in the workbooks, the partner table and the
// save list, and that is what lets names and invoices match.
constexpr int Partners = 20000, LedgerRows = 40000, Invoices = 20000, Names = 3000, VatRows = 30000,
              OfficeRows = 5000, Saved = 2000;

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

// Index 7 gives FORNITORE 00007 SRL.
QString SupplierName(int i) { return QStringLiteral("FORNITORE %1 SRL").arg(i, 5, 10, QChar(u'0')); }
// The number is the index plus one and the day cycles through 1 to 28: index 0 gives FT 1
// 01/03/2010, index 28 gives FT 29 01/03/2010. The running number keeps the texts distinct when
// the day repeats.
QString DocText(int i) { return QStringLiteral("FT %1 %2/03/2010").arg(i + 1).arg(1 + i % 28, 2, 10, QChar(u'0')); }

// Calls row with indexes from 0; it should return as many cells as there are headers, C1 up to the
// width.
void Write(const QString& name, int width, int rows, const std::function<std::vector<ListWorkbook::Cell>(int)>& row)
{
    ListWorkbook::Sheet s;
    s.name = QStringLiteral("Foglio1");
    for (int c = 0; c < width; ++c)
        s.headers << QStringLiteral("C%1").arg(c + 1);
    for (int r = 0; r < rows; ++r)
        s.rows.push_back(row(r));
    ListWorkbook::WriteBook({s}, Dir().filePath(name));
}

// Returns ledger, VAT and partner workbook in that order, which Reading pairs with its roles by
// index. The static list makes later calls return the paths without writing again.
QStringList Files()
{
    static QStringList files;
    if (!files.isEmpty())
        return files;
    // Column numbers count from 1, as in a sheet, hence the minus one; columns not named stay
    // empty.
    const auto cells = [](int width, std::initializer_list<std::pair<int, QVariant>> set) {
        std::vector<ListWorkbook::Cell> row{size_t(width), ListWorkbook::Cell{}};
        for (const auto& [col, v] : set)
            row[size_t(col - 1)].value = v;
        return row;
    };
    // Each invoice fills two ledger rows, 20,000 apart: invoice 0 is in rows 0 and 20,000, on
    // accounts 75.01.0 and 75.01.1, with 10.00 in both.
    Write(QStringLiteral("mastrino.xlsx"), 19, LedgerRows, [&](int r) {
        const int inv = r % Invoices;
        return cells(19, {{2, QStringLiteral("G")}, {3, QStringLiteral("75.01.%1").arg(r % 7)}, {4, QStringLiteral("Acquisti")},
                          {12, QStringLiteral("R%1").arg(inv)}, {14, DocText(inv)}, {15, 10.0 + r % 100},
                          {19, SupplierName(inv % Names)}});
    });
    // 30,000 rows over 20,000 invoices: the first 10,000 invoices get two VAT rows, the others
    // one.
    Write(QStringLiteral("iva.xlsx"), 16, VatRows, [&](int r) {
        return cells(16, {{1, QStringLiteral("V")}, {2, QStringLiteral("1")}, {11, DocText(r % Invoices)}, {16, 2.2}});
    });
    // Names run from index 0 to 4,999, so the first 3,000 occur in the ledger and the other 2,000
    // do not.
    Write(QStringLiteral("cf.xlsx"), 10, OfficeRows, [&](int r) {
        return cells(10, {{6, QStringLiteral("F%1").arg(r)}, {7, SupplierName(r)},
                          {9, QStringLiteral("%1").arg(10000000000LL + r)}, {10, QString()}});
    });
    files = {Dir().filePath(QStringLiteral("mastrino.xlsx")), Dir().filePath(QStringLiteral("iva.xlsx")),
             Dir().filePath(QStringLiteral("cf.xlsx"))};
    return files;
}

std::map<Backend, std::unique_ptr<testdb::TestDatabase>>& Dbs()
{
    static std::map<Backend, std::unique_ptr<testdb::TestDatabase>> dbs;
    return dbs;
}

// Builds a backend's database at the first call and returns the same one afterwards, so rows saved
// by one benchmark stay until Clear removes them.
clsDB& Get(Backend b)
{
    auto& d = Dbs()[b];
    if (!d) {
        d = std::make_unique<testdb::TestDatabase>(b);
        if (!d->ApplyShippedSchema().ok)
            std::abort();
        clsDB& db = d->DB();
        TransactionScope scope(db);
        // Partner i bears the name of index i - 1, so name index 0 is BPSID 1; SaveList relies on
        // this offset. The numbers in IVACD start at 20000000001 and those in the workbook at
        // 10000000000, so no number occurs in both.
        for (int i = 1; i <= Partners; ++i)
            db.Exec(QStringLiteral("INSERT INTO MBPS1 (BPSID, BPTYP, NAME1, IVACD, PAYID) VALUES (?, ?, ?, ?, 1)"),
                    {i, i % 3 ? QStringLiteral("S") : QStringLiteral("C"),
                     i <= Names ? SupplierName(i - 1) : QStringLiteral("PARTNER %1").arg(i),
                     QStringLiteral("%1").arg(20000000000LL + i)});
        db.Exec(QStringLiteral("INSERT INTO CPAYM (PAYID, STEXT, MTEXT) VALUES (1, '30-60', '30 e 60 giorni')"));
        // Two parts of 50 at 30 and 60 days, the same split that the plain save writes by hand.
        db.Exec(QStringLiteral("INSERT INTO CPAYR (PAYID, PAYNR, PDAYS, PPART, EMONT) VALUES (1, 1, 30, 50, 0), (1, 2, 60, 50, 1)"));
        scope.Commit();
    }
    return d->DB();
}

void Reading(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b);
    // Fetched before the comparison starts, so writing the workbooks is not part of either side.
    const QStringList files = Files();
    bench::CompareAlternating(
        state, "reader_ms", "reading_ms",
        [&] {
            const QString roles[] = {modImpFI::RoleLedger, modImpFI::RoleVat, modImpFI::RolePartners};
            int rows = 0;
            for (int i = 0; i < 3; ++i)
                rows += modImpFI::ReadSheet(roles[i], files[i]).RowCount();
            // The three sheets hold 75,000 rows together; a count above the ledger's shows that
            // more than the ledger was read.
            return rows > LedgerRows;
        },
        [&] {
            const cImportLists lists = modImpFI::ReadFiles(db, ImpMode::ThreeBooks, files);
            // Holds only if the two ledger rows of an invoice end up as one entry.
            return int(lists.invoices.size()) == Invoices;
        });
}

// Builds invoices as they stand after matching, with partner and payment terms filled in, so the
// save needs no reading first. The 2,000 entries use 2,000 different suppliers, since the index
// stays below Names.
cImportLists SaveList()
{
    cImportLists lists;
    for (int i = 0; i < Saved; ++i) {
        cImpInvoice inv;
        inv.docnum = DocText(i);
        inv.docrif = QStringLiteral("R%1").arg(i);
        inv.forname = SupplierName(i % Names);
        inv.data = QDate(2010, 3, 1 + i % 28);
        inv.imp = Currency::FromInt(100 + i % 50);
        inv.iva = Currency::FromInt(22);
        inv.cnt = 1;
        inv.bpsid = 1 + i % Names;
        inv.cdpag = 1;
        inv.forflag = inv.pagflag = true;
        lists.AddInvoice(inv);
    }
    return lists;
}

// The rows that carry a DOCID go before the DFIN1 headers they belong to.
void Clear(clsDB& db)
{
    for (const char* t : {"DFIN4", "DFIN2", "DFIN1"})
        db.Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

void Saving(benchmark::State& state, Backend b)
{
    clsDB& db = Get(b);
    const cImportLists base = SaveList();
    bench::CompareAlternating(
        state, "plain_ms", "save_ms",
        [&] {
            // Both sides start by emptying the tables, so neither inserts into what the other
            // left, and n can number from 1 again.
            Clear(db);
            int n = 0;
            for (const cImpInvoice& inv : base.invoices) {
                TransactionScope scope(db, TransactionScope::Immediate);
                const Currency total = inv.imp + inv.iva;
                // The returned id links the two lines and two instalments to this header.
                const QVariant id = db.ExecInsert(
                    QStringLiteral("INSERT INTO DFIN1 (FIDOC, DOCYE, DOCNR, DOCDT, DOCST, BPSID, FITYP, FICID, HTEXT, IMPTT, "
                                   "IVATT, IMPNT, PAYID, TYDOC, RFEXT) VALUES ('G', ?, ?, ?, 'OP', ?, 'FV', 'D', ?, ?, ?, ?, ?, 'X', ?)"),
                    {2010, ++n, inv.data, inv.bpsid, inv.docnum, QVariant::fromValue(total), QVariant::fromValue(inv.iva),
                     QVariant::fromValue(inv.imp), inv.cdpag, inv.docrif});
                const QString line = QStringLiteral("INSERT INTO DFIN2 (DOCID, POSID, COGEID, IMPTT, POSTX) VALUES (?, ?, ?, ?, '')");
                db.Exec(line, {id, 1, QStringLiteral("ACQUIS"), QVariant::fromValue(inv.imp)});
                db.Exec(line, {id, 2, QStringLiteral("IVAACQ"), QVariant::fromValue(inv.iva)});
                const QString due = QStringLiteral("INSERT INTO DFIN4 (DOCID, DTSCA, IMPTT, IMPSL, POSST) VALUES (?, ?, ?, 0, 'OP')");
                // The second instalment is the total less the first, not another half, so an odd
                // raw amount loses nothing: 5 splits into 2 and 3.
                db.Exec(due, {id, inv.data.addDays(30), QVariant::fromValue(Currency::FromRaw(total.Raw() / 2))});
                db.Exec(due, {id, inv.data.addDays(60), QVariant::fromValue(total - Currency::FromRaw(total.Raw() / 2))});
                scope.Commit();
            }
            return true;
        },
        [&] {
            Clear(db);
            // SaveInvoices gets a fresh copy, so whatever it changes in the lists cannot reach the
            // next round.
            cImportLists lists = base;
            const modImpFI::cSaveResult r = modImpFI::SaveInvoices(db, lists);
            return r.saved == Saved && r.Complete();
        });
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Answers messages with Ok, so that no dialog waits for a user during the run.
    modMessage::SetResponder([](const modMessage::Message&) { return modMessage::Ok; });
    for (Backend b : {Backend::SQLite, Backend::MariaDB}) {
        const std::string name = b == Backend::SQLite ? "SQLite" : "MariaDB";
        // Registered before Saving, so in the normal order the reading meets a database without
        // saved documents.
        benchmark::RegisterBenchmark(("Reading/" + name).c_str(), Reading, b)->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark(("Saving/" + name).c_str(), Saving, b)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the databases before QApplication goes out of scope.
    Dbs().clear();
    return 0;
}
