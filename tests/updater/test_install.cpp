#include "UpdaterFixture.h"
#include "cAppPresence.h"
#include "modEnvironment.h"
#include "modUpdate.h"

#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

using namespace modGlobal;
using modUpdate::BatchOutcome;

namespace {
class InstallTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        if (HasFatalFailure())
            return;
        modEnvironment::SetProgramFolder(App());
    }
    void TearDown() override
    {
        modEnvironment::SetProgramFolder(QString());
        UpdaterTest::TearDown();
    }
    // File n of the table: its download in the work folder and its signed values.
    tScriptFile& AddFile(const QString& relTarget, const QByteArray& content, bool executable = false)
    {
        tScriptFile f;
        const int n = FileCount() + 1;
        f.InstallPath = App() + "/" + relTarget;
        f.FileName = QFileInfo(f.InstallPath).fileName();
        f.DownloadPath = Work() + QStringLiteral("/%1_").arg(n) + f.FileName;
        f.SignedSize = content.size();
        f.SignedSha256 = QByteArray::fromHex(Sha(content).toLatin1());
        f.Executable = executable;
        f.Status = 10;
        WriteFile(f.DownloadPath, content);
        modGlobal::Run().ScriptFiles.push_back(f);
        return modGlobal::Run().ScriptFiles.back();
    }
    // Every entry below the program folder, hidden ones included, with content and permissions.
    QMap<QString, QString> Tree() const
    {
        QMap<QString, QString> out;
        QDirIterator it(App(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            const QFileInfo fi(p);
            out[p.mid(App().size())] = fi.isDir() ? QStringLiteral("<dir>")
                : QString::number(int(fi.permissions()), 16) + ":" + QString::fromLatin1(ReadFile(p));
        }
        return out;
    }
    // The program folder as before a batch: the key and the old data file only.
    void OldFolder()
    {
        for (const QFileInfo& fi : QDir(App()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot)) {
            if (fi.fileName() == QLatin1String("update.pub"))
                continue;
            if (fi.isDir() && !fi.isSymLink())
                QDir(fi.filePath()).removeRecursively();
            else
                QFile::remove(fi.filePath());
        }
        WriteFile(App() + "/dati.xml", "vecchi dati");
        QFile::setPermissions(App() + "/dati.xml", QFile::ReadOwner | QFile::WriteOwner);
        for (int i = 1; i <= FileCount(); ++i)
            File(i)->Status = 10;
    }
    // The three-file batch: a replacement keeping its bits, a new data file, a new program.
    void ThreeFiles()
    {
        OldFolder();
        AddFile("dati.xml", "nuovi dati");
        AddFile("res/nuova/icona.png", "icona");
        AddFile("res/nuova/KelvraTool", "#!/bin/sh\n", true);
    }
};

// A window of the application as the updater sees it: it may refuse to close.
class AppWindow : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};
} // namespace

