#include "WizardFixture.h"
#include "modScript.h"
#include "modUpdate.h"
#include "windows/frmDialogs.h"
#include "windows/frmNotify.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace modGlobal;
using Mode = TestHttpServer::Mode;

namespace {
class Wizard : public WizardTest {
protected:
    // Interactive: the welcome page, then Next; the page the check ends on.
    frmMain* CheckInteractive()
    {
        frmMain* w = Start();
        if (!w)
            return nullptr;
        EXPECT_EQ(w->Page(), QStringLiteral("W"));
        w->cmdNext->PerformClick();
        EXPECT_FALSE(w->cmdNext->isEnabled());
        SpinUntil([&] { return w->Page() != QLatin1String("W") || w->IsUnloaded(); });
        return w;
    }
    // Every file below the program folder but the run's own Temp, with its content.
    QMap<QString, QByteArray> Tree() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(App(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (!p.startsWith(App() + "/Temp/"))
                out[p.mid(App().size())] = ReadFile(p);
        }
        return out;
    }
    static Part File(const char* description, const QByteArray& content, const char* rel,
                     const QByteArray& extra = {})
    {
        Part p;
        p.description = QString::fromUtf8(description);
        p.version = QStringLiteral("1.2.0.0");
        p.relPath = QString::fromUtf8(rel);
        p.content = content;
        p.extra = extra;
        return p;
    }
    void Executable(const QString& rel)
    {
        WriteFile(App() + "/" + rel, "#!/bin/sh\n");
        QFile::setPermissions(App() + "/" + rel, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

const QString kInstalled = QStringLiteral("/dati.xml");
} // namespace

// --- checking ----------------------------------------------------------------------

TEST_F(Wizard, TheTotalIsInBytesUpToAThousandThenInKilobytes)
{
    const struct { int size; const char* total; } cases[] = {{1000, "Totale Download: 1000 Bytes"},
                                                             {1001, "Totale Download: 1K"},
                                                             {1500, "Totale Download: 2K"},
                                                             {1234567, "Totale Download: 1.235K"}};
    for (const auto& c : cases) {
        Publish({File("Dati", QByteArray(c.size, 'x'), "dati.xml")});
        frmMain* w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Page(), QStringLiteral("L1")) << c.size;
        EXPECT_EQ(w->lblTotal->text(), QString::fromUtf8(c.total));
        EXPECT_EQ(w->RowStatus(1), QStringLiteral("Aggior. disponibile"));
        EXPECT_EQ(w->FrameCaption(), QStringLiteral("I seguenti componenti sono stati controllati per l'aggiornamento. "));
        EXPECT_EQ(w->lblContinue->text(), QStringLiteral("Premi Successivo per aggiornare..."));
        EXPECT_TRUE(w->cmdNext->isEnabled());
        EXPECT_TRUE(w->cmdReport->isVisible());
        EXPECT_EQ(w->Step, 1);
        ReleaseInstance();
    }
}

TEST_F(Wizard, MoreFilesThanTheListShowsNarrowTheFirstColumn)
{
    QList<Part> parts;
    for (int i = 1; i <= 11; ++i)
        parts << File(QStringLiteral("File %1").arg(i).toUtf8().constData(), "x", QStringLiteral("f%1.xml").arg(i).toUtf8().constData());
    Publish(parts);
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Page(), QStringLiteral("L1"));
    EXPECT_EQ(w->lvFiles->topLevelItemCount(), 11);
    EXPECT_EQ(w->lvFiles->columnWidth(0), 200); // 3000 twips
    EXPECT_TRUE(w->lvFiles->alternatingRowColors());
    EXPECT_EQ(w->lvFiles->palette().color(QPalette::AlternateBase), QColor(247, 247, 244));
    EXPECT_EQ(w->lvFiles->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST_F(Wizard, TheAlternateAddressIsTriedExactlyOnce)
{
    WriteLocalScript(m_server->Url("/assente.csu"), m_server->Url("/anche-assente.csu"));
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Page(), QStringLiteral("X"));
    EXPECT_EQ(w->ErrorKind(), 0);
    EXPECT_EQ(m_server->Connections(), 2);
    EXPECT_EQ(w->lblErrTitle->text(), QStringLiteral("Novalink non riesce a scaricare lo script di aggiornamento."));
    EXPECT_EQ(w->lblErrExplain->text(), ResText(400));
    EXPECT_EQ(w->lblExit->text(), QStringLiteral("Premi E&sci pr chiudere Novalink."));
    EXPECT_EQ(w->cmdNext->Caption(), QStringLiteral("&Esci"));
    EXPECT_FALSE(w->cmdCancel->isVisible());
    EXPECT_TRUE(w->Finished);
    w->cmdNext->PerformClick(); // closes without the exit question
    EXPECT_TRUE(w->IsUnloaded());
    ReleaseInstance();

    // No alternate: the error page at once. The alternate serves the pair when the first fails.
    WriteLocalScript(m_server->Url("/assente.csu"));
    w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ErrorKind(), 0);
    EXPECT_EQ(m_server->Connections(), 3);
    ReleaseInstance();

