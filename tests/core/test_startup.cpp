/*
 * Follows the application from its start to a completed login, then runs it as a batch job without
 * windows. Start chooses between logging in, waiting and the connection dialog from the settings;
 * the steps after a login are hooks that the tests replace with lambdas noting their order. Batch
 * jobs use hooks as well, but write what they have to say to a log file and answer with an exit
 * status. The last tests check the icon lists that the application carries, by key, position and
 * picture.
 */
#include "CoreFixture.h"
#include "TorvikError.h"
#include "cBatchJob.h"
#include "cImageList.h"
#include "windows/frmMain.h"

#include <QFile>
#include <QImage>
#include <QTextStream>
#include <tuple>

namespace {

// Adds a session and a counter for the connection dialog. A test has to pass the session to
// SetUsMa itself, as some of them run without a user.
class Startup : public CoreFixture
{
protected:
    // Writes to the program folder, so the application sees these values only while the user
    // folder has no settings file of its own. It has to be called before Start.
    void Configure(const char* kind, const char* db, const char* lastUser)
    {
        WriteProgramFile("PrjKelvra.xml", QByteArray("<KelvraProject><Connection><DBType>") + kind + "</DBType><DBName>" + db
                                              + "</DBName><LastUser>" + lastUser + "</LastUser></Connection></KelvraProject>");
    }
    FakeSession session;
    int dialogs = 0;
};

} // namespace

TEST_F(Startup, ThreePathsAfterTheMainWindow)
{
    const struct {
        const char* kind;
        const char* db;
        const char* lastUser;
        int logins, dialogs;
    } cases[] = {
        {"3", "TORVIK", "MARIO", 1, 0}, // remembered user: login at once
        {"3", "TORVIK", "", 0, 0},      // wait for the Login command
        {"0", "TORVIK", "MARIO", 0, 1}, // no connection kind: the connection dialog
    };
    for (const auto& c : cases) {
        // Assigning straight away would build the new application before the old one is destroyed;
        // the reset keeps the two from existing together.
        app.reset();
        // Drops the copy that the previous case left in the user folder, which would otherwise win
        // over what Configure writes.
        QFile::remove(QDir(user.path()).filePath("PrjKelvra.xml"));
        app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
        // Sets the login counter back to zero, so the expected numbers hold for this case alone.
        session = FakeSession{};
        dialogs = 0;
        app->SetUsMa(nullptr, &session);
        app->hooks().OpenConnectionDialog = [this] { ++dialogs; };
        Configure(c.kind, c.db, c.lastUser);
        app->Start();
        EXPECT_TRUE(app->MainWindow(false) && app->MainWindow(false)->isVisible());
        // In the third row "MARIO" is remembered as in the first, yet no login is tried, because
        // kind "0" leads to the connection dialog instead.
        EXPECT_EQ(session.loginCalls, c.logins) << c.kind << c.lastUser;
        EXPECT_EQ(dialogs, c.dialogs) << c.kind << c.lastUser;
    }
}

TEST_F(Startup, CommandLineDatabaseWins)
{
    Configure("3", "ACME", "");
    app->Start(QStringLiteral("Ostrel"));
    EXPECT_EQ(app->DBName(), QStringLiteral("Ostrel"));
    app.reset();
    // A second application over the same folders, started without a name, is back at "ACME", so
    // the name given on the command line was not kept in the settings.
    app = std::make_unique<cApplication>(QStringLiteral("Torvik"), cApplication::DefaultDBName);
    app->Start();
    EXPECT_EQ(app->DBName(), QStringLiteral("ACME"));
}

TEST_F(Startup, LoginCompleteSequence)
{
    Configure("3", "TORVIK", "");
    session.loggedIn = true;
    session.mustChangeFor = 99; // never changed: asked five times, no more
    app->SetUsMa(nullptr, &session);
    QStringList steps;
    auto& h = app->hooks();
    h.ReadServerEdition = [&] { steps << "edition"; };
    h.UpgradeSchema = [&] { steps << "upgrade"; };
    h.StartMessageWatch = [&] { steps << "messages"; };
    h.CheckProgramVersion = [&] { steps << "version"; };
    h.RecordWorkstation = [&] { steps << "workstation"; };
    // The last field is the company name, which is expected again in the window title below.
    h.ReadCompanyLook = [&] { steps << "look"; return cCompanyLook{"255", "", "", "ACME S.p.A."}; };
    h.ApplyCompanyParams = [&] { steps << "params"; };
    app->Setting().Load();
    // With this setting on "Y" the login also starts the update program, recorded below with the
    // argument "/a". The empty file written next stands in for that program.
    app->Setting().SetElement("CheckUpdate", "General", "Y");
    WriteProgramFile("Caskel", "");
    app->MainWindow();

    app->UsMa_LogInComplete();
    // "upgrade" is missing although its hook is set, because this user is not an administrator.
    EXPECT_EQ(steps, (QStringList{"edition", "messages", "version", "workstation", "look", "params"}));
    EXPECT_EQ(started, QStringList{ProgramFile("Caskel") + " /a"});
    // The session's counter has gone from 99 to 94 and still asks for a change, so it is the
    // application's own limit that ended the loop.
    EXPECT_EQ(session.changeCalls, 5);
    EXPECT_EQ(boxes.Prompts().count(QStringLiteral("E' necessario cambiare la password.")), 5);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::Information);
    EXPECT_EQ(app->MainWindow()->windowTitle(), QStringLiteral("ACME S.p.A. - Torvik"));

    // The administrator also upgrades the schema, after the password change.
    steps.clear();
    session.admin = true;
    // With zero no further password change is asked for, and the second login can be judged by its
    // steps alone.
    session.mustChangeFor = 0;
    app->UsMa_LogInComplete();
    EXPECT_EQ(steps.mid(0, 2), (QStringList{"edition", "upgrade"}));
}

