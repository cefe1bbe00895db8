// A MariaDB session the server closes (killed here from a second connection,
// as a restart or the idle timeout would close it) comes back at the next
// statement outside a transaction; a unit it was part of fails once.
#include "DataError.h"
#include "DbConnection.h"
#include "RetryingUnit.h"
#include "TestDatabase.h"
#include "TorvikError.h"
#include "TransactionScope.h"
#include "modMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testdb::Backend;

namespace {

const QString kLost = QStringLiteral("La connessione al database si è interrotta: l'operazione non è stata "
                                     "completata e nessuna modifica è stata salvata");

class Reconnect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<testdb::TestDatabase>(Backend::MariaDB);
        m_other = m_database->OpenAnother();
        DB().Exec(QStringLiteral("CREATE TABLE TREC (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(20))"));
        DB().Exec(QStringLiteral("INSERT INTO TREC (ID, NOTE) VALUES (?, ?)"), {1, QStringLiteral("uno")});
    }
    clsDB& DB() { return m_database->DB(); }

    static long long SessionId(clsDB& db)
    {
        long long id = 0;
        db.ReadRows(QStringLiteral("SELECT CONNECTION_ID()"), {}, [&](const QVariantList& v) { id = v[0].toLongLong(); });
        return id;
    }
    void Kill() { m_database->KillSession(DB()); }
    long long Rows() const
    {
        return m_other->GetFieldVal(QStringLiteral("TREC"), QStringLiteral("COUNT(*)")).toLongLong();
    }
    // The error a unit throws: its number and text.
    static TorvikError Failure(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const TorvikError& e) {
            return e;
        }
        return TorvikError(0, QString(), QString());
    }

    std::unique_ptr<testdb::TestDatabase> m_database;
    std::unique_ptr<clsDB> m_other;
};

TEST_F(Reconnect, AKilledSessionIsOpenedAgainByTheNextActionWithItsSettings)
{
    const QString read = QStringLiteral("SELECT NOTE FROM TREC WHERE ID = ?");
    const QString write = QStringLiteral("UPDATE TREC SET NOTE = ? WHERE ID = ?");
    auto note = [&] {
        QString n;
        DB().ReadRows(read, {1}, [&](const QVariantList& v) { n = v[0].toString(); });
        return n;
    };
    // Prepared and cached on the first session: a read and a written row.
    EXPECT_EQ(note(), QStringLiteral("uno"));
    EXPECT_EQ(DB().Exec(write, {QStringLiteral("due"), 1}), 1);
    DB().Exec(QStringLiteral("SET SESSION sql_mode = 'ANSI'")); // changed by hand: the opening's own comes back
    const long long first = SessionId(DB());

    Kill();
    // Every kind of next action runs, each on a session that is there.
    EXPECT_EQ(note(), QStringLiteral("due"));
    const long long second = SessionId(DB());
    EXPECT_NE(second, first);
    Kill();
    EXPECT_EQ(DB().Exec(write, {QStringLiteral("tre"), 1}), 1);
    Kill();
    RetryingUnit::Run(DB(), [&] {
        DB().Exec(QStringLiteral("INSERT INTO TREC (ID, NOTE) VALUES (?, ?)"), {2, QStringLiteral("nuova")});
    });
    EXPECT_EQ(Rows(), 2);
    Kill();
    const RecordsetPtr rs = DB().GetRS(QStringLiteral("SELECT ID, NOTE FROM TREC ORDER BY ID"), {}, 2);
    ASSERT_EQ(rs->RecordCount(), 2);

    // The session is set up as an opening sets it up.
    QString mode, collation;
    DB().ReadRows(QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.collation_connection"), {},
                  [&](const QVariantList& v) {
                      mode = v[0].toString();
                      collation = v[1].toString();
                  });
    for (const char* m : {"MSSQL", "NO_BACKSLASH_ESCAPES", "STRICT_ALL_TABLES"})
        EXPECT_TRUE(mode.contains(QLatin1String(m))) << mode.toStdString();
    EXPECT_EQ(collation, QStringLiteral("utf8mb4_general_ci"));
    EXPECT_EQ(note(), QStringLiteral("tre"));
}

