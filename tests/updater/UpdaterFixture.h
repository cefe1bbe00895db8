#pragma once

#include "modGlobal.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <vector>

// A private program folder, work folder and settings store per test, a key
// pair of the test's own, and every message box recorded and answered.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString App() const { return modGlobal::AppFolder(); }
    QString Work() const { return modGlobal::Run().WorkFolder; }
    static void WriteFile(const QString& path, const QByteArray& bytes);
    static QByteArray ReadFile(const QString& path);
    static QString Sha(const QByteArray& bytes);

    // The installation's key in update.pub; other keys sign "foreign" scripts.
    QByteArray PublicKey() const { return m_pk; }
    QByteArray SignWith(const QByteArray& bytes, bool foreign = false) const;
    // Writes the script and its ".sig" into the work folder (version.csu).
    QString PutScript(const QByteArray& script, bool sign = true);
    // A file section of a script, signed values for the given content.
    static QByteArray FileSection(int n, const QString& description, const QString& version, const QString& path,
                                  const QByteArray& content, const QByteArray& extra = {});

    std::vector<modGlobal::Message> m_boxes;
    int m_answer = modGlobal::vbOK;

private:
    QTemporaryDir m_root;
    QByteArray m_pk, m_sk, m_foreignSk;
    modGlobal::MessageFn m_prevBox;
};

// A small HTTP server on 127.0.0.1 only, with a port the system picks. Every
// path is one behaviour: served with or without a length, dropped part way,
// 404, a stall. It accepts a bounded number of connections.
class TestHttpServer : public QObject {
public:
    enum class Mode { WithLength, NoLength, Drop, NotFound, Stall, Empty };
    struct Route { Mode mode; QByteArray body; };

    explicit TestHttpServer(int maxConnections = 16);
    void Add(const QString& path, Mode mode, const QByteArray& body = {}) { m_routes[path] = {mode, body}; }
    QString Url(const QString& path) const;
    int Connections() const { return m_connections; }

private:
    void Serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QString, Route> m_routes;
    int m_connections = 0;
    int m_max;
};

// Runs the event loop until done() or the time is up; false on time-out.
bool SpinUntil(const std::function<bool()>& done, int ms = 10000);