TEST_F(Startup, AFailingLoginStepIsReportedAndTheRestRuns)
{
    QStringList steps;
    // The very first step throws, yet the workstation is still recorded, so a failure ends its own
    // step and not the sequence. Hooks left unset are passed over without a box.
    app->hooks().ReadServerEdition = [] { throw TorvikError(-2147217843, "clsDB", "Accesso negato"); };
    app->hooks().RecordWorkstation = [&] { steps << "workstation"; };
    app->UsMa_LogInComplete();
    EXPECT_EQ(steps, QStringList{"workstation"});
    EXPECT_EQ(boxes.Prompts(),
              QStringList{"Errore -2147217843 (Accesso negato) nella procedura Modulo di classe cApplication->UsMa_LogInComplete"});
}

// --- batch jobs ---------------------------------------------------------------

namespace {
// Gives an empty list when the file cannot be opened. Empty parts are skipped so that the newline
// at the end does not count as a line.
QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

TEST_F(Startup, BatchJobLogsDatedLinesAndExitStatus)
{
    // With the clock standing still, the log lines can be compared as whole strings.
    modEnvironment::SetNow(QDateTime(QDate(2026, 3, 2), QTime(14, 30, 5)));
    EXPECT_EQ(cBatchJob::LogLine("Calcolo MRP Eseguito"), QStringLiteral("02/03/2026 14:30:05 Calcolo MRP Eseguito"));

    // Without the job's area the job says so and fails.
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Failed);
    EXPECT_EQ(ReadLines(ProgramFile("TorvikMRP.log")),
              QStringList{"02/03/2026 14:30:05 Funzione non disponibile: calcolo MRP"});

    auto& h = app->hooks();
    h.ConnectForBatch = [] { return true; };
    // The job answers twice: the flag tells whether it went well, and the text it fills in becomes
    // its line in the log.
    h.MrpJob = [](QString& text) {
        // A box the job would show goes to the log, answered with its default button.
        const bool yes = modMessage::Ask("Ricalcolare?", true);
        text = yes ? "sì" : "Calcolo MRP Eseguito";
        return true;
    };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Success);
    const QStringList lines = ReadLines(ProgramFile("TorvikMRP.log"));
    // The log is added to, not started afresh: one line from the run without a job, then the
    // question, then the job's own text.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("02/03/2026 14:30:05 Ricalcolare?"));
    EXPECT_EQ(lines[2], QStringLiteral("02/03/2026 14:30:05 Calcolo MRP Eseguito"));
    EXPECT_TRUE(boxes.Messages().isEmpty()); // nothing reached a window

    // An error reported on the way fails the job, though the job says it went well.
    h.MrpJob = [](QString& text) {
        // The job still returns true afterwards; the reported error alone turns the status into
        // Failed. Its text is the fourth line of the log, at index 3.
        modMessage::ReportError("Modulo di classe cMrpRun->RunMrp", TorvikError(2006, "cMrpRun", "Server has gone away"));
        text = "Calcolo MRP Eseguito";
        return true;
    };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Failed);
    EXPECT_EQ(ReadLines(ProgramFile("TorvikMRP.log")).at(3),
              QStringLiteral("02/03/2026 14:30:05 Errore 2006 (Server has gone away) nella procedura Modulo di classe "
                             "cMrpRun->RunMrp"));
    h.MrpJob = [](QString& text) {
        // A warning fails the job just as an error does, whereas the question asked earlier left
        // it a success.
        modMessage::Warn("Articolo senza distinta");
        text = "Calcolo MRP Eseguito";
        return true;
    };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::Failed);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // This kind of job has a log of its own. A job that returns false still gets its text written
    // there.
    h.StockSnapshotJob = [](QString& text) { text = "Connessione persa"; return false; };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot), cBatchJob::Failed);
    EXPECT_EQ(ReadLines(ProgramFile("TorvikStore.log")).last(), QStringLiteral("02/03/2026 14:30:05 Connessione persa"));

    // The job's hook is still set, but the last line is now about the connection and not the job's
    // "Connessione persa".
    h.ConnectForBatch = [] { return false; };
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot), cBatchJob::Failed);
    EXPECT_EQ(ReadLines(ProgramFile("TorvikStore.log")).last(),
              QStringLiteral("02/03/2026 14:30:05 Connessione al database non riuscita"));
}