TEST_F(InstallTest, CheckInstallFile)
{
    const QString outside = QFileInfo(Work()).absolutePath() + "/fuori";
    QDir().mkpath(outside);
    ASSERT_EQ(::symlink(outside.toLocal8Bit().constData(), (App() + "/collegamento").toLocal8Bit().constData()), 0);
    WriteFile(outside + "/bersaglio", "x");
    ASSERT_EQ(::symlink((outside + "/bersaglio").toLocal8Bit().constData(), (App() + "/link").toLocal8Bit().constData()), 0);

    struct Case { const char* name; QString target; int tamper; bool admin; int code; };
    const Case cases[] = {
        {"a missing download", App() + "/a", 1, true, 2},
        {"a tampered file", App() + "/a", 2, true, 5},
        {"a wrong size", App() + "/a", 3, true, 5},
        {"outside the folder", outside + "/a", 0, true, 3},
        {"a .. part", App() + "/../fuori/a", 0, true, 3},
        {"behind a link", App() + "/collegamento/a", 0, true, 3},
        {"itself a link", App() + "/link", 0, true, 3},
        {"a folder path created", App() + "/nuova/cartella/a", 0, true, 0},
        {"a DLL without rights", App() + "/lib.dll", 0, false, 4},
        {"an OCX with rights", App() + "/lib.ocx", 0, true, 0},
    };
    for (const Case& c : cases) {
        ResetRun();
        modGlobal::Run().WorkFolder = Work();
        modGlobal::Run().UserIsAdmin = c.admin;
        tScriptFile& f = AddFile("x", "contenuto giusto");
        f.InstallPath = c.target;
        if (c.tamper == 1)
            QFile::remove(f.DownloadPath);
        if (c.tamper == 2)
            WriteFile(f.DownloadPath, "contenuto sbagl!");
        if (c.tamper == 3)
            WriteFile(f.DownloadPath, "contenuto giusto e più lungo");
        EXPECT_EQ(modUpdate::CheckInstallFile(f.DownloadPath, f.InstallPath), c.code) << c.name;
    }
    EXPECT_TRUE(QFileInfo(App() + "/nuova/cartella").isDir());
    EXPECT_EQ(ReadFile(outside + "/bersaglio"), QByteArray("x"));
}

