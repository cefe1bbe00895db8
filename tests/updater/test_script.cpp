/*
 * Tests the way of an update script from downloaded bytes to the filled Run() state, and that of
 * the local script which remembers versions and addresses. ReadScript checks size, signature and
 * content in turn and returns 0 or a number for the reason of refusal. Tests build script text
 * with the helpers, store it with PutScript, which can sign it, and then look at the result and at
 * Run(). Loops over cases start with ResetRun so that one script leaves nothing behind for the
 * next. The signing tool is run as a separate program, and its output goes through the same
 * readers.
 */
#include "UpdaterFixture.h"
#include "cReg.h"
#include "modScript.h"

#include <QCoreApplication>
#include <QProcess>

#include <QDate>
#include <QFile>

using namespace modGlobal;
using modScript::ReadScript;

namespace {
class ScriptTest : public UpdaterTest {
protected:
    // Extra lines come without a final line break, because one is added here; the blank line after
    // it separates the section from the next.
    QByteArray Setup(const QByteArray& extra = {})
    {
        return "[Setup]\r\nAppShortName=Torvik\r\nUpdateAppTitle=Torvik\r\nUpdateAppClass=frmMain\r\n"
               "LaunchIfKilled=<ap>/KelvraProject\r\n" + extra + "\r\n";
    }
    // Here the extra text goes into the file section and brings its own line breaks, unlike the
    // one for Setup.
    QByteArray OneFile(const QByteArray& extra = {}, const QString& version = QStringLiteral("1.0.0.0"),
                       const QString& path = QStringLiteral("<ap>/dati.xml"))
    {
        return Setup() + FileSection(1, QStringLiteral("Dati"), version, path, "contenuto", extra);
    }
};

// The messages below are built from this text when the program starts. Variables of one source
// file are initialised in order, so it has to stay above them.
const QString kTail = QStringLiteral("\n\nPer sicurezza l'aggiornamento è stato rifiutato e nessun file è stato installato."
                                     "\n\nSe il problema persiste, contattare il fornitore del programma.");
const QString kUnsigned = QStringLiteral("Lo script di aggiornamento non è firmato.") + kTail;
const QString kBad = QStringLiteral("La firma dello script di aggiornamento non è valida: lo script è danneggiato, "
                                    "incompleto o è stato modificato.") + kTail;
const QString kTooLarge = QStringLiteral("Lo script di aggiornamento è troppo grande: supera il limite di 1 MiB.") + kTail;
const QString kNoKey = QStringLiteral("Manca la chiave pubblica con cui verificare gli aggiornamenti, oppure non è leggibile.")
                       + kTail;
} // namespace

