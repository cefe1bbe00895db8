// Production orders made from a sales document through the stock area's
// hook, inside the sales side's unit: one per delivery date, all or nothing,
// the warnings shown only once the unit has committed.
#include "ProgressFixture.h"

#include "RetryingUnit.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "modEnvironment.h"
#include "windows/frmListDet.h"

#include <QTreeWidget>

#include <atomic>
#include <barrier>
#include <thread>

using namespace production_test;

namespace {

// Sales and Line write a sales document straight into DODV1 and DODV2, and Convert then turns one
// delivery date of it into a production order through the hook. The tests read the stored orders
// back with SQL and count the warning lists through a modal handler.
class OdpFromSales : public ProgressTest
{
protected:
    // The new id is read back as MAX(DOCID), so the method must not run while another connection
    // inserts sales documents. The concurrent test therefore makes its documents before any client
    // starts.
    qint32 Sales(const char* type, const QDate& ordDt, const QDate& conDt)
    {
        // DOCYE comes from the order date, so a document of 20/12/2025 belongs to 2025 whatever
        // its delivery date. DOCNR counts on from one call to the next without restarting per
        // year.
        DB().Exec(QStringLiteral("INSERT INTO DODV1 (DOCTP, DOCST, DOCYE, DOCNR, BPSID, ORDDT, CONDT, HTEXT, ORDNR) "
                                 "VALUES (?, 'OP', ?, ?, 1, ?, ?, 'Commessa', 'RIF-7')"),
                  {QString::fromLatin1(type), ordDt.year(), ++number, ordDt, conDt});
        return DB().GetFieldVal(QStringLiteral("DODV1"), QStringLiteral("MAX(DOCID)")).toInt();
    }
    void Line(qint32 doc, qint32 pos, const char* item, const char* qty, const QDate& due)
    {
        // An invalid due date is stored as NULL, which marks a position without a date of its own.
        // The text "Testo " plus the item is what must come back as PTEXT in the production
        // position.
        DB().Exec(QStringLiteral("INSERT INTO DODV2 (DOCID, POSID, POSST, MATID, ORQTY, UMQTY, MATXT, DTDEL) "
                                 "VALUES (?, ?, 'OP', ?, ?, 'PZ', ?, ?)"),
                  {doc, pos, QString::fromLatin1(item), QVariant::fromValue(Q(qty)),
                   QStringLiteral("Testo ") + QString::fromLatin1(item), due.isValid() ? QVariant(due) : QVariant()});
    }
    // The hook as the sales side runs it: inside its unit, once per date.
    QString Convert(qint32 doc, const QDate& due, const std::function<void()>& beforeCommit = {})
    {
        // The id outlives the unit and is returned only after Commit. If the hook throws, Commit
        // is never reached and the scope rolls back whatever the hook had written.
        QString id;
        TransactionScope unit(DB(), TransactionScope::Immediate);
        // The hook takes texts: the document id in digits and the date as day/month/year, so 1
        // April 2026 travels as "01/04/2026".
        id = app->PeS()->OdvToOdp(QString::number(doc), due.toString(QStringLiteral("dd/MM/yyyy")));
        // Runs while the order is written but not yet committed, so a test can check what must not
        // have happened by then.
        if (beforeCommit)
            beforeCommit();
        unit.Commit();
        return id;
    }
    // Last sales number given out; googletest builds a new fixture for each test, so it starts
    // from 0 again.
    int number = 0;
};

TORVIK_ON_BOTH_BACKENDS(OdpFromSales);

TEST_P(OdpFromSales, OneOrderPerDateNumberedLikeTheSalesPositions)
{
    const QDate april(2026, 4, 1), may(2026, 5, 1);
    const qint32 doc = Sales("ODV", QDate(2026, 2, 1), april);
    Line(doc, 10, "K", "3", april);
    Line(doc, 20, "K", "2", may);
    // With no DTDEL the position falls back on the document's CONDT, here April, so it joins
    // position 10 in the first order.
    Line(doc, 30, "P", "4", QDate()); // due with the order's date
    int lists = 0;
    // Answers the warning list in place of a user and counts it. It must stay in scope over both
    // conversions.
    modModal::ScopedHandler<frmListDet> list([&](frmListDet&) { ++lists; });
    const qint32 id = Convert(doc, april).toInt();
    // K has no bill: its warning, once the unit has committed.
    EXPECT_EQ(lists, 1);
    // Later queries are built on this id, and toInt gives 0 for a text that is no number, so the
    // test stops here in that case.
    ASSERT_GT(id, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCST, DOCYE, HTEXT, ORDNR, RFTYP, RFDOC FROM DODP1 WHERE DOCID = %1").arg(id)),
              QStringList{QStringLiteral("ODP|OP|2026|Commessa|RIF-7|O|%1").arg(doc)});
    // The order is dated on the day of the conversion, not on the sales document's 1 February; the
    // delivery date goes into REQDT.
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("ORDDT"), QStringLiteral("DOCID = ?"), {id}).toDate(),
              modEnvironment::Today());
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("REQDT"), QStringLiteral("DOCID = ?"), {id}).toDate(), april);
    // POSID and POSRF both keep the sales position. Position 20 is absent because it is due in
    // May.
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID, POSRF, MATID, POSST, PTEXT FROM DODP2 WHERE DOCID = %1 ORDER BY POSID").arg(id)),
              (QStringList{"10|10|K|OP|Testo K", "30|30|P|OP|Testo P"}));
    // P exploded with the technical bill.
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ? AND POSID = 30"), {id}), 2);
    // The May order holds position 20 under its own number, not renumbered from 10, and takes the
    // DOCNR right after the April order's.
    const qint32 second = Convert(doc, may).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DODP2 WHERE DOCID = %1").arg(second)), QStringList{"20"});
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {second}).toInt(),
              Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {id}).toInt() + 1);
}