TEST_F(InstallTest, AFolderTheUserMayNotWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    QDir().mkpath(App() + "/chiusa");
    QFile::setPermissions(App() + "/chiusa", QFile::ReadOwner | QFile::ExeOwner);
    tScriptFile& f = AddFile("chiusa/a", "x");
    EXPECT_EQ(modUpdate::CheckInstallFile(f.DownloadPath, f.InstallPath), 4);
    QFile::setPermissions(App() + "/chiusa", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(InstallTest, ABatchOfThreeInstalls)
{
    ThreeFiles();
    const modUpdate::BatchResult r = modUpdate::InstallReady();
    EXPECT_EQ(r.outcome, BatchOutcome::Installed);
    EXPECT_EQ(r.results, (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(File(i)->Status, 8);
    EXPECT_EQ(ReadFile(App() + "/dati.xml"), QByteArray("nuovi dati"));
    EXPECT_EQ(QFile::permissions(App() + "/dati.xml") & 0x7777, QFile::Permissions::fromInt(0x6600));
    EXPECT_EQ(QFile::permissions(App() + "/res/nuova/icona.png") & 0x7777, QFile::Permissions::fromInt(0x6644));
    EXPECT_EQ(QFile::permissions(App() + "/res/nuova/KelvraTool") & 0x7777, QFile::Permissions::fromInt(0x7755));
    // Nothing of the batch is left: no staged copy, backup or journal.
    const QMap<QString, QString> tree = Tree();
    EXPECT_EQ(tree.keys(), (QStringList{"/dati.xml", "/res", "/res/nuova", "/res/nuova/KelvraTool",
                                        "/res/nuova/icona.png", "/update.pub"}));
}

TEST_F(InstallTest, AFailureAtAnyStepLeavesEverythingAsBefore)
{
    ThreeFiles();
    const QMap<QString, QString> before = Tree();
    ASSERT_EQ(modUpdate::InstallReady().outcome, BatchOutcome::Installed);
    const int operations = modUpdate::OperationCount();
    ASSERT_GE(operations, 10);
    for (int k = 1; k <= operations; ++k) {
        // Back to the state before the batch.
        QDir(App() + "/res").removeRecursively();
        WriteFile(App() + "/dati.xml", "vecchi dati");
        QFile::setPermissions(App() + "/dati.xml", QFile::ReadOwner | QFile::WriteOwner);
        for (int i = 1; i <= 3; ++i)
            File(i)->Status = 10;
        ASSERT_EQ(Tree(), before);

        modUpdate::SetFailAtOperation(k);
        const modUpdate::BatchResult r = modUpdate::InstallReady();
        EXPECT_EQ(r.outcome, BatchOutcome::RolledBack) << "operation " << k;
        EXPECT_EQ(r.results, (QMap<int, int>{{1, 5}, {2, 5}, {3, 5}})) << "operation " << k;
        EXPECT_EQ(File(1)->Status, 7);
        EXPECT_EQ(Tree(), before) << "operation " << k;
    }
}

TEST_F(InstallTest, AJournalLeftBehindIsRestoredAtTheNextStart)
{
    // A crash after two replacements: one over an old file, one a new file.
    WriteFile(App() + "/dati.xml", "nuovi dati");
    WriteFile(App() + "/.caskel-old-1-dati.xml", "vecchi dati");
    WriteFile(App() + "/sub/nuovo.txt", "nuovo");
    WriteFile(App() + "/sub/.caskel-new-3-terzo.txt", "terzo");
    const QString journal = QStringLiteral(
        R"({"files":[{"target":"%1/dati.xml","staged":"%1/.caskel-new-1-dati.xml","backup":"%1/.caskel-old-1-dati.xml","existed":true},
{"target":"%1/sub/nuovo.txt","staged":"%1/sub/.caskel-new-2-nuovo.txt","backup":"%1/sub/.caskel-old-2-nuovo.txt","existed":false},
{"target":"%1/sub/terzo.txt","staged":"%1/sub/.caskel-new-3-terzo.txt","backup":"%1/sub/.caskel-old-3-terzo.txt","existed":false}],
"folders":["%1/sub"]})").arg(App());
    WriteFile(modUpdate::JournalPath(), journal.toUtf8());
    EXPECT_TRUE(modUpdate::RecoverJournal().left);
    EXPECT_EQ(Tree().keys(), (QStringList{"/dati.xml", "/update.pub"}));
    EXPECT_EQ(ReadFile(App() + "/dati.xml"), QByteArray("vecchi dati"));
    EXPECT_FALSE(modUpdate::RecoverJournal().left); // nothing left to do
}

TEST_F(InstallTest, EveryStateACrashLeavesIsUndoneOrFinishedByTheNextRun)
{
    ThreeFiles();
    const QMap<QString, QString> before = Tree();
    modUpdate::SetCrashAtPoint(0);
    ASSERT_EQ(modUpdate::InstallReady().outcome, BatchOutcome::Installed);
    const QMap<QString, QString> after = Tree();
    const int points = modUpdate::CrashPointCount();
    ASSERT_GE(points, 15);
    for (int k = 1; k <= points; ++k) {
        // The crash, then the next start's recovery, itself stopped at each of its own points.
        for (int j = 1;; ++j) {
            OldFolder();
            modUpdate::SetCrashAtPoint(k);
            modUpdate::InstallReady();
            ASSERT_EQ(modUpdate::CrashPointCount(), k);
            modUpdate::SetCrashAtPoint(j);
            modUpdate::RecoverJournal();
            const bool recoveryCrashed = modUpdate::CrashPointCount() >= j;
            modUpdate::SetCrashAtPoint(0);
            modUpdate::RecoverJournal();
            const QMap<QString, QString> settled = Tree();
            EXPECT_TRUE(settled == before || settled == after) << "crash at " << k << ", recovery at " << j;
            if (recoveryCrashed)
                continue;
            // The next install of the same files succeeds and leaves only them.
            for (int i = 1; i <= 3; ++i)
                File(i)->Status = 10;
            const modUpdate::BatchResult r = modUpdate::InstallReady();
            EXPECT_EQ(r.results, (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}})) << "crash at " << k;
            EXPECT_EQ(Tree(), after) << "crash at " << k;
            break;
        }
    }
    modUpdate::SetCrashAtPoint(0);
}

