// MariaDB reads prepared straight on the client session against the same
// reads through Qt's driver: values, types, null-ness, record metadata,
// cursor moves and errors must be the same.
#include "DbConnection.h"
#include "Fixed.h"
#include "MariaStatements.h"
#include "TestDatabase.h"
#include "TorvikError.h"

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <gtest/gtest.h>

#include <memory>

using testdb::Backend;

namespace {

// A session set up as clsDB sets up a MariaDB one.
std::unique_ptr<DbConnection> Open(const QString& database, bool direct)
{
    // Qt replaces a connection when another is added under the same name, so a counter gives each
    // session its own.
    static int counter = 0;
    const QString name = QStringLiteral("test_mariareads_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    // CLIENT_FOUND_ROWS makes the server report the rows an UPDATE matched, not just those whose
    // values changed. The counts expected from Execute further down rest on it.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;UNIX_SOCKET=") + testdb::MariaDBSocket());
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(database);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci")));
    // The mode decides how the server reads SQL text: with NO_BACKSLASH_ESCAPES a backslash in a
    // literal is an ordinary character, and STRICT_ALL_TABLES refuses values that do not fit a
    // column.
    EXPECT_TRUE(q.exec(QStringLiteral("SET SESSION sql_mode = 'MSSQL,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES'")));
    auto conn = std::make_unique<DbConnection>();
    conn->Attach(db, DbKind::MariaDB);
    // This switch is the one difference between the two kinds of session, so a difference in
    // results points to the way of reading.
    conn->SetDirectReads(direct);
    return conn;
}

// The server's statement counters of a session.
QMap<QString, qlonglong> StatementCounters(DbConnection& c)
{
    // The counters belong to one session, so they are asked for on the connection under test
    // itself. The question goes out as plain text, not as a prepared statement, and does not raise
    // the counters it reads.
    QMap<QString, qlonglong> out;
    QSqlQuery q(c.Database());
    EXPECT_TRUE(q.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN "
                                      "('Com_stmt_execute', 'Com_stmt_reset', 'Com_stmt_prepare')")));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

// The result object behind the query tells the path taken: a MariaRead for a direct read, another
// class when Qt's driver did the work. The pointer form of the cast gives null instead of
// throwing.
bool RunsDirect(DbConnection::Statement& st) { return dynamic_cast<const MariaRead*>(st.Query().result()) != nullptr; }

QString Field(const QSqlField& f)
{
    // After the first call, which fills three markers, each arg() replaces the lowest-numbered
    // marker left. The order of the calls must therefore follow the numbers, and a new attribute
    // goes at the end of both.
    return QStringLiteral("%1 table=%2 type=%3 sql=%4 len=%5 prec=%6 req=%7 auto=%8 ro=%9 gen=%10 def=%11")
        .arg(f.name(), f.tableName(), QString::fromLatin1(f.metaType().name()))
        .arg(f.typeID())
        .arg(f.length())
        .arg(f.precision())
        .arg(int(f.requiredStatus()))
        .arg(f.isAutoValue())
        .arg(f.isReadOnly())
        .arg(f.isGenerated())
        .arg(f.defaultValue().toString());
}

// Writes a value together with its type name and a null mark, so that an int 5 and a qlonglong 5,
// or a null text and an empty one, give different lines.
QString Value(const QVariant& v)
{
    QString text;
    switch (v.typeId()) {
    // Hex keeps each byte visible; toString() would decode the bytes as text and could make
    // different ones look alike.
    case QMetaType::QByteArray: text = QString::fromLatin1(v.toByteArray().toHex()); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        text = dt.toString(Qt::ISODateWithMs) + QStringLiteral(" zone=%1 valid=%2").arg(dt.timeZoneAbbreviation()).arg(dt.isValid());
        break;
    }
    case QMetaType::QDate: text = v.toDate().toString(Qt::ISODate) + (v.toDate().isValid() ? "" : " invalid"); break;
    case QMetaType::QTime: text = v.toTime().toString(Qt::ISODateWithMs) + (v.toTime().isValid() ? "" : " invalid"); break;
    default: text = v.toString(); break;
    }
    // Size and hash are worked out before text is overwritten, so they cover the whole of it: the
    // 80000 characters of LT shrink to 40, yet a difference near their end still changes the hash.
    if (text.size() > 80) // long texts and images: their start, size and a digest
        text = text.left(40) + QStringLiteral("... %1 chars, hash %2").arg(text.size()).arg(qHash(text));
    return QStringLiteral("%1%2:[%3]").arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"),
                                            v.isNull() ? QStringLiteral("(null)") : QString(), text);
}

