/*
 * Checks the named parameters kept as rows of BSOC2, where PARAM holds the name and FLAG, VALS and
 * VALN hold a flag, a text and a number side by side. Most calls go through base; the race test
 * uses cParamStore directly to put two connections against each other, and the last two tests go
 * through the hooks and login steps of app. Rows and Stored read the table itself, which shows
 * what a getter or setter really left behind. Reads matter as much as writes here, because reading
 * a missing name adds its row.
 */
#include "BaseFixture.h"
#include "cParamStore.h"

#include <QSemaphore>

#include <thread>

namespace {

class Params : public BaseTest
{
protected:
    int Rows(const QString& name) { return Count("BSOC2", "PARAM = ?", {name}); }
    // Returns the raw column, so a Null stays visible; the getters turn it into a default or a 0.
    QVariant Stored(const QString& name, const QString& column)
    {
        return DB().GetFieldVal("BSOC2", column, "PARAM = ?", {}, {name});
    }
};

TORVIK_ON_BOTH_BACKENDS(Params);

TEST_P(Params, AMissingNameIsAddedOnceWithTheFirstReadersDefault)
{
    EXPECT_EQ(base->GetParamString("REP_X", "x.rep"), QStringLiteral("x.rep"));
    EXPECT_EQ(Rows("REP_X"), 1);
    // The first read stored x.rep, so this caller's own default no longer counts.
    EXPECT_EQ(base->GetParamString("REP_X", "altro.rep"), QStringLiteral("x.rep"));
    EXPECT_EQ(Rows("REP_X"), 1);

    // Flag, then text, then number of one name: only the first read adds.
    EXPECT_TRUE(base->GetParamFlag("DISC_X", true));
    EXPECT_EQ(base->GetParamString("DISC_X", ""), QString()); // Null text: the default
    EXPECT_EQ(base->GetParamNum("DISC_X", 7), 0);              // Null number: 0
    EXPECT_EQ(Rows("DISC_X"), 1);
    // The two reads above found Null and left it there: only the insert of a missing name writes a
    // default, and only to the column of the type being read.
    EXPECT_TRUE(Stored("DISC_X", "VALS").isNull());
    EXPECT_TRUE(Stored("DISC_X", "VALN").isNull());

    EXPECT_EQ(base->GetParamNum("NUM_X", 12), 12);
    EXPECT_EQ(Stored("NUM_X", "VALN").toInt(), 12);
    EXPECT_FALSE(base->GetParamFlag("NUM_X", true)); // the row's FLAG is 0

    // The shipped rows.
    EXPECT_EQ(base->GetParamString("AppMenu1", "x"), QStringLiteral("Mnu1List.txl"));
    EXPECT_EQ(base->GetParamString("ODVTOACQ", "vuoto"), QStringLiteral("vuoto"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Params, ASetterChangesOnlyItsOwnColumnAndAddsAMissingName)
{
    base->SetParamString("NEW_S", "abc");
    EXPECT_EQ(Rows("NEW_S"), 1);
    EXPECT_EQ(base->GetParamString("NEW_S"), QStringLiteral("abc"));

    base->SetParamFlag("ODV_DISC_MAT", true);
    base->SetParamNum("ODV_DISC_MAT", 5);
    // A setter that took an update without effect for a missing name would insert a second row
    // here.
    base->SetParamNum("ODV_DISC_MAT", 5); // unchanged value: still one row
    base->SetParamString("ODV_DISC_MAT", "SCONTO");
    EXPECT_EQ(Rows("ODV_DISC_MAT"), 1);
    EXPECT_TRUE(base->GetParamFlag("ODV_DISC_MAT"));
    EXPECT_EQ(base->GetParamNum("ODV_DISC_MAT"), 5);
    EXPECT_EQ(base->GetParamString("ODV_DISC_MAT"), QStringLiteral("SCONTO"));
    base->SetParamFlag("ODV_DISC_MAT", false);
    // The default is true on purpose, so that false can only come from the stored row.
    EXPECT_FALSE(base->GetParamFlag("ODV_DISC_MAT", true));
    EXPECT_EQ(base->GetParamNum("ODV_DISC_MAT"), 5);

    // A name with an apostrophe is a value like any other.
    base->SetParamString("L'ULTIMO", "x");
    EXPECT_EQ(base->GetParamString("L'ULTIMO"), QStringLiteral("x"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Params, WithoutTheTableReadsFallBackQuietlyAndSettersShowTheEnglishBox)
{
    DB().Exec(QStringLiteral("DROP TABLE BSOC2"));
    EXPECT_EQ(base->GetParamString("AppMenu1", "Mnu1List.txl"), QStringLiteral("Mnu1List.txl"));
    // Only the text read falls back to the caller's default. Flag and number answer false and 0
    // although true and 3 were passed.
    EXPECT_FALSE(base->GetParamFlag("X", true));
    EXPECT_EQ(base->GetParamNum("X", 3), 0);
    EXPECT_TRUE(boxes.Prompts().isEmpty());

    base->SetParamString("X", "a");
    base->SetParamNum("X", 1);
    base->SetParamFlag("X", true);
    const QStringList p = boxes.Prompts();
    ASSERT_EQ(p.size(), 3);
    // Same order as the three calls above, since the prompts are matched to the names by index.
    const char* names[] = {"SetParamString", "SetParamNum", "SetParamFlag"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(p[i].startsWith("Error ")) << p[i].toStdString();
        EXPECT_TRUE(p[i].endsWith(QStringLiteral(" in procedure ") + names[i] + " of Modulo di classe cBase"))
            << p[i].toStdString();
        EXPECT_EQ(boxes.Messages()[i].title, QStringLiteral("TORVIK"));
    }
}

TEST_P(Params, TwoWorkstationsAddingOneMissingNameLeaveOneRowAndReadItsValue)
{
    // Each thread works on its own connection, as two workstations would.
    std::unique_ptr<clsDB> other = Database().OpenAnother();
    // A name can be missing only once, so each round races for a fresh one.
    for (int round = 0; round < 25; ++round) {
        const QString name = QStringLiteral("RACE_%1").arg(round);
        QString mine, theirs;
        // The thread signals ready once it runs and then waits for go. Without this the main
        // thread could finish its read before the other had started, and nothing would compete.
        QSemaphore ready, go;
        std::thread t([&] {
            ready.release();
            go.acquire();
            theirs = cParamStore(*other).GetString(name, "B");
        });
        ready.acquire();
        go.release();
        mine = cParamStore(DB()).GetString(name, "A");
        // Joining comes before theirs is read and before the locals captured by reference go out
        // of scope.
        t.join();
        EXPECT_EQ(Rows(name), 1) << name.toStdString();
        const QString stored = Stored(name, "VALS").toString();
        // Whichever insert loses must return the winner's value and not its own default: if A was
        // stored, both sides have to answer A.
        EXPECT_EQ(mine, stored) << name.toStdString();
        EXPECT_EQ(theirs, stored) << name.toStdString();
    }
    // Two setters of one missing name: one row with one of the two values.
    for (int round = 0; round < 10; ++round) {
        const QString name = QStringLiteral("SETRACE_%1").arg(round);
        QSemaphore ready, go;
        std::thread t([&] {
            ready.release();
            go.acquire();
            cParamStore(*other).SetNum(name, 2);
        });
        ready.acquire();
        go.release();
        cParamStore(DB()).SetNum(name, 1);
        t.join();
        EXPECT_EQ(Rows(name), 1);
        const int v = Stored(name, "VALN").toInt();
        EXPECT_TRUE(v == 1 || v == 2) << v;
    }
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Params, AStoredFractionRoundsHalvesToEven)
{
    if (!IsSQLite())
        GTEST_SKIP() << "only SQLite holds a fraction in an INTEGER column";
    // Rounding halves away from zero would turn 2.5 into 3 and -2.5 into -3, and truncation would
    // turn 2.6 into 2, so the cases rule out both.
    const std::pair<const char*, qint32> cases[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.6", 3}, {"7", 7}};
    for (const auto& [stored, expected] : cases) {
        // The number is joined in unquoted; a fraction cannot become an integer without loss, so
        // SQLite keeps it as a real.
        DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALN = ") + stored + " WHERE PARAM = 'ODV_DISC_MAT'");
        EXPECT_EQ(base->GetParamNum("ODV_DISC_MAT", 9), expected) << stored;
    }
}

TEST_P(Params, TheMenuHookReadsTheParameterAndWithoutAConnectionTheDefault)
{
    base->SetParamString("AppMenu2", "Altro.txl");
    EXPECT_EQ(app->hooks().GetParamString("AppMenu2", "Mnu2List.txl"), QStringLiteral("Altro.txl"));

    clsDB closed;
    app->SetDB(&closed);
    EXPECT_EQ(app->hooks().GetParamString("AppMenu2", "Mnu2List.txl"), QStringLiteral("Mnu2List.txl"));
    app->SetDB(nullptr);
    EXPECT_EQ(app->hooks().GetParamString("AppMenu1", "Mnu1List.txl"), QStringLiteral("Mnu1List.txl"));
    EXPECT_EQ(base->GetParamString("AppMenu1", "Mnu1List.txl"), QStringLiteral("Mnu1List.txl"));
    // The app would otherwise end the test without a connection.
    app->SetDB(&DB());
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Params, ALoginIntoOstrelOrBrantelWritesTheirParameters)
{
    const struct
    {
        const char* db;
        bool discount;
        const char* amountField;
        const char* offer;
    } cases[] = {
        {"Torvik", false, "NETVL", "offdoc.rep"},
        {"OSTREL", true, "TOTVL", "offdoc.rep"},
        {"brantel", false, "NETVL", "offdoc_S1.rep"},
    };
    for (const auto& c : cases) {
        // The cases share one database, so the values written by one login must be reset before
        // the next; otherwise the flag and TOTVL of the second case would show up in the third.
        DB().Exec(QStringLiteral("UPDATE BSOC2 SET FLAG = 0, VALS = 'NETVL' WHERE PARAM IN ('ODV_DISC_MAT', 'ODV_IMPVL_FIELD')"));
        DB().Exec(QStringLiteral("UPDATE BSOC2 SET VALS = 'offdoc.rep' WHERE PARAM = 'OFF_LP'"));
        // Must precede the login steps, whose outcome depends on this name. The first case is the
        // control: its values stay as reset.
        app->SetDBName(c.db);
        app->UsMa_LogInComplete(); // the steps after a login, this area's among them
        EXPECT_EQ(base->GetParamFlag("ODV_DISC_MAT"), c.discount) << c.db;
        EXPECT_EQ(base->GetParamString("ODV_IMPVL_FIELD"), QString::fromLatin1(c.amountField)) << c.db;
        EXPECT_EQ(base->GetParamString("OFF_LP"), QString::fromLatin1(c.offer)) << c.db;
    }
}

} // namespace