TEST_F(ScriptTest, OnlyASignedScriptIsRead)
{
    const QByteArray script = OneFile();
    // This signature belongs to the unchanged script and is used again for the altered and
    // shortened ones, which it must not fit.
    const QByteArray sig = SignWith(script);
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray sigText; // empty: no ".sig"
        bool removeKey;
        int result;
        QString reason;
    };
    QByteArray changed = script;
    // Byte 10 is the second letter of AppShortName, after the nine bytes of "[Setup]" and its line
    // break. The text stays a readable script with one odd key, so only the signature can give it
    // away.
    changed[10] = changed[10] ^ 1;
    // Well signed, but beyond what the engine reads; one byte less is read and verified.
    const QByteArray padding = "\r\n; " + QByteArray(modScript::kScriptCap, 'x');
    // The padding is a comment line as long as the cap, so any script followed by it exceeds the
    // limit. Cutting the sum to the cap ends inside that comment and leaves the sections whole.
    const QByteArray atCap = (script + padding).left(modScript::kScriptCap);
    const QByteArray overCap = script + padding;
    // The order of the checks shows in the reasons: a script that is too large is refused as such
    // even when unsigned. An empty script is refused although its signature is genuine.
    const Case cases[] = {
        {"signed", script, sig, false, 0, QString()},
        {"no .sig", script, {}, false, 4, kUnsigned},
        {"another key", script, SignWith(script, true), false, 4, kBad},
        {"one byte changed", changed, sig, false, 4, kBad},
        {"end cut off", script.left(script.size() - 5), sig, false, 4, kBad},
        {"empty script", QByteArray(), SignWith(QByteArray()), false, 4, kBad},
        {"malformed .sig", script, "not*base64!\n", false, 4, kBad},
        {"short .sig", script, QByteArray("abcd").toBase64(), false, 4, kBad},
        {"no update.pub", script, sig, true, 4, kNoKey},
        {"at the cap", atCap, SignWith(atCap), false, 0, QString()},
        {"beyond the cap", overCap, SignWith(overCap), false, 4, kTooLarge},
        {"beyond the cap, unsigned", overCap, {}, false, 4, kTooLarge},
    };
    // The work folder is kept in a variable because each pass resets Run() and then has to set it
    // again.
    const QString work = Work();
    for (const Case& c : cases) {
        ResetRun();
        modGlobal::Run().WorkFolder = work;
        // With false, no signature is written; the case adds its own or none.
        const QString path = PutScript(c.bytes, false);
        if (!c.sigText.isEmpty())
            WriteFile(path + ".sig", c.sigText);
        const QString pub = App() + "/update.pub";
        // Read before the key is removed, because the following cases need it back.
        const QByteArray key = ReadFile(pub);
        if (c.removeKey)
            QFile::remove(pub);
        EXPECT_EQ(ReadScript(path), c.result) << c.name;
        EXPECT_EQ(modGlobal::Run().ScriptRefusal, c.reason) << c.name;
        if (c.result == 4) {
            // A refusal must leave no trace of the script in the state, neither files nor setup
            // values.
            EXPECT_TRUE(modGlobal::Run().ScriptFiles.empty()) << c.name;
            EXPECT_TRUE(modGlobal::Run().ScriptSetup.UpdateAppTitle.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(FileCount(), 1);
            EXPECT_EQ(modGlobal::Run().ScriptSetup.UpdateAppClass, QStringLiteral("frmMain"));
        }
        // Script and signature are deleted whatever the result, so a refused script cannot be
        // picked up again later.
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        EXPECT_FALSE(QFile::exists(path + ".sig")) << c.name;
        if (c.removeKey)
            WriteFile(pub, key);
    }
}