void Row(QSqlQuery& q, QStringList& out)
{
    QStringList cells;
    const int n = q.record().count();
    for (int i = 0; i < n; ++i)
        cells << Value(q.value(i)) + (q.isNull(i) ? QStringLiteral(" isNull") : QString());
    out << QStringLiteral("row %1: ").arg(q.at()) + cells.join(u" | ");
}

// Everything a caller can see of a read: its record, size, every row, the
// record with the values of a row, and (scrollable) the moves back and about.
QStringList Snapshot(DbConnection& conn, const QString& sql, const QVariantList& params = {}, bool forwardOnly = true)
{
    QStringList out;
    // The query is a reference into the statement, so st has to live as long as q is used.
    DbConnection::Statement st = conn.Run(sql, params, nullptr, forwardOnly);
    QSqlQuery& q = st.Query();
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out << Field(rec.field(i));
    out << QStringLiteral("size %1 select %2 active %3 at %4").arg(q.size()).arg(q.isSelect()).arg(q.isActive()).arg(q.at());
    while (q.next()) {
        Row(q, out);
        if (q.at() == 0) {
            const QSqlRecord withValues = q.record();
            for (int i = 0; i < withValues.count(); ++i)
                out << QStringLiteral("record value %1 = ").arg(i) + Value(withValues.value(i));
        }
    }
    out << QStringLiteral("after end at %1 valid %2").arg(q.at()).arg(q.isValid());
    if (!forwardOnly) {
        // last() stands on the last row, and the loop writes from the one before it: with three
        // rows it gives rows 1 and 0.
        out << QStringLiteral("last %1").arg(q.last());
        while (q.previous())
            Row(q, out);
        out << QStringLiteral("seek 1 %1").arg(q.seek(1));
        if (q.isValid())
            Row(q, out);
        // Since C++17 the chained calls run from left to right, so at() gives the position after
        // the seek, which aims one past the last row.
        out << QStringLiteral("seek size %1 at %2").arg(q.seek(q.size())).arg(q.at());
        out << QStringLiteral("first %1").arg(q.first());
        if (q.isValid())
            Row(q, out);
        out << QStringLiteral("next %1").arg(q.next());
        if (q.isValid())
            Row(q, out);
    }
    return out;
}

struct Failure
{
    long number = 0;
    QString source, text;
};

Failure FailureOf(DbConnection& conn, const QString& sql, const QVariantList& params = {})
{
    Failure f;
    // Only a TorvikError is turned into a Failure; another exception goes on to the test and fails
    // it. Without an error the number stays 0.
    try {
        DbConnection::Statement st = conn.Run(sql, params);
        while (st.Query().next()) {
        }
    } catch (const TorvikError& e) {
        f = {e.Number(), e.Source(), e.Description()};
    }
    return f;
}

// The lines that differ, so that a failure shows what is not the same.
void ExpectSameLines(const QStringList& viaQt, const QStringList& direct)
{
    EXPECT_EQ(viaQt.size(), direct.size());
    for (qsizetype i = 0; i < std::min(viaQt.size(), direct.size()); ++i)
        EXPECT_EQ(viaQt[i].toStdString(), direct[i].toStdString()) << "line " << i;
}

