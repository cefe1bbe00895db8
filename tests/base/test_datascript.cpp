// The data-script import as the administrator runs it from the menu: the file
// question, the progress window's lines and the statements in effect.
#include "BaseFixture.h"
#include "cDataScript.h"
#include "cImageList.h"
#include "cUserSession.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "windows/frmLogOperation.h"
#include "windows/frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Stands in for a logged-in user. CheckAuth grants every right even when admin is false, so a
// refusal in these tests can only come from the administrator check and not from a missing right.
class Session : public cUserSession
{
public:
    bool admin = true;
    bool IsLoggedIn() const override { return true; }
    QString UserName() const override { return admin ? QStringLiteral("ADMIN") : QStringLiteral("ufficio"); }
    bool IsAdmin() const override { return admin; }
    bool CheckAuth(const QString&) const override { return true; }
    bool Login() override { return true; }
    void Logout() override {}
    bool MustChangePassword() const override { return false; }
    void ChangePwd() override {}
};

class DataScript : public BaseTest
{
protected:
    void SetUp() override
    {
        BaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program folder is where the file question is expected to start, and pointing it at a
        // temporary directory also keeps the scripts there.
        modEnvironment::SetProgramFolder(program.path());
        app->SetUsMa(nullptr, &session);
        // The primary key lets a script provoke a refusal simply by repeating an ID.
        DB().Exec(QStringLiteral("CREATE TABLE TSCR (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(20))"));
        // Replaces the file dialog: each question is logged as caption, folder and filter joined
        // by bars, and answered with chosen. An empty chosen acts as a cancelled dialog.
        modFileDialog::SetOpenAsker([this](const QString& caption, const QString& suggested, const QString& filter) {
            asked << caption + u'|' + suggested + u'|' + filter;
            return chosen;
        });
    }
    void TearDown() override
    {
        // The asker captures this fixture, so it must not stay installed after the test.
        modFileDialog::SetOpenAsker({});
        // The main window may not have been created, in which case this deletes a null pointer and
        // does nothing. It has to happen before the base TearDown destroys app.
        delete app->MainWindow(false);
        modEnvironment::SetProgramFolder({});
        BaseTest::TearDown();
    }

    // Writes the script and runs "impScp" on it; the progress window.
    frmLogOperation* RunScript(const QByteArray& content)
    {
        chosen = QDir(program.path()).filePath(QStringLiteral("dati.tbs"));
        QFile f(chosen);
        // The file is opened without text mode, so the line ends and bytes of content reach the
        // importer exactly as the test wrote them.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing flushes the content to disk before the import opens the file by name.
        f.close();
        app->RunFCode(QStringLiteral("impScp"));
        return Log();
    }
    frmLogOperation* Log()
    {
        frmMain* main = app->MainWindow(false);
        const QList<frmLogOperation*> logs = main ? main->findChildren<frmLogOperation*>() : QList<frmLogOperation*>();
        // A test that runs two scripts can have two log windows under the main window; the last
        // one is taken as the newest. Null means that no import window was opened.
        return logs.isEmpty() ? nullptr : logs.last();
    }
    static QStringList Lines(const frmLogOperation& log)
    {
        QStringList lines;
        for (int i = 0; i < log.LineCount(); ++i)
            lines << log.LineText(i);
        return lines;
    }
    QStringList Rows()
    {
        QStringList rows;
        const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT ID, TXT FROM TSCR ORDER BY ID"));
        for (; !rs->Eof(); rs->MoveNext())
            rows << rs->Value(0).toString() + u'=' + rs->Value(1).toString();
        return rows;
    }
    // Builds the full list of lines around middle: two opening lines, then middle, then the
    // closing line and the result. One progress line thus gives five lines in all, with progress
    // at index 2. The trailing spaces belong to the expected texts.
    QStringList Framed(const QStringList& middle, const QString& end = QStringLiteral("Operazione completata "))
    {
        return QStringList{QStringLiteral("Apertura file ") + chosen, QStringLiteral("Inizio esecuzione script ")} + middle
               + QStringList{QStringLiteral("Fine esecuzione script "), end};
    }

    QTemporaryDir program;
    Session session;
    QString chosen;
    QStringList asked;
};

