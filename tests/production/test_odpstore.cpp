// The production order storage on its own connection: numbering, the rows of
// a new and of an edited order, the state a save derives, failures that leave
// nothing, and several workstations numbering at once.
#include "DataError.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "cOdpStore.h"
#include "clsDB.h"

#include <QDate>
#include <QSet>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Only for literals known to parse: the result is dereferenced without a check.
Quantity Q(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }

// Thrown from the AfterHeader hook to break a save part way. It carries DataError::Refused, so a
// test can tell it from ValueTooLong, Conflict and the store's other error numbers.
TorvikError Fault() { return TorvikError(DataError::Refused, QStringLiteral("test"), QStringLiteral("guasto")); }

// Shared fixture: each test runs against a database holding the shipped schema, reads the tables
// directly through Count and Value, and builds its input with Order. Reading past the store
// matters, since a mistake made alike in saving and loading would cancel out in a round trip.
class OdpStoreTest : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the schema is applied to the database it provides. A
        // failed ASSERT here makes GoogleTest skip the test body, so no test runs on missing
        // tables.
        BothBackends::SetUp();
        ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    }

    // Without a condition "1 = 1" counts the whole table. The params fill the question marks of
    // the condition in order.
    int Count(const QString& table, const QString& where = QStringLiteral("1 = 1"), const QVariantList& params = {})
    {
        return DB().GetFieldVal(table, QStringLiteral("COUNT(*)"), where, QString(), params).toInt();
    }
    QVariant Value(const QString& table, const QString& field, const QString& where, const QVariantList& params)
    {
        return DB().GetFieldVal(table, field, where, QString(), params);
    }

    // An order of the year with positions 1..n, each with one sub-position and two requirement rows.
    static OdpOrder Order(int year, int positions)
    {
        // docNr stays unset, since numbering is the store's job. Every row is flagged "I" as new.
        // Order(2024, 2) gives 2 positions, 2 sub-positions and 4 requirement rows.
        OdpOrder o;
        o.head.docTp = QStringLiteral("ODP");
        o.head.docSt = QStringLiteral("OP");
        o.head.docYe = year;
        o.head.ordDt = QDate(year, 3, 4);
        o.head.conDt = QDate(year, 3, 5);
        o.head.reqDt = QDate(year, 3, 6);
        o.head.hText = QStringLiteral("Note");
        for (int i = 1; i <= positions; ++i) {
            OdpPosition p;
            p.state = QStringLiteral("I");
            p.pStat = QStringLiteral("OP");
            p.posId = i;
            p.posRf = i;
            // The material names carry the row's own number, so rows swapped between positions
            // show up in a comparison.
            p.matId = QStringLiteral("P%1").arg(i);
            p.qty = Q("2.5");
            p.umQty = QStringLiteral("PZ");
            o.positions.push_back(p);
            OdpSub s;
            s.state = QStringLiteral("I");
            s.pStat = QStringLiteral("OP");
            s.posId = i;
            s.subId = 1;
            s.matSe = QStringLiteral("S%1").arg(i);
            s.qty = Q("1");
            s.umQty = QStringLiteral("PZ");
            o.subs.push_back(s);
            for (int f = 1; f <= 2; ++f) {
                OdpFabb r;
                r.state = QStringLiteral("I");
                r.posId = i;
                // Row 1 gets subId 0 and row 2 gets subId 1, the one sub-position. Position 2 thus
                // has the (posId, subId, fabId) keys (2, 0, 1) and (2, 1, 2).
                r.subId = f == 1 ? 0 : 1;
                r.fabId = f;
                r.matSe = QStringLiteral("M%1").arg(f);
                r.qty = Q("0.5");
                r.umQty = QStringLiteral("KG");
                o.fabbs.push_back(r);
            }
        }
        return o;
    }
};

