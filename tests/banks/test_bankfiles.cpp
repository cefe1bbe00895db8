/*
 * Runs the import and export commands for banks (MBNK1) and branches (MBNK2) through RunFCode, as
 * the application does, on each database backend. A test writes a list file into a temporary
 * folder, plants its path as the answer of the file dialogs, runs the command and then reads the
 * recorded boxes, the tables and, for an export, the file. The planted answer stays in force until
 * it is replaced, so it must be set before the command runs.
 */
#include "BanksFixture.h"
#include "RecordsetXml.h"
#include "windows/frmLogOperation.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Adds to the database fixture a folder of its own, which QTemporaryDir deletes with the test
// object.
class BankFiles : public BanksTest
{
protected:
    // A list file of Windows-1252 lines ended by CR LF.
    QString File(const QString& name, const QStringList& lines)
    {
        // An existing file of that name is truncated, so a test may write the same name again.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // toLatin1 serves for Windows-1252 here because the accented letters used, such as à and
        // ù, have the same byte in both.
        for (const QString& l : lines)
            f.write(l.toLatin1() + "\r\n");
        return path;
    }
    void Choose(const QString& path)
    {
        // Both dialogs get the same answer, whatever caption, name or filter they pass. The path
        // is captured by value because the asker outlives this call. An empty path plays the part
        // of a cancelled dialog.
        modFileDialog::SetOpenAsker([path](const QString&, const QString&, const QString&) { return path; });
        modFileDialog::SetSaveAsker([path](const QString&, const QString&, const QString&) { return path; });
    }
    QStringList Branches()
    {
        QStringList rows;
        // Sorted by the two codes, so that rows compare equal whatever order they were inserted in
        // or the backend returns them.
        const RecordsetPtr rs = DB().GetRsData(QStringLiteral("MBNK2"), QStringLiteral("*"), 0, QString(),
                                               QStringLiteral("ABICD, CABCD"));
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList cols;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cols << rs->Value(i).toString();
            rows << cols.join(u'|');
        }
        return rows;
    }
    static frmLogOperation* OpenLog()
    {
        // The log window is still open when RunFCode returns and the test holds no pointer to it,
        // so it is looked for among the application's top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* log = qobject_cast<frmLogOperation*>(w); log && log->isVisible())
                return log;
        return nullptr;
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own delete, so an open log is removed here,
        // before the base class takes the application object away. At most one window is deleted.
        if (frmLogOperation* log = OpenLog())
            delete log;
        BanksTest::TearDown();
    }

    QTemporaryDir dir;
    // Eight columns; a branch line with fewer is discarded.
    const QString header = QStringLiteral("AbiCode\tAbiDesc\tCabCode\tCabDesc\tIndirizzo\tLocalita\tCap\tProv");
};

const QString Completed = QStringLiteral("Importazione completata");
const QString BadFormat = QStringLiteral("Attenzione il file specificato non è del format richiesto");

} // namespace

TEST_P(BankFiles, HeadersThatAreRefused)
{
    struct Case
    {
        const char* header;
        bool branches;
        bool accepted;
    };
    // The bank list needs AbiCode at the very start, in that case. The branch list wants CabCode
    // as well, but not as a separate column: AbiCodeCabCode without a tab passes.
    const Case cases[] = {
        {"AbiCode qualsiasi cosa", false, true},
        {"abicode", false, false},
        {" AbiCode", false, false},
        {"AbiCode\tAbiDesc", true, false},
        {"AbiCodeCabCode", true, true},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        Choose(File(QStringLiteral("h.txt"), {QString::fromLatin1(c.header)}));
        app->RunFCode(c.branches ? QStringLiteral("impCAB") : QStringLiteral("impABI"));
        EXPECT_EQ(boxes.Prompts(), QStringList{c.accepted ? Completed : BadFormat}) << c.header;
    }
    // The accepted files hold a header and nothing else, so they complete without adding a row.
    EXPECT_EQ(Count(QStringLiteral("MBNK1")), 0);
    EXPECT_EQ(Count(QStringLiteral("MBNK2")), 0);
}

