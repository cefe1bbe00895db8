// Download and verify a 100 MB file from a loopback server, against a plain GET
// of the same file written to a file with no checks, in the same run. Prints
// the ratio (goal: at most 1.3) and the peak-memory growth of the checked
// download (goal: under 32 MB, since the file is streamed).
#include "cSha256.h"
#include "ccDownload.h"
#include "modGlobal.h"
#include "modUpdate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr qint64 kSize = 100LL * 1000 * 1000;
constexpr qint64 kChunk = 256 * 1024;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long PeakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Streams the file from disk as the socket drains, so the server holds little.
class FileServer : public QObject {
public:
    explicit FileServer(QString path) : m_path(std::move(path))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Start(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/big.bin").arg(m_server.serverPort()); }

private:
    void Start(QTcpSocket* s)
    {
        if (!s->peek(4096).contains("\r\n\r\n") || s->property("started").toBool())
            return;
        s->readAll();
        s->setProperty("started", true);
        auto* f = new QFile(m_path, s);
        f->open(QIODevice::ReadOnly);
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(f->size()) + "\r\nConnection: close\r\n\r\n");
        auto pump = [s, f] {
            while (s->bytesToWrite() < 4 * kChunk && !f->atEnd())
                s->write(f->read(kChunk));
            if (f->atEnd() && s->bytesToWrite() == 0)
                s->disconnectFromHost();
        };
        connect(s, &QTcpSocket::bytesWritten, s, pump);
        pump();
    }

    QTcpServer m_server;
    QString m_path;
};

double Plain(const QString& url, const QString& target)
{
    // Each pass writes a new file, as the checked download does: replacing
    // the last pass's 100 MB would time the file system freeing it.
    QFile::remove(target);
    QNetworkAccessManager nam;
    QFile out(target);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QElapsedTimer t;
    t.start();
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    out.write(reply->readAll());
    out.close();
    reply->deleteLater();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double Checked(const QString& url, bool& ok)
{
    QFile::remove(modGlobal::File(1)->DownloadPath);
    ccDownload dl;
    QElapsedTimer t;
    t.start();
    int result = -1;
    QEventLoop loop;
    QObject::connect(&dl, &ccDownload::DownloadComplete, [&](const QString&, int r) {
        result = r;
        loop.quit();
    });
    dl.Download(url, QStringLiteral("1"));
    loop.exec();
    // The size and hash of the bytes as they arrived, against the signed values.
    const modGlobal::tScriptFile* f = modGlobal::File(1);
    ok = result == 0 && dl.Size() == f->SignedSize && dl.Sha256() == f->SignedSha256;
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// The installation's own check reads the downloaded file again.
double FileCheck(bool& ok)
{
    const modGlobal::tScriptFile* f = modGlobal::File(1);
    QElapsedTimer t;
    t.start();
    ok = modUpdate::VerifyFile(f->DownloadPath, f->SignedSize, f->SignedSha256);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big.bin"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        QByteArray block(static_cast<int>(kChunk), '\0');
        for (qint64 written = 0, n = 0; written < kSize; written += block.size(), ++n) {
            for (qsizetype i = 0; i < block.size(); i += 64)
                block[i] = static_cast<char>(n + i);
            const QByteArray part = block.left(static_cast<qsizetype>(std::min<qint64>(block.size(), kSize - written)));
            f.write(part);
            hash.addData(part);
        }
    }
    modGlobal::Run().WorkFolder = dir.path();
    modGlobal::Run().ScriptSetup.RunMode = 2;
    modGlobal::tScriptFile file;
    file.DownloadPath = dir.filePath(QStringLiteral("1_big.bin"));
    file.SignedSize = kSize;
    file.SignedSha256 = hash.result();
    modGlobal::Run().ScriptFiles = {file};

    FileServer server(source);
    const QString plainTarget = dir.filePath(QStringLiteral("plain.bin"));
    const long before = PeakKiB();
    bool ok = false;
    // One pass of each first, so that the page cache, the sockets and the
    // threads are warm for both alike; its times are not counted.
    Checked(server.Url(), ok);
    if (!ok) {
        std::printf("the checked download failed\n");
        return 1;
    }
    const long growth = PeakKiB() - before;
    Plain(server.Url(), plainTarget);
    // Then the two in turn, each pass's ratio against the neighbouring plain
    // GET, the order swapped every time so that neither always goes first:
    // the median of the ratios is what counts.
    constexpr int kReps = 9;
    std::vector<double> checked, plain, ratio;
    for (int i = 0; i < kReps; ++i) {
        double c = 0, p = 0;
        if (i % 2 == 0) {
            c = Checked(server.Url(), ok);
            p = Plain(server.Url(), plainTarget);
        } else {
            p = Plain(server.Url(), plainTarget);
            c = Checked(server.Url(), ok);
        }
        if (!ok) {
            std::printf("the checked download failed\n");
            return 1;
        }
        checked.push_back(c);
        plain.push_back(p);
        ratio.push_back(c / p);
    }
    std::vector<double> check;
    for (int i = 0; i < 3; ++i)
        check.push_back(FileCheck(ok));
    std::printf("100 MB over loopback, median of %d interleaved passes after a warm-up\n", kReps);
    std::printf("  download + size and SHA-256 check: %.3f s\n", Median(checked));
    std::printf("  plain GET written to a file:       %.3f s\n", Median(plain));
    std::printf("  ratio: %.2f (goal <= 1.30; lowest %.2f, highest %.2f)\n", Median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
    std::printf("  the installation's re-check of the file (read again): %.3f s%s\n", Median(check), ok ? "" : " FAILED");
    std::printf("  SHA instructions: %s\n", cSha256::HasShaInstructions() ? "yes" : "no (portable code)");
    std::printf("  peak-memory growth of the checked download: %.1f MB (goal < 32 MB)\n", growth / 1024.0);
    return 0;
}
