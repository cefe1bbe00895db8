/*
 * Checks that a document lock is one row in DLOCK, which the first taker gets and later takers are
 * refused while it stands. The fixture holds two connections to one database, and a cDocLock built
 * on either with its own login and host name acts as a separate workstation. InsertLock and
 * RemoveLock report through message boxes and return values, and Holder and Count then read the
 * table to see what was really stored. The clock is set before locks are taken, because the time
 * goes into the row and helps to recognise it later. The closing race test does without the
 * fixture and calls TryLock from two threads.
 */
#include "ApiExtender.h"
#include "DocsFixture.h"
#include "cDocLock.h"
#include "Recordset.h"
#include "modDBMain.h"

#include <atomic>
#include <barrier>
#include <thread>

using namespace docs_test;
using testdb::Backend;

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 30, 5));

// Two workstations on one company database: the warehouse on this test's
// connection, the office on a connection of its own.
class Locks : public DocsTest
{
protected:
    void SetUp() override
    {
        DocsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The lock time is taken from this clock, which lets the tests compare DTADD to the
        // second.
        modEnvironment::SetNow(kNow);
        office = Database().OpenAnother();
    }
    void TearDown() override
    {
        // Close the second connection before the base class takes the database down. Left to the
        // destructor, it would outlive TearDown.
        office.reset();
        DocsTest::TearDown();
    }

    // Reads the lock as user, host, type and time joined by bars, or "(none)" when no row exists.
    // It always reads over this test's connection, so a lock taken by the office is seen only once
    // it is really in the database.
    QString Holder(const QString& cls, int id)
    {
        const RecordsetPtr rs = DB().GetRsData(QStringLiteral("DLOCK"), QStringLiteral("USRADD, HNAME, RFTYP, DTADD"),
                                               0, QStringLiteral("RFDOC = ? AND DOCID = ?"), QString(), {cls, id});
        if (rs->Eof())
            return QStringLiteral("(none)");
        QStringList cells;
        // Column 3 is DTADD and is put into ISO form, which gives one fixed text to compare. The
        // other columns may be null, so they go through NullToStr.
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << (i == 3 ? rs->Value(i).toDateTime().toString(Qt::ISODate) : modDBMain::NullToStr(rs->Value(i)));
        return cells.join(u'|');
    }

    std::unique_ptr<clsDB> office;
};

TORVIK_ON_BOTH_BACKENDS(Locks);

TEST_P(Locks, ASecondWorkstationIsRefusedNamingTheHolderAndTheHolderToo)
{
    cDocLock warehouse(DB(), QStringLiteral("magazzino"), QStringLiteral("PC-MAG"));
    cDocLock desk(*office, QStringLiteral("ufficio"), QStringLiteral("PC-UFF"));

    EXPECT_TRUE(warehouse.InsertLock(QStringLiteral("O"), QStringLiteral("12"), QStringLiteral("ODV")));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    // The whole row is checked, since the refusal below is built from the user and host stored
    // here.
    EXPECT_EQ(Holder(QStringLiteral("O"), 12), QStringLiteral("magazzino|PC-MAG|ODV|2024-03-15T10:30:05"));

    EXPECT_FALSE(desk.InsertLock(QStringLiteral("O"), QStringLiteral("12"), QStringLiteral("ODV")));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino dalla postazione PC-MAG"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Exclamation | modMessage::OkOnly);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));

    // The holder's own second window is refused the same way.
    EXPECT_FALSE(warehouse.InsertLock(QStringLiteral("O"), QStringLiteral(" 12 "), QStringLiteral("ODV")));
    EXPECT_EQ(boxes.Messages().size(), 2);
    // The id was given as " 12 " with blanks. It must mean the same key as "12", so there is still
    // one row and not a second lock on one document.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);

    // The class letter is part of the key: the purchase document 12 is another lock.
    EXPECT_TRUE(desk.InsertLock(QStringLiteral("B"), QStringLiteral("12"), QStringLiteral("ODA")));
    EXPECT_EQ(Holder(QStringLiteral("B"), 12), QStringLiteral("ufficio|PC-UFF|ODA|2024-03-15T10:30:05"));
    // Two rows with the id 12 now stand side by side, one of class O and one of class B.
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 2);
}

TEST_P(Locks, OnlyTheWholeLoginDboIsShownAsAdmin)
{
    // One login begins with "dbo" and another ends with it, so a replacement inside the text would
    // turn them into "admin_ufficio" and "sadmin". Only an exact match may be renamed.
    const struct
    {
        const char* login;
        const char* shown;
    } cases[] = {{"dbo", "admin"}, {"dbo_ufficio", "dbo_ufficio"}, {"sdbo", "sdbo"}};
    int id = 1;
    for (const auto& c : cases) {
        // Keeps the refusals of earlier cases out of the comparison, which expects exactly one
        // prompt.
        boxes.Clear();
        cDocLock holder(DB(), QLatin1String(c.login), QStringLiteral("SERVER"));
        cDocLock other(*office, QStringLiteral("ufficio"), QStringLiteral("PC-UFF"));
        // An empty QVariant is a lock without a type, which must be accepted like any other.
        ASSERT_TRUE(holder.InsertLock(QStringLiteral("O"), QString::number(id), QVariant()));
        EXPECT_FALSE(other.InsertLock(QStringLiteral("O"), QString::number(id), QVariant()));
        EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione il documento è bloccato dall'utente ")
                                               + QLatin1String(c.shown) + QStringLiteral(" dalla postazione SERVER")})
            << c.login;
        // The locks of earlier cases stay in the table, so each case needs a document of its own:
        // 1, 2 and 3.
        ++id;
    }
}