TEST_P(OdpFromSales, TypesYearAndTheWarningsAfterTheCommit)
{
    // "OCL": an "ODL" exploded with the external bill; a sales order of last year.
    Header(QStringLiteral("K"), QStringLiteral("DL"));
    Position(QStringLiteral("K"), QStringLiteral("C1"), "2", QStringLiteral("DL"));
    // Seeds the year 2025 with number 41 under type ODP. The ODL made below must get 42, which
    // shows that both types draw on one series per year.
    DB().Exec(QStringLiteral("INSERT INTO DODP1 (DOCTP, DOCST, DOCYE, DOCNR) VALUES ('ODP', 'OP', 2025, 41)"));
    const QDate due(2026, 1, 15);
    const qint32 doc = Sales("OCL", QDate(2025, 12, 20), due);
    Line(doc, 1, "K", "5", due);
    int lists = 0;
    QStringList shown;
    // Keeps the window title first and then columns 1 and 5 of each row, so shown[0] is the title
    // and shown[1] the first warning.
    modModal::ScopedHandler<frmListDet> list([&](frmListDet& f) {
        ++lists;
        shown << f.windowTitle();
        for (int i = 0; i < f.lvList->topLevelItemCount(); ++i)
            shown << f.lvList->topLevelItem(i)->text(1) + u' ' + f.lvList->topLevelItem(i)->text(5);
    });
    const qint32 id = Convert(doc, due).toInt();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCTP, DOCYE, DOCNR FROM DODP1 WHERE DOCID = %1").arg(id)),
              QStringList{"ODL|2025|42"});
    // One component row, C1 from the "DL" bill. As the explosion succeeded, no warning list
    // follows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, ORQTY FROM DODP3 WHERE DOCID = %1").arg(id)).size(), 1);
    EXPECT_EQ(lists, 0);

    // An item without any bill: the order is stored; its warning list comes after the commit only.
    const qint32 other = Sales("ODV", QDate(2026, 1, 2), due);
    Line(other, 1, "M2", "1", due);
    // The check runs after the hook has returned but before Commit, so a list opened from inside
    // the unit would be caught here. The next line proves that it does appear afterwards.
    Convert(other, due, [&] { EXPECT_EQ(lists, 0); });
    EXPECT_EQ(lists, 1);
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("M2 Non è stato possibile esplodere la distinta base del materiale."));
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_P(OdpFromSales, RefusalsStoreNothingAndShowNothing)
{
    const QDate due(2026, 4, 1);
    int lists = 0;
    modModal::ScopedHandler<frmListDet> list([&](frmListDet&) { ++lists; });
    const qint32 doc = Sales("ODV", QDate(2026, 2, 1), due);
    Line(doc, 1, "M2", "1", due); // a warning that must not show after a rollback
    Line(doc, 2, "K", "0", due);
    Line(doc, 3, "P", "1", QDate(2026, 6, 1));
    // A cyclic bill of P.
    const qint32 cyclic = Sales("ODV", QDate(2026, 2, 1), due);
    Line(cyclic, 1, "P", "1", due);
    // An empty text accepts any TorvikError, and setUp, where given, runs just before its own
    // case.
    struct Case
    {
        const char* name;
        qint32 doc;
        QDate date;
        QString text;
        std::function<void()> setUp;
    };
    // The cyclic case stays last because its setUp puts P into the bill of M1 and leaves it there.
    // Run earlier, it would change the bills that the other cases work with.
    const Case cases[] = {
        {"no sales order", 999999, due, "Ordine di vendita 999999 non trovato: ordine di produzione non creato.", {}},
        {"no position on the date", doc, QDate(2026, 9, 9),
         "Nessuna posizione dell'ordine di vendita con consegna il 09/09/2026: ordine di produzione non creato.", {}},
        {"a position of quantity 0", doc, due,
         "La posizione 2 dell'ordine di vendita ha quantità 0: ordine di produzione non creato.", {}},
        {"a cyclic bill", cyclic, due, QString(),
         [this] { Position(QStringLiteral("M1"), QStringLiteral("P")), Header(QStringLiteral("M1")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            c.setUp();
        // Counted per case and after setUp, so the comparison below covers the conversion alone.
        const int orders = Count(QStringLiteral("DODP1"));
        try {
            Convert(c.doc, c.date);
            // Reached only if the conversion went through. It records a failure without throwing,
            // so the checks below still run.
            ADD_FAILURE() << "no refusal";
        } catch (const TorvikError& e) {
            if (!c.text.isEmpty()) {
                EXPECT_EQ(e.Description(), c.text);
            }
        }
        EXPECT_EQ(Count(QStringLiteral("DODP1")), orders);
        EXPECT_EQ(Count(QStringLiteral("DODP2")), 0);
        // A depth other than 0 would mean that the refused unit is still open, and the next case
        // would then start inside it.
        EXPECT_EQ(DB().TransactionDepth(), 0);
    }
    EXPECT_EQ(lists, 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

// Two sales documents turned into their orders at once, each in its own unit
// as the sales side runs it, while two workstations save new orders from the
// menu (one after the other on SQLite): every order is stored whole, with a
// number of its own, and the numbers of the year run without a gap.
TEST_P(OdpFromSales, SalesDocumentsAndMenuOrdersAtOnceGetDistinctNumbers)
{
    const QDate april(2026, 4, 1), may(2026, 5, 1);
    qint32 sales[2];
    // Both documents are stored before the clients start and are only read from then on. Each
    // splits into April (positions 1 and 3) and May (position 2).
    for (qint32& doc : sales) {
        doc = Sales("ODV", QDate(2026, 2, 1), april);
        Line(doc, 1, "P", "2", april);
        Line(doc, 2, "P", "3", may);
        Line(doc, 3, "P", "1", april);
    }
    const int menuOrders = 3;
    // One list per client: a thread writes to its own element alone, so no lock is needed. The
    // retry count is shared by the threads and therefore atomic.
    std::vector<qint32> made[4];
    std::atomic<int> retries{0};
    // Clients 0 and 1 convert one sales document each, clients 2 and 3 save menu orders.
    auto client = [&](int c, clsDB& db) {
        if (c < 2) {
            int attempts = 0;
            RetryingUnit::Run(db, [&] {
                ++attempts;
                // A retry runs the whole block again, so the ids of the abandoned attempt must go.
                // Without this a client repeated after its April order would end with three ids
                // instead of two.
                made[c].clear();
                for (const QDate& d : {april, may})
                    made[c].push_back(cDocProduction::OdvToOdp(*app, db, sales[c], d));
            });
            // The first attempt is no retry: a unit that went through on its third attempt adds 2.
            retries += attempts - 1;
            return;
        }
        for (int i = 0; i < menuOrders; ++i) {
            cDocProduction doc(*app, db);
            // Both switches keep the document from opening windows, which Qt allows in the main
            // thread only, while this code may run in a worker thread.
            doc.ShowWarnings = false;
            doc.Quiet = true;
            OdpOrder& o = doc.Order();
            o.head.docTp = QStringLiteral("ODP");
            o.head.docSt = QStringLiteral("OP");
            o.head.docYe = 2026;
            o.head.ordDt = QDate(2026, 3, 1);
            cDocProduction::pAddPosRow(o, QStringLiteral("P"), Q("1"), QStringLiteral("PZ"), QString(), QStringLiteral("OP"),
                                       QStringLiteral("I"), 1, Quantity(), QString(), 0);
            QString kind = QStringLiteral("DB");
            // The position must already be in the order, since the explosion refers to it by
            // number, and the components must be there before pSaveNew stores the order.
            doc.pExplodePos(o, QStringLiteral("P"), 1, Q("1"), kind);
            doc.pSaveNew();
            made[c].push_back(doc.Docid());
            retries += doc.Store().LastRetries();
        }
    };
    // Starts at -1 so that a client that never finished cannot pass for one that ended with 0, no
    // error.
    long results[4] = {-1, -1, -1, -1};
    auto run = [&](int c, std::barrier<>* start) {
        // Opened inside the client's own thread, so no connection is shared between threads.
        std::unique_ptr<clsDB> db = Database().OpenAnother();
        // Waits after the connection is open, so that the time taken to connect does not spread
        // out the starts.
        if (start)
            start->arrive_and_wait();
        results[c] = testdb::ErrorNumber([&] { client(c, *db); });
        db->CloseDB();
    };
    if (Database().GetBackend() == testdb::Backend::MariaDB) {
        // The count must equal the number of threads: with fewer arrivals the barrier would never
        // open.
        std::barrier<> start(4);
        std::vector<std::thread> threads;
        for (int c = 0; c < 4; ++c)
            threads.emplace_back(run, c, &start);
        // The joins must come before results and made are read, as the threads write to both until
        // they end.
        for (std::thread& t : threads)
            t.join();
    } else {
        // No barrier here, because a single thread waiting for four arrivals would block forever.
        for (int c = 0; c < 4; ++c)
            run(c, nullptr);
    }
    std::printf("sales documents and menu orders at once: %d retries\n", retries.load());
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(results[c], 0) << "client " << c;
    // Each sales document got its two orders, with the positions of their dates.
    for (int c = 0; c < 2; ++c) {
        // The size is checked first because both elements are indexed below: [0] is the April
        // order and [1] the May order, in the sequence of the conversion loop.
        ASSERT_EQ(made[c].size(), 2u);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DOCID FROM DODP1 WHERE RFDOC = %1 ORDER BY DOCID").arg(sales[c])),
                  (QStringList{QString::number(made[c][0]), QString::number(made[c][1])}));
        EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DODP2 WHERE DOCID = %1 ORDER BY POSID").arg(made[c][0])),
                  (QStringList{"1", "3"}));
        EXPECT_EQ(Rows(QStringLiteral("SELECT POSID FROM DODP2 WHERE DOCID = %1").arg(made[c][1])), QStringList{"2"});
    }
    for (int c = 2; c < 4; ++c)
        EXPECT_EQ(made[c].size(), size_t(menuOrders));
    // Every order whole, its number its own, the numbers 1 to 10.
    const int total = 2 * 2 + 2 * menuOrders;
    // Two documents with two dates plus two clients with three orders make 4 + 6 = 10. The exact
    // list "1" to "10" reveals a duplicate as well as a number lost in a retry.
    QStringList expected;
    for (int n = 1; n <= total; ++n)
        expected << QString::number(n);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DOCNR FROM DODP1 WHERE DOCYE = 2026 ORDER BY DOCNR")), expected);
    // An order without positions, or a position's order without components, would be a half-stored
    // one; both counts must be 0.
    EXPECT_EQ(Count(QStringLiteral("DODP1"), QStringLiteral("DOCID NOT IN (SELECT DOCID FROM DODP2)")), 0);
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID NOT IN (SELECT DOCID FROM DODP3)")), 0);
}

} // namespace
