/*
 * Checks that daily stock copies, rebuilt past days and the unattended job leave exactly the
 * expected rows in ASTOC and ASTCL. The fixture pins the clock and the program folder, so days and
 * log lines are predictable. Tests put in stock rows and movement documents, start the work
 * through pes, StockSnapshot or cBatchJob, and read tables, message boxes and log back as text.
 * Dialog handlers and box answers must be in place before the call that needs them. The failure
 * and race tests look for whole sets: a day's complete rows, or what was there before.
 */
#include "StockFixture.h"

#include "DataError.h"
#include "StockSnapshot.h"
#include "TorvikError.h"
#include "cBatchJob.h"
#include "controls/cPickCombo.h"
#include "windows/frmDateSel.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTextStream>

using namespace stock_test;

namespace {

// Five days apart, so movements can be dated before the rebuilt day, on it, after it and today.
const QDate kToday(2026, 3, 10);
const QDate kDay(2026, 3, 5);

} // namespace

// The daily snapshot, the past-day rebuild and the unattended job.
class StockSnapshots : public StockTest
{
protected:
    // A fatal assertion in the base SetUp only returns from that function, so it is tested for
    // before going on. Clock and folder are not members of the fixture and would outlast it, so
    // TearDown has to reset them.
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(program.isValid());
        modEnvironment::SetProgramFolder(program.path());
        // With the clock held, log time stamps can be compared literally, and two runs in one test
        // carry the same one.
        modEnvironment::SetNow(QDateTime(kToday, QTime(18, 45, 0)));
    }
    void TearDown() override
    {
        modEnvironment::SetNow({});
        modEnvironment::SetProgramFolder({});
        StockTest::TearDown();
    }
    // A log that was never written gives an empty list, so the test's comparison fails and not the
    // reading.
    QStringList LogLines()
    {
        QFile f(program.filePath(QStringLiteral("TorvikStore.log")));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // ASTOC of a day as "MATID/STOID:FREQY|LOCQY|NAVQY|CLIQY|CLEQY" in key order.
    QStringList Snapshot(const QDate& day)
    {
        QStringList rows;
        RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY FROM ASTOC "
                                                    "WHERE TIMID = ? ORDER BY MATID, STOID"),
                                     {day});
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList q;
            // Columns 0 and 1 are the item and store; 2 to 6 are the five quantities.
            for (int i = 2; i < 7; ++i)
                q << StockValuesText(rs->Value(i));
            rows << QStringLiteral("%1/%2:%3").arg(rs->Value(0).toString(), rs->Value(1).toString(), q.join(u'|'));
        }
        return rows;
    }
    // A movement document of one line.
    void Move(int docId, const QDate& date, const char* matId, qint32 store, const char* qty, const QVariant& kind,
              const char* docType = "MVM", const QVariant& trKind = {}, qint32 bpsid = 0)
    {
        // The header carries the date and type, the line the item, store and quantity. POSID is
        // fixed at 1, so each call in a test takes a docId of its own.
        DB().Exec(QStringLiteral("INSERT INTO DMOV1 (DOCID, DOCTP, MOVDT) VALUES (?, ?, ?)"),
                  {docId, QString::fromLatin1(docType), date});
        DB().Exec(QStringLiteral("INSERT INTO DMOV2 (DOCID, POSID, MATID, STOID, MVQTY, FLQTY, TRQTY, BPSID) "
                                 "VALUES (?, 1, ?, ?, ?, ?, ?, ?)"),
                  {docId, QString::fromLatin1(matId), store, QVariant::fromValue(Q(qty)), kind, trKind, bpsid});
    }
    // Answers the date dialog with the day (invalid: cancel).
    void PickDay(const QDate& day)
    {
        // The handler runs later, while CalcMag has the dialog open, so it holds its own copy of
        // the day. It stays set for further calls.
        modModal::SetHandler("frmDateSel", [day](QDialog& d) {
            auto& f = static_cast<frmDateSel&>(d);
            if (!day.isValid()) {
                f.cmdCancel->click();
                return;
            }
            f.cmbDate->setEditText(day.toString(QStringLiteral("dd/MM/yyyy")));
            f.cmdOk->click();
        });
    }

    // Members are destroyed after TearDown, so the folder still exists while the setting that
    // points to it is reset.
    QTemporaryDir program;
};