TEST_F(Reconnect, ADropInsideAUnitFailsItOnceWritesNothingAndTheNextUnitRuns)
{
    const QString insert = QStringLiteral("INSERT INTO TREC (ID, NOTE) VALUES (?, ?)");
    // Killed between two statements of the unit: the unit fails, once, and is not run again.
    int runs = 0;
    TorvikError e = Failure([&] {
        RetryingUnit::Run(DB(), [&] {
            ++runs;
            DB().Exec(insert, {10, QStringLiteral("prima")});
            Kill();
            DB().Exec(insert, {11, QStringLiteral("seconda")});
        });
    });
    EXPECT_TRUE(DbConnection::IsConnectionLost(e.Number())) << e.Number();
    EXPECT_EQ(e.Description(), kLost);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(DB().TransactionDepth(), 0);
    EXPECT_EQ(Rows(), 1);

    // Killed after the unit's last statement, before its commit: nothing kept either.
    e = Failure([&] {
        TransactionScope scope(DB(), TransactionScope::Immediate);
        DB().Exec(insert, {12, QStringLiteral("terza")});
        Kill();
        scope.Commit();
    });
    EXPECT_TRUE(DbConnection::IsConnectionLost(e.Number())) << e.Number();
    EXPECT_EQ(e.Description(), kLost);
    EXPECT_EQ(Rows(), 1);

    // Dropped as the commit goes: whether it was carried out cannot be known, and the text says so.
    DbConnection::SetCommitSeam([&] { Kill(); });
    e = Failure([&] { RetryingUnit::Run(DB(), [&] { DB().Exec(insert, {14, QStringLiteral("quinta")}); }); });
    DbConnection::SetCommitSeam({});
    EXPECT_TRUE(DbConnection::IsConnectionLost(e.Number())) << e.Number();
    EXPECT_EQ(e.Description(), QStringLiteral("La connessione al database si è interrotta durante il salvataggio: "
                                              "non è possibile sapere se le modifiche sono state salvate. "
                                              "Controllare i dati prima di ripetere l'operazione"));
    EXPECT_EQ(Rows(), 1);

    // The next unit runs on a session opened again.
    RetryingUnit::Run(DB(), [&] { DB().Exec(insert, {13, QStringLiteral("quarta")}); });
    EXPECT_EQ(Rows(), 2);
}

// The server gone for good (its socket no longer there): the opening again
// fails with the client's number, and the box says so in Italian, with
// neither the client's English nor the socket's path in it.
TEST_F(Reconnect, AServerGoneIsToldInItalianWithoutTheClientsWordsOrTheSocket)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("server.sock"));
    ASSERT_TRUE(QFile::link(testdb::MariaDBSocket(), socket));
    clsDB db;
    ASSERT_EQ(db.OpenMariaDB(socket, 0, QStringLiteral("root"), QString(), m_database->Name(), false, false), OpenResult::Ok);
    SessionId(db);
    m_database->KillSession(db);
    ASSERT_TRUE(QFile::remove(socket));

    const TorvikError e = Failure([&] { SessionId(db); });
    EXPECT_EQ(e.Number(), 2002);
    EXPECT_EQ(e.Description(), QStringLiteral("Impossibile ristabilire la connessione al database: il server del database non risponde"));
    EXPECT_TRUE(e.Detail().contains(socket)) << e.Detail().toStdString();
    modMessage::ScriptedResponder boxes;
    modMessage::ReportError(QStringLiteral("Prova"), e);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Errore 2002 (Impossibile ristabilire la connessione al database: "
                                                         "il server del database non risponde) nella procedura Prova"));

    // An opening that finds no server says the same, in its own box.
    boxes.Clear();
    clsDB other;
    EXPECT_EQ(other.OpenMariaDB(socket, 0, QStringLiteral("root"), QString(), m_database->Name(), false, true), OpenResult::Failed);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Impossibile instaurare una connessione al database per il seguente "
                                                          "errore:\n2002 (Il server del database non risponde)")});

    // Back once the server can be reached again.
    ASSERT_TRUE(QFile::link(testdb::MariaDBSocket(), socket));
    EXPECT_GT(SessionId(db), 0);
}

} // namespace
