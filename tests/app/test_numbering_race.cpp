// Workstations numbering every kind of document of one year at once, with
// every area attached as the program attaches them: sales orders, delivery
// notes and their transport documents, sales and purchase invoices posted to
// accounting (whose documents share one series of the year). Threads with
// their own connections on MariaDB, one after the other on SQLite.
#include "AttachAreas.h"
#include "RetryingUnit.h"
#include "SalesProgram.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cDeliveryNote.h"
#include "cDeliveryStore.h"
#include "cDocInvoice.h"
#include "cFIPosting.h"
#include "cOrderStore.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using program_test::SalesProgramTest;

namespace {

class NumberingRace : public SalesProgramTest
{
protected:
    void SetUp() override
    {
        SalesProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ItemAndCustomerRows();
    }

    // An open invoice of class cls dated 12/05/2026 (122,00, VAT 22 %, paid in
    // two instalments), with the plan accounting makes for its posting.
    std::pair<qint32, std::shared_ptr<void>> OpenInvoice(const QString& cls)
    {
        const qint32 id =
            DB().ExecInsert(QStringLiteral("INSERT INTO DFAT1 (DOCTP, DOCST, FTYPE, CTYPE, DOCYE, DOCNR, BPSID, HTEXT, "
                                           "CONDT, NETVL, IVAVL, TOTVL) VALUES ('FAT', 'OP', ?, 'N', 2026, 0, 1, "
                                           "'Fattura', '2026-05-12', 100, 22, 122)"),
                            {cls})
                .toInt();
        DB().Exec(QStringLiteral("INSERT INTO DFAT2 (DOCID, POSID, POSST, MATID, MATXT, ORQTY, NETPR, NETVL, IVAID, "
                                 "IVAVL, TOTVL) VALUES (?, 1, 'OP', 'ART001', 'Valvola a sfera', 10, 10, 100, '22', 22, "
                                 "122)"),
                  {id});
        DB().Exec(QStringLiteral("INSERT INTO DFAT3 (DOCID, PAYID) VALUES (?, 2)"), {id});
        auto plan = std::make_shared<cPostingPlan>(modFIPosting::ProposePlan(DB(), id, cls));
        return {id, plan};
    }

    static void SaveOrder(clsDB& db)
    {
        OrderInput in;
        in.header.docType = QStringLiteral("ODV");
        in.header.state = QStringLiteral("OP");
        in.header.customer = QStringLiteral("1");
        in.header.orderDate = in.header.deliveryDate = in.header.requestedDate = QStringLiteral("12/05/2026");
        in.header.text = QStringLiteral("Ordine");
        in.terms.payment = QStringLiteral("2");
        cOrderStore(db).SaveNew(in);
    }

    // A new note, then its goods issue: the note's number, then its transport document's.
    static void SaveNoteAndIssue(clsDB& db)
    {
        cDeliveryNote note;
        note.header.docType = QStringLiteral("CON");
        note.header.partner = 1;
        note.header.orderDate = QDate(2026, 5, 12);
        note.header.text = QStringLiteral("Consegna");
        note.terms.payment = 2;
        note.terms.dtdel = QDateTime(QDate(2026, 5, 12), QTime(9, 0));
        cDeliveryStore store(db);
        note.Accept(store.Save(note));
        note.goodsIssue = QDate(2026, 5, 12);
        store.Save(note);
    }

    // The numbers of a series, sorted; and whether they run 1..n.
    std::vector<int> Numbers(const QString& sql)
    {
        std::vector<int> out;
        DB().ReadRows(sql, {}, [&](const QVariantList& r) { out.push_back(r[0].toInt()); });
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool OneToN(const std::vector<int>& numbers)
    {
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] != int(i + 1))
                return false;
        return true;
    }
};

