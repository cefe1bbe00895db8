/*
 * Listens on a local socket named by the process id, in a folder derived from the program's own,
 * and answers a line of text before hanging up. The constructor opens the server, OnConnection
 * waits for a whole line, and Answer replies and disconnects. The file-level pointer records which
 * object is listening, and Stop clears it, so another object can listen later.
 */
#include "cAppPresence.h"

#include "modEnvironment.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

namespace {
// One socket per process: a second listener in the same process stays silent.
cAppPresence* g_listening = nullptr;

// Tabs and line breaks separate the fields and rows of the WINDOWS reply, so a title must not
// bring its own.
QByteArray Field(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s.toUtf8();
}
} // namespace

QString cAppPresence::Folder()
{
    const QString folder = modEnvironment::ProgramFolder();
    // The canonical path resolves links, so two routes to one folder give the same hash. It is
    // empty when the folder does not exist, and the cleaned path then stands in.
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(folder);
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/torvik-")
           + QString::fromLatin1(hash.toHex().left(16));
}

cAppPresence::cAppPresence(bool batchJob, QObject* parent) : QObject(parent), m_batch(batchJob)
{
    const QString folder = Folder();
    if (g_listening || !QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_path = folder + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
    QLocalServer::removeServer(m_path); // left by an earlier process of the same id
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &cAppPresence::OnConnection);
    if (!m_server->listen(m_path)) {
        delete m_server;
        m_server = nullptr;
        return;
    }
    g_listening = this;
}

cAppPresence::~cAppPresence() { Stop(); }

bool cAppPresence::IsListening() const { return m_server && m_server->isListening(); }

void cAppPresence::Stop()
{
    if (!m_server)
        return;
    m_server->close(); // removes the socket file; open connections finish
    if (g_listening == this)
        g_listening = nullptr;
}

void cAppPresence::OnConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead can arrive with part of a line: keep waiting, unless more than 64 bytes
            // have come without a line end.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64)
                    socket->abort(); // not one of our requests
                return;
            }
            const QByteArray line = socket->readLine(64).trimmed();
            Answer(socket, line);
        });
    }
}

void cAppPresence::Answer(QLocalSocket* socket, const QByteArray& request)
{
    // Closing windows can run their dialogs' event loops. The client may hang up meanwhile and the
    // socket be deleted, which turns the guard null.
    QPointer<QLocalSocket> guard(socket);
    QByteArray reply;
    if (request == "WINDOWS") {
        if (!m_batch)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    reply += Field(w->windowTitle()) + '\t' + Field(QString::fromLatin1(w->metaObject()->className()))
                             + '\t' + (w->parentWidget() ? "1" : "0") + '\n';
    } else if (request == "CLOSE") {
        bool closed = !m_batch;
        if (!m_batch) {
            // As the user would: each window asks its own questions first.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || w->parentWidget())
                    continue;
                // One refusal does not end the loop: the remaining windows are still asked, but
                // the reply becomes REFUSED.
                if (!w->close())
                    closed = false;
            }
        }
        reply = closed ? "CLOSED\n" : "REFUSED\n";
        if (closed) {
            if (guard) {
                guard->write(reply);
                guard->flush();
                guard->disconnectFromServer();
            }
            Stop(); // the program is ending: it no longer counts as running
            return;
        }
    }
    // An unknown request gets here with an empty reply, so the client sees just the disconnection.
    if (!guard)
        return;
    guard->write(reply);
    guard->flush();
    guard->disconnectFromServer();
}