TEST_P(OdpStoreTest, NewOrderTakesTheNextNumberOfItsYearAndLoadsBack)
{
    cOdpStore store(DB());
    // Other years hold higher numbers: 2015 still starts at 1.
    for (int i = 0; i < 3; ++i)
        store.Insert(Order(2016, 1));
    // Three orders of 2016 are already stored, so numbering across years would give 4 and 5 here
    // instead of 1 and 2.
    const cOdpStore::Saved first = store.Insert(Order(2015, 2));
    const cOdpStore::Saved second = store.Insert(Order(2015, 1));
    EXPECT_EQ(first.docNr, 1);
    EXPECT_EQ(second.docNr, 2);
    EXPECT_GT(first.docId, 0);
    // docNr repeats from year to year, so the rows of all four tables are found by docId, which
    // must differ for each order.
    EXPECT_NE(first.docId, second.docId);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCNR"), QStringLiteral("DOCID = ?"), {first.docId}).toInt(),
              1);
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ?"), {first.docId}), 2);
    EXPECT_EQ(Count(QStringLiteral("DODP4"), QStringLiteral("DOCID = ?"), {first.docId}), 2);
    // Two requirement rows for each of the two positions.
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {first.docId}), 4);

    const OdpOrder o = store.Load(first.docId);
    EXPECT_EQ(o.head.docYe, 2015);
    EXPECT_EQ(o.head.docNr, 1);
    EXPECT_EQ(o.head.docSt, QStringLiteral("OP"));
    EXPECT_EQ(o.head.ordDt, QDate(2015, 3, 4));
    EXPECT_EQ(o.head.reqDt, QDate(2015, 3, 6));
    // Order never sets the reference fields; they have to come back as 0 and empty.
    EXPECT_EQ(o.head.rfDoc, 0);
    EXPECT_TRUE(o.head.rfTyp.isEmpty());
    ASSERT_EQ(o.positions.size(), 2u);
    EXPECT_EQ(o.positions[1].posId, 2);
    EXPECT_EQ(o.positions[1].qty, Q("2.5"));
    // The row went in flagged "I" but loads with no flag. Update relies on this: a position that
    // is loaded and not touched must not look like one to write.
    EXPECT_TRUE(o.positions[1].state.isEmpty());
    ASSERT_EQ(o.fabbs.size(), 4u);
    // The index counts on a position's two requirement rows coming back next to each other in
    // fabId order.
    EXPECT_EQ(o.fabbs[1].subId, 1);
    EXPECT_EQ(o.fabbs[1].fabId, 2);
    EXPECT_EQ(o.subs[0].matSe, QStringLiteral("S1"));
}

// The rows go in multi-row statements: an order larger than one statement's
// rows comes back whole, new and edited alike.
TEST_P(OdpStoreTest, LargeOrderSpanningSeveralStatementsLoadsBackWhole)
{
    cOdpStore store(DB());
    // Compares by SameStored first, then row by row so that a failure names the index. The size
    // ASSERTs leave only the lambda, not the test; they keep the loops from indexing past the end
    // of the shorter list.
    auto same = [](const OdpOrder& stored, const OdpOrder& expected) {
        EXPECT_TRUE(cOdpStore::SameStored(stored, expected));
        ASSERT_EQ(stored.fabbs.size(), expected.fabbs.size());
        for (size_t i = 0; i < stored.fabbs.size(); ++i)
            EXPECT_EQ(stored.fabbs[i].matSe, expected.fabbs[i].matSe) << i;
        ASSERT_EQ(stored.positions.size(), expected.positions.size());
        for (size_t i = 0; i < stored.positions.size(); ++i)
            EXPECT_EQ(stored.positions[i].matId, expected.positions[i].matId) << i;
    };
    OdpOrder o = Order(2017, 120);
    const cOdpStore::Saved saved = store.Insert(o);
    const OdpOrder loaded = store.Load(saved.docId);
    EXPECT_EQ(loaded.positions.size(), 120u);
    EXPECT_EQ(loaded.subs.size(), 120u);
    EXPECT_EQ(loaded.fabbs.size(), 240u);
    // The expected side is built from the order as it was passed in plus what the save returned,
    // because the stored order differs from the input, for instance in its number.
    same(loaded, cOdpStore::StoredImage(o, saved));

    // 70 positions rewritten with new rows, 70 added: both beyond one statement.
    OdpOrder edited = loaded;
    for (OdpPosition& p : edited.positions)
        if (p.posId <= 70) {
            p.state = QStringLiteral("U");
            p.qty = Q("4");
        }
    // Requirement rows need no flag of their own here: they are rewritten because their position
    // is flagged "U". Both rows of position 1 become "N1".
    for (OdpFabb& f : edited.fabbs)
        if (f.posId <= 70)
            f.matSe = QStringLiteral("N%1").arg(f.posId);
    // Serves only as a source of rows: positions 121 to 190 are taken from it, already flagged
    // "I", with their 70 sub-positions and 140 requirement rows.
    const OdpOrder more = Order(2017, 190);
    for (const OdpPosition& p : more.positions)
        if (p.posId > 120)
            edited.positions.push_back(p);
    for (const OdpSub& x : more.subs)
        if (x.posId > 120)
            edited.subs.push_back(x);
    for (const OdpFabb& f : more.fabbs)
        if (f.posId > 120)
            edited.fabbs.push_back(f);
    const cOdpStore::Saved again = store.Update(saved.docId, edited, loaded);
    same(store.Load(saved.docId), cOdpStore::StoredImage(edited, again));
    // 190 positions with two rows each. Old rows left beside the rewritten ones would push the
    // count above 380.
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {saved.docId}), 380);
}

