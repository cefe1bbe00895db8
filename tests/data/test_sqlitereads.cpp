// SQLite recordsets read their rows straight from the statement: every value
// must be the one Qt's driver gives for the same row (type, null-ness, text),
// and a failure on a later row must reach the caller.
#include "DbConnection.h"
#include "InChunks.h"
#include "JsonCodes.h"
#include "RecordsetLoader.h"
#include "SqliteCollation.h"
#include "TorvikError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<DbConnection> OpenMemory()
{
    static int counter = 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test_sqlitereads_%1").arg(++counter));
    db.setDatabaseName(QStringLiteral(":memory:"));
    EXPECT_TRUE(db.open());
    auto conn = std::make_shared<DbConnection>();
    conn->Attach(db, DbKind::SQLite);
    return conn;
}

QString Describe(const QVariant& v)
{
    QString text = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString();
    if (v.typeId() == QMetaType::QString && !v.isNull() && v.toString().isNull())
        text += QStringLiteral(" (null text)");
    return QStringLiteral("%1%2:[%3]").arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"),
                                            v.isNull() ? QStringLiteral("(null)") : QString(), text);
}

} // namespace

TEST(SqliteReads, EveryStorageClassReadsAsQtsDriverReadsIt)
{
    const std::shared_ptr<DbConnection> conn = OpenMemory();
    // V has no declared type: the recordset keeps each value as read, of any storage class.
    conn->Execute(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY, V, W TEXT)"));
    const QVariantList values = {
        QVariant(),
        0,
        -1,
        qlonglong(9223372036854775807LL),
        qlonglong(-9223372036854775807LL - 1),
        1.5,
        -2.25e300,
        QString(""),
        QStringLiteral("abc"),
        QStringLiteral("àèìòù €"),
        QString::fromUtf8("\xF0\x9F\x98\x80 fuori dal piano base"),
        QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
        QByteArray(),
        QByteArray("\x00\xff\x10", 3),
    };
    int k = 0;
    // Each value on the first row (Qt's driver fetches it) and on later rows (read from the statement).
    for (int round = 0; round < 2; ++round)
        for (const QVariant& v : values)
            conn->Execute(QStringLiteral("INSERT INTO T (K, V, W) VALUES (?, ?, ?)"),
                          {++k, v, v.typeId() == QMetaType::QByteArray ? QVariant() : v});
    const QString sql = QStringLiteral("SELECT V, W, K * 2, K / 3.0 FROM T WHERE K >= ? ORDER BY K");
    for (int from = 1; from <= int(values.size()); ++from) {
        QStringList viaQt;
        {
            QSqlQuery q(conn->Database());
            q.setForwardOnly(true);
            ASSERT_TRUE(q.prepare(sql));
            q.addBindValue(from);
            ASSERT_TRUE(q.exec());
            while (q.next())
                for (int c = 0; c < 4; ++c)
                    viaQt << Describe(q.value(c));
        }
        LoadRequest request;
        request.sql = sql;
        request.params = {from};
        const RecordsetPtr rs = LoadRecordset(conn, request);
        QStringList loaded;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            for (int c = 0; c < 4; ++c)
                loaded << Describe(rs->Value(c));
        ASSERT_EQ(rs->RecordCount(), 2 * int(values.size()) - from + 1);
        ASSERT_EQ(loaded.size(), viaQt.size());
        for (qsizetype i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(loaded[i].toStdString(), viaQt[i].toStdString()) << "from " << from << " cell " << i;
    }

    // ReadForward reads the same way: each row read as a later row (from the
    // statement) gives what it gives as the first row (Qt's driver).
    const auto forward = [&](int from) {
        std::vector<QStringList> rows;
        ReadForward(*conn, sql, {from}, nullptr, [&](std::vector<QVariant>& v) {
            // V's kind is taken from the first value it meets, so it can
            // differ with the first row; the declared columns cannot.
            QStringList row;
            for (size_t c = 1; c < v.size(); ++c)
                row << Describe(v[c]);
            rows.push_back(row);
        });
        return rows;
    };
    const std::vector<QStringList> all = forward(1);
    ASSERT_EQ(all.size(), 2 * values.size());
    for (int from = 2; from <= int(all.size()); ++from)
        EXPECT_EQ(forward(from).front().join(u'|').toStdString(), all[size_t(from - 1)].join(u'|').toStdString())
            << "row " << from;

    // A capped read stops at its rows; an empty result has none.
    LoadRequest capped;
    capped.sql = QStringLiteral("SELECT K FROM T ORDER BY K");
    capped.maxRows = 3;
    EXPECT_EQ(LoadRecordset(conn, capped)->RecordCount(), 3);
    capped.sql = QStringLiteral("SELECT K FROM T WHERE K < 0");
    capped.maxRows = -1;
    EXPECT_EQ(LoadRecordset(conn, capped)->RecordCount(), 0);
}

TEST(SqliteReads, AFailureOnALaterRowIsAnErrorNotAShorterList)
{
    const std::shared_ptr<DbConnection> conn = OpenMemory();
    conn->Execute(QStringLiteral("CREATE TABLE T (K INTEGER PRIMARY KEY)"));
    for (int k = 1; k <= 3; ++k)
        conn->Execute(QStringLiteral("INSERT INTO T (K) VALUES (?)"), {k});
    LoadRequest request;
    // The third row overflows: SQLite fails that step only.
    request.sql = QStringLiteral("SELECT CASE WHEN K = 3 THEN abs(-9223372036854775807 - 1) ELSE K END FROM T ORDER BY K");
    try {
        (void)LoadRecordset(conn, request);
        ADD_FAILURE() << "the load gave a shorter list";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Un numero calcolato supera il valore massimo ammesso dal database"));
        EXPECT_TRUE(e.Detail().contains(QStringLiteral("integer overflow"))) << e.Detail().toStdString();
        EXPECT_EQ(e.Source(), QStringLiteral("SQLite"));
    }
    EXPECT_THROW(ReadForward(*conn, request.sql, {}, nullptr, nullptr), TorvikError);
    // The statement is usable again afterwards.
    request.sql = QStringLiteral("SELECT K FROM T ORDER BY K");
    EXPECT_EQ(LoadRecordset(conn, request)->RecordCount(), 3);
}

TEST(SqliteReads, CodesBoundAsOneJsonValueMatchAsAListOfMarks)
{
    const std::shared_ptr<DbConnection> conn = OpenMemory();
    ASSERT_TRUE(SqliteCollation::Register(conn->Database()));
    conn->Execute(QStringLiteral("CREATE TABLE C (K VARCHAR(20) COLLATE TORVIK_CI PRIMARY KEY, N INTEGER)"));
    const QStringList stored = {QStringLiteral("A\"1"), QStringLiteral("B\\2"), QStringLiteral("Ç3"),
                                QStringLiteral("d4"), QString(QStringLiteral("E") + QChar(9) + QStringLiteral("5")),
                                QStringLiteral("F6"), QStringLiteral("[7]")};
    for (qsizetype i = 0; i < stored.size(); ++i)
        conn->Execute(QStringLiteral("INSERT INTO C (K, N) VALUES (?, ?)"), {stored[i], int(i)});
    // As typed: other case, trailing blanks, listed twice, one unknown.
    const QStringList asked = {QStringLiteral("a\"1"), QStringLiteral("B\\2  "), QStringLiteral("ç3"), QStringLiteral("D4"),
                               QString(QStringLiteral("e") + QChar(9) + QStringLiteral("5")), QStringLiteral("[7]"),
                               QStringLiteral("d4"), QStringLiteral("ZZ")};
    const auto read = [&](const QString& in, const QVariantList& params) {
        QList<int> found;
        ReadForward(*conn, QStringLiteral("SELECT N FROM C WHERE K IN (%1) ORDER BY N").arg(in), params, nullptr,
                    [&](std::vector<QVariant>& v) { found << v[0].toInt(); });
        return found;
    };
    QVariantList marks;
    for (const QString& a : asked)
        marks << a;
    const QList<int> viaMarks = read(InChunks::Marks(asked.size()), marks);
    EXPECT_EQ(viaMarks, (QList<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(read(QString::fromLatin1(JsonCodes::InSelect), {JsonCodes::Array(asked)}), viaMarks);
    EXPECT_TRUE(read(QString::fromLatin1(JsonCodes::InSelect), {JsonCodes::Array({})}).isEmpty());

    // Later rows repeating the text of the row before read as their own text.
    conn->Execute(QStringLiteral("CREATE TABLE R (K INTEGER PRIMARY KEY, T TEXT)"));
    const QStringList texts = {QStringLiteral("PZ"), QStringLiteral("PZ"), QStringLiteral("PZA"), QStringLiteral("àé"),
                               QStringLiteral("àé"), QString(), QStringLiteral("PZ"), QString(""), QString("")};
    for (qsizetype i = 0; i < texts.size(); ++i)
        conn->Execute(QStringLiteral("INSERT INTO R (K, T) VALUES (?, ?)"), {int(i), texts[i]});
    QStringList got;
    ReadForward(*conn, QStringLiteral("SELECT T FROM R ORDER BY K"), {}, nullptr,
                [&](std::vector<QVariant>& v) { got << Describe(v[0]); });
    QStringList expected;
    for (const QString& t : texts)
        expected << Describe(t.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t));
    EXPECT_EQ(got, expected);
}