// Two sessions on one test database: qt reads through Qt's driver, direct reads straight from the
// client session. Most tests run the same work on both and compare what they give.
class MariaReads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<testdb::TestDatabase>(Backend::MariaDB);
        qt = Open(m_database->Name(), false);
        direct = Open(m_database->Name(), true);
        // The first row of RDIFF holds limits and awkward texts, such as the lowest INT, the
        // highest unsigned BIGINT, line breaks and trailing blanks. The second sets NS alone and
        // leaves the rest null apart from its key; the third is mostly zeros and empty texts.
        // RCHILD has two rows for item 1 and one each for items 2 and 3, with a null QTY for item
        // 2. Row counts in the tests rest on this, so a new row here changes them.
        for (const char* sql : {
                 "CREATE TABLE RDIFF (RECID INT NOT NULL AUTO_INCREMENT PRIMARY KEY, NI INTEGER, NB BIGINT, "
                 "NS SMALLINT NOT NULL DEFAULT 0, NT TINYINT, NU INT UNSIGNED, NBU BIGINT UNSIGNED, "
                 "D4 DECIMAL(19,4), D6 DECIMAL(28,6), D0 DECIMAL(10,0), FL FLOAT, DB DOUBLE, "
                 "VC VARCHAR(40), CH CHAR(10), TX TEXT, LT LONGTEXT, VB VARCHAR(20) COLLATE utf8mb4_bin, "
                 "DT DATE, DTM DATETIME, DT3 DATETIME(3), TM TIME, TS TIMESTAMP NULL, "
                 "BL BLOB, LB LONGBLOB, VBIN VARBINARY(16))",
                 "INSERT INTO RDIFF (NI, NB, NS, NT, NU, NBU, D4, D6, D0, FL, DB, VC, CH, TX, LT, VB, DT, DTM, DT3, TM, TS, "
                 "BL, LB, VBIN) VALUES (-2147483648, 9223372036854775807, -32768, -128, 4294967295, 18446744073709551615, "
                 "-123456789012345.6789, 1234567890123456789012.123456, -42, 1.25, -3.141592653589793, "
                 "'Perché è già così  ', 'ab   ', 'Città\nnuova riga', REPEAT('àé', 40000), 'Bin', "
                 "'2024-02-29', '2023-12-31 23:59:59', '2023-01-02 03:04:05.678', '12:34:56', '2024-06-01 10:00:00', "
                 "X'00FF10', REPEAT(X'89504E470D0A1A0A00', 30000), X'DEADBEEF')",
                 "INSERT INTO RDIFF (NS) VALUES (0)",
                 "INSERT INTO RDIFF (NI, NB, NS, NT, NU, NBU, D4, D6, D0, FL, DB, VC, CH, TX, LT, VB, DT, DTM, DT3, TM, "
                 "BL, LB, VBIN) VALUES (0, 0, 1, 0, 0, 0, 0, 0.000001, 0, 0, 1e300, '', '', '', '', '', "
                 "'1900-01-01', '1999-01-01 00:00:00', '2000-01-01 00:00:00.001', '00:00:00', X'', X'', X'')",
                 "CREATE VIEW VDIFF AS SELECT R.RECID, R.VC AS NAME, R.D4 * 2 AS DOUBLED, R.DT FROM RDIFF R",
                 "CREATE TABLE RCHILD (RECID INT NOT NULL, POS INT NOT NULL, QTY DECIMAL(19,6), PRIMARY KEY (RECID, POS))",
                 "INSERT INTO RCHILD VALUES (1, 1, 2.5), (1, 2, -1), (2, 1, NULL), (3, 1, 7)",
                 "CREATE TABLE RBIT (RECID INT NOT NULL PRIMARY KEY, B BIT(8))",
                 "INSERT INTO RBIT VALUES (1, b'101'), (2, NULL)",
             })
            qt->ExecuteDirect(QString::fromUtf8(sql));
    }

    void TearDown() override
    {
        // Both sessions go before the database they are connected to.
        direct.reset();
        qt.reset();
        m_database.reset();
    }

    // The same read on both sessions; the direct one must really run direct.
    void ExpectSame(const QString& sql, const QVariantList& params = {}, bool forwardOnly = true, bool runsDirect = true)
    {
        SCOPED_TRACE(sql.toStdString());
        ExpectSameLines(Snapshot(*qt, sql, params, forwardOnly), Snapshot(*direct, sql, params, forwardOnly));
        // Again from the cache: a statement run a second time gives the same.
        ExpectSameLines(Snapshot(*qt, sql, params, forwardOnly), Snapshot(*direct, sql, params, forwardOnly));
        // Equal results would also come from a direct session that fell back on Qt's driver, so
        // the path is checked by itself. Cases that must fall back pass runsDirect as false.
        DbConnection::Statement st = direct->Run(sql, params, nullptr, forwardOnly);
        EXPECT_EQ(RunsDirect(st), runsDirect);
    }

    std::unique_ptr<testdb::TestDatabase> m_database;
    std::unique_ptr<DbConnection> qt, direct;
};