TEST_F(InstallTest, AJournalCutShortPutsEveryBackupBackAndTheUpdateFails)
{
    ThreeFiles();
    const QMap<QString, QString> before = Tree();
    modUpdate::SetCrashAtPoint(0);
    ASSERT_EQ(modUpdate::InstallReady().outcome, BatchOutcome::Installed);
    const int points = modUpdate::CrashPointCount();
    const QString failed = QStringLiteral("Un aggiornamento interrotto non è riuscito: il suo registro (%1) è "
                                          "danneggiato. I file originali trovati sono stati ripristinati; ripetere "
                                          "l'aggiornamento.")
                               .arg(modUpdate::JournalPath());
    struct Cut { const char* name; std::function<QByteArray(const QByteArray&)> cut; };
    const Cut cuts[] = {
        {"its second half lost", [](const QByteArray& j) { return j.left(j.size() / 2); }},
        {"its last brace lost", [](const QByteArray& j) { return j.left(j.lastIndexOf('}')); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"a file's name replaced by a number", [](const QByteArray& j) {
             return QByteArray(j).replace(QByteArray("\"staged\": \""), QByteArray("\"staged\": 7, \"x\": \""));
         }},
        {"a backup's number changed",
         [](const QByteArray& j) { return QByteArray(j).replace(".caskel-old-1-", ".caskel-old-9-"); }},
    };
    int mixed = 0; // the crash that left one file replaced and two staged
    for (int k = 1; k <= points; ++k) {
        for (const Cut& c : cuts) {
            // The crash, the journal damaged, then the next start's recovery,
            // itself stopped at each of its own points.
            for (int j = 1;; ++j) {
                OldFolder();
                modUpdate::SetCrashAtPoint(k);
                modUpdate::InstallReady();
                const QByteArray journal = ReadFile(modUpdate::JournalPath());
                if (journal.isEmpty())
                    break; // no journal: nothing of it to lose
                const bool oneReplaced = ReadFile(App() + "/dati.xml") == "nuovi dati"
                    && QFile::exists(App() + "/res/nuova/.caskel-new-2-icona.png");
                WriteFile(modUpdate::JournalPath(), c.cut(journal));
                modUpdate::SetCrashAtPoint(j);
                modUpdate::Recovery first = modUpdate::RecoverJournal();
                const bool recoveryCrashed = modUpdate::CrashPointCount() >= j;
                modUpdate::SetCrashAtPoint(0);
                const modUpdate::Recovery second = modUpdate::RecoverJournal();
                const modUpdate::Recovery& settling = recoveryCrashed ? second : first;
                const std::string at = std::string("crash at ") + std::to_string(k) + ", journal " + c.name
                    + ", recovery at " + std::to_string(j);
                // The old file is back, nothing of the engine's own stays, the update failed.
                const QMap<QString, QString> settled = Tree();
                EXPECT_EQ(settled.value("/dati.xml"), before.value("/dati.xml")) << at;
                for (const QString& name : settled.keys())
                    EXPECT_TRUE(before.contains(name) || (name.startsWith("/res") && !name.contains(".caskel-")))
                        << at << " " << name.toStdString();
                EXPECT_EQ(settling.failure, failed) << at;
                EXPECT_FALSE(settling.blocked) << at;
                EXPECT_TRUE(second.failure.isEmpty() || recoveryCrashed) << at;
                if (oneReplaced) {
                    // All old again (the folders the batch made stay, empty: no journal names them now).
                    ++mixed;
                    QMap<QString, QString> files = settled;
                    files.removeIf([](const auto& e) { return e.value() == QLatin1String("<dir>"); });
                    EXPECT_EQ(files, before) << at;
                }
                if (recoveryCrashed)
                    continue;
                // The next install of the same files succeeds and leaves only them.
                for (int i = 1; i <= 3; ++i)
                    File(i)->Status = 10;
                const modUpdate::BatchResult r = modUpdate::InstallReady();
                EXPECT_EQ(r.results, (QMap<int, int>{{1, 0}, {2, 0}, {3, 0}})) << at;
                break;
            }
        }
    }
    EXPECT_GT(mixed, 0);
    modUpdate::SetCrashAtPoint(0);
}

TEST_F(InstallTest, OnlyAJournalPutsABackupBack)
{
    const QString a = App();
    // A whole journal naming one file: its backup goes back over the target it moved.
    const QByteArray journal = QStringLiteral(
        R"({"files":[{"target":"%1/dati.xml","staged":"%1/.caskel-new-1-dati.xml","backup":"%1/.caskel-old-1-dati.xml","existed":true}],"folders":[]})")
                                   .arg(a)
                                   .toUtf8();
    struct Case { const char* name; bool journal; };
    for (const Case c : {Case{"without a journal", false}, Case{"beside a journal of another file", true}}) {
        OldFolder();
        // Backup names of files no update named, their targets missing.
        WriteFile(a + "/app/.caskel-old-3-nuovo.so", "piantato");
        WriteFile(a + "/res/.caskel-old-1-KelvraTool", "#!/bin/sh\n");
        WriteFile(a + "/res/.caskel-new-4-altro", "piantato");
        if (c.journal) {
            ASSERT_TRUE(QFile::rename(a + "/dati.xml", a + "/.caskel-old-1-dati.xml"));
            WriteFile(modUpdate::JournalPath(), journal);
        }
        const modUpdate::Recovery r = modUpdate::RecoverJournal();
        EXPECT_TRUE(r.left) << c.name;
        EXPECT_TRUE(r.failure.isEmpty()) << c.name;
        EXPECT_EQ(Tree().keys(), (QStringList{"/app", "/dati.xml", "/res", "/update.pub"})) << c.name;
        EXPECT_EQ(ReadFile(a + "/dati.xml"), QByteArray("vecchi dati")) << c.name;
    }
}

TEST_F(InstallTest, AJournalThatIsNotAFileIsClearedOrNamed)
{
    const QString a = App();
    const QString journal = modUpdate::JournalPath();
    // Outside the folder, a journal that would put a planted backup over the data file.
    const QString elsewhere = QFileInfo(Work()).absolutePath() + "/altrove.json";
    WriteFile(elsewhere, QStringLiteral(R"({"files":[{"target":"%1/dati.xml","staged":"%1/.caskel-new-1-dati.xml",)"
                                        R"("backup":"%1/.caskel-old-1-dati.xml","existed":true}],"folders":[]})")
                             .arg(a)
                             .toUtf8());
    const QString blocked = QStringLiteral("Al posto del registro degli aggiornamenti (%1) c'è una cartella non vuota "
                                           "o un altro oggetto che non è stato possibile rimuovere: nessun "
                                           "aggiornamento è possibile finché non viene rimosso.")
                                .arg(journal);
    struct Case { const char* name; std::function<void()> make; bool cleared; };
    const Case cases[] = {
        {"an empty folder", [&] { QDir().mkdir(journal); }, true},
        {"a link to a journal elsewhere",
         [&] {
             WriteFile(a + "/.caskel-old-1-dati.xml", "piantato");
             ASSERT_EQ(::symlink(elsewhere.toLocal8Bit().constData(), journal.toLocal8Bit().constData()), 0);
         },
         true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(journal.toLocal8Bit().constData(), 0600), 0); }, true},
        {"a folder holding a file", [&] { WriteFile(journal + "/di qualcuno.txt", "x"); }, false},
    };
    AddFile("dati.xml", "nuovi dati");
    for (const Case& c : cases) {
        OldFolder();
        c.make();
        const QMap<QString, QString> before = c.cleared ? QMap<QString, QString>() : Tree(); // a pipe is not read
        const modUpdate::Recovery r = modUpdate::RecoverJournal();
        EXPECT_TRUE(r.left) << c.name;
        EXPECT_EQ(ReadFile(a + "/dati.xml"), QByteArray("vecchi dati")) << c.name;
        if (c.cleared) {
            // Reported once, then gone: the next install goes through.
            EXPECT_TRUE(r.failure.isEmpty()) << c.name;
            EXPECT_FALSE(r.blocked) << c.name;
            EXPECT_EQ(Tree().keys(), (QStringList{"/dati.xml", "/update.pub"})) << c.name;
            EXPECT_FALSE(modUpdate::RecoverJournal().left) << c.name;
            EXPECT_EQ(modUpdate::InstallReady().outcome, BatchOutcome::Installed) << c.name;
            EXPECT_EQ(ReadFile(a + "/dati.xml"), QByteArray("nuovi dati")) << c.name;
        } else {
            // Left as it is, and named wherever an install fails on it.
            EXPECT_EQ(r.failure, blocked) << c.name;
            EXPECT_TRUE(r.blocked) << c.name;
            EXPECT_EQ(Tree(), before) << c.name;
            const modUpdate::BatchResult b = modUpdate::InstallReady();
            EXPECT_EQ(b.outcome, BatchOutcome::RolledBack) << c.name;
            EXPECT_EQ(b.results, (QMap<int, int>{{1, 5}})) << c.name;
            EXPECT_EQ(b.failure, blocked) << c.name;
            EXPECT_EQ(Tree(), before) << c.name;
            // And at the restart, in its box.
            File(1)->Status = 9;
            modGlobal::Run().RebootPending = true;
            RebootWindows();
            ASSERT_EQ(m_boxes.size(), 1u) << c.name;
            EXPECT_EQ(m_boxes[0].text, blocked) << c.name;
            EXPECT_EQ(Tree(), before) << c.name;
        }
    }
    EXPECT_EQ(ReadFile(elsewhere).left(10), QByteArray("{\"files\":["));
}

