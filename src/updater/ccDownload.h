#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class cHashWorker;

class QNetworkAccessManager;
class QNetworkReply;
class cDownloadFile;

// One download at a time, streamed into the target file of its identifier:
// "0" the script, "9998" its signature, "9999" the notice icon, "1".."N" the files.
class ccDownload : public QObject
{
    Q_OBJECT

public:
    explicit ccDownload(QObject* parent = nullptr);
    ~ccDownload() override;

    // Results of DownloadComplete.
    enum Result { Complete = 0, ConnectionError = 1, TransferError = 2, FileMissing = 3 };

    void Download(const QString& sURL, const QString& Identifier);
    // Stops the running download without its completion; its file is discarded.
    void Cancel();

    // The installation's defaults, kept in the run state.
    QString dAppShortName() const;
    void SetdAppShortName(const QString& sShortName);
    QString dAppLongName() const;
    void SetdAppLongName(const QString& sLongName);
    QString dScriptURLPrim() const;
    void SetdScriptURLPrim(const QString& sFile);
    QString dScriptURLAlt() const;
    void SetdScriptURLAlt(const QString& sFile);

    // The target file and the byte cap of an identifier (empty / 0 when unknown).
    static QString TargetFile(const QString& Identifier);
    static qint64 Cap(const QString& Identifier);

    // SHA-256 and size of the bytes the last complete download wrote, taken as they arrived.
    QByteArray Sha256() const { return m_sha; }
    qint64 Size() const { return m_written; }

    // How long a download may go without a byte (tests shorten it).
    static void SetStallTimeout(int ms);

signals:
    void DownloadProgress(const QString& Identifier, qint64 RecvdBytes, qint64 CurBytes, qint64 MaxBytes);
    void DownloadComplete(const QString& Identifier, int Result);

private:
    void Stop();
    void OnReadyRead();
    void OnProgress(qint64 received, qint64 total);
    void OnFinished();
    void Finish(int result);
    void FinishLater(const QString& Identifier, int result);

    std::unique_ptr<QNetworkAccessManager> m_nam;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<cDownloadFile> m_file;
    QString m_id;
    qint64 m_cap = 0;
    qint64 m_written = 0;
    std::unique_ptr<cHashWorker> m_hash;
    QByteArray m_sha;
    bool m_failed = false;
    int m_failResult = 0;
    bool m_stalled = false;
    bool m_statusChecked = false;
    bool m_statusOK = false;
    QTimer m_stall;
    QElapsedTimer m_lastByte;
    // Progress state shared by the downloads
    qint64 m_lastBytes = 0;
    qint64 m_increment = 0;
};
