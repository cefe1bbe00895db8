#include "ccDownload.h"

#include "cSha256.h"
#include "modGlobal.h"
#include "modScript.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFile>
#include <QUrl>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

using namespace modGlobal;

// The download's file: written under a name of its own and renamed onto the
// target when complete, so that the target name only ever holds a whole
// download. It is not forced to disk: nothing installs it as it is. The
// install test checks its size and hash again, and the installation copies
// it with the same check and forces that copy to disk before it goes in place.
class cDownloadFile
{
public:
    explicit cDownloadFile(const QString& target) : m_target(target), m_part(target + QStringLiteral(".part")) {}
    ~cDownloadFile()
    {
        if (m_part.isOpen() || m_cancelled)
            Discard();
    }
    bool open() { return m_part.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    qint64 write(const QByteArray& bytes) { return m_part.write(bytes); }
    QString fileName() const { return m_target; }
    void cancelWriting() { m_cancelled = true; }
    // True when the target now holds the whole download.
    bool commit()
    {
        if (m_cancelled) {
            Discard();
            return false;
        }
        const bool flushed = m_part.flush() && m_part.error() == QFileDevice::NoError;
        m_part.close();
        if (!flushed || std::rename(QFile::encodeName(m_part.fileName()).constData(),
                                    QFile::encodeName(m_target).constData()) != 0) {
            Discard();
            return false;
        }
        return true;
    }

private:
    void Discard()
    {
        m_part.close();
        QFile::remove(m_part.fileName());
        m_cancelled = false;
    }
    QString m_target;
    QFile m_part;
    bool m_cancelled = false;
};

namespace {
int g_stallMs = 60000;
} // namespace

// Hashes the received chunks on a thread of its own, so that checking the
// bytes costs the download no time; the chunks are shared, not copied.
class cHashWorker
{
public:
    cHashWorker() : m_thread([this] { Loop(); }) {}
    ~cHashWorker() { Finish(); }
    // Hands chunks over a quarter megabyte at a time, and waits while much is queued:
    // the memory a download holds stays bounded.
    void Add(const QByteArray& chunk)
    {
        m_pending.push_back(chunk);
        m_pendingBytes += chunk.size();
        if (m_pendingBytes >= (256 << 10))
            Flush();
    }

    QByteArray Finish()
    {
        Flush();
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

    void Flush()
    {
        if (m_pending.empty())
            return;
        {
            std::unique_lock lock(m_mutex);
            m_room.wait(lock, [this] { return m_queued < kMaxQueued; });
            for (QByteArray& b : m_pending)
                m_queue.push_back(std::move(b));
            m_queued += m_pendingBytes;
        }
        m_pending.clear();
        m_pendingBytes = 0;
        m_wake.notify_one();
    }

private:
    void Loop()
    {
        cSha256 hash;
        for (;;) {
            std::deque<QByteArray> batch;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_done || !m_queue.empty(); });
                batch.swap(m_queue);
                if (batch.empty() && m_done)
                    break;
            }
            qint64 bytes = 0;
            for (const QByteArray& b : batch) {
                hash.Add(b);
                bytes += b.size();
            }
            {
                std::lock_guard lock(m_mutex);
                m_queued -= bytes;
            }
            m_room.notify_one();
        }
        m_result = hash.Result();
    }

    std::mutex m_mutex;
    static constexpr qint64 kMaxQueued = 8 << 20;
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::deque<QByteArray> m_queue;
    qint64 m_queued = 0;
    std::vector<QByteArray> m_pending; // the download's side only
    qint64 m_pendingBytes = 0;
    bool m_done = false;
    QByteArray m_result;
    std::thread m_thread;
};

namespace {

bool IsSuccess(int status) { return status >= 200 && status <= 299; }

void Hourglass(bool on)
{
    if (Run().ScriptSetup.RunMode != 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (on) {
        if (!QGuiApplication::overrideCursor())
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}
} // namespace

ccDownload::ccDownload(QObject* parent) : QObject(parent), m_nam(std::make_unique<QNetworkAccessManager>())
{
    // A periodic look at the time of the last byte: restarting a timer for
    // every chunk would cost the download more than the check is worth.
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_lastByte.elapsed() < g_stallMs)
            return;
        m_stalled = true;
        if (m_reply)
            m_reply->abort();
    });
}

ccDownload::~ccDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ccDownload::SetStallTimeout(int ms) { g_stallMs = ms; }

QString ccDownload::TargetFile(const QString& Identifier)
{
    const QString work = Run().WorkFolder;
    if (work.isEmpty())
        return QString();
    if (Identifier == QLatin1String("0"))
        return work + QStringLiteral("/version.csu");
    if (Identifier == QLatin1String("9998"))
        return work + QStringLiteral("/version.csu.sig");
    if (Identifier == QLatin1String("9999"))
        return work + QStringLiteral("/Notify.ico");
    bool ok = false;
    const int n = Identifier.toInt(&ok);
    const tScriptFile* f = ok ? File(n) : nullptr;
    return f ? f->DownloadPath : QString();
}

qint64 ccDownload::Cap(const QString& Identifier)
{
    if (Identifier == QLatin1String("0") || Identifier == QLatin1String("9999"))
        return modScript::kScriptCap;
    if (Identifier == QLatin1String("9998"))
        return modScript::kSignatureCap;
    bool ok = false;
    const tScriptFile* f = File(Identifier.toInt(&ok));
    return ok && f ? f->SignedSize : 0;
}

void ccDownload::FinishLater(const QString& Identifier, int result)
{
    QMetaObject::invokeMethod(this, [this, Identifier, result] {
        Hourglass(false);
        emit DownloadComplete(Identifier, result);
    }, Qt::QueuedConnection);
}

