/*
 * Builds a private world under a temporary root for each updater test, and serves canned HTTP
 * replies on the loopback address. Setup points the process-wide state of modGlobal, modUpdate and
 * QSettings at that root, and teardown puts the message box back and clears the hooks. The helpers
 * write scripts, signatures and file sections that agree with the key pair made in setup. The HTTP
 * server answers from the event loop, so a test that waits in the server's thread has to keep
 * events running, as SpinUntil does.
 */
#include "UpdaterFixture.h"

#include "modScript.h"
#include "modUpdate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>

#include <sodium.h>

namespace {
void KeyPair(QByteArray& pk, QByteArray& sk)
{
    // libsodium writes a fixed number of bytes through the raw pointers, so both arrays need their
    // full size first.
    pk.resize(crypto_sign_PUBLICKEYBYTES);
    sk.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
}
} // namespace

void UpdaterTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    // sodium_init returns 0 the first time and 1 when it has already run, as happens from the
    // second test on; only -1 is a failure.
    ASSERT_GE(sodium_init(), 0);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); // the tests use 127.0.0.1 only
    const QString app = m_root.filePath(QStringLiteral("app"));
    QDir().mkpath(app);
    QDir().mkpath(m_root.filePath(QStringLiteral("work")));
    QDir().mkpath(m_root.filePath(QStringLiteral("settings/user")));
    QDir().mkpath(m_root.filePath(QStringLiteral("settings/system")));
    // A runtime folder of the test's own: the instances' sockets live there.
    QDir().mkpath(m_root.filePath(QStringLiteral("run")));
    // Owner-only access (0700) is what the XDG rules demand of a runtime folder.
    QFile::setPermissions(m_root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_root.filePath(QStringLiteral("run")).toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_root.filePath(QStringLiteral("settings/user")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_root.filePath(QStringLiteral("settings/system")));
    modGlobal::SetAppFolder(app);
    modGlobal::ResetRun();
    // canonicalFilePath gives an empty string for a path that doesn't exist, so the folder has to
    // be made before this. ResetRun also comes first, or it would undo the fields set here.
    modGlobal::Run().WorkFolder = QFileInfo(m_root.filePath(QStringLiteral("work"))).canonicalFilePath();
    modGlobal::Run().ScriptSetup.ScriptPath = modGlobal::AppFolder() + QStringLiteral("/update.csk");
    modGlobal::Run().UserIsAdmin = true;
    modGlobal::Run().ScriptSetup.RunMode = 2; // no hourglass in tests
    modScript::InitPathTokens();
    modUpdate::SetFailAtOperation(0);
    modUpdate::SetBeforeReplace({});
    modGlobal::SetCloseTimings(5000, 0);
    modGlobal::SetInstanceGoneTimeout(2000);
    // The handler reads m_answer at the time of the call, so a test can change the reply midway.
    // It captures this, which is why TearDown must put the former handler back before the fixture
    // dies.
    m_prevBox = modGlobal::SetMessageBox([this](const modGlobal::Message& m) {
        m_boxes.push_back(m);
        return m_answer;
    });
    KeyPair(m_pk, m_sk);
    QByteArray foreignPk;
    // The public half is dropped: signatures made with this secret key are well formed but don't
    // verify against update.pub.
    KeyPair(foreignPk, m_foreignSk);
    WriteFile(modGlobal::AppFolder() + QStringLiteral("/update.pub"), m_pk.toBase64() + "\n");
}

void UpdaterTest::TearDown()
{
    modGlobal::SetMessageBox(m_prevBox);
    modGlobal::SetStartProgram({});
    modUpdate::SetFailAtOperation(0);
    modUpdate::SetBeforeReplace({});
    modGlobal::SetAppFolder(QString());
    modGlobal::ResetRun();
}