    Publish({File("Dati", "nuovi", "dati.xml")});
    WriteLocalScript(m_server->Url("/assente.csu"), m_server->Url("/version.csu"));
    w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Page(), QStringLiteral("L1"));
}

TEST_F(Wizard, AScriptThatIsNotAuthenticIsRefusedWithItsReason)
{
    const struct { Sig sig; modScript::Verdict verdict; } cases[] = {
        {Sig::Unsigned, modScript::Verdict::NoSignature},
        {Sig::Tampered, modScript::Verdict::BadSignature},
        {Sig::Truncated, modScript::Verdict::BadSignature},
        {Sig::Foreign, modScript::Verdict::BadSignature},
    };
    for (const auto& c : cases) {
        m_server = std::make_unique<TestHttpServer>(256);
        Publish({File("Dati", "nuovi", "dati.xml")}, {}, c.sig);
        const QByteArray local = ReadFile(App() + "/update.csk");
        frmMain* w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Page(), QStringLiteral("X")) << int(c.sig);
        EXPECT_EQ(w->ErrorKind(), 6);
        EXPECT_EQ(w->lblErrTitle->text(), QStringLiteral("Novalink non riesce a verificare lo script di aggiornamento."));
        EXPECT_EQ(w->lblErrExplain->text(), modScript::RefusalText(c.verdict));
        EXPECT_EQ(m_server->Connections(), 2); // the script and its signature, nothing more
        EXPECT_FALSE(w->ScriptLoaded);
        w->cmdNext->PerformClick();
        EXPECT_TRUE(w->IsUnloaded());
        EXPECT_EQ(ReadFile(App() + "/update.csk"), local);
        EXPECT_FALSE(QFileInfo::exists(App() + kInstalled));
        ReleaseInstance();
    }
    // Silent: the run ends quietly and changes nothing.
    Publish({File("Dati", "nuovi", "dati.xml")}, {}, Sig::Tampered);
    const QByteArray local = ReadFile(App() + "/update.csk");
    frmMain* w = Start({"/a"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WaitUnloaded(w));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadFile(App() + "/update.csk"), local);
    EXPECT_FALSE(QFileInfo::exists(App() + kInstalled));
}