TEST_F(MariaReads, EveryColumnTypeReadsAsQtsDriverReadsIt)
{
    ExpectSame(QStringLiteral("SELECT * FROM RDIFF ORDER BY RECID"));
    ExpectSame(QStringLiteral("SELECT * FROM RDIFF ORDER BY RECID"), {}, false);
    // Aliases, expressions, aggregates, joins and a view.
    ExpectSame(QStringLiteral("SELECT R.RECID AS K, R.VC AS NAME, C.POS, C.QTY, R.D4 * C.QTY AS AMOUNT, "
                              "COALESCE(C.QTY, 0) AS Q0, CONCAT(R.VC, '-', C.POS) AS LABEL, R.NI + 1 AS N1, "
                              "CAST(R.D4 AS SIGNED) AS INTPART, R.DT + INTERVAL 1 DAY AS NEXTDAY, YEAR(R.DT) AS Y "
                              "FROM RDIFF R LEFT JOIN RCHILD C ON C.RECID = R.RECID ORDER BY R.RECID, C.POS"));
    // The types of aggregates are worked out by the server. The null QTY stays out of SUM, AVG and
    // MIN, so the sum is 2.5 - 1 + 7 = 8.5 over three rows, while COUNT(*) is 4.
    ExpectSame(QStringLiteral("SELECT COUNT(*) AS N, SUM(QTY) AS S, AVG(QTY) AS A, MAX(POS) AS M, MIN(QTY) AS MI, "
                              "SUM(POS) AS SP FROM RCHILD"));
    ExpectSame(QStringLiteral("SELECT RECID, COUNT(*) AS N FROM RCHILD GROUP BY RECID ORDER BY RECID"), {}, false);
    ExpectSame(QStringLiteral("SELECT * FROM VDIFF ORDER BY RECID"));
    ExpectSame(QStringLiteral("WITH T AS (SELECT RECID, QTY FROM RCHILD WHERE QTY > 0) SELECT * FROM T ORDER BY RECID"));
    // Empty results, forward and scrollable.
    ExpectSame(QStringLiteral("SELECT * FROM RDIFF WHERE 1 = 0"));
    ExpectSame(QStringLiteral("SELECT RECID, QTY FROM RCHILD WHERE RECID = -1"), {}, false);
    // Columns read here too seldom to decode go through Qt's driver.
    ExpectSame(QStringLiteral("SELECT NULL AS NOTHING, RECID FROM RDIFF ORDER BY RECID"), {}, true, false);
    ExpectSame(QStringLiteral("SELECT B, RECID FROM RBIT"), {}, true, false);
    // A bit literal, unlike a BIT column, comes as a binary string, so this one is read directly.
    ExpectSame(QStringLiteral("SELECT b'101' AS BITS, RECID FROM RBIT"));
    // Not a read: Qt's driver.
    ExpectSame(QStringLiteral("SHOW TABLES"), {}, true, false);
}