// Orders, notes with their transport documents, sales and purchase
// invoices posted to accounting, all of one year and all at once: every
// series runs 1..n without a gap or a duplicate, every posting has its one
// accounting document, and no unit was refused or run again for a deadlock
// or a lock wait.
TEST_P(NumberingRace, EveryKindOfOneYearAtOnceNumbersEachSeriesWithoutRetry)
{
    constexpr int kEach = 6;
    enum Work { Orders, Notes, SalesInvoices, PurchaseInvoices };
    const std::vector<Work> stations{Orders, Orders, Notes, Notes, SalesInvoices, SalesInvoices, PurchaseInvoices,
                                     PurchaseInvoices};
    std::vector<std::vector<std::pair<qint32, std::shared_ptr<void>>>> invoices(stations.size());
    for (size_t s = 0; s < stations.size(); ++s)
        if (stations[s] == SalesInvoices || stations[s] == PurchaseInvoices)
            for (int k = 0; k < kEach; ++k)
                invoices[s].push_back(OpenInvoice(stations[s] == SalesInvoices ? QStringLiteral("C")
                                                                               : QStringLiteral("V")));

    struct Station
    {
        std::unique_ptr<cApplication> app;
        std::unique_ptr<clsDB> db;
    };
    std::vector<Station> ws(stations.size());
    for (Station& s : ws) {
        s.app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        AttachAreas(*s.app);
    }
    std::vector<std::string> failures(stations.size());
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    auto run = [&](size_t i, std::barrier<>* start) {
        Station& s = ws[i];
        try {
            s.db = Database().OpenAnother();
            s.db->SetAuditUser(QStringLiteral("ws%1").arg(i));
            s.app->SetDB(s.db.get());
            if (start)
                start->arrive_and_wait();
            for (int k = 0; k < kEach; ++k)
                switch (stations[i]) {
                case Orders:
                    SaveOrder(*s.db);
                    break;
                case Notes:
                    SaveNoteAndIssue(*s.db);
                    break;
                case SalesInvoices:
                case PurchaseInvoices: {
                    const auto& [id, plan] = invoices[i][size_t(k)];
                    cDocInvoice::PostInvoice(*s.app, id, stations[i] == SalesInvoices ? QStringLiteral("C")
                                                                                      : QStringLiteral("V"),
                                             0, plan);
                    break;
                }
                }
        } catch (...) {
            failures[i] = TorvikError::FromCurrent().what();
        }
        s.app->SetDB(nullptr);
        s.db.reset();
    };
    if (IsSQLite()) {
        for (size_t i = 0; i < stations.size(); ++i)
            run(i, nullptr);
    } else {
        std::barrier<> start(std::ptrdiff_t(stations.size()));
        std::vector<std::thread> threads;
        for (size_t i = 0; i < stations.size(); ++i)
            threads.emplace_back(run, i, &start);
        for (std::thread& t : threads)
            t.join();
    }
    for (const std::string& f : failures)
        EXPECT_TRUE(f.empty()) << f;

    const struct
    {
        const char* series;
        const char* sql;
        int count;
    } series[] = {
        {"orders", "SELECT DOCNR FROM DODV1 WHERE DOCYE = 2026", 2 * kEach},
        {"delivery notes", "SELECT DOCNR FROM DDEL1 WHERE DOCYE = 2026", 2 * kEach},
        {"transport documents", "SELECT DOCNR FROM DDEL3 WHERE DOCYE = 2026", 2 * kEach},
        {"sales invoices", "SELECT DOCNR FROM DFAT1 WHERE FTYPE = 'C' AND DOCYE = 2026 AND DOCST = 'CL'", 2 * kEach},
        {"purchase invoices", "SELECT DOCNR FROM DFAT1 WHERE FTYPE = 'V' AND DOCYE = 2026 AND DOCST = 'CL'", 2 * kEach},
        {"accounting documents", "SELECT DOCNR FROM DFIN1 WHERE DOCYE = 2026", 4 * kEach},
    };
    for (const auto& s : series) {
        SCOPED_TRACE(s.series);
        const std::vector<int> numbers = Numbers(QLatin1String(s.sql));
        EXPECT_EQ(int(numbers.size()), s.count);
        EXPECT_TRUE(OneToN(numbers)) << "a gap or a duplicate";
    }
    EXPECT_EQ(Count(QStringLiteral("DFIN1"), QStringLiteral("TYDOC = 'F'")), 4 * kEach);
    EXPECT_EQ(Numbers(QStringLiteral("SELECT COUNT(*) FROM DFIN1 WHERE TYDOC = 'F' GROUP BY RFDOC HAVING COUNT(*) > 1"))
                  .size(),
              0u);
    const RetryingUnit::Retries after = RetryingUnit::RetriesSoFar();
    EXPECT_EQ(after.deadlocks - before.deadlocks, 0);
    EXPECT_EQ(after.lockWaits - before.lockWaits, 0);
    EXPECT_EQ(after.duplicates - before.duplicates, 0);
    EXPECT_EQ(after.givenUp - before.givenUp, 0);
}