TEST_F(Wizard, ScriptErrorPages)
{
    // Page 5: no file; page 1: a section the reader refuses; page 4: two equal descriptions.
    const struct { QList<Part> parts; int kind; const char* title; } cases[] = {
        {{}, 5, "Novalink non riesce ad estrarre la lista di aggiornamento."},
        {{File("Dati", "x", "../fuori.xml", "MustUpdate=True\r\n")}, -1, nullptr},
        {{File("Dati", "x", "dati.xml"), File("Dati", "y", "altro.xml")}, 4, "Novalink non riesce ad aggiornare i file."},
    };
    for (const auto& c : cases) {
        Publish(c.parts);
        frmMain* w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        if (c.kind < 0) {
            // A required file outside the program folder: the reader refuses the script.
            EXPECT_EQ(w->ErrorKind(), 1);
            EXPECT_EQ(w->lblErrTitle->text(), QStringLiteral("Novalink non riesce ad eseguire lo script di aggiornamento."));
            EXPECT_EQ(w->lblErrExplain->text(), ResText(401));
        } else {
            EXPECT_EQ(w->ErrorKind(), c.kind);
            EXPECT_EQ(w->lblErrTitle->text(), QString::fromUtf8(c.title));
            EXPECT_EQ(w->lblErrExplain->text(), ResText(400 + c.kind));
        }
        ReleaseInstance();
    }
}

