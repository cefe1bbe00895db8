#pragma once

#include "clsDB.h"
#include "modDDIC.h"

#include <QString>
#include <QTemporaryDir>

class cSetting;
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A fresh company database for a test, on SQLite or on the test MariaDB
// server, dropped when the test ends. The MariaDB server is the one the ctest
// fixture started (tests/CMakeLists.txt); a test binary run on its own starts
// a private one on first use and stops it at exit. TORVIK_TEST_MARIADB_SOCKET
// points the tests at another server (user root, no password).
namespace testdb {

enum class Backend { SQLite, MariaDB };

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
// So test names read "... GetParam() = SQLite".
void PrintTo(Backend b, std::ostream* os);

// The number of the TorvikError that f throws; 0 when it throws none.
long ErrorNumber(const std::function<void()>& f);

// The socket of the test MariaDB server, started when none answers.
QString MariaDBSocket();

// A workstation's settings on the company database dbName of backend: the
// connection (the SQLite file, or the test server as root) and the cheapest
// password hashes, so that logins in tests are quick.
void PointSettingsAt(cSetting& settings, Backend backend, const QString& dbName);

class TestDatabase
{
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    clsDB& DB() { return *m_db; }
    Backend GetBackend() const { return m_backend; }
    // The database name (MariaDB) or file (SQLite).
    const QString& Name() const { return m_name; }

    // Runs the shipped dbschema.xml, as a new company database gets it.
    modDDIC::UpdateResult ApplyShippedSchema();
    // Its steps up to last only: a company made by an earlier program, for
    // the update of what the program stored then.
    modDDIC::UpdateResult ApplyShippedSchemaUpTo(modDDIC::SchemaVersion last);
    // Where a workstation on this database keeps its files, and the name it
    // gives the company: the SQLite file's folder and base name; on MariaDB
    // the folder given and the database's name.
    struct Workplace
    {
        QString folder;
        QString company;
    };
    Workplace WorkplaceFor(const QString& serverFolder) const;
    // A second connection to the same database, as another workstation has.
    std::unique_ptr<clsDB> OpenAnother() const;
    // MariaDB: db's session killed from another connection, as a restart or the
    // server's idle timeout would end it; returns once the server has closed it.
    void KillSession(clsDB& db) const;

private:
    Backend m_backend;
    QString m_name;
    QTemporaryDir m_dir;
    std::unique_ptr<clsDB> m_db;
};

// Two workstations, each on a connection of its own, saving at the same
// moment in each of rounds: read(db, side, round) reads what the save needs
// (a card as its window loads it) and gives the save, which both run once
// both have read. The saves that went through, those refused with refusal's
// number, and any other outcome (another error, a read that failed).
struct RaceOutcome
{
    int saved = 0, refused = 0, failed = 0;
};
RaceOutcome RaceSaves(const TestDatabase& database, int rounds, long refusal,
                      const std::function<std::function<void()>(clsDB& db, int side, int round)>& read);

// Base of a suite that runs on both backends: each test gets its own database.
class BothBackends : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override { m_database = std::make_unique<TestDatabase>(GetParam()); }
    void TearDown() override { m_database.reset(); }
    clsDB& DB() { return m_database->DB(); }
    TestDatabase& Database() { return *m_database; }
    bool IsSQLite() const { return GetParam() == Backend::SQLite; }

    std::unique_ptr<TestDatabase> m_database;
};

} // namespace testdb

#define TORVIK_ON_BOTH_BACKENDS(Suite)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(Db, Suite, ::testing::Values(testdb::Backend::SQLite, testdb::Backend::MariaDB),          \
                             testdb::BackendName)
