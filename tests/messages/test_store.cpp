// The message table's SQL without windows: the schema step, the claim of the
// announcements, reading, marking and flagging, and two workstations at once.
#include <algorithm>
#include "MessagesFixture.h"

#include "SqlText.h"

#include <atomic>
#include <barrier>
#include <thread>

namespace {

using Store = MessagesTest;
TORVIK_ON_BOTH_BACKENDS(Store);

// Keeps the order of the rows, so comparing the result with a list checks the order as well as the
// content.
std::vector<qint32> Ids(const std::vector<cMessageStore::Waiting>& rows)
{
    std::vector<qint32> ids;
    for (const auto& w : rows)
        ids.push_back(w.id);
    return ids;
}

TEST_P(Store, TheSchemaStepMakesTheTableItsIndexesAndTheViewAndRunsAgain)
{
    // Posted before the schema step is run again below, so that the rerun has a row it could lose.
    const qint32 id = Post(Admin, User1);
    EXPECT_GT(id, 0);
    // The flags the insert does not name start at 0.
    for (const char* flag : {"READED", "DELSND", "DELRCV"})
        EXPECT_EQ(Col(id, flag).toInt(), 0) << flag;
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("LMSG"), QStringLiteral("SENDER"), QStringLiteral("MSGID = ?"), {}, {id}),
              QVariant(Admin));

    const modDDIC::SchemaFile schema = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    // The step is found by its script for BMSG1 rather than by a position or version, so steps
    // added to the schema file later do not disturb the test.
    const auto step = std::find_if(schema.schemas.begin(), schema.schemas.end(),
                                   [](const modDDIC::Schema& s) {
                                       return std::any_of(s.scripts.begin(), s.scripts.end(), [](const modDDIC::SchemaScript& script) {
                                           return script.source == u"BMSG1";
                                       });
                                   });
    // Must be fatal: the loop below dereferences step.
    ASSERT_NE(step, schema.schemas.end());
    // Every script of the step is expanded for the backend's dialect and split, since the
    // statements are executed one at a time. Each has to tolerate that its object already exists.
    for (const modDDIC::SchemaScript& script : step->scripts)
        for (const QString& statement : SqlText::SplitStatements(DB().Dialect().ExpandSchema(script.script)))
            EXPECT_NO_THROW(DB().Exec(statement)) << statement.toStdString();
    // The row posted at the start survived, so the rerun did not drop and recreate the table.
    EXPECT_EQ(Count(QStringLiteral("BMSG1")), 1);

    // Each backend has its own catalogue. information_schema.STATISTICS has one row per column of
    // an index, so the names are counted with DISTINCT; otherwise an index over two columns would
    // count twice.
    const QString indexes = IsSQLite()
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('IX_BMSG1_RCV', 'IX_BMSG1_SND')")
        : QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                         "AND TABLE_NAME = 'BMSG1' AND INDEX_NAME IN ('IX_BMSG1_RCV', 'IX_BMSG1_SND')");
    EXPECT_EQ(DB().GetRS(indexes)->Value(0).toInt(), 2);
    // The receiver and sender are required, the subject has its width.
    EXPECT_NE(testdb::ErrorNumber([&] {
                  // RECEIV is left out. Any error number will do here, only not 0, which would
                  // mean the insert went through.
                  DB().Exec(QStringLiteral("INSERT INTO BMSG1 (SENDER, MSGOBJ) VALUES ('ADMIN', 'x')"));
              }),
              0);
    // One character over the 100 of the column. The text must be refused, not cut, with the same
    // number on both backends.
    EXPECT_EQ(testdb::ErrorNumber([&] { cMessageStore(DB()).Insert(Admin, User1, QString(101, u'x'), {}, {}, true); }),
              3367);
}

TEST_P(Store, TheClaimTakesEachWaitingRowOnceInIdOrder)
{
    // Of the four rows only a and b wait for User1: the second is addressed to Admin and the last
    // was posted without notice. A message to oneself, like b, is announced too.
    const qint32 a = Post(Admin, User1);
    Post(Admin, Admin);
    const qint32 b = Post(User1, User1);
    Post(Admin, User1, QStringLiteral("senza avviso"), false);
    cMessageStore store(DB());
    // The name as the database compares it.
    EXPECT_EQ(Ids(store.WaitingFor(QStringLiteral("utente1"))), (std::vector<qint32>{a, b}));
    // WaitingFor above only read, so the claim still finds both rows. It takes them, and a second
    // claim comes back empty.
    const auto claimed = store.ClaimNew(User1);
    EXPECT_EQ(Ids(claimed), (std::vector<qint32>{a, b}));
    EXPECT_EQ(claimed[0].sender, Admin);
    EXPECT_TRUE(store.ClaimNew(User1).empty());
    // The claims for User1 left Admin's own waiting row alone.
    EXPECT_EQ(Ids(store.ClaimNew(Admin)).size(), 1u);
}