// The series' rows emptied by hand (or by a script) while workstations
// post: each posting makes its series' row again; workstations making one
// row at once queue on it (a refusal there is retried and counted like any
// unit's), and no posting reaches the user refused.
TEST_P(NumberingRace, SeriesRowsDeletedWhileWorkstationsPostRefuseNoPosting)
{
    constexpr int kStations = 8, kEach = 6;
    std::vector<std::vector<std::pair<qint32, std::shared_ptr<void>>>> invoices(kStations);
    const auto classOf = [](int s) { return s % 2 == 0 ? QStringLiteral("C") : QStringLiteral("V"); };
    for (int s = 0; s < kStations; ++s)
        for (int k = 0; k < kEach; ++k)
            invoices[size_t(s)].push_back(OpenInvoice(classOf(s)));
    std::vector<std::unique_ptr<cApplication>> apps;
    for (int s = 0; s < kStations; ++s) {
        apps.push_back(std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName));
        AttachAreas(*apps.back());
    }
    const std::unique_ptr<clsDB> script = Database().OpenAnother();
    const QString empty = QStringLiteral("DELETE FROM BSERL");
    std::vector<std::string> failures(kStations);
    const RetryingUnit::Retries before = RetryingUnit::RetriesSoFar();
    auto post = [&](int s, int k, clsDB& db) {
        const auto& [id, plan] = invoices[size_t(s)][size_t(k)];
        apps[size_t(s)]->SetDB(&db);
        cDocInvoice::PostInvoice(*apps[size_t(s)], id, classOf(s), 0, plan);
    };
    if (IsSQLite()) {
        // One file, one writer at a time: the table is emptied between postings.
        for (int s = 0; s < kStations; ++s)
            for (int k = 0; k < kEach; ++k) {
                script->Exec(empty);
                post(s, k, DB());
            }
        apps.front()->SetDB(nullptr);
    } else {
        std::atomic<int> posting{kStations};
        std::barrier<> start(kStations + 1);
        std::vector<std::thread> threads;
        for (int s = 0; s < kStations; ++s)
            threads.emplace_back([&, s] {
                std::unique_ptr<clsDB> db;
                try {
                    db = Database().OpenAnother();
                    db->SetAuditUser(QStringLiteral("ws%1").arg(s));
                    start.arrive_and_wait();
                    for (int k = 0; k < kEach; ++k)
                        post(s, k, *db);
                } catch (...) {
                    failures[size_t(s)] = TorvikError::FromCurrent().what();
                }
                apps[size_t(s)]->SetDB(nullptr);
                --posting;
            });
        start.arrive_and_wait();
        // Emptied by hand a few times while they post.
        for (int emptied = 0; emptied < 6 && posting > 0; ++emptied) {
            script->Exec(empty);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        for (std::thread& t : threads)
            t.join();
    }
    for (const std::string& f : failures)
        EXPECT_TRUE(f.empty()) << f;
    for (const char* cls : {"C", "V"}) {
        SCOPED_TRACE(cls);
        const std::vector<int> numbers = Numbers(
            QStringLiteral("SELECT DOCNR FROM DFAT1 WHERE FTYPE = '%1' AND DOCYE = 2026 AND DOCST = 'CL'").arg(cls));
        EXPECT_EQ(int(numbers.size()), kStations / 2 * kEach);
        EXPECT_TRUE(OneToN(numbers)) << "a gap or a duplicate";
    }
    EXPECT_TRUE(OneToN(Numbers(QStringLiteral("SELECT DOCNR FROM DFIN1 WHERE DOCYE = 2026"))));
    EXPECT_EQ(Count(QStringLiteral("DFIN1"), QStringLiteral("TYDOC = 'F'")), kStations * kEach);
    EXPECT_EQ(RetryingUnit::RetriesSoFar().givenUp - before.givenUp, 0);
}

TORVIK_ON_BOTH_BACKENDS(NumberingRace);

} // namespace