TEST_F(Wizard, NothingToDoShowsEitherCaption)
{
    Publish({File("Dati", "x", "dati.xml")});
    // Offered version equal to the installed one: current.
    QByteArray script = Script({File("Dati", "x", "dati.xml")});
    script.replace("UpdateVersion=1.2.0.0", "UpdateVersion=0.0.0.0");
    m_server->Add("/version.csu", Mode::WithLength, script);
    m_server->Add("/version.csu.sig", Mode::WithLength, SignWith(script));
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Page(), QStringLiteral("L2"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Non ci sono aggiornamenti disponibili al momento. "));
    EXPECT_EQ(w->lblContinue->text(), QStringLiteral("Premi Report per il dettaglio o Esci per chiudere Novalink."));
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Versione Corrente"));
    EXPECT_EQ(w->cmdReport->pos(), w->cmdCancel->pos());
    EXPECT_EQ(w->cmdNext->Caption(), QStringLiteral("&Esci"));
    ReleaseInstance();

    // A file that must exist and does not: red, and the other caption.
    Publish({File("Dati", "x", "dati.xml", "MustExist=True\r\n")});
    w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Page(), QStringLiteral("L2"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Novalink non è riuscito a scaricare gli aggiornamenti disponibili. "));
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Installazione non trovata"));
    EXPECT_TRUE(w->RowRed(1));
}

TEST_F(Wizard, NotifyModeWithNothingToDoEndsAndRecordsTheCheck)
{
    QByteArray script = Script({File("Dati", "x", "dati.xml")});
    script.replace("UpdateVersion=1.2.0.0", "UpdateVersion=0.0.0.0");
    m_server->Add("/version.csu", Mode::WithLength, script);
    m_server->Add("/version.csu.sig", Mode::WithLength, SignWith(script));
    WriteLocalScript(m_server->Url("/version.csu"));
    frmMain* w = Start({"/n"});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(WaitUnloaded(w));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(frmNotify::Current(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
    const QString today = QLocale(QLocale::Italian, QLocale::Italy).toString(QDate::currentDate(), "dd MMM yyyy");
    EXPECT_TRUE(LocalScriptText().contains("LastChecked=" + today + "\r\n")) << LocalScriptText().toStdString();
}

// --- downloads ------------------------------------------------------------------------

TEST_F(Wizard, QueuedAndProgressTexts)
{
    Publish({File("Primo", QByteArray(10, 'a'), "a.xml"), File("Secondo", QByteArray(1000, 'b'), "b.xml"),
             File("Terzo", QByteArray(1001, 'c'), "c.xml")});
    m_server->Add("/f1", Mode::Stall, QByteArray(10, 'a')); // the first stays on "Connecting"
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Page(), QStringLiteral("L1"));
    w->cmdNext->PerformClick();
    EXPECT_EQ(w->Page(), QStringLiteral("D"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Downloading and installing available updates... "));
    EXPECT_TRUE(w->pbDownload->isVisible());
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Connecting"));
    EXPECT_EQ(w->RowStatus(2), QStringLiteral("1000Byes Queued"));
    EXPECT_EQ(w->RowStatus(3), QStringLiteral("1K Queued"));

    // The progress texts, as the download control reports them.
    const struct { const char* id; qint64 cur, max; const char* text; } cases[] = {
        {"2", 1000, 2500, "2K       40%"},
        {"2", 600, 1000, "400 Bytes       60%"},
        {"2", 50, 1000, "950 Bytes         5%"},
        {"3", 2000, 1000000, "998K         0%"},
        {"3", 6000000, 6000000, "Writing to Disk"},
    };
    for (const auto& c : cases) {
        w->ucDL_DownloadProgress(QString::fromLatin1(c.id), 0, c.cur, c.max);
        EXPECT_EQ(w->RowStatus(QString::fromLatin1(c.id).toInt()), QString::fromUtf8(c.text)) << c.text;
    }
    // The actual size replaces the script's at the file's first event, and the bar follows.
    EXPECT_EQ(modGlobal::File(2)->FileSize, 2500);
    EXPECT_EQ(modGlobal::File(3)->FileSize, 1000000);
}

TEST_F(Wizard, ADroppedTransferAsksAndRetryContinueOrCancel)
{
    Part p = File("Programma principale", QByteArray(4000, 'p'), "dati.xml");
    p.mode = Mode::Drop;
    Publish({p});
    int asked = 0;
    {
        // Retry fetches the same file again; then Continue marks it red.
        ScopedModalHandler<frmDLError> h([&](frmDLError& d) {
            ++asked;
            EXPECT_EQ(d.FirstText(), QStringLiteral("Novalink experienced a transfer error while attempting to download "
                                                    "update component 'Programma principale '."));
            EXPECT_EQ(d.SecondText(), ResText(407));
            EXPECT_EQ(frmMain::Current()->RowStatus(1), QStringLiteral("Transfer Error"));
            d.cmd[asked == 1 ? 0 : 1]->PerformClick();
        });
        frmMain* w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        w->cmdNext->PerformClick();
        ASSERT_TRUE(WaitPage(w, "E1"));
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(m_server->Connections(), 4); // script, signature, the file twice
        EXPECT_EQ(modGlobal::File(1)->Status, 5);
        EXPECT_TRUE(w->RowRed(1));
        EXPECT_EQ(w->FrameCaption(), QStringLiteral("There are no updates Ready To Install at this time..."));
        EXPECT_EQ(w->lblContinue->text(), QStringLiteral("Select Exit to close Novalink."));
        ReleaseInstance();
    }
    ScopedModalHandler<frmDLError> h([](frmDLError& d) { d.cmd[2]->PerformClick(); });
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "X"));
    EXPECT_EQ(w->ErrorKind(), 3);
    EXPECT_EQ(w->lblErrTitle->text(), QStringLiteral("Novalink non riesce a scaricare tutti i file richiesti."));
    EXPECT_FALSE(QFileInfo::exists(App() + kInstalled));
}

TEST_F(Wizard, ARequiredFileOffersRetryAndCancelOnly)
{
    Part p = File("Programma principale", QByteArray(4000, 'p'), "dati.xml", "MustUpdate=True\r\n");
    p.mode = Mode::NotFound;
    Publish({p});
    ScopedModalHandler<frmDLError> h([](frmDLError& d) {
        EXPECT_TRUE(d.FirstText().contains("connection error"));
        EXPECT_EQ(d.SecondText(), ResText(406));
        EXPECT_EQ(d.cmd[1]->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(d.cmd[2]->pos(), d.cmd[1]->pos());
        d.cmd[2]->PerformClick();
    });
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "X"));
    EXPECT_EQ(w->ErrorKind(), 3);
    EXPECT_EQ(modGlobal::File(1)->Status, 4);
}

TEST_F(Wizard, AutomaticModeSkipsAFailedFileAndEndsQuietlyForARequiredOne)
{
    Part bad = File("Guida", QByteArray(3000, 'g'), "help/guida.html");
    bad.mode = Mode::Drop;
    Publish({bad, File("Dati", "nuovi dati", "dati.xml")});
    frmMain* w = Start({"/a"});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(SpinUntil([] { return frmNotify::Current() != nullptr; }));
    EXPECT_EQ(ReadFile(App() + kInstalled), "nuovi dati");
    EXPECT_EQ(modGlobal::File(1)->Status, 5);
    EXPECT_EQ(frmNotify::Current()->TitleText(), QStringLiteral("Torvik Update Complete"));
    EXPECT_EQ(ModalShownCount("frmDLError"), 0);
    EXPECT_FALSE(w->isVisible());
    delete frmNotify::Current();
    ReleaseInstance();

    WriteFile(App() + kInstalled, "vecchi dati");
    bad.extra = "MustUpdate=True\r\n";
    Publish({bad, File("Dati", "nuovi dati", "dati.xml")});
    w = Start({"/a"});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(WaitUnloaded(w));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_EQ(frmNotify::Current(), nullptr);
}

TEST_F(Wizard, ATamperedFileIsNeverInstalled)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    Part tampered = File("Dati", "nuovi dati", "dati.xml");
    tampered.served = "nuovi DATI"; // same size, other bytes
    Publish({tampered, File("Icona", "icona", "res/icona.png")});
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F2"));
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Update Test Fallito"));
    EXPECT_TRUE(w->RowRed(1));
    EXPECT_EQ(w->RowStatus(2), QStringLiteral("Aggior. Completo"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Novalink completato ma con errori."));
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_EQ(ReadFile(App() + "/res/icona.png"), "icona");
    ReleaseInstance();

    // Required: the error page 4, and nothing at all is installed.
    QFile::remove(App() + "/res/icona.png");
    tampered.extra = "MustUpdate=True\r\n";
    Publish({tampered, File("Icona", "icona", "res/icona.png")});
    w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "X"));
    EXPECT_EQ(w->ErrorKind(), 4);
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_FALSE(QFileInfo::exists(App() + "/res/icona.png"));
}

// --- installing ---------------------------------------------------------------------

TEST_F(Wizard, ASuccessfulInstallationShowsItsMessages)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    Publish({File("Dati", "nuovi dati", "dati.xml", "UpdateMessage=Controllare le impostazioni\r\n")});
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F2"));
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Aggior. Completo"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Novalink completato con successo."));
    EXPECT_EQ(w->lblContinue->text(), QStringLiteral("Premi Report per i dettagli o Esci per chiudere Novalink."));
    EXPECT_EQ(w->cmdNext->Caption(), QStringLiteral("&Esci"));
    EXPECT_EQ(ReadFile(App() + kInstalled), "nuovi dati");
    EXPECT_EQ(modGlobal::Run().UpdateMessages, QStringLiteral("Dati - Controllare le impostazioni\r\n\r\n"));

    w->cmdReport->PerformClick();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_TRUE(ReadFile(m_opened[0]).contains("Success - Update Complete"));

    int shown = 0;
    ScopedModalHandler<frmUpdateMessage> h([&](frmUpdateMessage& d) {
        ++shown;
        EXPECT_EQ(d.Text(), ResText(411));
        EXPECT_EQ(d.txtInfo->toPlainText().trimmed(), QStringLiteral("Dati - Controllare le impostazioni"));
        d.cmdOK->PerformClick();
    });
    w->cmdNext->PerformClick();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w->IsUnloaded());
    EXPECT_TRUE(LocalScriptText().contains("Dati=1.2.0.0\r\n"));
}