TEST_P(BankFiles, BranchListGoesInWholeLinesAndListsTheBadOnes)
{
    const QString path = File(QStringLiteral("TabAbiCab.txt"),
                              {header,
                               QString::fromUtf8("03069\tBanca dell'Adriatico\t01600\tCittà\tVia Po 1\tPerù\t00100\tRoma"),
                               QString::fromUtf8("03069\tBanca dell'Adriatico\t01601\tSede\tVia Roma\tMilano\t20100\tMilano"),
                               QString(),
                               QStringLiteral("05428\tBanca A\t11101\tFiliale"),
                               QString::fromUtf8("03069\tBanca dell'Adriatico\t01600\tCittà nuova\tVia Po 1\tPerù\t00100\tRoma")});
    Choose(path);
    app->RunFCode(QStringLiteral("impCAB"));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_EQ(boxes.Prompts().first(),
              QStringLiteral("Importazione completata: 3 righe importate, 1 righe scartate (vedere l'elenco)"));
    frmLogOperation* log = OpenLog();
    ASSERT_TRUE(log);
    ASSERT_EQ(log->LineCount(), 1);
    EXPECT_EQ(log->LineText(0), QStringLiteral("Riga 5: campi insufficienti (4 di 8)"));
    // Deleted by hand because a second import follows and TearDown removes one window at most.
    delete log;
    const QStringList once = Branches();
    EXPECT_EQ(once, (QStringList{QString::fromUtf8("03069|01600|Banca dell'Adriatico|Città nuova|Via Po 1|Perù|00100|Roma"),
                                 QString::fromUtf8("03069|01601|Banca dell'Adriatico|Sede|Via Roma|Milano|20100|Milano")}));
    EXPECT_EQ(Count(QStringLiteral("MBNK1")), 0); // the branch list leaves the banks alone

    // The same file again: the same table.
    boxes.Clear();
    app->RunFCode(QStringLiteral("impCAB"));
    EXPECT_EQ(Branches(), once);
}

TEST_P(BankFiles, BankListAddsNewCodesAndRenamesKnownOnes)
{
    // A known code under an old name, to show that the import updates it instead of failing on the
    // duplicate.
    DB().Exec(QStringLiteral("INSERT INTO MBNK1 (ABICD, ABITX) VALUES ('05428', 'Vecchio nome')"));
    // The branch list passes the bank list's header test: each bank once.
    Choose(File(QStringLiteral("TabAbiCab.txt"),
                {header, QStringLiteral("05428\tBanca A\t11101\tF1\t\t\t\t"), QStringLiteral("05428\tBanca A\t11102\tF2\t\t\t\t"),
                 QString::fromUtf8("03069\tBanca dell'è\t01600\tF3\t\t\t\t")}));
    app->RunFCode(QStringLiteral("impABI"));
    EXPECT_EQ(boxes.Prompts(), QStringList{Completed});
    // The renamed 05428 and the new 03069; the second line for 05428 adds nothing.
    EXPECT_EQ(Count(QStringLiteral("MBNK1")), 2);
    EXPECT_EQ(Text(QStringLiteral("MBNK1"), QStringLiteral("ABITX"), QStringLiteral("ABICD = ?"), {QStringLiteral("05428")}),
              QStringLiteral("Banca A"));
    EXPECT_EQ(Text(QStringLiteral("MBNK1"), QStringLiteral("ABITX"), QStringLiteral("ABICD = ?"), {QStringLiteral("03069")}),
              QString::fromUtf8("Banca dell'è"));

    // A bad line ends the bank list there; the lines before it stay.
    boxes.Clear();
    Choose(File(QStringLiteral("TabAbi.txt"), {QStringLiteral("AbiCode"), QStringLiteral("01005\tBNL"),
                                               QStringLiteral("0100"), QStringLiteral("01010\tAltra")}));
    app->RunFCode(QStringLiteral("impABI"));
    ASSERT_EQ(boxes.Prompts().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains(QStringLiteral("Riga 3: campi insufficienti")))
        << boxes.Prompts().first().toStdString();
    // The error travels up to RunFCode, whose name the box reports along with the cause.
    EXPECT_TRUE(boxes.Prompts().first().contains(QStringLiteral("RunFCode of Modulo di classe cApplication")));
    EXPECT_EQ(Count(QStringLiteral("MBNK1"), QStringLiteral("ABICD = ?"), {QStringLiteral("01005")}), 1);
    EXPECT_EQ(Count(QStringLiteral("MBNK1"), QStringLiteral("ABICD = ?"), {QStringLiteral("01010")}), 0);
}