// A lock freed from the lock list may be taken by another user; the first
// holder's window, closing later, must not remove that new lock.
TEST_P(Locks, ReleasingRemovesOnlyOnesOwnLockAndTheListDeletesOnlyTheRowItShowed)
{
    cDocLock warehouse(DB(), QStringLiteral("magazzino"), QStringLiteral("PC-MAG"));
    cDocLock desk(*office, QStringLiteral("ufficio"), QStringLiteral("PC-UFF"));
    ASSERT_TRUE(warehouse.InsertLock(QStringLiteral("O"), QStringLiteral("5"), QStringLiteral("ODV")));

    // The lock list shows the warehouse's row and frees it.
    const RecordsetPtr listed = DB().GetRsData(QStringLiteral("DLOCK"), QStringLiteral("*"));
    ASSERT_EQ(listed->RecordCount(), 1);
    // The values are kept exactly as read from the row and handed back below, as a list does that
    // was filled some time ago.
    const QVariant user = listed->Value(QStringLiteral("USRADD"));
    const QVariant host = listed->Value(QStringLiteral("HNAME"));
    const QVariant taken = listed->Value(QStringLiteral("DTADD"));
    // The result is the number of rows deleted: 1 while the listed row still stands, 0 once it has
    // been replaced.
    EXPECT_EQ(docs->RemoveListedLock(QStringLiteral("O"), 5, user, host, taken), 1);
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);

    // The new lock is a minute younger, so its time differs from the listed one as well as its
    // user and host.
    modEnvironment::SetNow(kNow.addSecs(60));
    ASSERT_TRUE(desk.InsertLock(QStringLiteral("O"), QStringLiteral("5"), QStringLiteral("ODV")));
    // The warehouse still believes it holds document 5. Its release must match on the holder and
    // not just on class and id, or it would remove the office's lock.
    warehouse.RemoveLock(QStringLiteral("O"), QStringLiteral("5"));
    EXPECT_EQ(Holder(QStringLiteral("O"), 5), QStringLiteral("ufficio|PC-UFF|ODV|2024-03-15T10:31:05"));

    // A list still showing the old row deletes nothing: that row is gone.
    EXPECT_EQ(docs->RemoveListedLock(QStringLiteral("O"), 5, user, host, taken), 0);
    // The same user on another workstation holds no lock either.
    cDocLock deskElsewhere(DB(), QStringLiteral("ufficio"), QStringLiteral("PC-MAG"));
    // The login matches but the host does not, and the row stays: both together identify the
    // holder.
    deskElsewhere.RemoveLock(QStringLiteral("O"), QStringLiteral("5"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 1);

    desk.RemoveLock(QStringLiteral("O"), QStringLiteral("5"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
    // Releasing a lock that is already gone is no error and shows no box, so a window may close
    // without checking first.
    desk.RemoveLock(QStringLiteral("O"), QStringLiteral("5"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_TRUE(warehouse.InsertLock(QStringLiteral("O"), QStringLiteral("5"), QStringLiteral("ODV")));
}

TEST_P(Locks, AnIdThatIsNoWholeNumberOrAFailedWriteGivesTheErrorBoxAndFalse)
{
    cDocLock warehouse(DB(), QStringLiteral("magazzino"), QStringLiteral("PC-MAG"));
    // "12.5" must not be rounded to a neighbouring document, and an empty id must not pass for 0.
    // Each is refused before a row is written.
    for (const char* id : {"12a", "12.5", ""}) {
        boxes.Clear();
        EXPECT_FALSE(warehouse.InsertLock(QStringLiteral("O"), QLatin1String(id), QStringLiteral("ODV"))) << id;
        EXPECT_EQ(boxes.Prompts(),
                  QStringList{QStringLiteral("Error 13 (Tipo non corrispondente) in procedure InsertLock of Modulo di "
                                             "classe cDocs")})
            << id;
    }
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);

    // Without its row the document must open read-only: false, never true.
    boxes.Clear();
    // With the table gone the insert itself fails, which is a different path from the bad ids
    // above: the id 12 is valid here.
    DB().Exec(QStringLiteral("DROP TABLE DLOCK"));
    DB().ForgetCatalogue();
    EXPECT_FALSE(warehouse.InsertLock(QStringLiteral("O"), QStringLiteral("12"), QStringLiteral("ODV")));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    // Only the two ends of the message are compared. The error number and text between them are
    // left open.
    EXPECT_TRUE(boxes.Prompts()[0].startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(boxes.Prompts()[0].endsWith(QStringLiteral(") in procedure InsertLock of Modulo di classe cDocs")));
}

TEST_P(Locks, TheDocumentServicesLockForTheSessionsUserOnThisWorkstation)
{
    // The sales order passes its header's type field.
    const RecordsetPtr header = Recordset::Create();
    header->Fields().Append(QStringLiteral("DOCTP"), adVarChar, 3);
    header->Open();
    header->AddNew();
    header->SetValue(QStringLiteral("DOCTP"), QStringLiteral("ODV"));
    // The type is passed as a recordset field, not as a string. The stored row must hold the
    // field's value, ODV.
    ASSERT_TRUE(docs->InsertLock(QStringLiteral("O"), QStringLiteral("7"), header->Fields().Item(QStringLiteral("DOCTP"))));
    // The host name depends on the machine running the test, so the expected texts are built from
    // it.
    const QString host = ApiExtender::ComputerName();
    EXPECT_EQ(Holder(QStringLiteral("O"), 7), QStringLiteral("magazzino|") + host + QStringLiteral("|ODV|2024-03-15T10:30:05"));
    // The same session asks again and is refused: a lock is not counted per user, so one
    // RemoveLock is enough to free the document.
    EXPECT_FALSE(docs->InsertLock(QStringLiteral("O"), QStringLiteral("7"), QStringLiteral("ODV")));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Attenzione il documento è bloccato dall'utente magazzino "
                                                          "dalla postazione ")
                                           + host});
    docs->RemoveLock(QStringLiteral("O"), QStringLiteral("7"));
    EXPECT_EQ(Count(QStringLiteral("DLOCK")), 0);
}

// Two workstations that open one document at the same moment: the key lets
// exactly one of them hold it, every time.
TEST(LockRace, TwoWorkstationsLockingTheSameDocumentAtOnceGiveOneHolder)
{
    testdb::TestDatabase database(Backend::MariaDB);
    // The outcome rests on the key of DLOCK, so the race needs the real schema and not a table
    // made up for the test.
    ASSERT_TRUE(database.ApplyShippedSchema().ok);
    constexpr int kRounds = 100;
    // Both threads wait here at the start of each round and are let go together, which makes their
    // inserts overlap as closely as possible.
    std::barrier start(2);
    std::atomic<int> failures{0};
    // Each thread writes only to the row of its own side, and the results are read after both
    // joins, so the arrays need no mutex.
    cDocLock::Outcome outcome[2][kRounds];
    QString seen[2][kRounds];

    auto workstation = [&](int side) {
        try {
            // Each thread opens its own connection, as two workstations would; the calls then meet
            // in the database and not in a shared object.
            const std::unique_ptr<clsDB> db = database.OpenAnother();
            cDocLock lock(*db, side == 0 ? QStringLiteral("magazzino") : QStringLiteral("ufficio"),
                          side == 0 ? QStringLiteral("PC-MAG") : QStringLiteral("PC-UFF"));
            for (int round = 0; round < kRounds; ++round) {
                start.arrive_and_wait();
                cDocLock::Holder h;
                // The id is round + 1, so every round fights over a document that nobody has
                // locked before and nothing has to be released in between.
                outcome[side][round] = lock.TryLock(QStringLiteral("O"), round + 1, QStringLiteral("ODV"), &h);
                seen[side][round] = h.login;
            }
        } catch (...) {
            // An exception leaving a thread's function would end the whole program, so it is
            // counted here and checked after the joins.
            ++failures;
            // Takes this side out of the barrier for good. Otherwise the other thread would wait
            // forever for a partner that has stopped.
            start.arrive_and_drop();
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    // Must come before the results are read, because a side that stopped early has left its later
    // rounds unfilled.
    ASSERT_EQ(failures.load(), 0);

    using Outcome = cDocLock::Outcome;
    for (int round = 0; round < kRounds; ++round) {
        const int winners = int(outcome[0][round] == Outcome::Taken) + int(outcome[1][round] == Outcome::Taken);
        // A sum of 0 means that both were refused and 2 that both believe they hold the lock;
        // either one is an error.
        ASSERT_EQ(winners, 1) << "round " << round;
        const int winner = outcome[0][round] == Outcome::Taken ? 0 : 1;
        const QString winnerLogin = winner == 0 ? QStringLiteral("magazzino") : QStringLiteral("ufficio");
        // The loser was told who won.
        EXPECT_EQ(seen[1 - winner][round], winnerLogin) << "round " << round;
        const RecordsetPtr rows = database.DB().GetRsData(QStringLiteral("DLOCK"), QStringLiteral("USRADD"), 0,
                                                          QStringLiteral("RFDOC = 'O' AND DOCID = ?"), QString(),
                                                          {round + 1});
        ASSERT_EQ(rows->RecordCount(), 1) << "round " << round;
        // The stored row must name the same user as the returned outcome, so the caller's view and
        // the table agree.
        EXPECT_EQ(rows->Value(0).toString(), winnerLogin) << "round " << round;
    }
}

} // namespace