// The NULLs are set by direct statements after a normal insert, so that Load meets rows in a form
// Order does not produce.
TEST_P(OdpStoreTest, LoadReadsMissingValuesAsStored)
{
    cOdpStore store(DB());
    const qint32 id = store.Insert(Order(2024, 2)).docId;
    // Position 1 without POSRF refers to itself; position 2's stored 0 stays 0.
    DB().Exec(QStringLiteral("UPDATE DODP2 SET POSRF = NULL WHERE DOCID = ? AND POSID = 1"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP2 SET POSRF = 0 WHERE DOCID = ? AND POSID = 2"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP2 SET QTYUM = NULL, PTEXT = NULL WHERE DOCID = ?"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP3 SET QTYUM = NULL, PTEXT = NULL WHERE DOCID = ?"), {id});
    DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL ', HTEXT = NULL, ORDNR = NULL, RFTYP = NULL WHERE DOCID = ?"),
              {id});
    const OdpOrder o = store.Load(id);
    EXPECT_EQ(o.positions[0].posRf, 1);
    EXPECT_EQ(o.positions[1].posRf, 0);
    // The same NULL reads differently by table: in a position the quantity has no value and the
    // text is a null string, while in a requirement row they become 0 and an empty string that is
    // not null.
    EXPECT_FALSE(o.positions[0].qtyEm.has_value());
    EXPECT_TRUE(o.positions[0].dbText.isNull());
    EXPECT_EQ(o.fabbs[0].qtyUm, Quantity(0));
    EXPECT_FALSE(o.fabbs[0].dbText.isNull());
    // The state was stored as "CL " with a trailing blank and must load without it, or comparisons
    // with "CL" would fail.
    EXPECT_EQ(o.head.docSt, QStringLiteral("CL"));
    // QString treats null and empty as equal, so this accepts either form.
    EXPECT_EQ(o.head.hText, QString());

    // Only one order is stored, so this id does not exist. Load has to raise an error rather than
    // return an empty order.
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Load(id + 100); }), cOdpStore::OrderMissing);
}

TEST_P(OdpStoreTest, EditedOrderWritesFlaggedPositionsOnly)
{
    cOdpStore store(DB());
    const qint32 id = store.Insert(Order(2024, 3)).docId;
    const OdpOrder loaded = store.Load(id);
    // The loaded order stays unchanged beside the edited copy: Update takes it as the state the
    // user started from and checks the database against it.
    OdpOrder o = loaded;
    // 1 deleted, 2 changed with one requirement row less, 3 untouched, 4 added.
    o.positions[0].state = QStringLiteral("D");
    o.positions[1].state = QStringLiteral("U");
    o.positions[1].qty = Q("7");
    // Removing the row from the list is enough. Position 2 is flagged "U", so the one row still
    // listed replaces the two stored ones.
    std::erase_if(o.fabbs, [](const OdpFabb& f) { return f.posId == 2 && f.fabId == 2; });
    OdpOrder extra = Order(2024, 4);
    // Index 3 is position 4, still flagged "I". Its requirement rows are copied below but its
    // sub-position is not, which is why DODP4 is expected to hold none for it.
    o.positions.push_back(extra.positions[3]);
    for (const OdpFabb& f : extra.fabbs)
        if (f.posId == 4)
            o.fabbs.push_back(f);
    // Position 3's stored rows change behind the store's back: an untouched position is not rewritten.
    DB().Exec(QStringLiteral("UPDATE DODP3 SET PTEXT = 'x' WHERE DOCID = ? AND POSID = 3"), {id});
    o.head.ordNr = QStringLiteral("ACQ-77");
    store.Update(id, o, loaded);

    auto rows = [&](const char* table, int pos) {
        return Count(QString::fromLatin1(table), QStringLiteral("DOCID = ? AND POSID = ?"), {id, pos});
    };
    // Counts cannot be negative, so a sum of 0 means that each table is empty for position 1.
    EXPECT_EQ(rows("DODP2", 1) + rows("DODP3", 1) + rows("DODP4", 1), 0);
    EXPECT_EQ(rows("DODP2", 2), 1);
    EXPECT_EQ(rows("DODP3", 2), 1);
    EXPECT_EQ(rows("DODP4", 2), 1);
    EXPECT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ? AND POSID = 3 AND PTEXT = 'x'"), {id}), 2);
    EXPECT_EQ(rows("DODP2", 4), 1);
    EXPECT_EQ(rows("DODP3", 4), 2);
    EXPECT_EQ(rows("DODP4", 4), 0);
    // With position 1 deleted, position 2 is now the first one loaded.
    EXPECT_EQ(store.Load(id).positions[0].qty, Q("7"));
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("ORDNR"), QStringLiteral("DOCID = ?"), {id}).toString(),
              QStringLiteral("ACQ-77"));
}