TEST_F(Wizard, AFailedInstallationLeavesTheProgramAsItWas)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    WriteFile(App() + "/res/logo.png", "vecchio logo");
    const QList<Part> parts{File("Dati", "nuovi dati", "dati.xml"), File("Logo", "nuovo logo", "res/logo.png"),
                            File("Nuovo", "nuovo", "res/nuova/file.txt")};
    // A successful run counts the batch's file operations; then each third one fails in turn.
    Publish(parts);
    QMap<QString, QByteArray> before = Tree();
    before.remove("/update.csk");
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F2"));
    const int operations = modUpdate::OperationCount();
    ASSERT_GT(operations, 3);
    ReleaseInstance();
    for (const auto& [path, bytes] : before.asKeyValueRange())
        WriteFile(App() + path, bytes);
    QDir(App() + "/res/nuova").removeRecursively();

    for (int k = 1; k <= operations; k += 3) {
        Publish(parts);
        w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        modUpdate::SetFailAtOperation(k);
        w->cmdNext->PerformClick();
        ASSERT_TRUE(WaitPage(w, "F2")) << k;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(w->RowStatus(i), QStringLiteral("Aggiornamento Fallito")) << k << " " << i;
        EXPECT_EQ(w->FrameCaption(), QStringLiteral("Aggiornamento annullato: i file originali sono stati ripristinati."));
        QMap<QString, QByteArray> after = Tree();
        after.remove("/update.csk");
        EXPECT_EQ(after, before) << k;
        EXPECT_FALSE(QFileInfo::exists(App() + "/res/nuova")) << k;
        modUpdate::SetFailAtOperation(0);
        ReleaseInstance();
    }
}