TEST_F(InstallTest, LeftoversOfEarlierRunsDoNotStopTheNextInstall)
{
    const QString a = App();
    auto link = [](const QString& from, const QString& to) {
        return ::link(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
    };
    auto journal = [&](bool existed) {
        return QStringLiteral(R"({"files":[{"target":"%1/dati.xml","staged":"%1/.caskel-new-1-dati.xml",)"
                              R"("backup":"%1/.caskel-old-1-dati.xml","existed":%2}],"folders":[]})")
            .arg(a, existed ? QStringLiteral("true") : QStringLiteral("false"))
            .toUtf8();
    };
    struct Case {
        const char* name;
        std::function<void()> leave;
        QByteArray recovered; // dati.xml once the next start has settled what was left
        QStringList others = {}; // what else the folder holds that is not the engine's
    };
    const Case cases[] = {
        {"a staged copy without a journal (a crash while staging)",
         [&] { WriteFile(a + "/.caskel-new-1-dati.xml", "nuovi d"); }, "vecchi dati"},
        {"a journal with a backup hard-linked to its target and a staged copy",
         [&] {
             ASSERT_TRUE(link(a + "/dati.xml", a + "/.caskel-old-1-dati.xml"));
             WriteFile(a + "/.caskel-new-1-dati.xml", "nuovi dati");
             WriteFile(modUpdate::JournalPath(), journal(true));
         },
         "vecchi dati"},
        {"a journal with the backup linked and the staged copy renamed in",
         [&] {
             ASSERT_TRUE(link(a + "/dati.xml", a + "/.caskel-old-1-dati.xml"));
             QFile::remove(a + "/dati.xml");
             WriteFile(a + "/dati.xml", "nuovi dati");
             WriteFile(modUpdate::JournalPath(), journal(true));
         },
         "vecchi dati"},
        {"a journal cut short, and its staged copy",
         [&] {
             WriteFile(modUpdate::JournalPath(), journal(true).left(40));
             WriteFile(a + "/.caskel-new-1-dati.xml", "nuovi");
         },
         "vecchi dati"},
        {"backups without a journal (a crash after the commit)",
         [&] {
             ASSERT_TRUE(QFile::rename(a + "/dati.xml", a + "/.caskel-old-1-dati.xml"));
             WriteFile(a + "/dati.xml", "dati intermedi");
             WriteFile(a + "/sub/.caskel-old-2-altro.txt", "vecchio altro");
             WriteFile(a + "/sub/altro.txt", "altro");
         },
         "dati intermedi", {"/sub", "/sub/altro.txt"}},
        {"stale staged copies and backups of an earlier run, under other numbers",
         [&] {
             WriteFile(a + "/.caskel-new-7-dati.xml", "di un'altra volta");
             WriteFile(a + "/.caskel-old-3-dati.xml", "di un'altra volta");
             WriteFile(a + "/sub/.caskel-new-2-altro.txt", "altro");
         },
         "vecchi dati", {"/sub"}},
    };
    AddFile("dati.xml", "nuovi dati");
    for (const Case& c : cases) {
        const QStringList settled = QStringList{"/dati.xml"} + c.others + QStringList{"/update.pub"};
        // The next start settles it: nothing of the engine's own stays.
        OldFolder();
        c.leave();
        EXPECT_TRUE(modUpdate::RecoverJournal().left) << c.name;
        EXPECT_EQ(Tree().keys(), settled) << c.name;
        EXPECT_EQ(ReadFile(a + "/dati.xml"), c.recovered) << c.name;

        // And the same left straight to the next install, without a start in between.
        OldFolder();
        c.leave();
        const modUpdate::BatchResult r = modUpdate::InstallReady();
        EXPECT_EQ(r.outcome, BatchOutcome::Installed) << c.name;
        EXPECT_EQ(r.results, (QMap<int, int>{{1, 0}})) << c.name;
        EXPECT_EQ(Tree().keys(), settled) << c.name;
        EXPECT_EQ(ReadFile(a + "/dati.xml"), QByteArray("nuovi dati")) << c.name;
    }
}

TEST_F(InstallTest, ATargetNamingTheEnginesOwnFilesIsRefused)
{
    for (const QString& name : {QStringLiteral(".caskel-journal"), QStringLiteral(".caskel-new-1-dati.xml"),
                               QStringLiteral("res/.caskel-old-1-dati.xml")}) {
        ResetRun();
        modGlobal::Run().WorkFolder = Work();
        modGlobal::Run().UserIsAdmin = true;
        OldFolder();
        const QMap<QString, QString> before = Tree();
        const tScriptFile& f = AddFile(name, "{\"files\":[]}");
        EXPECT_EQ(modUpdate::CheckInstallFile(f.DownloadPath, f.InstallPath), 3) << name.toStdString();
        const modUpdate::BatchResult r = modUpdate::InstallReady();
        EXPECT_EQ(r.outcome, BatchOutcome::RolledBack) << name.toStdString();
        EXPECT_EQ(r.results, (QMap<int, int>{{1, 5}})) << name.toStdString();
        EXPECT_EQ(Tree(), before) << name.toStdString();
    }
}

TEST_F(InstallTest, WhileTheApplicationRunsTheBatchWaitsThenTheRestartInstalls)
{
    ThreeFiles();
    WriteFile(App() + "/KelvraProject", "#!/bin/sh\n");
    QFile::setPermissions(App() + "/KelvraProject", QFile::Permissions::fromInt(0x7755));
    modGlobal::Run().ScriptSetup.LaunchIfKilled = App() + "/KelvraProject";
    QStringList started;
    SetStartProgram([&](const QString& p, const QStringList&) {
        started << p;
        return true;
    });
    const QMap<QString, QString> before = Tree();
    {
        AppWindow main;
        main.setWindowTitle(QStringLiteral("Torvik - Azienda"));
        main.show();
        cAppPresence presence;
        ASSERT_TRUE(presence.IsListening());

        const modUpdate::BatchResult r = modUpdate::InstallReady();
        EXPECT_EQ(r.outcome, BatchOutcome::Waiting);
        EXPECT_EQ(r.results, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));
        EXPECT_TRUE(modGlobal::Run().RebootPending);
        EXPECT_EQ(Tree(), before);
        EXPECT_TRUE(QFile::exists(File(1)->DownloadPath)); // the downloads wait

        // An instance that refuses to close: everything stays as it was.
        main.refuse = true;
        RebootWindows();
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(Tree(), before);
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(m_boxes.empty());

        // The restart closes the instance, installs and starts the program again.
        main.refuse = false;
        RebootWindows();
        EXPECT_FALSE(main.isVisible());
        EXPECT_FALSE(presence.IsListening());
    }
    EXPECT_EQ(ReadFile(App() + "/dati.xml"), QByteArray("nuovi dati"));
    EXPECT_EQ(File(3)->Status, 8);
    EXPECT_FALSE(modGlobal::Run().RebootPending);
    EXPECT_EQ(started, QStringList{App() + "/KelvraProject"});
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(InstallTest, ARollbackAtTheRestartIsShown)
{
    ThreeFiles();
    for (int i = 1; i <= 3; ++i)
        File(i)->Status = 9;
    modGlobal::Run().ScriptSetup.LaunchIfKilled = App() + "/KelvraProject";
    bool started = false;
    SetStartProgram([&](const QString&, const QStringList&) { return started = true; });
    modUpdate::SetFailAtOperation(4);
    RebootWindows();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Novalink"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Aggiornamento annullato: i file originali sono stati ripristinati."));
    EXPECT_EQ(m_boxes[0].icon, vbExclamation);
    EXPECT_EQ(ReadFile(App() + "/dati.xml"), QByteArray("vecchi dati"));
    EXPECT_FALSE(started);
}

