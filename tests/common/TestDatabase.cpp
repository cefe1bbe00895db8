/*
 * Creates throwaway company databases for tests and finds or starts the MariaDB server that half
 * of them need. The TestDatabase constructor opens a SQLite file in its own temporary folder, or a
 * uniquely named database on the server that MariaDBSocket settles on once per process. Further
 * connections, the drop in the destructor and the settings written for a workstation go through
 * that same cached socket, so they reach the same server. A server started here leaves its stop
 * command in a global that an exit handler runs, and a failed start leaves its explanation in
 * another global, which the constructor throws.
 */
#include "TestDatabase.h"

#include "TorvikError.h"
#include "cApplication.h"
#include "cSetting.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace testdb {

void PointSettingsAt(cSetting& s, Backend backend, const QString& dbName)
{
    const bool sqlite = backend == Backend::SQLite;
    const QString c = QStringLiteral("Connection");
    s.SetElement(QStringLiteral("DBType"), c, sqlite ? cApplication::SQLite : cApplication::MariaDB);
    // On MariaDB this may start the server, if nothing in the process has asked for the socket
    // yet.
    s.SetElement(QStringLiteral("DBHost"), c, sqlite ? QStringLiteral("(local)") : MariaDBSocket());
    s.SetElement(QStringLiteral("DBUser"), c, sqlite ? QString() : QStringLiteral("root"));
    s.SetElement(QStringLiteral("DBName"), c, dbName);
    s.SetElement(QStringLiteral("PwdOpsLimit"), QStringLiteral("Security"), 1);
    s.SetElement(QStringLiteral("PwdMemLimit"), QStringLiteral("Security"), 8);
}

namespace {

// Empty until StartOwnServer succeeds. It is constructed before atexit is called, so the exit
// handler runs before its destructor and can still read it.
std::string g_stopCommand;

void StopOwnServer()
{
    if (!g_stopCommand.empty()) {
        const int rc = std::system(g_stopCommand.c_str());
        (void)rc;
    }
}

// The file's existence alone proves little, since a socket file can outlive its server; only a
// login as root within the 3 second timeout counts.
bool Answers(const QString& socket)
{
    if (!QFileInfo::exists(socket))
        return false;
    const QString name = QStringLiteral("torvik_testdb_probe");
    // The inner block destroys the QSqlDatabase handle before removeDatabase runs; Qt warns that a
    // connection is still in use if a handle outlives it.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket + QStringLiteral(";MYSQL_OPT_CONNECT_TIMEOUT=3"));
        db.setUserName(QStringLiteral("root"));
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Why the own server did not start: the script's account of it.
QString g_startFailure;

// Returns the new server's socket path, or an empty string with g_startFailure filled. The script
// has two minutes to finish. Its error output is merged with its standard output, so the failure
// text carries both.
QString StartOwnServer()
{
    // Beside the fixture's folder, not in the test's temporary home, which is
    // gone before the server is stopped at exit.
    const QString dir = QStringLiteral(TORVIK_TEST_MARIADB_DIR "-%1").arg(getpid());
    const QString script = QStringLiteral(TORVIK_TEST_MARIADB_SCRIPT);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("sh"), {script, QStringLiteral("start"), dir});
    const bool ran = p.waitForStarted() && p.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (!ran || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        g_startFailure = QStringLiteral("sh %1 start %2 %3")
                             .arg(script, dir, ran ? QStringLiteral("failed (exit %1)").arg(p.exitCode())
                                                   : QStringLiteral("did not run: ") + p.errorString());
        if (!output.isEmpty())
            g_startFailure += u'\n' + output;
        std::fprintf(stderr, "%s\n", qPrintable(g_startFailure));
        return QString();
    }
    // The folder is removed whatever the stop returns, because the two commands are joined by a
    // semicolon. Set only after a successful start, so a failed one leaves nothing to run at exit.
    g_stopCommand = QStringLiteral("sh '%1' stop '%2' >/dev/null 2>&1; rm -rf '%2'").arg(script, dir).toStdString();
    std::atexit(StopOwnServer);
    return QDir(dir).filePath(QStringLiteral("mysqld.sock"));
}

// The process id keeps apart test programs running in parallel on one server, and the counter
// keeps apart the databases of one program: in process 4242 the first names begin t4242_0_ and
// t4242_1_.
QString UniqueName()
{
    static QAtomicInt counter;
    return QStringLiteral("t%1_%2_%3").arg(getpid()).arg(counter.fetchAndAddRelaxed(1)).arg(std::rand() % 100000);
}

// Uses a connection of its own, as the caller has already closed the test's. When it can't
// connect, it returns without an error.
void DropMariaDB(const QString& name)
{
    const QString conn = QStringLiteral("torvik_testdb_drop");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conn);
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + MariaDBSocket());
        db.setUserName(QStringLiteral("root"));
        if (db.open())
            db.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

} // namespace