TEST_F(Wizard, AnInstallationStoppedByTheJournalsPlaceNamesIt)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    WriteFile(App() + "/.caskel-journal/appunti.txt", "di qualcuno");
    Publish({File("Dati", "nuovi dati", "dati.xml")});
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(m_boxes.empty()); // not at the start: the installation says it
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F2"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Novalink"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Al posto del registro degli aggiornamenti (%1/.caskel-journal) c'è una "
                                              "cartella non vuota o un altro oggetto che non è stato possibile "
                                              "rimuovere: nessun aggiornamento è possibile finché non viene rimosso.")
                                   .arg(App()));
    EXPECT_EQ(m_boxes[0].icon, vbExclamation);
    EXPECT_EQ(w->RowStatus(1), QStringLiteral("Aggiornamento Fallito"));
    EXPECT_EQ(w->FrameCaption(), QStringLiteral("Aggiornamento annullato: i file originali sono stati ripristinati."));
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_EQ(ReadFile(App() + "/.caskel-journal/appunti.txt"), "di qualcuno");
}

TEST_F(Wizard, TheRunningApplicationIsClosedThenStartedAgain)
{
    Executable("KelvraProject");
    WriteFile(App() + kInstalled, "vecchi dati");
    Publish({File("Dati", "nuovi dati", "dati.xml")},
            "UpdateAppTitle=Torvik\r\nUpdateAppKill=True\r\nLaunchIfKilled=<ap>/KelvraProject\r\n");
    ASSERT_TRUE(StartFakeApp());
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F2"));
    EXPECT_TRUE(SpinUntil([&] { return m_app->state() == QProcess::NotRunning; }, 5000)); // it closed when asked
    EXPECT_EQ(ReadFile(App() + kInstalled), "nuovi dati");
    EXPECT_TRUE(w->RelaunchApp);
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].first, App() + "/KelvraProject");
    EXPECT_TRUE(w->cmdNext->isEnabled());
}