TEST_P(Store, ReadingIsForTheSenderAndTheReceiverAndOnlyTheReceiverMarksItRead)
{
    const qint32 id = Post(Admin, User1, QStringLiteral("L'ordine"), true, QStringLiteral("Riga 1\nRiga 2"));
    cMessageStore store(DB());
    // Read yields the message only to one of its two parties; a stranger and an id without a row
    // both get an empty result.
    const auto asSender = store.Read(id, Admin);
    ASSERT_TRUE(asSender);
    EXPECT_EQ(asSender->subject, QStringLiteral("L'ordine"));
    EXPECT_EQ(asSender->body, QStringLiteral("Riga 1\nRiga 2"));
    EXPECT_TRUE(store.Read(id, QStringLiteral("utente1")));
    EXPECT_FALSE(store.Read(id, QStringLiteral("ALTRO")));
    EXPECT_FALSE(store.Read(id + 1, Admin));

    // The sender opening the message must leave both flags alone, or the receiver would miss the
    // announcement.
    EXPECT_FALSE(store.MarkRead(id, Admin)); // the sender
    EXPECT_EQ(Col(id, "READED").toInt(), 0);
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 1);
    // Marking also clears NOTIFY, so a message already opened is not announced afterwards.
    EXPECT_TRUE(store.MarkRead(id, QStringLiteral("Utente1")));
    EXPECT_EQ(Col(id, "READED").toInt(), 1);
    EXPECT_EQ(Col(id, "NOTIFY").toInt(), 0);
    // The result means "this call changed the row", which the test with two threads uses to count
    // each opening once.
    EXPECT_FALSE(store.MarkRead(id, User1)); // again: nothing changes
}

TEST_P(Store, DeletingSetsTheFlagsOfTheUsersSidesComparingNamesAsTheDatabaseDoes)
{
    // ok is the expected result of FlagDeleted, delSnd and delRcv the expected flags of the row
    // afterwards.
    struct Case { const char* sender; const char* receiver; const char* user; bool ok; int delSnd; int delRcv; };
    const Case cases[] = {
        {"ADMIN", "ADMIN", "ADMIN", true, 1, 1},     // to oneself: both sides
        {"admin", "UTENTE1", "ADMIN", true, 1, 0},   // letter case does not count
        {"ADMIN", "Utente1", "UTENTE1", true, 0, 1},
        {"ADMIN", "UTENTE1", "ALTRO", false, 0, 0},  // not the user's
    };
    cMessageStore store(DB());
    for (const Case& c : cases) {
        // Each case gets a row of its own, as flags set by one case would stay for the next. In
        // the second, sender "admin" matches user ADMIN, so DELSND becomes 1 and DELRCV stays 0.
        const qint32 id = Post(QString::fromLatin1(c.sender), QString::fromLatin1(c.receiver));
        EXPECT_EQ(store.FlagDeleted(id, QString::fromLatin1(c.user)), c.ok) << c.sender << c.receiver << c.user;
        EXPECT_EQ(Col(id, "DELSND").toInt(), c.delSnd) << c.sender << c.user;
        EXPECT_EQ(Col(id, "DELRCV").toInt(), c.delRcv) << c.receiver << c.user;
        // Deleting never takes the announcement.
        EXPECT_EQ(Col(id, "NOTIFY").toInt(), 1);
    }
    // No row has this id; the call reports false instead of throwing.
    EXPECT_FALSE(store.FlagDeleted(9999, Admin));
}

TEST_P(Store, TheFoldersHoldTheUsersRowsNewestFirst)
{
    const qint32 n1 = Post(Admin, User1);
    const qint32 n2 = Post(Admin, User1);
    const qint32 r = Post(Admin, User1);
    const qint32 gone = Post(Admin, User1);
    const qint32 s = Post(User1, Admin);
    cMessageStore store(DB());
    // From here n1 and n2 are unread, r is read, and gone is read and then deleted by its
    // receiver, which leaves one row for each rule checked below.
    store.MarkRead(r, User1);
    store.MarkRead(gone, User1);
    store.FlagDeleted(gone, User1);
    // Walks the recordset in the order it came, so the expected lists also check the sorting. An
    // empty folder gives an empty list.
    auto ids = [&](int folder, const QString& user) {
        std::vector<qint32> v;
        for (RecordsetPtr rs = store.FolderRows(folder, user); !rs->Eof(); rs->MoveNext())
            v.push_back(rs->Value(QStringLiteral("MSGID")).toInt());
        return v;
    };
    EXPECT_EQ(ids(cMessageStore::NewMessages, User1), (std::vector<qint32>{n2, n1}));
    EXPECT_EQ(ids(cMessageStore::Received, User1), (std::vector<qint32>{r}));
    EXPECT_EQ(ids(cMessageStore::Sent, User1), (std::vector<qint32>{s}));
    // A message the receiver deleted stays in the sender's "Spediti".
    EXPECT_EQ(ids(cMessageStore::Sent, Admin), (std::vector<qint32>{gone, r, n2, n1}));
    EXPECT_TRUE(store.HasNew(User1));
    EXPECT_FALSE(store.HasNew(QStringLiteral("ALTRO")));
}