TEST_F(MariaReads, ParametersOfEveryBoundTypeGiveTheSameResultTypes)
{
    // The values stand in the order of the markers below. The long integer is 2 to the 40th and
    // needs more than 32 bits; the byte array gives its length because the text would end at its
    // leading zero byte; the Currency is -12.34. Null comes twice, once without a type and once as
    // an int.
    const QVariantList params{42,
                              qlonglong(1) << 40,
                              QStringLiteral("Perché"),
                              2.5,
                              QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
                              QDate(2024, 2, 29),
                              QByteArray("\x00\x01", 2),
                              QVariant(),
                              true,
                              QVariant::fromValue(Currency::FromRaw(-123400)),
                              QVariant(QMetaType::fromType<int>()),
                              QTime(12, 34, 56)};
    // A parameter as a column: its type is known only once bound, so Qt's driver reads it.
    ExpectSame(QStringLiteral("SELECT ? AS PI, ? AS PL, ? AS PS, ? AS PD, ? AS PDT, ? AS PDATE, ? AS PB, ? AS PN, "
                              "? AS PBOOL, ? AS PFIX, ? AS PNULLINT, ? AS PT"),
               params, true, false);
    // Parameters compared with columns of every type, each bound type once.
    ExpectSame(QStringLiteral("SELECT RECID FROM RDIFF WHERE NI = ? OR NB = ? OR VC = ? OR DB = ? OR DTM = ? OR DT = ? "
                              "OR BL = ? OR TX = ? OR NS = ? OR D4 = ? OR NT = ? OR TM = ? ORDER BY RECID"),
               params);
    // Values that occur in the table: 0 and the midnight of 1999 in the third row, the 2024 date
    // in the first. The raw Currency -1234567890123456789 is -123456789012345.6789, the D4 of the
    // first row, so the bound value must keep 19 digits.
    ExpectSame(QStringLiteral("SELECT RECID, VC FROM RDIFF WHERE NI = ? OR VC = ? OR DT = ? OR DTM = ? OR D4 = ? "
                              "ORDER BY RECID"),
               {0, QStringLiteral("Perché è già così"), QDate(2024, 2, 29), QDateTime(QDate(1999, 1, 1), QTime(0, 0)),
                QVariant::fromValue(Currency::FromRaw(-1234567890123456789))});
    // A null QString bound as NULL would find no row; bound as an empty text it would find the
    // third, whose VC is ''. Both sessions must take the same side.
    ExpectSame(QStringLiteral("SELECT RECID FROM RDIFF WHERE VC = ? ORDER BY RECID"), {QString()});
    // Values for a statement without parameters are left out.
    ExpectSame(QStringLiteral("SELECT RECID FROM RBIT ORDER BY RECID"), {5});
}

TEST_F(MariaReads, ErrorsAreThoseOfQtsDriver)
{
    const struct
    {
        const char* sql;
        QVariantList params;
    } cases[] = {
        {"SELECT * FROM MISSING", {}},
        {"SELECT NOSUCH FROM RDIFF", {}},
        {"SELECT RECID FROM RDIFF WHERE RECID = ?", {}}, // a value too few
        {"SELECT RECID FROM RDIFF WHERE RECID = ?", {1, 2}}, // one too many
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const Failure a = FailureOf(*qt, QString::fromUtf8(c.sql), c.params);
        const Failure b = FailureOf(*direct, QString::fromUtf8(c.sql), c.params);
        // Guards against both sessions passing without an error, which would compare equal.
        EXPECT_NE(a.number, 0);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.source, b.source);
        // With one value too many, just number and source are compared. Surplus values are an
        // error here because the statement has a parameter; one without parameters drops them.
        if (c.params.isEmpty()) {
            EXPECT_EQ(a.text, b.text);
        }
    }
    // A lock wait that times out: RetryingUnit's 1205, number and text as Qt gives them.
    std::unique_ptr<DbConnection> holder = Open(m_database->Name(), true);
    // The uncommitted update keeps the row of item 1 locked until the rollback.
    holder->Begin();
    holder->Write(QStringLiteral("UPDATE RCHILD SET QTY = 1 WHERE RECID = 1 AND POS = 1"), {}, nullptr);
    // One second keeps the test short; by default InnoDB waits 50 seconds before it gives up.
    qt->ExecuteDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    direct->ExecuteDirect(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    // FOR UPDATE makes the read wait for the lock. A plain SELECT would read the committed version
    // and not wait.
    const QString locking = QStringLiteral("SELECT QTY FROM RCHILD WHERE RECID = ? FOR UPDATE");
    for (int round = 0; round < 2; ++round) { // the second from the cache
        const Failure a = FailureOf(*qt, locking, {1});
        const Failure b = FailureOf(*direct, locking, {1});
        EXPECT_EQ(a.number, 1205);
        EXPECT_EQ(b.number, 1205);
        EXPECT_EQ(a.text, b.text);
    }
    holder->Rollback();
    // The statement that failed runs again once the lock is gone.
    DbConnection::Statement st = direct->Run(locking, {1});
    ASSERT_TRUE(st.Query().next());
    // The rollback undid the holder's update to 1, so the QTY is 2.5 again, printed with the six
    // decimals of its column.
    EXPECT_EQ(st.Query().value(0).toString(), QStringLiteral("2.500000"));
}