TEST_F(Wizard, AnApplicationStillRunningMakesTheFilesWaitForTheRestart)
{
    Executable("KelvraProject");
    const QByteArray setup = "UpdateAppTitle=Torvik\r\nLaunchIfKilled=<ap>/KelvraProject\r\n";
    for (const bool now : {true, false}) {
        WriteFile(App() + kInstalled, "vecchi dati");
        m_started.clear();
        Publish({File("Dati", "nuovi dati", "dati.xml")}, setup);
        ASSERT_TRUE(StartFakeApp());
        int warned = 0;
        ScopedModalHandler<frmCloseApp> h([&](frmCloseApp& d) {
            ++warned;
            EXPECT_EQ(d.Text(), QStringLiteral("Novalink has found an instance of Torvik currently running. To minimize "
                                               "the chance of requiring a reboot following this update, please exit "
                                               "Torvik now and select C&ontinue when you are ready to continue "
                                               "installing updates."));
            d.cmdContinue->PerformClick();
        });
        frmMain* w = CheckInteractive();
        ASSERT_NE(w, nullptr);
        w->cmdNext->PerformClick();
        ASSERT_TRUE(WaitPage(w, "F1")) << now << " " << w->Page().toStdString() << " " << w->RowStatus(1).toStdString();
        EXPECT_EQ(warned, 1);
        EXPECT_EQ(w->RowStatus(1), QStringLiteral("Riavvio Necessario"));
        EXPECT_EQ(w->cmdNext->Caption(), QStringLiteral("Restart &Now"));
        EXPECT_EQ(w->cmdCancel->Caption(), QStringLiteral("Restart &Later"));
        EXPECT_TRUE(w->cmdCancel->isVisible());
        EXPECT_EQ(w->lblContinue->text(), QStringLiteral("Premi Report per i dettagli o Riavvia ora per completare Novalink."));
        EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
        EXPECT_TRUE(m_started.isEmpty());
        const QString work = modGlobal::Run().WorkFolder;
        if (now) {
            // The application closes through its own closing, the batch goes in, it starts again.
            w->cmdNext->PerformClick();
            EXPECT_TRUE(w->IsUnloaded());
            EXPECT_TRUE(SpinUntil([&] { return m_app->state() == QProcess::NotRunning; }, 5000));
            EXPECT_EQ(ReadFile(App() + kInstalled), "nuovi dati");
            ASSERT_EQ(m_started.size(), 1);
            EXPECT_EQ(m_started[0].first, App() + "/KelvraProject");
        } else {
            w->cmdCancel->PerformClick();
            EXPECT_TRUE(w->IsUnloaded());
            EXPECT_EQ(m_app->state(), QProcess::Running);
            EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
            EXPECT_FALSE(QFileInfo::exists(work));
            EXPECT_TRUE(m_started.isEmpty());
        }
        StopFakeApp();
        ReleaseInstance();
        ClearModalHandler("frmUpdateMessage");
    }
}

TEST_F(Wizard, ForcedRestartsOfferOnlyRestartNow)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    Publish({File("Dati", "nuovi dati", "dati.xml")}, "ForceReboots=True\r\n");
    ASSERT_TRUE(StartFakeApp());
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    ASSERT_TRUE(WaitPage(w, "F1"));
    EXPECT_FALSE(w->cmdCancel->isVisible());
    EXPECT_EQ(w->cmdNext->Caption(), QStringLiteral("Restart &Now"));
}