// --- two workstations of the same user ----------------------------------------

TEST_P(Store, AnInterleavedCheckOfAnotherWorkstationNeverAnnouncesARowTwice)
{
    for (int i = 0; i < 4; ++i)
        Post(Admin, User1);
    // A second connection to the same database plays the other workstation. It is declared before
    // the stores so that it outlives the one built on it.
    const std::unique_ptr<clsDB> other = Database().OpenAnother();
    cMessageStore first(DB()), second(*other);
    // The check is taken apart by hand into its reading and its claiming, to let the other
    // workstation in between.
    const auto read = first.WaitingFor(User1); // the first reads
    ASSERT_EQ(read.size(), 4u);
    Post(Admin, User1);                            // one more arrives
    const auto byOther = second.ClaimNew(User1);   // the other runs whole
    // Claim has to test each row again instead of trusting the list it is given: the four rows
    // were waiting when read, but the other side has taken them, plus the fifth, so nothing is
    // left.
    const auto byFirst = first.Claim(read);        // the first goes on
    EXPECT_EQ(byOther.size(), 5u);
    EXPECT_TRUE(byFirst.empty());
    EXPECT_EQ(Count(QStringLiteral("BMSG1"), QStringLiteral("NOTIFY = 1")), 0);
}

TEST_P(Store, ChecksAndOpeningsAtOnceFromTwoThreadsCountEveryMessageOnce)
{
    constexpr int kRounds = 30;
    // Sized beforehand, so that the inserting thread only writes into a slot and never moves the
    // storage the other one reads.
    std::vector<qint32> ids(kRounds);
    std::barrier start(2);
    std::atomic<int> failures{0};
    // Each thread writes only to its own half of claimed and marked, so neither needs a lock.
    std::vector<qint32> claimed[2];
    int marked[2][kRounds] = {};
    testdb::TestDatabase& database = Database();

    auto workstation = [&](int side) {
        try {
            // One connection per thread; they meet only in the database.
            const std::unique_ptr<clsDB> db = database.OpenAnother();
            cMessageStore store(*db);
            for (int round = 0; round < kRounds; ++round) {
                if (side == 0) { // a new message arrives before each check
                    store.Insert(Admin, User1, QStringLiteral("Giro"), {}, QDate(2024, 3, 5), true);
                    // The highest id is the row just inserted, because this side is the only one
                    // that inserts.
                    ids[size_t(round)] = db->GetFieldVal(QStringLiteral("BMSG1"), QStringLiteral("MAX(MSGID)")).toInt();
                }
                // Holds the other side back until the new row and its id are there, then releases
                // both into the claim together.
                start.arrive_and_wait();
                for (const auto& w : store.ClaimNew(User1))
                    claimed[side].push_back(w.id);
                // Opening waits until both claims are done. MarkRead clears NOTIFY, so a message
                // opened earlier could go unclaimed and be missing from the total.
                start.arrive_and_wait();
                marked[side][round] = store.MarkRead(ids[size_t(round)], User1) ? 1 : 0;
            }
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the program, so it is turned into
            // a test failure here.
            ADD_FAILURE() << "side " << side << ": " << e.what();
            ++failures;
            // Leaves the barrier for good. Without it the other thread would wait forever for a
            // partner that no longer comes.
            start.arrive_and_drop();
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    // Checked only after both joins: a fatal assertion returns from the test, and destroying a
    // thread that is not joined ends the program.
    ASSERT_EQ(failures.load(), 0);

    // The ids were inserted in ascending order, so the two halves, merged and sorted, must equal
    // them exactly. A row claimed twice would make the list longer, a lost one shorter.
    std::vector<qint32> all = claimed[0];
    all.insert(all.end(), claimed[1].begin(), claimed[1].end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, ids); // each once, none lost
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(marked[0][round] + marked[1][round], 1) << "round " << round;
    EXPECT_EQ(Count(QStringLiteral("BMSG1"), QStringLiteral("READED = 1")), kRounds);
}

} // namespace