std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "MariaDB";
}

// Other exception types pass through; RaceSaves counts those as failed in its own catch.
long ErrorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TorvikError& e) {
        return e.Number();
    }
    return 0;
}

// Each round adds exactly two to the counts, one per side, so the three results sum to twice the
// rounds.
RaceOutcome RaceSaves(const TestDatabase& database, int rounds, long refusal,
                      const std::function<std::function<void()>(clsDB& db, int side, int round)>& read)
{
    std::atomic<int> saved{0}, refused{0}, failed{0};
    for (int round = 0; round < rounds; ++round) {
        // A new barrier for each round, because a side that drops out lowers the number expected
        // in later phases.
        std::barrier start(2);
        auto workstation = [&](int side) {
            try {
                // Opened inside the thread, since Qt allows a database connection to be used only
                // from the thread that created it.
                const std::unique_ptr<clsDB> db = database.OpenAnother();
                const std::function<void()> save = read(*db, side, round);
                start.arrive_and_wait();
                const long error = ErrorNumber(save);
                (error == 0 ? saved : error == refusal ? refused : failed)++;
            } catch (...) {
                ++failed;
                // Without this, a side whose opening or read failed would leave the other waiting
                // at the barrier forever. After a save that threw, the other side has already been
                // released and the drop changes nothing.
                start.arrive_and_drop();
            }
        };
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
    }
    return {saved.load(), refused.load(), failed.load()};
}

void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::SQLite ? "SQLite" : "MariaDB"); }

// The windows show the server's name, here the socket's path: a short link
// to it keeps what they show as short as a user's
// host name, wherever the build folder lies.
QString ShortPath(const QString& socket)
{
    // Longer paths get a link named after 12 hex digits of their hash, 29 characters under /tmp.
    // The same socket gives the same name, so later runs reuse the link.
    if (socket.size() <= 40)
        return socket;
    // The system's own temporary folder: the tests' TMPDIR is a folder of each run, longer.
    const QString link = QDir(QFileInfo::exists(QStringLiteral("/tmp")) ? QStringLiteral("/tmp") : QDir::tempPath())
                             .filePath(QStringLiteral("torvik-%1.sock")
                                           .arg(QString::fromLatin1(QCryptographicHash::hash(socket.toUtf8(), QCryptographicHash::Sha1)
                                                                        .toHex()
                                                                        .left(12))));
    // A missing link has an empty target and also lands here. The old one goes first because
    // QFile::link doesn't overwrite.
    if (QFileInfo(link).symLinkTarget() != QFileInfo(socket).absoluteFilePath()) {
        QFile::remove(link);
        QFile::link(socket, link);
    }
    // Checked again rather than trusting the result of link: another process may have made the
    // same link meanwhile, which is just as good, and if there is none the long path still works.
    return QFileInfo(link).symLinkTarget() == QFileInfo(socket).absoluteFilePath() ? link : socket;
}