TEST_F(Wizard, AutomaticModeReplacesNothingWhileTheApplicationRuns)
{
    WriteFile(App() + kInstalled, "vecchi dati");
    Publish({File("Dati", "nuovi dati", "dati.xml")}, "UpdateAppTitle=Torvik\r\nUpdateAppKill=True\r\n");
    ASSERT_TRUE(StartFakeApp());
    frmMain* w = Start({"/a"});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(SpinUntil([] { return frmNotify::Current() != nullptr; }));
    frmNotify* n = frmNotify::Current();
    EXPECT_EQ(n->TitleText(), QStringLiteral("Torvik Update Complete"));
    EXPECT_EQ(m_app->state(), QProcess::Running); // not closed: nobody asked
    EXPECT_EQ(modGlobal::File(1)->Status, 9);
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_FALSE(w->isVisible());

    m_answer = vbCancel; // the notice stays
    n->ClickAt(QPoint(175, 12));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].title, QStringLiteral("Restart Required"));
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("Updates to your Torvik application require your computer to be     \r"
                                              "restarted. Would you like to restart your computer now?   "));
    EXPECT_EQ(m_boxes[0].buttons, vbYesNoCancel);
    EXPECT_FALSE(n->tmrHideForm.isActive());

    m_answer = vbNo; // later: the notice sinks and the run ends, nothing installed
    n->ClickAt(QPoint(175, 12));
    EXPECT_TRUE(n->tmrHideForm.isActive());
    ASSERT_TRUE(WaitUnloaded(w));
    EXPECT_EQ(ReadFile(App() + kInstalled), "vecchi dati");
    EXPECT_EQ(m_app->state(), QProcess::Running);
}

// --- the notice in notify mode -----------------------------------------------------

TEST_F(Wizard, TheNoticeLinkOpensTheWizardItsCrossClosesIt)
{
    for (const bool link : {true, false}) {
        Publish({File("Dati", "nuovi dati", "dati.xml")});
        frmMain* w = Start({"/n"});
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(SpinUntil([] { return frmNotify::Current() != nullptr; }));
        frmNotify* n = frmNotify::Current();
        EXPECT_EQ(n->TitleText(), QStringLiteral("Torvik Updates Available"));
        EXPECT_EQ(n->LinkText(), QStringLiteral("Review and Install Updates"));
        EXPECT_EQ(w->Page(), QStringLiteral("L1"));
        EXPECT_FALSE(w->isVisible());
        QPointer<frmNotify> alive(n);
        if (link) {
            n->ClickAt(QPoint(60, 60));
            EXPECT_EQ(modGlobal::Run().ScriptSetup.RunMode, 0);
            EXPECT_TRUE(w->isVisible());
            ASSERT_TRUE(SpinUntil([&] { return alive.isNull(); }));
            EXPECT_FALSE(w->IsUnloaded());
            ScopedModalHandler<frmExit> h([](frmExit& d) { d.cmdYes->PerformClick(); });
            w->Unload();
        } else {
            n->ClickAt(QPoint(175, 12));
            ASSERT_TRUE(WaitUnloaded(w));
            EXPECT_TRUE(SpinUntil([&] { return alive.isNull(); }));
        }
        EXPECT_TRUE(m_boxes.empty());
        ReleaseInstance();
    }
}

// --- closing ----------------------------------------------------------------------------

TEST_F(Wizard, ClosingDuringTheDownloadsAsksFirst)
{
    Part slow = File("Dati", QByteArray(8000, 'd'), "dati.xml");
    slow.mode = Mode::Stall;
    Publish({slow});
    frmMain* w = CheckInteractive();
    ASSERT_NE(w, nullptr);
    w->cmdNext->PerformClick();
    SpinUntil([] { return false; }, 200); // the download runs
    bool yes = false;
    ScopedModalHandler<frmExit> h([&](frmExit& d) {
        EXPECT_EQ(d.Text(), ResText(408));
        (yes ? d.cmdYes : d.cmdNo)->PerformClick();
    });
    w->Unload();
    EXPECT_FALSE(w->IsUnloaded());
    EXPECT_EQ(w->Page(), QStringLiteral("D"));
    EXPECT_TRUE(QFileInfo(modGlobal::Run().WorkFolder).isDir());
    yes = true;
    w->Unload();
    EXPECT_TRUE(w->IsUnloaded());
    EXPECT_FALSE(QFileInfo::exists(modGlobal::Run().WorkFolder));
    EXPECT_FALSE(QFileInfo::exists(App() + kInstalled));
    SpinUntil([] { return false; }, 300); // an aborted download reports nothing more
    EXPECT_EQ(ModalShownCount("frmDLError"), 0);
}