TORVIK_ON_BOTH_BACKENDS(DataScript);

TEST_P(DataScript, OnlyTheAdministratorIsAskedForAFile)
{
    session.admin = false;
    // The refusal must come before the file question, so nothing is asked, no window opens and the
    // table stays empty.
    EXPECT_EQ(RunScript("INSERT INTO TSCR (ID, TXT) VALUES (1, 'x')\r\n"), nullptr);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Non si dispone delle autorizzazioni necessarie per "
                                                          "l'operazione richiesta.Contattare l'amministratore di sistema")});
    EXPECT_TRUE(Rows().isEmpty());

    // Cancelling the question opens no window.
    session.admin = true;
    boxes.Clear();
    // The refused run left the path of its script in chosen; clearing it turns the next question
    // into a cancelled one.
    chosen.clear();
    app->RunFCode(QStringLiteral("impScp"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Importa dati da file script|") + program.path()
                                 + QStringLiteral("|Torvik Script Data File (*.tbs)")});
    EXPECT_EQ(Log(), nullptr);
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // A file that cannot be read: the standard box, no window.
    chosen = QDir(program.path()).filePath(QStringLiteral("manca.tbs"));
    app->RunFCode(QStringLiteral("impScp"));
    EXPECT_EQ(Log(), nullptr);
    // The boxes were last cleared before the cancelled run, which showed none, so the single
    // message belongs to the unreadable file.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("Modulo di classe cBase->ImportDataScript")))
        << boxes.Messages()[0].prompt.toStdString();
}