TEST_P(OdpStoreTest, SaveDerivesTheHeaderStateFromThePositions)
{
    struct Case
    {
        const char* positions; // states in order, "-" marks a deleted one
        const char* before;
        const char* after;
    };
    // "OW OP" and "OP OW" hold the same states but give OW and OP, so the order of the positions
    // matters. All positions closed closes the order, and an order saved as CL stays CL even with
    // an open position.
    const Case cases[] = {
        {"CL CL", "OW", "CL"},
        {"OW OP", "OP", "OW"},
        {"OP OW", "OP", "OP"},
        {"CL OP-", "OW", "OW"}, // the deleted open position still counts
        {"OP", "CL", "CL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positions);
        cOdpStore store(DB());
        const QStringList states = QString::fromLatin1(c.positions).split(u' ');
        const qint32 id = store.Insert(Order(2024, int(states.size()))).docId;
        const OdpOrder loaded = store.Load(id);
        OdpOrder o = loaded;
        // Set only in the edited copy. The loaded order keeps the OP it was stored with, so the
        // change check still finds what it expects.
        o.head.docSt = QString::fromLatin1(c.before);
        for (int i = 0; i < states.size(); ++i) {
            // "CL OP-" splits into "CL" and "OP-": the first two letters are the state, and the
            // dash turns the flag from "U" to "D". Every position is flagged, so each one is
            // written or deleted.
            o.positions[size_t(i)].pStat = states[i].left(2);
            o.positions[size_t(i)].state = states[i].endsWith(u'-') ? QStringLiteral("D") : QStringLiteral("U");
        }
        EXPECT_EQ(store.Update(id, o, loaded).docSt, QString::fromLatin1(c.after));
        EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"), {id}).toString(),
                  QString::fromLatin1(c.after));
        // In the last case the position is passed as OP and must still be stored as CL. The
        // sub-positions are passed as OP in every case, so closing them is the store's own work.
        if (QString::fromLatin1(c.after) == u"CL") {
            // A closed order stores every position and sub-position closed.
            EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ? AND POSST <> 'CL'"), {id}), 0);
            EXPECT_EQ(Count(QStringLiteral("DODP4"), QStringLiteral("DOCID = ? AND POSST <> 'CL'"), {id}), 0);
        }
    }
}

