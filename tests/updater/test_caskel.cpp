// The built update program, started as the main program starts it, offscreen,
// from a program folder of its own, against the test's server.
#include "WizardFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

namespace {
class CaskelProcess : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TORVIK_CASKEL), App() + "/Caskel"));
        QFile::setPermissions(App() + "/Caskel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The local script as an installation writes it, with the signing tool.
    void Configure()
    {
        QProcess tool;
        tool.start(QStringLiteral(TORVIK_SIGN_TOOL), {"local", App() + "/update.csk", "Torvik", "Torvik",
                                                      m_server->Url("/version.csu")});
        ASSERT_TRUE(tool.waitForFinished(10000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
    std::unique_ptr<QProcess> Launch(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.remove(QString::fromLatin1(v));
        env.insert("no_proxy", "127.0.0.1");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(App());
        p->start(App() + "/Caskel", args);
        return p;
    }
    // A signed script whose one file is as current as the installation.
    void ServeNothingToDo()
    {
        QByteArray script = Script({});
        script += "[File 01]\r\nDescription=Dati\r\nUpdateVersion=0.0.0.0\r\nInstallPath=<ap>/dati.xml\r\nDownloadURL="
                  + m_server->Url("/f1").toUtf8() + "\r\nFileSize=1\r\nSHA256=" + Sha("x").toUtf8() + "\r\n";
        m_server->Add("/version.csu", TestHttpServer::Mode::WithLength, script);
        m_server->Add("/version.csu.sig", TestHttpServer::Mode::WithLength, SignWith(script));
    }
    // Waits for the process while this test's server answers it.
    static bool Finished(QProcess& p, int ms = 20000)
    {
        return SpinUntil([&] { return p.state() == QProcess::NotRunning; }, ms);
    }
};
} // namespace

TEST_F(CaskelProcess, AutomaticWithNothingToDoEndsByItselfAndRecordsTheCheck)
{
    ServeNothingToDo();
    Configure();
    auto p = Launch({"/a"});
    ASSERT_TRUE(Finished(*p));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    const QString today = QLocale(QLocale::Italian, QLocale::Italy).toString(QDate::currentDate(), "dd MMM yyyy");
    EXPECT_TRUE(LocalScriptText().contains("LastChecked=" + today + "\r\n")) << LocalScriptText().toStdString();
    EXPECT_EQ(m_server->Connections(), 2);
    EXPECT_FALSE(QFileInfo::exists(App() + "/Temp/Caskel_0000"));
}

TEST_F(CaskelProcess, AutomaticWithATamperedScriptChangesNothing)
{
    WriteFile(App() + "/dati.xml", "vecchi dati");
    Part p;
    p.description = QStringLiteral("Dati");
    p.version = QStringLiteral("1.2.0.0");
    p.relPath = QStringLiteral("dati.xml");
    p.content = "nuovi dati";
    Publish({p}, {}, Sig::Tampered);
    Configure();
    const QByteArray local = ReadFile(App() + "/update.csk");
    auto caskel = Launch({"/a"});
    ASSERT_TRUE(Finished(*caskel));
    EXPECT_EQ(caskel->exitCode(), 0);
    EXPECT_EQ(ReadFile(App() + "/update.csk"), local);
    EXPECT_EQ(ReadFile(App() + "/dati.xml"), "vecchi dati");
    EXPECT_EQ(m_server->Connections(), 2);
}

TEST_F(CaskelProcess, ASecondStartEndsAtOnceWhileTheFirstWaits)
{
    Configure();
    auto first = Launch({});
    ASSERT_TRUE(first->waitForStarted(5000));
    // The first holds the lock and waits on its welcome page.
    ASSERT_TRUE(SpinUntil([&] { return QDir(App() + "/Temp").entryList({"Caskel_*"}, QDir::Dirs).size() == 1; }));
    auto second = Launch({});
    ASSERT_TRUE(Finished(*second, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(QDir(App() + "/Temp").entryList({"Caskel_*"}, QDir::Dirs).size(), 1); // it made no working folder
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(5000);

    // The lock of the killed run is stale: the next run takes it over and does its work.
    ServeNothingToDo();
    ASSERT_TRUE(QFileInfo::exists(App() + "/Temp/Caskel.lock"));
    auto next = Launch({"/a"});
    ASSERT_TRUE(Finished(*next));
    EXPECT_EQ(next->exitCode(), 0);
    EXPECT_EQ(m_server->Connections(), 2);
    EXPECT_FALSE(QFileInfo::exists(App() + "/Temp/Caskel.lock"));
}