TEST_P(DataScript, AnEmptyScriptShowsTheFrameAndTheFirstProgressLine)
{
    frmLogOperation* log = RunScript("");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->Label1->text(), QStringLiteral("Importazione dati da script file"));
    // With no bytes to measure, the line reads 0% without a decimal, unlike the 100,0% of a script
    // that has content.
    EXPECT_EQ(Lines(*log), Framed({QStringLiteral("Avanzamento: 0% - Step 0")}));
    EXPECT_FALSE(log->cmdCancel->isHidden());
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(DataScript, StatementsRunInOrderAndBlankLinesAreNotCounted)
{
    // Six lines, of which three hold only spaces, a tab or nothing, must count as three steps.
    // Both CR LF and bare LF end a line here. The final UPDATE finds row 1 only if the first
    // INSERT has run before it.
    frmLogOperation* log = RunScript("INSERT INTO TSCR (ID, TXT) VALUES (1, 'uno')\r\n"
                                     "   \r\n"
                                     "\r\n"
                                     "INSERT INTO TSCR (ID, TXT) VALUES (2, 'due')\n"
                                     "\t\r\n"
                                     "UPDATE TSCR SET TXT = 'primo' WHERE ID = 1\r\n");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Lines(*log), Framed({QStringLiteral("Avanzamento: 100,0% - Step 3")}));
    EXPECT_EQ(Rows(), (QStringList{"1=primo", "2=due"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

// Each refused statement is listed with the database's text and counted at
// the end; those before and after it stay in effect.
TEST_P(DataScript, ARefusedStatementIsListedAndTheOthersStayInEffect)
{
    // Row 2 exists beforehand, so the second of the three statements meets a duplicate key.
    DB().Exec(QStringLiteral("INSERT INTO TSCR (ID, TXT) VALUES (2, 'prima')"));
    frmLogOperation* log = RunScript("INSERT INTO TSCR (ID, TXT) VALUES (1, 'uno')\r\n"
                                     "INSERT INTO TSCR (ID, TXT) VALUES (2, 'doppio')\r\n"
                                     "INSERT INTO TSCR (ID, TXT) VALUES (3, 'tre')");
    // The third statement has no line end after it and must still run, as row 3 in the table shows
    // below.
    ASSERT_NE(log, nullptr);
    const QStringList lines = Lines(*log);
    ASSERT_EQ(lines.size(), 6) << lines.join(u'\n').toStdString();
    // The refused statement counts as a step too, so progress still reaches step 3. Indexes 0 and
    // 1 are the opening lines, and the error follows the progress line at index 3.
    EXPECT_EQ(lines[2], QStringLiteral("Avanzamento: 100,0% - Step 3"));
    // The statement as the file holds it, and in Italian why the database refused it.
    EXPECT_EQ(lines[3], QStringLiteral("Step 2: INSERT INTO TSCR (ID, TXT) VALUES (2, 'doppio') (Il valore è già presente e la chiave ")
                            + (IsSQLite() ? QStringLiteral("TSCR.ID") : QStringLiteral("PRIMARY"))
                            + QStringLiteral(" non ammette duplicati)"));
    const QImage error = app->imlBar16().Picture(frmLogOperation::PicError).toImage();
    // Icons have no useful equality of their own, so the rendered 16 by 16 images are compared.
    EXPECT_EQ(log->lvList->topLevelItem(3)->icon(0).pixmap(16, 16).toImage(), error);
    EXPECT_EQ(lines.mid(4), (QStringList{"Fine esecuzione script ", "Operazione completata con 1 errore"}));
    EXPECT_EQ(Rows(), (QStringList{"1=uno", "2=prima", "3=tre"}));
    EXPECT_TRUE(boxes.Messages().isEmpty());

    // Works on the rows left by the first script. The DELETE succeeds, the second line is not SQL
    // and the INSERT repeats ID 1, which makes two errors and the plural form of the result.
    log = RunScript("DELETE FROM TSCR WHERE ID = 3\nNOT A STATEMENT\nINSERT INTO TSCR (ID) VALUES (1)\n");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Lines(*log).last(), QStringLiteral("Operazione completata con 2 errori"));
    EXPECT_TRUE(Lines(*log)[3].startsWith(QStringLiteral("Step 2: NOT A STATEMENT ("))) << Lines(*log)[3].toStdString();
    // Row 3 is gone, so the DELETE stayed in effect although both later statements failed.
    EXPECT_EQ(Rows(), (QStringList{"1=uno", "2=prima"}));
}

TEST_P(DataScript, AnsiTextCarriageReturnsAndAUtf8ByteOrderMark)
{
    // Without a byte order mark the bytes are read as Windows-1252: E8 is è, E9 is é and 80 is the
    // euro sign. A lone carriage return is enough to end a statement, hence two steps.
    frmLogOperation* log = RunScript("INSERT INTO TSCR (ID, TXT) VALUES (1, 'caff\xe8')\r"
                                     "INSERT INTO TSCR (ID, TXT) VALUES (2, 'perch\xe9 \x80')\r");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Lines(*log), Framed({QStringLiteral("Avanzamento: 100,0% - Step 2")}));
    // The three leading bytes mark the file as UTF-8, so C3 A0 becomes the single letter à. The
    // mark must be dropped from the text, or the INSERT would start with a stray character and
    // fail.
    log = RunScript("\xEF\xBB\xBFINSERT INTO TSCR (ID, TXT) VALUES (3, 'citt\xC3\xA0')");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(Lines(*log), Framed({QStringLiteral("Avanzamento: 100,0% - Step 1")}));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1=caffè"), QStringLiteral("2=perché €"), QStringLiteral("3=città")}));
}

// Calls the formatting function directly, so it needs neither a database nor a window.
TEST(DataScriptProgress, TheShareOfBytesConsumedWithOneDecimalCappedAt100)
{
    // Three of 8 bytes give 37,5%. One of 2000 is 0,05%, which rounds up to 0,1%, while one of
    // 3000 is about 0,03% and shows as 0,0%. Nine of 8 would be 112,5% and is capped at 100,0%.
    // The step number is printed as given and plays no part in the share.
    const struct
    {
        int step;
        qint64 consumed, total;
        const char* text;
    } cases[] = {
        {3, 3, 8, "Avanzamento: 37,5% - Step 3"},   {1, 1, 3, "Avanzamento: 33,3% - Step 1"},
        {2, 2, 3, "Avanzamento: 66,7% - Step 2"},   {1, 1, 2000, "Avanzamento: 0,1% - Step 1"},
        {1, 1, 3000, "Avanzamento: 0,0% - Step 1"}, {7, 9, 8, "Avanzamento: 100,0% - Step 7"},
        {4, 8, 8, "Avanzamento: 100,0% - Step 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cDataScript::ProgressText(c.step, c.consumed, c.total), QLatin1String(c.text));
}

} // namespace
