/*
 * Prepares a wizard run for each test and undoes it afterwards: a server, recorded document and
 * program starts, and dialog handlers. Publish builds the script through Script, puts it on the
 * server with its signature and files, and writes the local script that points there. Start then
 * runs the start-up code in this process, and the wait functions turn the event loop until the
 * wizard gets where the test wants it. SetUp must have created the server before Script or Publish
 * runs, because both take their URLs from it.
 */
#include "WizardFixture.h"

#include "modScript.h"
#include "modUpdate.h"
#include "windows/frmDialogs.h"
#include "windows/frmNotify.h"

#include <QDir>
#include <QFileInfo>

using namespace modGlobal;

void WizardTest::SetUp()
{
    UpdaterTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here.
    if (HasFatalFailure())
        return;
    m_server = std::make_unique<TestHttpServer>(256);
    SetPauseLimit(0);
    SetCloseTimings(5000, 0);
    SetOpenDocument([this](const QString& p) {
        m_opened << p;
        return true;
    });
    SetStartProgram([this](const QString& p, const QStringList& a) {
        m_started.append({p, a});
        return true;
    });
    ClearModalHandlers();
    SetModalHandler("frmExit", [](QWidget&) { ADD_FAILURE() << "unexpected exit question"; });
    SetModalHandler("frmDLError", [](QWidget&) { ADD_FAILURE() << "unexpected download-error question"; });
    SetModalHandler("frmCloseApp", [](QWidget&) { ADD_FAILURE() << "unexpected running-application warning"; });
    SetModalHandler("frmUpdateMessage", [](QWidget&) { ADD_FAILURE() << "unexpected update messages"; });
    ccDownload::SetStallTimeout(3000);
    modGlobal::Run().ScriptSetup.RunMode = 0;
}

void WizardTest::TearDown()
{
    if (frmNotify* n = frmNotify::Current())
        delete n;
    ReleaseInstance();
    ClearModalHandlers();
    SetPauseLimit(-1);
    SetOpenDocument({});
    StopFakeApp();
    m_server.reset();
    UpdaterTest::TearDown();
}

// Sections count from 01, and part n is fetched from /fn, the same numbering Publish uses for its
// routes. Size and hash come from content, not from served, so a part with other served bytes
// contradicts its script.
QByteArray WizardTest::Script(const QList<Part>& parts, const QByteArray& setupExtra) const
{
    QByteArray s = "[Setup]\r\nAppShortName=Torvik\r\nAppLongName=Torvik gestionale\r\n" + setupExtra + "\r\n";
    int n = 0;
    for (const Part& p : parts) {
        ++n;
        const QString num = QString::number(n).rightJustified(2, QLatin1Char('0'));
        s += QStringLiteral("[File %1]\r\nDescription=%2\r\nUpdateVersion=%3\r\nInstallPath=<ap>/%4\r\n"
                            "DownloadURL=%5\r\nFileSize=%6\r\nSHA256=%7\r\n")
                 .arg(num, p.description, p.version, p.relPath, m_server->Url(QStringLiteral("/f%1").arg(n)))
                 .arg(p.content.size())
                 .arg(Sha(p.content))
                 .toUtf8()
             + p.extra + "\r\n";
    }
    return s;
}

void WizardTest::Publish(const QList<Part>& parts, const QByteArray& setupExtra, Sig sig)
{
    const QByteArray script = Script(parts, setupExtra);
    QByteArray served = script;
    if (sig == Sig::Tampered)
        served.replace("UpdateVersion=", "UpdateVersion=9");
    if (sig == Sig::Truncated)
        served.chop(served.size() / 3);
    m_server->Add(QStringLiteral("/version.csu"), TestHttpServer::Mode::WithLength, served);
    if (sig != Sig::Unsigned)
        m_server->Add(QStringLiteral("/version.csu.sig"), TestHttpServer::Mode::WithLength,
                      SignWith(script, sig == Sig::Foreign));
    int n = 0;
    for (const Part& p : parts) {
        ++n;
        // isNull, not isEmpty: a part can set served to "" to have nothing sent.
        m_server->Add(QStringLiteral("/f%1").arg(n), p.mode, p.served.isNull() ? p.content : p.served);
    }
    WriteLocalScript(m_server->Url(QStringLiteral("/version.csu")));
}

void WizardTest::WriteLocalScript(const QString& prim, const QString& alt, const QString& shortName)
{
    tScriptSetup& s = modGlobal::Run().ScriptSetup;
    const tScriptSetup keep = s;
    // The writer works from the shared run state, so that is borrowed here and put back before the
    // assertion, which would otherwise leave the function with it changed.
    const std::vector<tScriptFile> files = std::exchange(modGlobal::Run().ScriptFiles, {}); // no [Files] entries
    s.AppShortName = shortName;
    s.AppLongName = QStringLiteral("Torvik gestionale");
    s.ScriptURLPrim = prim;
    s.ScriptURLAlt = alt;
    s.LastChecked = QStringLiteral("2026-12-01");
    const bool written = modScript::WriteLocalScript(App() + "/update.csk");
    s = keep;
    modGlobal::Run().ScriptFiles = files;
    ASSERT_TRUE(written);
}

frmMain* WizardTest::Start(const QStringList& args)
{
    if (!StartUp(args, m_status))
        return nullptr;
    return frmMain::Current();
}

bool WizardTest::WaitPage(frmMain* w, const QString& page, int ms)
{
    // Unloading also ends the wait, so a wizard that quits early fails at once. The page is
    // compared again to tell the two apart.
    return SpinUntil([&] { return w->Page() == page || w->IsUnloaded(); }, ms) && w->Page() == page;
}

bool WizardTest::WaitUnloaded(frmMain* w, int ms)
{
    return SpinUntil([&] { return w->IsUnloaded(); }, ms);
}

bool WizardTest::StartFakeApp(bool refuse)
{
    m_app = std::make_unique<QProcess>();
    QStringList args{App()};
    if (refuse)
        args << QStringLiteral("refuse");
    m_app->start(QStringLiteral(TORVIK_FAKE_APP), args);
    if (!m_app->waitForStarted(5000))
        return false;
    // A started process has not yet announced itself; the fake application does that after showing
    // its window.
    return SpinUntil([] { return AnyInstanceRunning(); }, 10000);
}

void WizardTest::StopFakeApp()
{
    if (!m_app)
        return;
    if (m_app->state() != QProcess::NotRunning) {
        // Killed rather than closed, since with "refuse" it ignores a close request.
        m_app->kill();
        m_app->waitForFinished(5000);
    }
    m_app.reset();
}