TEST_F(InstallTest, AnInstanceStartingBeforeTheFirstReplacementMakesTheBatchWait)
{
    ThreeFiles();
    const QMap<QString, QString> before = Tree();
    std::unique_ptr<cAppPresence> late;
    modUpdate::SetBeforeReplace([&] { late = std::make_unique<cAppPresence>(); });
    const modUpdate::BatchResult r = modUpdate::InstallReady();
    EXPECT_EQ(r.outcome, BatchOutcome::Waiting);
    EXPECT_EQ(r.results, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Tree(), before);
}

TEST_F(InstallTest, LaunchIfKilledMustBeAnExecutableInsideTheFolder)
{
    WriteFile(App() + "/dati.xml", "x");
    WriteFile(App() + "/KelvraProject", "#!/bin/sh\n");
    QFile::setPermissions(App() + "/KelvraProject", QFile::Permissions::fromInt(0x7755));
    EXPECT_TRUE(modUpdate::IsLaunchable(App() + "/KelvraProject"));
    EXPECT_FALSE(modUpdate::IsLaunchable(App() + "/dati.xml"));
    EXPECT_FALSE(modUpdate::IsLaunchable(App() + "/manca"));
    EXPECT_FALSE(modUpdate::IsLaunchable(QStringLiteral("/bin/sh")));
}

TEST_F(InstallTest, InUseWhileAnInstanceRuns)
{
    WriteFile(App() + "/dati.xml", "vecchi dati");
    tScriptFile& f = AddFile("dati.xml", "nuovi dati");
    const QString download = f.DownloadPath, target = f.InstallPath;
    EXPECT_FALSE(modUpdate::IsFileInUse(target));
    EXPECT_TRUE(modUpdate::IsUserAdmin()); // the program folder is writable
    cAppPresence presence;
    EXPECT_TRUE(modUpdate::IsFileInUse(target));
    EXPECT_FALSE(modUpdate::IsFileInUse(App() + "/manca.xml")); // no file, nothing in use
    modGlobal::Run().UserIsAdmin = false;
    EXPECT_EQ(modUpdate::CheckInstallFile(download, target), 4);
    modGlobal::Run().UserIsAdmin = true;
    EXPECT_EQ(modUpdate::CheckInstallFile(download, target), 0);
    EXPECT_EQ(modUpdate::InstallFile(download, target), 1); // waits for the restart
    EXPECT_EQ(ReadFile(target), QByteArray("vecchi dati"));
}
