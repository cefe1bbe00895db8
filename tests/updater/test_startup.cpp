#include "WizardFixture.h"
#include "windows/frmDialogs.h"

#include <QDir>
#include <QFileInfo>

using namespace modGlobal;

namespace {
class StartUpTest : public WizardTest {};
} // namespace

TEST(StartUp, CommandLine)
{
    const struct { QStringList args; int mode; const char* path; } cases[] = {
        {{}, 0, ""},
        {{"/a"}, 2, ""},
        {{"/A"}, 2, ""},
        {{"/n"}, 1, ""},
        {{"/N", "/a"}, 2, ""},
        {{"/a", "/n"}, 2, ""},
        {{"/srv/archivio/Torvik/update.csk"}, 0, "/srv/archivio/Torvik/update.csk"}, // holds "/a", kept in its case
        {{"/n", "\"/srv/Archivio", "Comune/update.csk\""}, 1, "/srv/Archivio Comune/update.csk"},
        {{"x.csk"}, 0, ""}, // six characters or fewer: the program's own script
        {{"/a", "  ab.csk "}, 2, ""},
        {{"/abc/update.csk"}, 0, "/abc/update.csk"},
    };
    for (const auto& c : cases) {
        const tCommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.RunMode, c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.ScriptPath, QString::fromUtf8(c.path)) << c.args.join(' ').toStdString();
    }
}

TEST_F(StartUpTest, AMissingScriptFolderIsReportedOnlyWhenInteractive)
{
    const QString path = App() + QStringLiteral("/Archivio/update.csk");
    EXPECT_EQ(Start({path}), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Novalink Initialization Script Directory Not Found"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Novalink could not locate the '") + App()
                                   + QStringLiteral("/Archivio' directory as expected and must now exit.   \r\n\r\n"
                                                    "If this problem persist please contact the vendor of this "
                                                    "software.   "));
    EXPECT_EQ(m_boxes[0].icon, vbCritical);
    EXPECT_EQ(m_status, 0);
    for (const char* mode : {"/a", "/n"}) {
        EXPECT_EQ(Start({QString::fromLatin1(mode), path}), nullptr);
        EXPECT_EQ(m_boxes.size(), 1u) << mode;
    }
    // Without any folder in it the path cannot be read.
    EXPECT_EQ(Start({QStringLiteral("update.csk")}), nullptr);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].title, QStringLiteral("Novalink"));
    EXPECT_EQ(m_boxes[1].text, QStringLiteral("Novalink experienced the following unrecoverable error in Sub Main:"
                                              "\r\n\r\nPercorso dello script non valido: 'update.csk'\r\n\r\nContact "
                                              "your software vendor if this problem persist."));
    EXPECT_EQ(m_status, 1);
}

TEST_F(StartUpTest, TheWorkingFolderTakesTheNextFreeNumberAndGoesAtTheEnd)
{
    QDir().mkpath(App() + "/Temp/Caskel_0000");
    QDir().mkpath(App() + "/Temp/Caskel_0001");
    WriteLocalScript(m_server->Url("/version.csu"));
    frmMain* w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(modGlobal::Run().WorkFolder, App() + "/Temp/Caskel_0002");
    EXPECT_TRUE(QFileInfo(modGlobal::Run().WorkFolder).isDir());
    EXPECT_EQ(w->Page(), QStringLiteral("W"));
    EXPECT_EQ(w->lblOpening->text(),
              QStringLiteral("Novalink contolla gli aggiornamenti disponibili per l'installazione di Torvik "
                             "gestionale.\r\n\r\nAssicurati cortesemente che l'applicazione Torvik sia chiusa e che la "
                             "connessione  ad internet sia attiva prima di continuare.\r\rPremi 'Successivo' quando sei "
                             "pronto per continuare o 'Annulla' per uscire."));
    EXPECT_EQ(w->lblLastUpdated->text(), QStringLiteral("Ultimo Controllo: 01 dic 2026"));
    int asked = 0;
    ScopedModalHandler<frmExit> h([&](frmExit& d) {
        ++asked;
        d.cmdYes->PerformClick();
    });
    w->cmdCancel->PerformClick();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w->IsUnloaded());
    EXPECT_FALSE(QFileInfo::exists(App() + "/Temp/Caskel_0002"));
    EXPECT_TRUE(QFileInfo::exists(App() + "/Temp/Caskel_0001"));
}

