/*
 * Exercises what surrounds a login and an unattended job: the refusal message, the display name,
 * the version check, the schema upgrade and the batch connection. The parameterised tests seed
 * users with AddUser, log in through LoginAs, and then read the recorded message boxes, the
 * database or the job log. Recorded boxes pile up across logins, so a test clears them wherever it
 * compares the whole list again. Program version and schema version are separate values in BDBIV,
 * and a test sets them back by SQL before the login that is to react to them.
 */
#include "UsersFixture.h"
#include "cBatchJob.h"
#include "modLoginSteps.h"

#include <QApplication>

namespace {

// The refusal without any code; a known code adds a second line to it, and an unknown one leaves
// it as it stands.
const QString kDenied = QStringLiteral("Non si dispone dell'autorizzazione necessaria ad eseguire l'operazione");

class Steps : public UsersTest
{
protected:
    // Queried again on each call, so a check made after a login sees what that login wrote.
    QString APVER() { return DB().GetFieldVal("BDBIV", "APVER").toString(); }
};

TORVIK_ON_BOTH_BACKENDS(Steps);

} // namespace

TEST_P(Steps, ShowAuthErrNamesTheCodeAndItsText)
{
    AddUser("MARIO", "m", {}, false, "Mario", "Rossi");
    ASSERT_TRUE(LoginAs("MARIO", "m"));
    // IBPS3 has a text in BAUTH and XYZ9 has none, so the two calls cover both forms of the
    // message.
    mgr->ShowAuthErr("IBPS3");
    mgr->ShowAuthErr("XYZ9");
    ASSERT_EQ(boxes.Messages().size(), 2);
    // The code stands twice, as the message has always read.
    EXPECT_EQ(boxes.Messages()[0].prompt, kDenied + QStringLiteral("\nCodice 'IBPS3' : IBPS3Creazione e modifica dei clienti"));
    EXPECT_EQ(boxes.Messages()[0].style, int(modMessage::Critical));
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    EXPECT_EQ(boxes.Messages()[1].prompt, kDenied);

    // Its own failure is the standard box with its place.
    DB().Exec("DROP TABLE BAUTH");
    // The table went by direct SQL, so the application's database object must drop what it knows
    // of the tables before the next lookup.
    app->DB()->ForgetCatalogue();
    boxes.Clear();
    mgr->ShowAuthErr("IBPS3");
    ASSERT_EQ(boxes.Messages().size(), 1);
    // Only the ending, which names the place of the failure, is compared; the text before it is
    // left open.
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(") nella procedura Modulo di classe cUserManage->ShowAuthErr"))
        << boxes.Messages()[0].prompt.toStdString();
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::ErrorTitle);
}

TEST_P(Steps, UserNameInfoJoinsTheNamesPresent)
{
    AddUser("MARIO", "m", {}, false, "Mario", "Rossi");
    AddUser("ANNA", "a", {}, false, QString(), "Bianchi");
    AddUser("NONAME", "n");
    ASSERT_TRUE(LoginAs("MARIO", "m"));
    // The lookup ignores case, but the brackets repeat the name as it was asked for: "anna" finds
    // ANNA's surname and still shows "(anna)". A user without names and a login that does not
    // exist both give the brackets alone, with no leading space.
    const std::pair<const char*, const char*> cases[] = {
        {"MARIO", "Mario Rossi (MARIO)"},
        {"anna", "Bianchi (anna)"},
        {"NONAME", "(NONAME)"},
        {"GHOST", "(GHOST)"},
    };
    for (const auto& [login, text] : cases)
        EXPECT_EQ(mgr->getUserNameInfo(login), QString::fromUtf8(text)) << login;
}