TEST_F(MariaReads, TransactionsNestedReadsAndSchemaChanges)
{
    // A read inside a transaction sees the transaction's own writes.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM RCHILD WHERE RECID = ?");
    const auto countOf = [&](DbConnection& c, int id) {
        DbConnection::Statement st = c.Run(count, {id});
        EXPECT_TRUE(RunsDirect(st) == c.DirectReads());
        return st.Query().next() ? st.Query().value(0).toLongLong() : -1;
    };
    EXPECT_EQ(countOf(*direct, 1), 2);
    direct->Begin();
    direct->Write(QStringLiteral("INSERT INTO RCHILD (RECID, POS, QTY) VALUES (?, ?, ?)"), {1, 3, 4}, nullptr);
    EXPECT_EQ(countOf(*direct, 1), 3);
    // The insert is not committed, so the other session still counts two.
    EXPECT_EQ(countOf(*qt, 1), 2);
    direct->Rollback();
    EXPECT_EQ(countOf(*direct, 1), 2);

    // Reads open at once: another statement, and the same text again, while iterating one.
    const QString children = QStringLiteral("SELECT POS, QTY FROM RCHILD WHERE RECID = ? ORDER BY POS");
    // Up to three statements are open at once on one connection, and inner and again have the same
    // SQL and value. If the cache handed out a statement still in use, again would run over the
    // rows that inner has not read yet.
    const auto nested = [&](DbConnection& c) {
        QStringList out;
        DbConnection::Statement outer = c.Run(QStringLiteral("SELECT RECID FROM RDIFF ORDER BY RECID"));
        while (outer.Query().next()) {
            const QVariant id = outer.Query().value(0);
            DbConnection::Statement inner = c.Run(children, {id});
            while (inner.Query().next()) {
                DbConnection::Statement again = c.Run(children, {id});
                int n = 0;
                while (again.Query().next())
                    ++n;
                out << Value(id) + u' ' + Value(inner.Query().value(0)) + u' ' + Value(inner.Query().value(1))
                           + QStringLiteral(" of %1").arg(n);
            }
        }
        return out;
    };
    const QStringList viaQt = nested(*qt);
    // Item 1 has two children and items 2 and 3 one each, hence four lines, those of item 1 ending
    // in "of 2".
    EXPECT_EQ(viaQt.size(), 4);
    EXPECT_EQ(viaQt, nested(*direct));

    // The table changes under a cached statement: read again, prepared again.
    // The table changes under a cached statement (another workstation's
    // change): the statement is prepared again and reads the new columns.
    const QString all = QStringLiteral("SELECT * FROM RCHILD ORDER BY RECID, POS");
    ExpectSameLines(Snapshot(*qt, all), Snapshot(*direct, all));
    // The change is made on the qt session, so the direct one gets no notice of it and has to find
    // out from its next read.
    qt->ExecuteDirect(QStringLiteral("ALTER TABLE RCHILD ADD COLUMN NOTE VARCHAR(10) DEFAULT 'n'"));
    const QStringList added = Snapshot(*direct, all);
    EXPECT_EQ(added.filter(QStringLiteral("NOTE table=RCHILD")).size(), 1) << added.join(u'\n').toStdString();
    qt->Forget(); // Qt's driver fails a statement whose columns changed (2057)
    ExpectSameLines(Snapshot(*qt, all), added);
    // This time the number of columns stays the same and just a type changes, so a check of the
    // count alone would miss it.
    qt->ExecuteDirect(QStringLiteral("ALTER TABLE RCHILD MODIFY COLUMN QTY VARCHAR(12)"));
    const QStringList retyped = Snapshot(*direct, all);
    EXPECT_EQ(retyped.filter(QStringLiteral("QTY table=RCHILD type=QString")).size(), 1);
    DbConnection::Statement st = direct->Run(all);
    EXPECT_TRUE(RunsDirect(st));
    // And after Forget, as the catalogue's own changes do.
    direct->Forget();
    ExpectSameLines(Snapshot(*qt, all), Snapshot(*direct, all));
    // The snapshot taken before Forget must equal the one after it, so noticing the change unaided
    // gave the full result.
    ExpectSameLines(retyped, Snapshot(*direct, all));
}