QString MariaDBSocket()
{
    // Worked out once, on the first call, even with several threads asking. A failed start is
    // remembered too: later calls return the empty string at once instead of trying again.
    static const QString socket = [] {
        const QByteArray env = qgetenv("TORVIK_TEST_MARIADB_SOCKET");
        // Taken as given, without a probe or a shortened link.
        if (!env.isEmpty())
            return QString::fromLocal8Bit(env);
        const QString fixture = QDir(QStringLiteral(TORVIK_TEST_MARIADB_DIR)).filePath(QStringLiteral("mysqld.sock"));
        if (Answers(fixture))
            return ShortPath(fixture);
        const QString own = StartOwnServer();
        return own.isEmpty() ? own : ShortPath(own);
    }();
    return socket;
}

TestDatabase::TestDatabase(Backend backend) : m_backend(backend), m_db(std::make_unique<clsDB>())
{
    OpenResult r;
    if (backend == Backend::SQLite) {
        m_name = QDir(m_dir.path()).filePath(QStringLiteral("company.sqlite"));
        r = m_db->OpenSQLite(m_name, false);
    } else {
        const QString socket = MariaDBSocket();
        if (socket.isEmpty())
            throw std::runtime_error(("the test MariaDB server did not start: " + g_startFailure).toStdString());
        m_name = UniqueName();
        r = m_db->OpenMariaDB(socket, 0, QStringLiteral("root"), QString(), m_name, true, false);
    }
    if (r != OpenResult::Ok)
        throw std::runtime_error(("test database not opened: " + m_db->LastOpenError()).toStdString());
}

// The connection closes before the database is dropped. The SQLite file needs no step here: m_dir
// is declared before m_db, so it is destroyed after it and takes the file along.
TestDatabase::~TestDatabase()
{
    m_db->CloseDB();
    if (m_backend == Backend::MariaDB)
        DropMariaDB(m_name);
}

modDDIC::UpdateResult TestDatabase::ApplyShippedSchema()
{
    return modDDIC::UpdateDB(*m_db, modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml")));
}

modDDIC::UpdateResult TestDatabase::ApplyShippedSchemaUpTo(modDDIC::SchemaVersion last)
{
    modDDIC::SchemaFile steps = modDDIC::LoadSchema(QStringLiteral(TORVIK_TEST_SHARE_DIR "/dbschema.xml"));
    // The step equal to last stays; only later ones go.
    std::erase_if(steps.schemas, [last](const modDDIC::Schema& s) { return s.ver > last; });
    return modDDIC::UpdateDB(*m_db, steps);
}

TestDatabase::Workplace TestDatabase::WorkplaceFor(const QString& serverFolder) const
{
    if (m_backend != Backend::SQLite)
        return {serverFolder, m_name};
    // For company.sqlite the company is "company"; serverFolder plays no part.
    const QFileInfo file(m_name);
    return {file.absolutePath(), file.completeBaseName()};
}

std::unique_ptr<clsDB> TestDatabase::OpenAnother() const
{
    auto db = std::make_unique<clsDB>();
    const OpenResult r = m_backend == Backend::SQLite
                             ? db->OpenSQLite(m_name, false)
                             : db->OpenMariaDB(MariaDBSocket(), 0, QStringLiteral("root"), QString(), m_name, false, false);
    if (r != OpenResult::Ok)
        throw std::runtime_error(("second connection not opened: " + db->LastOpenError()).toStdString());
    return db;
}

void TestDatabase::KillSession(clsDB& db) const
{
    long long id = 0;
    // Asked on db itself, because CONNECTION_ID() gives the id of whichever session runs it.
    db.ReadRows(QStringLiteral("SELECT CONNECTION_ID()"), {}, [&](const QVariantList& v) { id = v[0].toLongLong(); });
    const std::unique_ptr<clsDB> other = OpenAnother();
    other->Exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    // Up to half a minute: a busy server may take its time over the kill.
    for (int i = 0; other->RecordExist(QStringLiteral("information_schema.PROCESSLIST"), QStringLiteral("ID = ?"), {id}); ++i) {
        // 6000 waits of 5 ms make the 30 seconds, not counting the time of the queries between
        // them.
        if (i == 6000)
            throw std::runtime_error("the killed session " + std::to_string(id) + " was still on the server after 30 s");
        usleep(5000);
    }
}

} // namespace testdb