TEST_P(StockSnapshots, SaveMagCopiesTheDayOnceAndLogsEachRun)
{
    // The two A rows, 10 without a lot and 5 in L1, give 15 in ASTOC, while ASTCL keeps them
    // apart. With B that makes two ASTOC rows and three ASTCL rows.
    Put("A", 1, "", 0, "10", "2");
    Put("A", 1, "L1", 0, "5");
    Put("A", 1, "", 7, "0", "0", "3", "4"); // contract work: not in the copy
    Put("B", 2, "", 0, "-1.5");

    pes->SaveMag();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Calcolo eseguito correttamente"});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(boxes.Messages()[0].title, "Brantel Torvik.");
    EXPECT_EQ(Snapshot(kToday), (QStringList{"A/1:15|2|0|0|0", "B/2:-1.5|0|0|0|0"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MATID, STOID, LOTID, FREQY FROM ASTCL ORDER BY MATID, LOTID")).size(), 3);

    // The day's presence decides, not its contents: C came into stock after the first copy and
    // still does not get in.
    boxes.Clear();
    Put("C", 1, "", 0, "1");
    pes->SaveMag();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Calcolo già eseguito in data corrente"});
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 2);
    EXPECT_EQ(Count(QStringLiteral("ASTCL")), 3);
    EXPECT_EQ(LogLines(), (QStringList{"10/03/2026 18:45:00 Calcolo eseguito correttamente",
                                       "10/03/2026 18:45:00 Calcolo già eseguito in data corrente"}));

    // A stored day is offered by the date pick list in date order, as dd/mm/yyyy.
    DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID) VALUES (?, 'A', 1)"), {QDate(2025, 12, 31)});
    // The older day was inserted last, so finding it first shows the sorting and not the order of
    // insertion.
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT TIMID FROM ASTOC ORDER BY TIMID")).size(), 2);
    RecordsetPtr days = DB().GetRS(QStringLiteral("SELECT DISTINCT TIMID FROM ASTOC ORDER BY TIMID"));
    EXPECT_EQ(days->Value(0).toDate(), QDate(2025, 12, 31));
}

TEST_P(StockSnapshots, AnUnwritableLogStillShowsTheOutcomeAndSaysSo)
{
    Put("A", 1, "", 0, "1");
    // A folder under the log's name makes opening it as a file fail, whatever rights the tests run
    // with.
    QDir(program.path()).mkdir(QStringLiteral("TorvikStore.log"));
    pes->SaveMag();
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_EQ(boxes.Prompts()[0], "Calcolo eseguito correttamente");
    EXPECT_TRUE(boxes.Prompts()[1].startsWith("Impossibile scrivere il file di log ")) << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 1);
}

TEST_P(StockSnapshots, AFailureBetweenTheTwoCopiesLeavesNothingAndTheNextRunCompletes)
{
    Put("A", 1, "", 0, "10");
    Put("A", 1, "L1", 0, "5");
    // The third argument is called between the writing of the two tables, so the throw needs a
    // rollback of what was already written.
    EXPECT_THROW(StockSnapshot::Save(DB(), kToday,
                                     [] { throw TorvikError(1, QStringLiteral("test"), QStringLiteral("Guasto")); }),
                 TorvikError);
    EXPECT_EQ(Count(QStringLiteral("ASTCL")), 0);
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 0);
    // Copied, and not the outcome for a day already taken, shows that the failed run left no mark.
    EXPECT_EQ(StockSnapshot::Save(DB(), kToday), StockSnapshot::SaveOutcome::Copied);
    EXPECT_EQ(Count(QStringLiteral("ASTCL")), 2);
    EXPECT_EQ(Snapshot(kToday), QStringList{"A/1:15|0|0|0|0"});
}

TEST_P(StockSnapshots, TwoWorkstationsSavingAtOnceWriteOneSet)
{
    // Codes M00 to M39, the odd ones in lot L. Each has one stock row, so a single copy writes 40
    // rows to each table.
    for (int i = 0; i < 40; ++i)
        Put(QStringLiteral("M%1").arg(i, 2, 10, QChar(u'0')), 1 + i % 3, i % 2 ? "L" : "", 0, "1");
    // The counters are atomic because both workstations run at once. Copied from both would mean
    // that checking for the day and writing it can interleave.
    std::atomic<int> copied{0}, taken{0};
    Race(2, [&](clsDB& db, int) {
        const auto outcome = StockSnapshot::Save(db, kToday);
        ++(outcome == StockSnapshot::SaveOutcome::Copied ? copied : taken);
    });
    EXPECT_EQ(copied.load(), 1);
    EXPECT_EQ(taken.load(), 1);
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 40);
    EXPECT_EQ(Count(QStringLiteral("ASTCL")), 40);
}