// The server's own counters of this session: a cached read is one
// execution and nothing else (Qt's driver resets the statement each time).
TEST_F(MariaReads, ACachedReadIsOneExecutionAndNoReset)
{
    const auto counters = StatementCounters;
    const QString sql = QStringLiteral("SELECT POS, QTY FROM RCHILD WHERE RECID = ? ORDER BY POS");
    for (DbConnection* c : {qt.get(), direct.get()}) {
        {
            // The block ends the first statement before counting starts: its prepare is left out,
            // and it is free in the cache for the loop.
            DbConnection::Statement first = c->Run(sql, {1});
        }
        const auto before = counters(*c);
        for (int i = 0; i < 10; ++i) {
            // The items go 1, 2, 3, 1 and so on, and each has a row. Just one row is fetched, so
            // for item 1 the statement ends with a row unread, and the direct session must execute
            // again without a reset.
            DbConnection::Statement st = c->Run(sql, {i % 3 + 1});
            EXPECT_TRUE(st.Query().next());
        }
        const auto after = counters(*c);
        EXPECT_EQ(after.value(QStringLiteral("Com_stmt_execute")) - before.value(QStringLiteral("Com_stmt_execute")), 10);
        EXPECT_EQ(after.value(QStringLiteral("Com_stmt_prepare")) - before.value(QStringLiteral("Com_stmt_prepare")), 0);
        EXPECT_EQ(after.value(QStringLiteral("Com_stmt_reset")) - before.value(QStringLiteral("Com_stmt_reset")),
                  c == qt.get() ? 10 : 0);
    }
}

// A change through Execute runs on the client session as Write does: one
// execution each, no reset and no new prepare once cached; a statement the
// server cannot prepare still runs.
TEST_F(MariaReads, ACachedChangeIsOneExecutionAndNoReset)
{
    const auto counters = StatementCounters;
    const QString sql = QStringLiteral("UPDATE RCHILD SET QTY = QTY + ? WHERE RECID = ?");
    EXPECT_EQ(direct->Execute(sql, {1, 1}), 2);
    const auto before = counters(*direct);
    int changed = 0;
    for (int i = 0; i < 10; ++i)
        changed += direct->Execute(sql, {1, i % 3 + 1});
    const auto after = counters(*direct);
    // That is 4 x 2 + 3 + 3. The QTY of item 2 is null and stays null when 1 is added, so its
    // three runs count only because matched rows are reported.
    EXPECT_EQ(changed, 14); // item 1 (two rows) four times, items 2 and 3 three times; matched rows count
    EXPECT_EQ(after.value(QStringLiteral("Com_stmt_execute")) - before.value(QStringLiteral("Com_stmt_execute")), 10);
    EXPECT_EQ(after.value(QStringLiteral("Com_stmt_prepare")) - before.value(QStringLiteral("Com_stmt_prepare")), 0);
    EXPECT_EQ(after.value(QStringLiteral("Com_stmt_reset")) - before.value(QStringLiteral("Com_stmt_reset")), 0);
    EXPECT_NO_THROW(direct->Execute(QStringLiteral("SAVEPOINT torvik_test")));
}

} // namespace