TEST(LoginSteps, VersionsCompareNumberByNumber)
{
    const struct
    {
        const char* a;
        const char* b;
        // Parts compare as numbers, so 1.10 is above 1.9 because 10 > 9, where a text comparison
        // would say the reverse. A part that is absent counts as zero (2.0 equals 2), and an empty
        // version equals another empty one but is below 0.1.
        int cmp;
    } cases[] = {{"1.10", "1.9", 1}, {"2.0", "2", 0}, {"1.2.3", "1.2.4", -1}, {"1.0", "", 1}, {"", "", 0}, {"", "0.1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(modLoginSteps::CompareVersions(c.a, c.b), c.cmp) << c.a << " " << c.b;
}

TEST_P(Steps, TheProgramVersionIsRecordedByTheAdministratorOnly)
{
    AddUser("ADMIN", "a");
    AddUser("MARIO", "m");
    // Below the program's 2.5.0 by its second number, 4 against 5.
    const QString older = QStringLiteral("2.4.9");
    DB().Exec("UPDATE BDBIV SET APVER = ?", {older});

    // An ordinary user still gets in; he is only warned, and the recorded version stays at 2.4.9.
    ASSERT_TRUE(LoginAs("MARIO", "m"));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Il database non è ancora stato aggiornato per la versione 2.5.0 "
                                                          "del programma: chiedere all'amministratore di accedere per aggiornarlo.")});
    EXPECT_EQ(APVER(), older);

    mgr->Logout();
    boxes.Clear();
    ASSERT_TRUE(LoginAs("ADMIN", "a"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    EXPECT_EQ(APVER(), Version);

    // A program older than the database is told so, whoever runs it.
    DB().Exec("UPDATE BDBIV SET APVER = '3.0'");
    mgr->Logout();
    // Here 3.0 is above 2.5.0: the login succeeds with a warning, and the record is not lowered to
    // the program's version.
    ASSERT_TRUE(LoginAs("MARIO", "m"));
    EXPECT_EQ(boxes.Prompts().last(), QStringLiteral("La versione del programma (2.5.0) è precedente a quella del database "
                                                     "(3.0): aggiornare il programma."));
    EXPECT_EQ(APVER(), QStringLiteral("3.0"));
}

TEST_P(Steps, TheAdministratorsLoginUpgradesTheSchemaInTheOperationLog)
{
    AddUser("ADMIN", "a");
    QFile shipped(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray xml = shipped.readAll();
    // Placed just before the closing tag, the extra update follows the shipped ones. Its version
    // 90 and its table TPROVA are the traces by which the checks below recognise that it ran.
    xml.replace("</DBSchema>", "<Schema Type=\"Update\" Ver=\"90\"><Script Type=\"Table\" Source=\"TPROVA\">"
                               "CREATE TABLE IF NOT EXISTS TPROVA (A INTEGER)</Script></Schema></DBSchema>");
    WriteProgramFile("dbschema.xml", xml);
    // Puts the record behind the program, so that finding the current version afterwards proves
    // this login wrote it.
    DB().Exec("UPDATE BDBIV SET APVER = '1.0'");

    ASSERT_TRUE(LoginAs("ADMIN", "a"));
    EXPECT_EQ(modDDIC::CurrentVersion(DB()).major, 90);
    EXPECT_TRUE(app->DB()->TableExists("TPROVA"));
    EXPECT_EQ(APVER(), Version); // recorded over the upgraded schema
    // The login opens the log window itself and leaves it open, so it is looked for among the
    // top-level widgets and closed, not to linger into later tests.
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmLogOperation") && w->isVisible()) {
            shown = true;
            w->close();
        }
    EXPECT_TRUE(shown);
}

TEST_P(Steps, TheSchemaOfTheUsersRunsAgainSafely)
{
    const int codes = Count("BAUTH");
    EXPECT_EQ(codes, 34);
    EXPECT_EQ(Count("BAUTH", "AUTID = 'TPURM'"), 1);
    // A module code such as NPRICM would match the pattern and make the count five.
    EXPECT_EQ(Count("BAUTH", "AUTID LIKE 'NPRIC%' OR AUTID = 'ALL'"), 4); // no module codes for these
    // Winding the schema version back makes the shipped updates run over tables already filled; an
    // insert that did not allow for existing rows would fail or change the count of 34.
    DB().Exec("UPDATE BDBIV SET DBVER = 1, DBPTH = 0");
    ASSERT_TRUE(Database().ApplyShippedSchema().ok);
    EXPECT_EQ(Count("BAUTH"), codes);
    // The login name is unique without regard to case.
    AddUser("MARIO", "m");
    EXPECT_NE(testdb::ErrorNumber([&] { AddUser("mario", "m"); }), 0);
}

TEST_P(Steps, BatchJobsConnectWithTheConfiguredConnectionAsAdmin)
{
    // This test adds no user and makes no login, yet the audit name must be ADMIN.
    ASSERT_TRUE(modUsers::ConnectForBatch(*app));
    EXPECT_TRUE(app->DB()->IsConnected());
    EXPECT_EQ(app->DB()->AuditUser(), QStringLiteral("ADMIN"));
    EXPECT_TRUE(boxes.Prompts().isEmpty());
    // Closed so that an open connection cannot stand in for the configuration removed below.
    app->DB()->CloseDB();

    // Through the job runner: no connection configured logs a line, exits non-zero.
    app->hooks().StockSnapshotJob = [](QString& text) {
        // A marker: its absence from the log shows that the job did not run.
        text = QStringLiteral("eseguito");
        return true;
    };
    app->Setting().SetElement("DBType", "Connection", 0);
    ASSERT_TRUE(app->Setting().Save());
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot), cBatchJob::Failed);
    QFile log(ProgramFile("TorvikStore.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Nessuna connessione al database configurata.")) << text.toStdString();
    EXPECT_FALSE(text.contains("eseguito"));
}

TEST_P(Steps, ABatchJobForACompanyThatDoesNotExistCreatesNothingAndSaysSo)
{
    bool ran = false;
    // The assignment is also the return value, so the hook would report success if called; Failed
    // can then only come from the runner.
    app->hooks().StockSnapshotJob = [&ran](QString&) { return ran = true; };
    // The process id makes it unlikely that the name matches an existing database or that of a
    // parallel run.
    const QString name = QStringLiteral("NOPE%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot, name), cBatchJob::Failed);
    EXPECT_FALSE(ran);
    // SQLite normally creates a missing file on opening it, so a mistyped company could leave an
    // empty database behind.
    EXPECT_FALSE(QFile::exists(clsDB::SQLiteFile(name)));
    EXPECT_FALSE(app->DB()->IsConnected());
    QFile log(ProgramFile("TorvikStore.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("La ditta %1 non esiste: il lavoro non è stato eseguito.").arg(name)))
        << text.toStdString();
    EXPECT_TRUE(boxes.Prompts().isEmpty());
}

TEST_P(Steps, ABatchJobOverADatabaseWithoutTheProgramsTablesRunsNothing)
{
    if (!IsSQLite())
        GTEST_SKIP() << "an empty file is what a wrong company name leaves behind on SQLite";
    bool ran = false;
    app->hooks().StockSnapshotJob = [&ran](QString&) { return ran = true; };
    {
        // Opening for writing creates a file of zero length, which SQLite accepts as an empty
        // database; the refusal must therefore come from the check for tables. The inner block
        // closes the file before the job opens it.
        QFile empty(clsDB::SQLiteFile(QStringLiteral("VUOTA")));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(cBatchJob::Run(*app, cBatchJob::Kind::StockSnapshot, QStringLiteral("VUOTA")), cBatchJob::Failed);
    EXPECT_FALSE(ran);
    QFile log(ProgramFile("TorvikStore.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("Il database della ditta VUOTA non contiene le tabelle del programma")));
}