TEST_F(ScriptTest, ReaderEdgeCases)
{
    const QString dll = QStringLiteral("<ap>/lib.ocx");
    struct Case {
        const char* name;
        QByteArray script;
        bool admin;
        int result;
    };
    // The results are 3 when the first file section is missing, 2 for malformed content, and 1
    // when administrator rights are needed but lacking. A version has four numeric parts, each
    // below 4294967296, which is 2 to the power of 32. A target outside the program folder does
    // not refuse the script by itself; with MustUpdate it does, as that file could not be skipped.
    const Case cases[] = {
        {"sections from 2", Setup() + FileSection(2, "Dati", "1.0.0.0", "<ap>/d", "x"), true, 3},
        {"three parts", OneFile({}, "1.0.0"), true, 2},
        {"a letter", OneFile({}, "1.0.a.0"), true, 2},
        {"part too large", OneFile({}, "1.4294967296.0.0"), true, 2},
        {"empty AdminRequired", Setup("AdminRequired=") + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x"), true, 2},
        {"Boolean not a Boolean", Setup("UpdateAppKill=forse") + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x"), true, 2},
        {"OCX without rights", Setup("AdminRequired=0") + FileSection(1, "C", "1.0.0.0", dll, "x"), false, 1},
        {"AdminRequired without rights", Setup("AdminRequired=True") + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x"), false, 1},
        {"no SHA256", Setup() + "[File 01]\r\nDescription=D\r\nUpdateVersion=1.0.0.0\r\nInstallPath=<ap>/d\r\nFileSize=1\r\n", true, 2},
        {"short SHA256", Setup() + "[File 01]\r\nDescription=D\r\nUpdateVersion=1.0.0.0\r\nInstallPath=<ap>/d\r\nFileSize=1\r\nSHA256=abc\r\n", true, 2},
        {"SHA256 in capitals", Setup() + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x").replace("SHA256=" + Sha("x").toLatin1(), "SHA256=" + Sha("x").toUpper().toLatin1()), true, 0},
        {"tokens in capitals, MustUpdate", OneFile("MustUpdate=True\r\n", "1.0.0.0", "<AP>/x"), true, 0},
        {"two tokens", OneFile({}, "1.0.0.0", "<ap>/<sys>/x"), true, 0},
        {"two tokens, MustUpdate", OneFile("MustUpdate=1\r\n", "1.0.0.0", "<ap>/<sys>/x"), true, 2},
        {"<sys>", OneFile({}, "1.0.0.0", "<sys>/x"), true, 0},
        {"<sys>, MustUpdate", OneFile("MustUpdate=1\r\n", "1.0.0.0", "<sys>/x"), true, 2},
        {"no token", OneFile({}, "1.0.0.0", "/usr/bin/x"), true, 0},
        {"no token, MustUpdate", OneFile("MustUpdate=1\r\n", "1.0.0.0", "/usr/bin/x"), true, 2},
        {"a .. part", OneFile({}, "1.0.0.0", "<ap>/../x"), true, 0},
        {"a .. part, MustUpdate", OneFile("MustUpdate=1\r\n", "1.0.0.0", "<ap>/../x"), true, 2},
    };
    const QString work = Work();
    for (const Case& c : cases) {
        ResetRun();
        modGlobal::Run().WorkFolder = work;
        // Set after the reset and before reading, because the reader compares it with what the
        // script requires.
        modGlobal::Run().UserIsAdmin = c.admin;
        EXPECT_EQ(ReadScript(PutScript(c.script)), c.result) << c.name;
        if (c.result == 1) {
            // The file is already in the table, but the check for rights ends the reading before
            // its installed version is looked up.
            EXPECT_EQ(File(1)->InstalledVersion, QString()) << c.name << ": no version compared";
        }
    }
}

TEST_F(ScriptTest, FilesOfTheTable)
{
    // Installed versions come from this table, keyed by the description of the file and not by its
    // path.
    WriteFile(App() + "/update.csk", "[Files]\r\nDati=2.0.0.0\r\nUguale=1.2.3.4\r\nNuovo=9.9.9.9\r\n");
    WriteFile(App() + "/dati.xml", "vecchio");
    WriteFile(App() + "/uguale.xml", "vecchio");
    WriteFile(App() + "/piu.xml", "vecchio");
    const QByteArray script = Setup("ShowFileIcons=False")
        + FileSection(1, "Dati", "1.5.0.0", "<ap>/dati.xml", "a")       // older than installed: no update
        + FileSection(2, "Uguale", "1.2.3.4", "<ap>/uguale.xml", "b")   // current
        + FileSection(3, "Nuovo", "1.0.0.0", "<ap>/nuovo.xml", "c")     // not installed: 0.0.0.0
        + FileSection(4, "Assente", "1.0.0.0", "<ap>/assente.xml", "d", "MustExist=True\r\n")
        + FileSection(5, "Stesso", "1.0.0.0", "<ap>/sub/dati.xml", "e")
        + FileSection(6, "Zero", "0.0.0.0", "<ap>/zero.xml", "f")
        + FileSection(7, "Piu", "2.0.0.1", "<ap>/piu.xml", "g", "UpdateMessage=  Riavviare.  \r\nExecutable=True\r\n");
    ASSERT_EQ(ReadScript(PutScript(script)), 0);
    ASSERT_EQ(FileCount(), 7);
    const struct { int no; const char* installed; int status; } expected[] = {
        {1, "2.0.0.0", 0}, {2, "1.2.3.4", 0}, {3, "0.0.0.0", 1}, {4, "0.0.0.0", 11}, {5, "0.0.0.0", 1},
        {6, "0.0.0.0", 0}, {7, "0.0.0.0", 1}};
    for (const auto& e : expected) {
        EXPECT_EQ(File(e.no)->InstalledVersion, QString::fromLatin1(e.installed)) << e.no;
        EXPECT_EQ(File(e.no)->Status, e.status) << e.no;
    }
    // The piu.xml record is missing from [Files]: its installed version is 0.0.0.0.
    EXPECT_EQ(File(7)->UpdateMessage, QStringLiteral("Riavviare."));
    EXPECT_TRUE(File(7)->Executable);
    EXPECT_FALSE(File(1)->Executable);
    // Two files of the same name download to different places.
    EXPECT_NE(File(1)->DownloadPath, File(5)->DownloadPath);
    // The original name is kept at the end, and what precedes it makes the two places differ.
    EXPECT_TRUE(File(5)->DownloadPath.endsWith("_dati.xml"));
    // The size comes from the signed script; the content of this file is the single byte "a".
    EXPECT_EQ(File(1)->SignedSize, 1);
    EXPECT_EQ(modGlobal::Run().ScriptSetup.LaunchIfKilled, App() + "/KelvraProject");
    EXPECT_FALSE(modGlobal::Run().ScriptSetup.ShowFileIcons);
    EXPECT_FALSE(modGlobal::Run().ListOverflow);
}

TEST_F(ScriptTest, LaunchIfKilledOutsideTheFolderIsDropped)
{
    const QByteArray script = "[Setup]\r\nLaunchIfKilled=/usr/bin/xterm\r\n\r\n" + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x");
    // The script itself is still accepted: a program outside the folder is only forgotten, so that
    // nothing is launched after the update.
    ASSERT_EQ(ReadScript(PutScript(script)), 0);
    EXPECT_EQ(modGlobal::Run().ScriptSetup.LaunchIfKilled, QString());
}

TEST_F(ScriptTest, LocalScriptLayout)
{
    tScriptSetup& s = modGlobal::Run().ScriptSetup;
    s.AppShortName = QStringLiteral("Torvik");
    s.AppLongName = QStringLiteral("Torvik gestionale");
    s.ScriptURLPrim = QStringLiteral("https://example.invalid/u/version.csu");
    s.ScriptURLAlt = QString();
    // Kept as text in ISO form, here 2026-12-03, and not as a date.
    s.LastChecked = QDate(2026, 12, 3).toString(Qt::ISODate);
    tScriptFile data;
    data.Description = QStringLiteral("Dati");
    data.InstallPath = App() + "/dati.xml";
    data.UpdateVersion = QStringLiteral("2.0.0.0");
    data.InstalledVersion = QStringLiteral("1.0.0.0");
    data.Status = 8;
    // The three entries differ as little as possible: this one in status, the next in its path,
    // which names the updater's own program.
    tScriptFile waiting = data;
    waiting.Description = QStringLiteral("Attesa");
    waiting.Status = 9;
    tScriptFile program = data;
    program.Description = QStringLiteral("Programma");
    program.InstallPath = App() + "/Caskel.exe";
    modGlobal::Run().ScriptFiles = {data, waiting, program};

    const QByteArray fixture = ReadFile(QStringLiteral(TORVIK_UPDATER_FIXTURES "/update.csk"));
    // An empty fixture would agree with an empty result and prove nothing.
    ASSERT_FALSE(fixture.isEmpty());
    EXPECT_EQ(modScript::LocalScriptText(), fixture);
    ASSERT_TRUE(modScript::WriteLocalScript(App() + "/update.csk"));
    // The file has to hold the same bytes as the text function returns, with nothing changed while
    // writing.
    EXPECT_EQ(ReadFile(App() + "/update.csk"), fixture);
}

TEST_F(ScriptTest, AddressesSurviveScramblingWritingAndReading)
{
    // Gathers the 95 printable ASCII characters, among them those with a meaning in an ini file,
    // such as the semicolon, the equals sign and the quote.
    QString all;
    for (int c = 32; c < 127; ++c)
        all += QChar(c);
    // The ini reader trims blanks and takes off enclosing quotes, so addresses that begin and end
    // with them survive only if scrambling hides these from it.
    const QString urls[] = {all, QStringLiteral(" leading and trailing "), QStringLiteral("\"quoted\""),
                            QStringLiteral("http://127.0.0.1:8080/a;b=c")};
    for (const QString& url : urls) {
        ResetRun();
        modGlobal::Run().ScriptSetup.AppShortName = QStringLiteral("Torvik");
        modGlobal::Run().ScriptSetup.ScriptURLPrim = url;
        // The second address differs by one letter, so that exchanging the two would be noticed.
        modGlobal::Run().ScriptSetup.ScriptURLAlt = url + QStringLiteral("x");
        EXPECT_EQ(modScript::Scramble(url).size(), url.size());
        EXPECT_EQ(modScript::Unscramble(modScript::Scramble(url)), url);
        const QString path = App() + "/update.csk";
        ASSERT_TRUE(modScript::WriteLocalScript(path));
        // Clears the state, so that the addresses checked below can only come from the file.
        ResetRun();
        modScript::ReadLocalScript(path);
        EXPECT_EQ(modGlobal::Run().ScriptSetup.ScriptURLPrim, url) << url.toStdString();
        EXPECT_EQ(modGlobal::Run().ScriptSetup.ScriptURLAlt, url + QStringLiteral("x"));
    }
    // A missing local script: the installation's defaults.
    ResetRun();
    modScript::ReadLocalScript(App() + "/manca.csk");
    EXPECT_EQ(modGlobal::Run().ScriptSetup.AppShortName, QStringLiteral("Torvik"));
    EXPECT_EQ(modGlobal::Run().ScriptSetup.ScriptURLPrim, QString());
    EXPECT_EQ(modGlobal::Run().ScriptSetup.LastChecked, QStringLiteral("Unknown"));
}

TEST_F(ScriptTest, SignatureAddressAndFileTypeRegistration)
{
    // The ending belongs to the path, so it goes in front of the question mark and the query stays
    // as it was.
    EXPECT_EQ(modScript::SignatureUrl(QStringLiteral("https://example.invalid/u/version.csu?canale=beta")),
              QStringLiteral("https://example.invalid/u/version.csu.sig?canale=beta"));
    // An administrator's script with RegCSKFiles registers the file type.
    ASSERT_EQ(ReadScript(PutScript(Setup("RegCSKFiles=True") + FileSection(1, "D", "1.0.0.0", "<ap>/d", "x"))), 0);
    cReg r;
    r.SetClassKey(cReg::HKEY_CLASSES_ROOT);
    r.SetSectionKey(QStringLiteral(".csk"));
    // Read through the class root, where the extension points to a class name and the class holds
    // the command.
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("Caskel.Initialization.Script")));
    r.SetSectionKey(QStringLiteral("Caskel.Initialization.Script\\shell\\open\\command"));
    // The program registered is the running one, here the test itself, quoted so that a path with
    // blanks stays one argument.
    EXPECT_EQ(r.Value().toString(), QLatin1Char('"') + QCoreApplication::applicationFilePath() + QStringLiteral("\" \"%1\""));
}

TEST_F(ScriptTest, TheSigningTool)
{
    const QString tool = QStringLiteral(TORVIK_SIGN_TOOL);
    // Runs the tool to its end, waiting at most 20 seconds, and returns its exit code. An ASSERT
    // is not possible in here, because it returns without a value and the lambda has to give one.
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return p.exitCode();
    };
    const QString secret = Work() + "/../release.key", pub = App() + "/update.pub";
    // The key of the fixture has to go first, since keygen does not replace an existing one. From
    // here on, only scripts signed with the new key are accepted.
    QFile::remove(pub);
    ASSERT_EQ(run({"keygen", secret, pub}), 0);
    // In Qt's flags 0x6000 is reading and writing for the owner and 0x0600 the same for the
    // current user, who is the owner here. The digits for group and others must be zero.
    EXPECT_EQ(QFile::permissions(secret) & 0x7777, QFile::Permissions::fromInt(0x6600)); // the owner's only
    EXPECT_NE(run({"keygen", secret, pub}), 0); // never overwritten
    const QString path = PutScript(OneFile(), false);
    // Without a signature the check has to fail, which also shows that the success after signing
    // is not the tool's answer to everything.
    EXPECT_NE(run({"verify", pub, path}), 0);
    ASSERT_EQ(run({"sign", secret, path}), 0);
    EXPECT_EQ(run({"verify", pub, path}), 0);
    // Tool and reader have to agree on the format of key and signature, so the reader is asked as
    // well.
    EXPECT_EQ(ReadScript(path), 0);

    const QString local = App() + "/update.csk";
    ASSERT_EQ(run({"local", local, "Torvik", "Torvik gestionale", "https://example.invalid/version.csu"}), 0);
    // The tool writes the local script on its own, so reading it back shows that it stores the
    // address in the form the reader expects.
    modScript::ReadLocalScript(local);
    EXPECT_EQ(modGlobal::Run().ScriptSetup.ScriptURLPrim, QStringLiteral("https://example.invalid/version.csu"));
    EXPECT_EQ(modGlobal::Run().ScriptSetup.AppLongName, QStringLiteral("Torvik gestionale"));
}

TEST_F(ScriptTest, MoreFilesThanTheListShows)
{
    // The list holds 10 files with icons and 12 without; each pair of rows tests the last count
    // that fits and the first that does not.
    const struct { bool icons; int files; bool overflow; } cases[] = {
        {true, 10, false}, {true, 11, true}, {false, 12, false}, {false, 13, true}};
    const QString work = Work();
    for (const auto& c : cases) {
        ResetRun();
        modGlobal::Run().WorkFolder = work;
        modGlobal::Run().UserIsAdmin = true;
        QByteArray script = Setup(c.icons ? "ShowFileIcons=1" : "ShowFileIcons=0");
        for (int i = 1; i <= c.files; ++i)
            script += FileSection(i, QStringLiteral("F%1").arg(i), "1.0.0.0", QStringLiteral("<ap>/f%1").arg(i), "x");
        ASSERT_EQ(ReadScript(PutScript(script)), 0);
        EXPECT_EQ(modGlobal::Run().ListOverflow, c.overflow) << c.files;
    }
}

TEST_F(ScriptTest, AScriptOfManySectionsIsReadWhole)
{
    // As many sections as the cap admits, each file installed, half of them older than offered.
    constexpr int kFiles = 4000;
    QByteArray script = Setup(), local = "[Files]\r\n";
    for (int i = 1; i <= kFiles; ++i) {
        const QString rel = QStringLiteral("d/%1.xml").arg(i);
        script += FileSection(i, QStringLiteral("Dati %1").arg(i), "1.0.0.1", "<ap>/" + rel, "x");
        local += QStringLiteral("Dati %1=1.0.0.%2\r\n").arg(i).arg(i % 2).toLatin1();
        WriteFile(App() + "/" + rel, "vecchio");
    }
    // If the sections grew past the cap, the script would be refused for its size and the reading
    // of many sections would go untested.
    ASSERT_LE(script.size(), modScript::kScriptCap);
    WriteFile(App() + "/update.csk", local);
    ASSERT_EQ(ReadScript(PutScript(script)), 0);
    ASSERT_EQ(FileCount(), kFiles);
    // Samples both ends and a point just past the middle, with odd and even numbers among them,
    // which is enough to notice a list cut short or shifted by one.
    for (int i : {1, 2, kFiles / 2 + 1, kFiles - 1, kFiles}) {
        EXPECT_EQ(File(i)->Description, QStringLiteral("Dati %1").arg(i));
        EXPECT_EQ(File(i)->InstallPath, App() + QStringLiteral("/d/%1.xml").arg(i));
        EXPECT_EQ(File(i)->InstalledVersion, QStringLiteral("1.0.0.%1").arg(i % 2)) << i;
        EXPECT_EQ(File(i)->Status, i % 2 ? 0 : 1) << i;
    }
}