void UpdaterTest::WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE leaves only this function; the calling helper carries on after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray UpdaterTest::ReadFile(const QString& path)
{
    QFile f(path);
    // A missing file and an empty one give the same result, so a test that must tell them apart
    // has to check existence itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString UpdaterTest::Sha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray UpdaterTest::SignWith(const QByteArray& bytes, bool foreign) const
{
    // The signature has a fixed length, so no length is asked back. Its 64 bytes become 88 base64
    // characters plus the newline.
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long long>(bytes.size()),
                         reinterpret_cast<const unsigned char*>((foreign ? m_foreignSk : m_sk).constData()));
    return sig.toBase64() + "\n";
}

// With sign false, a .sig from an earlier call stays in place beside the new script.
QString UpdaterTest::PutScript(const QByteArray& script, bool sign)
{
    const QString path = Work() + QStringLiteral("/version.csu");
    WriteFile(path, script);
    if (sign)
        WriteFile(path + QStringLiteral(".sig"), SignWith(script));
    return path;
}

QByteArray UpdaterTest::FileSection(int n, const QString& description, const QString& version, const QString& path,
                                    const QByteArray& content, const QByteArray& extra)
{
    // The number is padded to two digits and used twice: n = 3 gives [File 03] and /f03. Size and
    // hash are taken from content, so a test wanting a mismatch must serve other bytes or alter
    // the section. The later arg calls fill the lowest marker left, so the texts passed in must
    // hold no %1-style markers.
    return QStringLiteral("[File %1]\r\nDescription=%2\r\nUpdateVersion=%3\r\nInstallPath=%4\r\n"
                          "DownloadURL=http://127.0.0.1/f%1\r\nFileSize=%5\r\nSHA256=%6\r\n")
               .arg(QString::number(n).rightJustified(2, QLatin1Char('0')), description, version, path)
               .arg(content.size())
               .arg(Sha(content))
               .toUtf8()
           + extra;
}

TestHttpServer::TestHttpServer(int maxConnections) : m_max(maxConnections)
{
    // Port 0 lets the system choose a free port, which Url then reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            // Counts connections over the server's whole life, not those open at once: with a
            // maximum of 2, the third is aborted even if the first two have closed.
            if (++m_connections > m_max) {
                s->abort();
                s->deleteLater();
                continue;
            }
            s->setParent(this);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
        }
    });
}

QString TestHttpServer::Url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void TestHttpServer::Serve(QTcpSocket* s)
{
    // Peeking leaves a partial request in the buffer, so the next readyRead sees it again from the
    // start. Nothing is answered until the blank line ending the headers lies within the first
    // 8192 bytes.
    const QByteArray request = s->peek(8192);
    if (!request.contains("\r\n\r\n"))
        return;
    s->readAll();
    // "GET /a HTTP/1.1" yields "/a". A malformed request line yields an empty path, which gets the
    // 404 unless such a route exists.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    const auto it = m_routes.constFind(path);
    const Route route = it == m_routes.constEnd() ? Route{Mode::NotFound, {}} : *it;
    switch (route.mode) {
    case Mode::WithLength:
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(route.body.size())
                 + "\r\nConnection: close\r\n\r\n" + route.body);
        s->disconnectFromHost();
        break;
    case Mode::NoLength:
    case Mode::Empty:
        // Without a Content-Length the client can tell the end of the body only by the close, so
        // an empty body looks like a complete reply.
        s->write("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + (route.mode == Mode::Empty ? QByteArray() : route.body));
        s->disconnectFromHost();
        break;
    case Mode::Drop:
        // Announces the full size but sends half: for a 10-byte body the client is promised 10,
        // gets 5 and then sees the close.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(route.body.size())
                 + "\r\nConnection: close\r\n\r\n" + route.body.left(route.body.size() / 2));
        s->flush();
        s->disconnectFromHost();
        break;
    case Mode::NotFound:
        s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 28\r\nConnection: close\r\n\r\n<html>page not found</html>\n");
        s->disconnectFromHost();
        break;
    case Mode::Stall:
        // Part of the body, then nothing more, the connection kept open.
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(route.body.size()) + "\r\n\r\n"
                 + route.body.left(route.body.size() / 2));
        s->flush();
        break;
    }
}

bool SpinUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        // The condition is tested before the clock, so work finished by the last round of events
        // still counts even if the time has run out.
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
