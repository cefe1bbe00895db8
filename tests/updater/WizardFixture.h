#pragma once

#include "UpdaterFixture.h"
#include "windows/frmMain.h"

#include <QProcess>
#include <QStringList>
#include <memory>

using Caskel::frmMain;

// The wizard in this process, offscreen, over the test's program folder, with
// the update script on the test server (127.0.0.1 only). The dialogs have
// handlers that fail the test unless a test registers its own.
class WizardTest : public UpdaterTest {
protected:
    void SetUp() override;
    void TearDown() override;

    enum class Sig { Signed, Unsigned, Tampered, Truncated, Foreign };
    struct Part
    {
        QString description;
        QString version;
        QString relPath;     // below the program folder
        QByteArray content;  // what the script signs
        QByteArray extra;    // more keys of the section
        TestHttpServer::Mode mode = TestHttpServer::Mode::WithLength;
        QByteArray served;   // what the server sends, when it differs
    };
    // The signed script with its files on the server; the local script pointing at it.
    QByteArray Script(const QList<Part>& parts, const QByteArray& setupExtra = {}) const;
    void Publish(const QList<Part>& parts, const QByteArray& setupExtra = {}, Sig sig = Sig::Signed);
    void WriteLocalScript(const QString& prim, const QString& alt = {}, const QString& shortName = QStringLiteral("Torvik"));

    // Start-up as the program does it; the wizard or nullptr.
    frmMain* Start(const QStringList& args = {});
    bool WaitPage(frmMain* w, const QString& page, int ms = 10000);
    bool WaitUnloaded(frmMain* w, int ms = 10000);
    QString LocalScriptText() const { return QString::fromLatin1(ReadFile(App() + "/update.csk")); }

    // The application running in a process of its own; false when it did not start.
    bool StartFakeApp(bool refuse = false);
    void StopFakeApp();

    std::unique_ptr<TestHttpServer> m_server;
    QStringList m_opened;
    QList<QPair<QString, QStringList>> m_started;
    int m_status = -1;
    std::unique_ptr<QProcess> m_app;
};