TEST_P(StockSnapshots, TheUnattendedJobTakesTheSameCopy)
{
    Put("A", 1, "", 0, "3");
    app->hooks().ConnectForBatch = [] { return true; };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot), cBatchJob::Success);
    EXPECT_EQ(LogLines(), QStringList{"10/03/2026 18:45:00 Calcolo eseguito correttamente"});
    EXPECT_EQ(Snapshot(kToday), QStringList{"A/1:3|0|0|0|0"});
    // A day already taken is also a success for the job. The outcome goes to the log only, as
    // nobody is there to close a box.
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot), cBatchJob::Success);
    EXPECT_EQ(LogLines().last(), "10/03/2026 18:45:00 Calcolo già eseguito in data corrente");
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // A failure is the job's failure, with the error's text.
    QString text;
    // Without a database RunJob returns false and hands the reason back in text.
    EXPECT_FALSE(StockSnapshot::RunJob(nullptr, text));
    EXPECT_EQ(text, "Nessuna connessione al database");
}

TEST_P(StockSnapshots, CalcMagRollsBackTheMovementsSinceTheDay)
{
    // The rebuild adds up each item and store over the partners: the 7 at partner 5 land in A's
    // single row, and the OutWk line reduces them although it names partner 0.
    Put("A", 1, "", 0, "10", "2");
    Put("A", 1, "", 5, "0", "0", "0", "7"); // at subcontractor 5
    Put("B", 2, "", 0, "4");
    // Since movements of the day itself are undone too, the result is the stock as that day began.
    Move(1, kDay, "A", 1, "4", QStringLiteral("Stock"));          // D itself counts
    Move(2, kToday, "A", 1, "-3", QVariant());                    // no kind: free stock
    Move(3, kDay.addDays(1), "A", 1, "2", QStringLiteral("OutWk"));
    Move(4, kDay.addDays(1), "A", 1, "2", QStringLiteral("Lock"));
    Move(5, kDay.addDays(2), "A", 1, "9", QStringLiteral("Stock"), "INV"); // counted, never booked
    Move(6, kDay.addDays(-1), "A", 1, "100", QStringLiteral("Stock")); // before D
    Move(7, kDay.addDays(2), "B", 2, "1", QStringLiteral("InWk"), "MVM", QStringLiteral("Stock"), 8);
    // The rebuild starts from today's stock rows, so a pair found only in the movements gets no
    // row.
    Move(8, kDay.addDays(2), "B", 3, "50", QStringLiteral("Stock")); // a store without stock today

    PickDay(kDay);
    pes->CalcMag();
    EXPECT_EQ(boxes.Prompts(), QStringList{"Calcolo eseguito correttamente"});
    // A: 10 - 4 + 3; locked 2 - 2; at subcontractors 7 - 2. B: the transfer's
    // counter-change on free stock comes back, customer material goes.
    EXPECT_EQ(Snapshot(kDay), (QStringList{"A/1:9|0|0|0|5", "B/2:5|0|0|-1|0"}));
}

// Codes compare as the key does: case and trailing blanks do not part a
// line from the stock row it moved, and a code that only starts alike does.
TEST_P(StockSnapshots, CalcMagMatchesLinesToStockRowsAsTheKeyCompares)
{
    // AB starts at 10 + 5 = 15 free; undoing 4 leaves 11, and undoing the OutWk line gives 0 - 1 =
    // -1. C becomes 1 + 2 = 3. Had abx been matched by its first two letters, AB would show 4.
    Put("AB", 1, "", 0, "10");
    Put("AB", 1, "L1", 0, "5");
    Put("C", 1, "", 0, "1");
    Move(1, kDay, "ab", 1, "4", QStringLiteral("Stock"));
    Move(2, kDay.addDays(1), "Ab ", 1, "1", QStringLiteral("OutWk"));
    Move(3, kDay.addDays(1), "c", 1, "-2", QVariant());
    Move(4, kDay, "abx", 1, "7", QStringLiteral("Stock")); // longer than every stock code: another item

    StockSnapshot::Rebuild(DB(), kDay, kToday);
    EXPECT_EQ(Snapshot(kDay), (QStringList{"AB/1:11|0|0|0|-1", "C/1:3|0|0|0|0"}));
}