TEST_P(BankFiles, AFileThatCannotBeReadImportsNothing)
{
    // The path is well formed but no such file was written, so the failure comes from opening it,
    // after the dialog has answered.
    Choose(dir.filePath(QStringLiteral("manca.txt")));
    app->RunFCode(QStringLiteral("impCAB"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains(QStringLiteral("Modulo di classe cBase->ImportCAB")));
    // A cancelled dialog: nothing at all.
    boxes.Clear();
    Choose(QString());
    app->RunFCode(QStringLiteral("impABI"));
    app->RunFCode(QStringLiteral("exABI"));
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_P(BankFiles, ExportReplacesTheFileOrLeavesTheOldOne)
{
    // The doubled quote stores an apostrophe and the second branch has a NULL description, two
    // values the export has to get through.
    DB().Exec(QStringLiteral("INSERT INTO MBNK2 (ABICD, CABCD, ABITX, CABTX) VALUES "
                             "('05428', '11101', 'Banca dell''A', 'F1'), ('03069', '01600', 'B', NULL)"));
    const QString path = dir.filePath(QStringLiteral("CAB.tbk"));
    File(QStringLiteral("CAB.tbk"), {QStringLiteral("vecchio")});
    // The name is proposed in the user's documents (here, without one, the home folder).
    QString proposed;
    // A special asker notes the proposed name. It refers to locals of this test, which is fine
    // while the test runs; Choose replaces it below.
    modFileDialog::SetSaveAsker([&](const QString&, const QString& suggested, const QString&) {
        proposed = suggested;
        return path;
    });
    app->RunFCode(QStringLiteral("exCAB"));
    EXPECT_EQ(proposed, QDir::home().filePath(QStringLiteral("CAB.tbk")));
    Choose(path);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Esportazione completata")});
    // Reading the file back as a recordset shows that the old text is gone and that both rows and
    // the table name were written.
    const RecordsetPtr rs = RecordsetXml::Open(path);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->ReshapeName(), QStringLiteral("MBNK2"));

    // A failure after the question leaves the file as it was.
    QFile::remove(path);
    File(QStringLiteral("CAB.tbk"), {QStringLiteral("vecchio")});
    // The view goes before the table, since a database may refuse to drop a table that a view
    // depends on.
    DB().Exec(QStringLiteral("DROP VIEW LBPBANKS"));
    DB().Exec(QStringLiteral("DROP TABLE MBNK2"));
    DB().ForgetCatalogue();
    boxes.Clear();
    app->RunFCode(QStringLiteral("exCAB"));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Prompts().first().contains(QStringLiteral("Modulo di classe cBase->ExportCAB")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Opened without text mode, so the bytes must match exactly, line end included: the old file
    // was neither emptied nor partly overwritten.
    EXPECT_EQ(f.readAll(), QByteArray("vecchio\r\n"));
}

// TEST_P bodies do not run until they are instantiated, so without this line the tests above would
// not be executed.
TORVIK_ON_BOTH_BACKENDS(BankFiles);