TEST_F(Startup, BatchJobWithAnUnwritableLog)
{
    // The log's name taken by a folder: the job cannot write it.
    QDir(program.path()).mkdir("TorvikMRP.log");
    // No job hook is set either, which alone would give Failed, so the log that cannot be written
    // takes precedence. The status is the only sign of it, as no box appears.
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::Mrp), cBatchJob::LogUnwritable);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(Startup, IconCatalogueKeysAndPositions)
{
    // The lists are held by reference and belong to the application, so the table is good only
    // while that exists.
    const struct {
        const cImageList& list;
        int position;
        const char* key;
    } cases[] = {
        {app->imlBar16(), 6, "FRC"},     {app->imlBar16(), 8, "US1"},     {app->imlBar16(), 17, "LV1"},
        {app->imlBar16(), 20, "LV4"},    {app->imlBar16(), 21, "PRT"},    {app->imlBar16(), 26, "REFR"},
        {app->imlBar16(), 28, "ADFILT"}, {app->imlBar16(), 29, "RMFILT"}, {app->imlBar16(), 52, "MSGUNR"},
        {app->imlBar16(), 56, "MSGDEL"}, {app->imlBar32(), 7, "MSG"},     {app->imlTree(), 0, "TREE1"},
        {app->imlTree(), 1, "TREE2"},    {app->imlBar24(), 0, "+"},       {app->imlBar24(), 1, "-"},
    };
    for (const auto& c : cases) {
        // Checked in both directions, so a key that stood twice in a list would show up as a wrong
        // position.
        EXPECT_EQ(c.list.Key(c.position), QLatin1String(c.key)) << c.list.Name().toStdString() << c.position;
        EXPECT_EQ(c.list.IndexOf(QLatin1String(c.key)), c.position) << c.key;
    }
    for (const cImageList* l : {&app->imlBar16(), &app->imlBar24(), &app->imlBar32(), &app->imlBar48(),
                                &app->imlTree(), &app->lvSmall(), &app->lvIcons(), &app->lvTitle()}) {
        // An empty list would let the picture loop below pass without checking anything.
        ASSERT_GT(l->Count(), 0) << l->Name().toStdString();
        for (int i = 0; i < l->Count(); ++i) {
            EXPECT_FALSE(l->Picture(i).isNull()) << l->Name().toStdString() << i;
            EXPECT_EQ(l->Picture(i).size(), l->ImageSize()) << l->Name().toStdString() << i;
        }
    }
    // A list needs one picture more than its highest position, so position 64 asks for at least
    // 65.
    EXPECT_GE(app->imlBar16().Count(), 65); // 63 customer, 64 other partner
    EXPECT_GE(app->imlBar48().Count(), 3);  // 2 is the pick-list icon
    EXPECT_GE(app->lvSmall().Count(), 9);   // 7 and 8 are bill-of-materials rows
}

// A ticked row and a success line show a green check mark, never Tango's red heart.
TEST_F(Startup, TickPictureIsACheckMarkNotTheHeart)
{
    // Read from the icon theme installed on the machine. The check for null matters because any
    // picture would differ from an image that failed to load.
    const QImage heart(QStringLiteral("/usr/share/icons/Tango/16x16/emblems/emblem-favorite.png"));
    ASSERT_FALSE(heart.isNull());
    for (const auto& [list, key, position] :
         {std::tuple{&app->imlTree(), "CHK", 3}, std::tuple{&app->imlBar16(), "SUCC", 4}}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(list->IndexOf(QLatin1String(key)), position);
        // Both images are brought to one format, so that the comparison is about pixels and not
        // about how they are stored.
        const QImage pic = list->Picture(position).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(pic.size(), QSize(16, 16));
        EXPECT_NE(pic, heart.convertToFormat(QImage::Format_ARGB32));
        int green = 0, red = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                const QColor c = pic.pixelColor(x, y);
                // Pixels less than half opaque are passed over, since their colour hardly shows.
                if (c.alpha() < 128)
                    continue;
                // A pixel counts only when one channel is strong and clearly ahead of the other.
                // With red 120 and green 200 it is green, as 200 is above both 150 and 160; white,
                // with both at 255, is neither.
                if (c.green() > 150 && c.green() > c.red() + 40)
                    ++green;
                if (c.red() > 150 && c.red() > c.green() + 60)
                    ++red;
            }
        // Out of 256 pixels more than 12 have to be green, while a single red one is too many.
        EXPECT_GT(green, 12);
        EXPECT_EQ(red, 0);
    }
    // The unticked row keeps its own picture.
    EXPECT_NE(app->imlTree().Picture(2).toImage(), app->imlTree().Picture(3).toImage());
}