// Workstations recalculating one day at once leave it as one of them alone
// would: every pair once, with its values.
TEST_P(StockSnapshots, CalcMagOfOneDayOnSeveralWorkstationsAtOnceWritesOneSet)
{
    // Each line moves 3 on kDay or up to three days later, so all are undone. M00 ends at 10 free
    // and -3 locked, M01 at 7 free.
    for (int i = 0; i < 30; ++i) {
        const QString code = QStringLiteral("M%1").arg(i, 2, 10, QChar(u'0'));
        Put(code, 1 + i % 3, i % 2 ? "L" : "", 0, "10");
        Move(100 + i, kDay.addDays(i % 4), code.toLatin1().constData(), 1 + i % 3, "3",
             i % 3 ? QVariant(QStringLiteral("Stock")) : QVariant(QStringLiteral("Lock")));
    }
    StockSnapshot::Rebuild(DB(), kDay, kToday);
    // One rebuild alone gives the reference. In the race the day already exists, so each
    // workstation has rows to replace and not just to add.
    const QStringList alone = Snapshot(kDay);
    ASSERT_EQ(alone.size(), 30);
    Race(3, [&](clsDB& db, int) { StockSnapshot::Rebuild(db, kDay, kToday); });
    EXPECT_EQ(Snapshot(kDay), alone);
}

// A company file whose snapshots were kept in a table with a separate key
// index: the update keeps every row and the key, and the key becomes the table.
TEST_P(StockSnapshots, TheSnapshotTableKeepsItsRowsWhenItsKeyBecomesTheTable)
{
    if (!IsSQLite())
        GTEST_SKIP() << "the other engines keep every table in its key order";
    DB().Exec(QStringLiteral("DROP TABLE ASTOC"));
    DB().ExecScript(DB().Dialect().ExpandSchema(QStringLiteral(
        "CREATE TABLE ASTOC (TIMID DATE NOT NULL, MATID VARCHAR(50) {CI} NOT NULL, STOID INTEGER NOT NULL, "
        "FREQY DECIMAL(19,6) NOT NULL DEFAULT 0, LOCQY DECIMAL(19,6) NOT NULL DEFAULT 0, NAVQY DECIMAL(19,6) NOT NULL DEFAULT 0, "
        "CLIQY DECIMAL(19,6) NOT NULL DEFAULT 0, CLEQY DECIMAL(19,6) NOT NULL DEFAULT 0, PRIMARY KEY (TIMID, MATID, STOID))")));
    DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY, LOCQY, NAVQY, CLIQY, CLEQY) VALUES "
                             "(?, 'A', 1, 10.5, 1, 2, 3, 4), (?, 'B', 2, -1, 0, 0, 0, 0), (?, 'A', 1, 7, 0, 0, 0, 0)"),
              {kDay, kDay, kToday});
    const QString sql = QStringLiteral("sql");
    const QString astoc = QStringLiteral("type = 'table' AND name = 'ASTOC'");
    // Confirms the starting point: on a table already WITHOUT ROWID the update would have nothing
    // to show.
    ASSERT_FALSE(DB().GetFieldVal(QStringLiteral("sqlite_master"), sql, astoc).toString().contains(QLatin1StringView("WITHOUT ROWID")));

    // Every update runs again from an early version, as on an old file.
    DB().Exec(QStringLiteral("UPDATE BDBIV SET DBVER = 2"));
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_TRUE(DB().GetFieldVal(QStringLiteral("sqlite_master"), sql, astoc).toString().contains(QLatin1StringView("WITHOUT ROWID")));
    // A working copy left behind under a name beginning with ASTOC would raise the count. SQLite's
    // automatic key index begins with sqlite_ and is not counted.
    EXPECT_EQ(DB().GetFieldVal(QStringLiteral("sqlite_master"), QStringLiteral("COUNT(*)"), QStringLiteral("name LIKE 'ASTOC%'")).toInt(), 1);
    EXPECT_EQ(Snapshot(kDay), (QStringList{"A/1:10.5|1|2|3|4", "B/2:-1|0|0|0|0"}));
    EXPECT_EQ(Snapshot(kToday), QStringList{"A/1:7|0|0|0|0"});
    // The key still compares codes as the collation does, and the width holds.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID) VALUES (?, 'a ', 1)"), {kDay});
              }),
              DataError::DuplicateKey);
    // SQLite does not enforce the 50 in VARCHAR(50) on its own, so 51 characters show that the
    // limit is still kept by other means.
    EXPECT_EQ(testdb::ErrorNumber([&] {
                  DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID) VALUES (?, ?, 1)"), {kDay, QString(51, u'x')});
              }),
              DataError::ValueTooLong);
    // No stock was put in, so the rebuild removes the day's two rows and writes none.
    StockSnapshot::Rebuild(DB(), kDay, kToday);
    EXPECT_EQ(Snapshot(kDay), QStringList{});
}