TEST_P(OdpStoreTest, FailedOrRefusedSaveLeavesNothingAndUsesNoNumber)
{
    cOdpStore store(DB());
    store.AfterHeader = [] { throw Fault(); };
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Insert(Order(2024, 2)); }), DataError::Refused);
    // The hook stays on the store until cleared; left in place it would make the next insert fail
    // with Refused instead of ValueTooLong.
    store.AfterHeader = nullptr;
    // A text longer than its column fails in the middle of the rows.
    OdpOrder tooLong = Order(2024, 2);
    // The last of the four requirement rows is the bad one, so the rows before it are valid and
    // the failure must take them back too.
    tooLong.fabbs.back().umQty = QStringLiteral("TROPPOLUNGA");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Insert(tooLong); }), DataError::ValueTooLong);
    // No position, or all deleted again: refused before anything is written.
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Insert(Order(2024, 0)); }), DataError::Refused);
    OdpOrder deleted = Order(2024, 2);
    for (OdpPosition& p : deleted.positions)
        p.state = QStringLiteral("D");
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Insert(deleted); }), DataError::Refused);
    // Whole tables are counted, which works because nothing has been saved successfully in this
    // test so far.
    for (const char* t : {"DODP1", "DODP2", "DODP3", "DODP4"})
        EXPECT_EQ(Count(QString::fromLatin1(t)), 0) << t;
    // Number 1 is still free after four failed inserts.
    EXPECT_EQ(store.Insert(Order(2024, 1)).docNr, 1);

    // An edited order failing after its header keeps what was stored.
    const qint32 id = store.Insert(Order(2024, 1)).docId;
    const OdpOrder loaded = store.Load(id);
    OdpOrder o = loaded;
    o.positions[0].state = QStringLiteral("D");
    o.head.hText = QStringLiteral("cambiata");
    store.AfterHeader = [] { throw Fault(); };
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Update(id, o, loaded); }), DataError::Refused);
    store.AfterHeader = nullptr;
    // Both edits have to be gone: the position flagged "D" is still there and the text is still
    // "Note".
    EXPECT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ?"), {id}), 1);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("HTEXT"), QStringLiteral("DOCID = ?"), {id}).toString(),
              QStringLiteral("Note"));
    // An order gone meanwhile is a change too.
    EXPECT_EQ(testdb::ErrorNumber([&] { store.Update(id + 100, o, loaded); }), DataError::ChangedElsewhere);

    // Delete has to take the requirement rows along with the header.
    store.Delete(id);
    EXPECT_EQ(Count(QStringLiteral("DODP1"), QStringLiteral("DOCID = ?"), {id}) +
                  Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {id}),
              0);
}