void ccDownload::Download(const QString& sURL, const QString& Identifier)
{
    Hourglass(true);
    const QUrl url(sURL);
    const QString scheme = url.scheme().toLower();
    const QString target = TargetFile(Identifier);
    if (m_reply || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || target.isEmpty()) {
        FinishLater(Identifier, ConnectionError);
        return;
    }
    m_file = std::make_unique<cDownloadFile>(target);
    if (!m_file->open()) {
        m_file.reset();
        FinishLater(Identifier, ConnectionError);
        return;
    }
    m_id = Identifier;
    m_cap = Cap(Identifier);
    m_written = 0;
    m_hash = std::make_unique<cHashWorker>();
    m_sha.clear();
    m_failed = false;
    m_failResult = 0;
    m_stalled = false;
    m_statusChecked = false;
    m_statusOK = false;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_nam->get(request);
    m_reply->setReadBufferSize(4 << 20); // the body is never held in memory
    connect(m_reply, &QNetworkReply::readyRead, this, &ccDownload::OnReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &ccDownload::OnProgress);
    connect(m_reply, &QNetworkReply::finished, this, &ccDownload::OnFinished);
    m_lastByte.start();
    m_stall.start(std::clamp(g_stallMs / 4, 10, 1000));
}

void ccDownload::Cancel()
{
    m_stall.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        m_file->cancelWriting();
        m_file->commit();
        m_file.reset();
    }
    m_hash.reset();
    Hourglass(false);
}

// Ends the read from outside its own notification, which Qt does not expect
// to be aborted while it is running.
void ccDownload::Stop()
{
    QMetaObject::invokeMethod(this, [reply = m_reply] {
        if (reply)
            reply->abort();
    }, Qt::QueuedConnection);
}

void ccDownload::OnReadyRead()
{
    if (!m_reply || m_failed)
        return;
    m_lastByte.start();
    if (!m_statusChecked) {
        m_statusChecked = true;
        m_statusOK = IsSuccess(m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    }
    if (!m_statusOK) {
        m_failed = true;
        m_failResult = ConnectionError;
        Stop();
        return;
    }
    try {
        const QByteArray chunk = m_reply->readAll();
        if (m_written + chunk.size() > m_cap) {
            m_failed = true;
            m_failResult = TransferError;
            Stop();
            return;
        }
        if (m_file->write(chunk) != chunk.size()) {
            m_failed = true;
            m_failResult = ConnectionError; // a write that fails counts as the connection's
            Stop();
            return;
        }
        m_written += chunk.size();
        m_hash->Add(chunk);
    } catch (const std::bad_alloc&) {
        MsgBox(QStringLiteral("System Error"),
               QStringLiteral("Windows in running critically low on memory. Novalink will now terminate.  "), vbOKOnly,
               vbCritical);
        m_failed = true;
        m_failResult = ConnectionError;
        Stop();
    }
}

void ccDownload::OnProgress(qint64 received, qint64 total)
{
    if (received < m_lastBytes) {
        m_lastBytes = 0;
        m_increment = 0;
    }
    // Only a length the server announced counts as a total (Qt reports one at the end).
    if (!m_reply || !m_reply->header(QNetworkRequest::ContentLengthHeader).isValid() || total <= 0)
        return;
    m_increment = received - m_lastBytes;
    m_lastBytes = received;
    Hourglass(true);
    emit DownloadProgress(m_id, m_increment, received, total);
}

void ccDownload::OnFinished()
{
    if (!m_reply)
        return;
    if (!m_failed && m_reply->isOpen())
        OnReadyRead();
    m_stall.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    int result = Complete;
    if (m_failed)
        result = m_failResult;
    else if (!IsSuccess(status))
        result = ConnectionError;
    else if (m_written == 0)
        result = ConnectionError; // nothing received
    else if (m_stalled || reply->error() != QNetworkReply::NoError)
        result = TransferError; // broken after the first byte
    else if (length.isValid() && length.toLongLong() != m_written)
        result = TransferError;
    Finish(result);
}

void ccDownload::Finish(int result)
{
    const QString id = m_id;
    const QString target = m_file ? m_file->fileName() : QString();
    if (result == Complete) {
        // The file goes to disk while the last bytes are hashed.
        m_hash->Flush();
        const bool committed = m_file->commit();
        m_sha = m_hash->Finish();
        if (!committed)
            result = ConnectionError;
        else if (!QFileInfo::exists(target))
            result = FileMissing;
    } else if (m_file) {
        m_file->cancelWriting();
        m_file->commit(); // discards: nothing is left behind
    }
    m_file.reset();
    m_hash.reset();
    Hourglass(false);
    emit DownloadComplete(id, result);
}

QString ccDownload::dAppShortName() const { return Run().Defaults.AppShortName; }

void ccDownload::SetdAppShortName(const QString& sShortName)
{
    if (sShortName.size() > 15) {
        MsgBox(QStringLiteral("Invalid Value"), QStringLiteral("The AppShortName value cannot exceed 15 characters.  "),
               vbOKOnly, vbExclamation);
        return;
    }
    Run().Defaults.AppShortName = sShortName;
}

QString ccDownload::dAppLongName() const { return Run().Defaults.AppLongName; }
void ccDownload::SetdAppLongName(const QString& sLongName) { Run().Defaults.AppLongName = sLongName; }
QString ccDownload::dScriptURLPrim() const { return Run().Defaults.ScriptURLPrim; }
void ccDownload::SetdScriptURLPrim(const QString& sFile) { Run().Defaults.ScriptURLPrim = sFile; }
QString ccDownload::dScriptURLAlt() const { return Run().Defaults.ScriptURLAlt; }
void ccDownload::SetdScriptURLAlt(const QString& sFile) { Run().Defaults.ScriptURLAlt = sFile; }