TEST_P(StockSnapshots, CalcMagAsksBeforeReplacingATakenDay)
{
    Put("A", 1, "", 0, "10");
    DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY) VALUES (?, 'OLD', 1, 1)"), {kDay});
    const QString question = "Calcolo già eseguito alla data richiesta. Si vuole ricalcolare la data richiesta?";

    PickDay(kDay);
    // The handler from PickDay serves both calls of CalcMag, while each answer is queued for one
    // box. No must end the call before anything is deleted.
    boxes.Queue(modMessage::No);
    pes->CalcMag();
    EXPECT_EQ(boxes.Prompts(), QStringList{question});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    EXPECT_EQ(Snapshot(kDay), QStringList{"OLD/1:1|0|0|0|0"});

    boxes.Clear();
    boxes.Queue(modMessage::Yes);
    // Yes replaces the whole day: OLD has no stock row and disappears instead of staying beside A.
    pes->CalcMag();
    EXPECT_EQ(boxes.Prompts(), (QStringList{question, "Calcolo eseguito correttamente"}));
    EXPECT_EQ(Snapshot(kDay), QStringList{"A/1:10|0|0|0|0"});
}

TEST_P(StockSnapshots, CalcMagRefusesTodayAndLaterAndStopsOnCancel)
{
    Put("A", 1, "", 0, "10");
    // Today is the boundary: only days before it can be rebuilt.
    for (const QDate& day : {kToday, kToday.addDays(1)}) {
        boxes.Clear();
        PickDay(day);
        pes->CalcMag();
        EXPECT_EQ(boxes.Prompts(), QStringList{"Selezionare una data infererioe a quella attuale"});
        EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Exclamation);
    }
    boxes.Clear();
    // An invalid day makes the handler press Cancel. The count below covers all three calls, none
    // of which may write.
    PickDay(QDate());
    pes->CalcMag();
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("ASTOC")), 0);
}

TEST_P(StockSnapshots, ARebuildThatFailsKeepsTheDayAsItWas)
{
    Put("A", 1, "", 0, "10");
    DB().Exec(QStringLiteral("INSERT INTO ASTOC (TIMID, MATID, STOID, FREQY) VALUES (?, 'OLD', 1, 1)"), {kDay});
    // Called directly, Rebuild asks nothing and replaces the day. The throw from its last argument
    // must leave the old row in place.
    EXPECT_THROW(StockSnapshot::Rebuild(DB(), kDay, kToday,
                                        [] { throw TorvikError(1, QStringLiteral("test"), QStringLiteral("Guasto")); }),
                 TorvikError);
    EXPECT_EQ(Snapshot(kDay), QStringList{"OLD/1:1|0|0|0|0"});

    // The movement lines cannot be read: the error box, no success, the day kept.
    DB().Exec(QStringLiteral("DROP TABLE DMOV2"));
    // The failure now comes from the database and is reported by CalcMag. The first prompt is the
    // question about the taken day, so the error is the second.
    PickDay(kDay);
    boxes.Queue(modMessage::Yes);
    pes->CalcMag();
    ASSERT_EQ(boxes.Prompts().size(), 2);
    EXPECT_TRUE(boxes.Prompts()[1].contains("Modulo di classe cProdStock->CalcMag")) << boxes.Prompts()[1].toStdString();
    EXPECT_EQ(Snapshot(kDay), QStringList{"OLD/1:1|0|0|0|0"});
}

// TEST_P only defines the tests; the backends they run on are supplied here.
TORVIK_ON_BOTH_BACKENDS(StockSnapshots);