// The first order of a year is the hard case for numbering, as there is no earlier order of 2031
// to count on from.
TEST_P(OdpStoreTest, TwoWorkstationsSavingTheFirstOrderOfAYearGetOneAndTwo)
{
    std::atomic<int> ready{0};
    qint32 numbers[2] = {0, 0};
    int retries[2] = {0, 0};
    auto run = [&](int i) {
        // Each thread works on a connection of its own, as a separate workstation would.
        std::unique_ptr<clsDB> db = Database().OpenAnother();
        cOdpStore store(*db);
        ++ready;
        // Both threads wait here until the other has its connection open, so that the two inserts
        // overlap as far as possible.
        while (ready < 2)
            std::this_thread::yield();
        // Each thread writes only its own array element, and the elements are read after join, so
        // plain integers are enough.
        numbers[i] = store.Insert(Order(2031, 2)).docNr;
        retries[i] = store.LastRetries();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    std::printf("first order of a year: retries %d and %d\n", retries[0], retries[1]);
    // Which thread gets 1 is left open. A number given twice would shrink the set to one element
    // and fail.
    EXPECT_EQ(QSet<qint32>({numbers[0], numbers[1]}), QSet<qint32>({1, 2}));
    // Two orders of two positions each; a retry that left rows behind would raise the count.
    EXPECT_EQ(Count(QStringLiteral("DODP2")), 4);
}

// Clients saving orders together (one after the other on SQLite): the numbers
// of the year run without a repeat or a gap, each header has exactly its rows,
// and the one failed save left nothing.
TEST_P(OdpStoreTest, ManyWorkstationsKeepTheNumbersDenseAndTheRowsWhole)
{
    const int clients = 8;
    const int perClient = 25;
    std::atomic<int> ready{0};
    std::atomic<int> retries{0};
    std::atomic<int> failed{0};
    auto run = [&](int client) {
        std::unique_ptr<clsDB> db = Database().OpenAnother();
        cOdpStore store(*db);
        ++ready;
        // On SQLite the clients run in turn on one thread, so waiting for the others would never
        // end.
        while (!IsSQLite() && ready < clients)
            std::this_thread::yield();
        for (int i = 0; i < perClient; ++i) {
            // Between 1 and 5 positions, varying by client and round: client 3 in round 7 gets 1 +
            // 10 % 5 = 1.
            const int positions = 1 + (client + i) % 5;
            OdpOrder o = Order(2030, positions);
            // The text records the expected number of positions, "c3-7-1" for that order, so each
            // header can later be checked against its rows without a list shared between threads.
            o.head.hText = QStringLiteral("c%1-%2-%3").arg(client).arg(i).arg(positions);
            if (client == 3 && i == 7)
                store.AfterHeader = [] { throw Fault(); };
            try {
                store.Insert(o);
            } catch (const TorvikError&) {
                // One failure is planned, for client 3 in round 7. Any other TorvikError is
                // counted as well and breaks the check for exactly 1.
                ++failed;
            }
            store.AfterHeader = nullptr;
            // LastRetries is read after each save, failed or not, and added up over all clients.
            // The total depends on timing, so it is printed and not checked.
            retries += store.LastRetries();
        }
    };
    const auto start = std::chrono::steady_clock::now();
    if (IsSQLite()) {
        for (int c = 0; c < clients; ++c)
            run(c);
    } else {
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back(run, c);
        for (std::thread& t : threads)
            t.join();
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d clients x %d orders: %d retries, %.2f s\n", clients, perClient, retries.load(), secs);
    EXPECT_EQ(failed.load(), 1);

    // 8 clients with 25 orders each, less the planned failure: 199.
    const int total = clients * perClient - 1;
    QList<int> numbers;
    struct Head
    {
        qint32 id;
        int positions;
    };
    std::vector<Head> heads;
    DB().ReadRows(QStringLiteral("SELECT DOCNR, HTEXT, DOCID FROM DODP1 WHERE DOCYE = 2030 ORDER BY DOCNR"), {},
                  [&](const QVariantList& r) {
                      numbers << r[0].toInt();
                      // section(u'-', 2) takes what follows the second dash, so "c3-8-2" gives 2.
                      heads.push_back({r[2].toInt(), r[1].toString().section(u'-', 2).toInt()});
                  });
    ASSERT_EQ(numbers.size(), total);
    // The rows come sorted by number, so a repeat or a gap at any place breaks numbers[i] == i +
    // 1. The size check above keeps the index in range.
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(numbers[i], i + 1);
    for (const Head& h : heads) {
        ASSERT_EQ(Count(QStringLiteral("DODP2"), QStringLiteral("DOCID = ?"), {h.id}), h.positions);
        ASSERT_EQ(Count(QStringLiteral("DODP4"), QStringLiteral("DOCID = ?"), {h.id}), h.positions);
        ASSERT_EQ(Count(QStringLiteral("DODP3"), QStringLiteral("DOCID = ?"), {h.id}), 2 * h.positions);
    }
    // The pattern fits only the failed save: "c3-17-..." does not begin with "c3-7-".
    EXPECT_EQ(Count(QStringLiteral("DODP1"), QStringLiteral("HTEXT LIKE 'c3-7-%'")), 0);
}

// Parameterized tests run only when their suite is instantiated. GoogleTest expands the suite at
// start-up, so the test below this line is included too.
TORVIK_ON_BOTH_BACKENDS(OdpStoreTest);

// The check against another workstation's change reads what was last
// committed, also inside a unit that read the order before that change: a
// close committed meanwhile is not undone by a save of the older order.
TEST_P(OdpStoreTest, TheChangeCheckSeesWhatCommittedAfterTheUnitBegan)
{
    if (IsSQLite())
        GTEST_SKIP() << "one writer at a time: no other commit inside a unit";
    cOdpStore store(DB());
    const qint32 id = store.Insert(Order(2024, 1)).docId;
    const OdpOrder loaded = store.Load(id);
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    cOdpStore otherStore(*other);
    // Starts at a value that is not the expected error, so the check below cannot pass unless
    // Update has reported the conflict.
    long result = -1;
    {
        // The unit is opened on the second connection and spans both its first read and the
        // Update. The inner block ends it before the final state is read.
        TransactionScope unit(*other, TransactionScope::Immediate);
        // The unit's first read, before the close.
        (void)other->GetFieldVal(QStringLiteral("DODP2"), QStringLiteral("COUNT(*)"), QStringLiteral("DOCID = ?"),
                                 QString(), {id});
        // Runs on the first connection, outside the unit, closing header and position while the
        // unit is still open.
        DB().Exec(QStringLiteral("UPDATE DODP1 SET DOCST = 'CL' WHERE DOCID = ?"), {id});
        DB().Exec(QStringLiteral("UPDATE DODP2 SET POSST = 'CL' WHERE DOCID = ?"), {id});
        // The loaded order is passed as both the edited and the original one, so it brings no
        // change of its own. It still says OP while the committed state is CL; a check that read
        // from the unit's earlier view could still see OP and let the save through.
        result = testdb::ErrorNumber([&] { otherStore.Update(id, loaded, loaded); });
    }
    EXPECT_EQ(result, cOdpStore::Conflict);
    EXPECT_EQ(Value(QStringLiteral("DODP1"), QStringLiteral("DOCST"), QStringLiteral("DOCID = ?"), {id}).toString().trimmed(),
              QStringLiteral("CL"));
    other->CloseDB();
}

} // namespace