TEST_F(StartUpTest, WithoutSettingsTheProgramEndsWithTheSettingsMessage)
{
    modGlobal::Run().Defaults.ScriptURLPrim.clear(); // no local script, no default address
    EXPECT_EQ(Start(), nullptr);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Errore Novalink "));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Novalink non è in grado di rilevare le impostazione  per "
                                              "l'aggiornamento dell'applicazione e verrà terminato.  "));
    EXPECT_EQ(m_boxes[0].buttons, vbOKOnly);
    EXPECT_FALSE(QFileInfo::exists(App() + "/Temp/Caskel_0000"));
    ReleaseInstance();
    EXPECT_EQ(Start({"/a"}), nullptr);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(StartUpTest, TheShippedScriptHasNoAddressesSoTheSettingsMessageShows)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORVIK_TEST_SHARE_DIR "/update.csk"), App() + "/update.csk"));
    modGlobal::Run().Defaults.ScriptURLPrim.clear();
    EXPECT_EQ(Start(), nullptr);
    EXPECT_EQ(modGlobal::Run().ScriptSetup.AppShortName, QStringLiteral("Torvik"));
    EXPECT_EQ(modGlobal::Run().ScriptSetup.AppLongName, QStringLiteral("Torvik"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Errore Novalink "));
}

TEST_F(StartUpTest, AShortNameIsCutToFifteenAndASecondStartEndsAtOnce)
{
    WriteLocalScript(m_server->Url("/version.csu"), {}, QStringLiteral("TorvikGestionale2026"));
    frmMain* w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(modGlobal::Run().ScriptSetup.AppShortName, QStringLiteral("TorvikGestional"));
    // The lock is held: another start ends at once, without a message.
    int status = -1;
    EXPECT_FALSE(StartUp({}, status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(AcquireInstance());
}

TEST_F(StartUpTest, AnInterruptedUpdateWithADamagedJournalIsToldOnceAndOnlyWhenInteractive)
{
    WriteLocalScript(m_server->Url("/version.csu"));
    const QString journal = App() + "/.caskel-journal";
    const QString told = QStringLiteral("Un aggiornamento interrotto non è riuscito: il suo registro (%1) è danneggiato. "
                                        "I file originali trovati sono stati ripristinati; ripetere l'aggiornamento.")
                             .arg(journal);
    for (const char* mode : {"/a", ""}) {
        // One file replaced, its backup beside it, the journal cut in a line.
        WriteFile(App() + "/dati.xml", "nuovi dati");
        WriteFile(App() + "/.caskel-old-1-dati.xml", "vecchi dati");
        WriteFile(journal, QStringLiteral("{\n    \"files\": [\n        {\n            \"backup\": \"%1/.caskel-o")
                               .arg(App())
                               .toUtf8());
        const QStringList args = *mode ? QStringList{QString::fromLatin1(mode)} : QStringList{};
        ASSERT_NE(Start(args), nullptr) << mode;
        EXPECT_EQ(ReadFile(App() + "/dati.xml"), QByteArray("vecchi dati")) << mode;
        EXPECT_FALSE(QFileInfo::exists(journal)) << mode;
        ReleaseInstance();
    }
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Novalink"));
    EXPECT_EQ(m_boxes[0].text, told);
    EXPECT_EQ(m_boxes[0].icon, vbExclamation);
    // Settled: the next start says nothing.
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_boxes.size(), 1u);
}
