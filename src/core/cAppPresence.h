#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Lets the update program see that this program runs from its folder and ask
// it to close. One socket per process under the user's runtime folder:
// <runtime>/torvik-<16 hex digits of the folder's SHA-256>/<pid>.
// Requests, one line each: "WINDOWS" (title, class, has parent; tab-separated,
// one line per visible top-level window) and "CLOSE" ("CLOSED" or "REFUSED").
class cAppPresence : public QObject
{
    Q_OBJECT

public:
    // A batch job has no window: it lists none and refuses to close.
    explicit cAppPresence(bool batchJob = false, QObject* parent = nullptr);
    ~cAppPresence() override;

    bool IsListening() const;
    QString SocketPath() const { return m_path; }
    static QString Folder();

private:
    void OnConnection();
    void Answer(QLocalSocket* socket, const QByteArray& request);
    void Stop();

    bool m_batch;
    QString m_path;
    QLocalServer* m_server = nullptr;
};
