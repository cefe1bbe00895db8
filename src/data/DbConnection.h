#pragma once

#include "Fixed.h"
#include "SqlDialect.h"
#include "TableInfo.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MariaRead;
class MariaStatements;
class TorvikError;

// One row of ReadCells: each value converted as the caller asks for it.
// On MariaDB's own reads the values are taken from the client library's
// buffer (no QVariant per value, a decimal's digits parsed once, never
// through a double); on other reads they are ReadForward's values. A
// column's text equal to its text in the row before is that QString
// again (shared, not decoded a second time).
class RowCells
{
public:
    bool Null(int c) const;
    qint64 Integer(int c) const; // 0 for NULL
    QString Text(int c) const;   // a null QString for NULL
    QDate Date(int c) const;     // invalid for NULL
    // A DECIMAL column's value at its scale S; none for NULL.
    template <int S>
    std::optional<Fixed<S>> Decimal(int c) const
    {
        const std::optional<std::int64_t> raw = DecimalRaw(c, S);
        return raw ? std::optional<Fixed<S>>(Fixed<S>::FromRaw(*raw)) : std::nullopt;
    }

private:
    friend class DbConnection;
    std::optional<std::int64_t> DecimalRaw(int c, int scale) const;
    MariaRead* m_read = nullptr;
    const std::vector<QVariant>* m_values = nullptr;
    mutable std::vector<QString> m_last; // by column: the text read last
};

// The open connection behind one clsDB, shared with the recordsets it opened so
// that their writes go through the same session (and its transaction) and fail
// cleanly once the connection is closed. Prepared statements and the catalogue
// are cached here; a statement that changes the catalogue drops both caches.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Takes an open connection of the given kind (its name is removed from Qt's
    // list again when detached).
    void Attach(const QSqlDatabase& db, DbKind kind);
    // The session settings every connection of the kind gets when it opens
    // (and again when it is opened anew); false with the error when one fails.
    static bool SetUpSession(QSqlDatabase& db, DbKind kind, QSqlError& error);

    // MariaDB: the error numbers of a session the server or the network
    // closed (gone away, lost, killed, idle too long).
    static bool IsConnectionLost(long number);
    // A session that was lost is opened again, with the same settings and
    // credentials, by the next statement run outside a transaction (a session
    // the server closed is seen before that statement is sent). Inside a
    // transaction the loss fails every statement until the outermost scope
    // ends: the server has rolled the transaction back, and nothing is run
    // again on its behalf.
    bool SessionLost() const { return m_lost; }
    // Test seam: called as the outermost commit is sent (empty: none).
    static void SetCommitSeam(std::function<void()> fn);
    // Closes and forgets the connection; errors while closing are ignored.
    void Detach();
    bool IsOpen() const { return m_open; }

    DbKind Kind() const { return m_dialect.Kind(); }
    const SqlDialect& Dialect() const { return m_dialect; }
    QSqlDatabase& Database() { return m_db; }

    // The login name written into the audit columns; empty before a login.
    QString auditUser;

    struct Cached
    {
        QSqlQuery query;
        MariaRead* read = nullptr; // MariaDB: the query's own result, run straight on the session
        bool busy = false;
    };

    // A statement being run: the query stays valid until this object goes,
    // which also releases its result (and SQLite's read lock).
    class Statement
    {
    public:
        explicit Statement(std::shared_ptr<Cached> c);
        Statement(Statement&& o) noexcept = default;
        Statement& operator=(Statement&&) = delete;
        ~Statement();
        QSqlQuery& Query() { return m_c->query; }
        // MariaDB: the statement's own result read straight on the session; else nullptr.
        MariaRead* Read() const { return m_c->read; }

    private:
        std::shared_ptr<Cached> m_c;
    };

    // Reads a statement forward only, values bound to its "?": row(cells)
    // for each row. A failure throws before or between rows.
    void ReadCells(const QString& sql, const QVariantList& params, const std::function<void(const RowCells&)>& row);

    // Prepares (or takes from the cache), binds and runs one statement; a
    // failure throws the database's error. kinds, when given, are the column
    // kinds of the parameters (for the date conversion).
    Statement Run(const QString& sql, const QVariantList& params = {}, const std::vector<ColumnKind>* kinds = nullptr,
                  bool forwardOnly = true);
    // Runs a statement that returns no rows; the number of rows it changed.
    int Execute(const QString& sql, const QVariantList& params = {}, const std::vector<ColumnKind>* kinds = nullptr);

    // An INSERT, UPDATE or DELETE of a written row, in one round trip: the
    // rows it changed and the identity an insert was given (null if none).
    struct Written
    {
        int rows = 0;
        QVariant insertId;
    };
    Written Write(const QString& sql, const QVariantList& params, const std::vector<ColumnKind>* kinds);

    // The database's error as our error: the number the database gives
    // (duplicate keys as DataError::DuplicateKey, SQLite's width checks as
    // DataError::ValueTooLong), the backend as source.
    TorvikError ErrorOf(const QSqlError& e) const;
    TorvikError ErrorOf(long number, const QString& text) const;
    [[noreturn]] void Fail(const QSqlError& e) const;
    // MariaDB's 1406 as DataError::ValueTooLong, with the column's width read
    // from the catalogue (the table sql writes).
    TorvikError TooLongError(const QSqlError& e, const QString& sql);
    [[noreturn]] void FailNotOpen() const;
    QString SourceName() const;

    // Runs one statement of a script as written: not prepared, not cached
    // (every INSERT of a script differs), the catalogue forgotten after DDL.
    void ExecuteDirect(const QString& sql);
    // Reads a statement forward-only, handing each row's values to row.
    void ForEachRow(const QString& sql, const QVariantList& params,
                    const std::function<void(const QVariantList&)>& row);

    // SQLite, which groups only by sorting: reads sumSql straight from the
    // engine and sums its values per code and integer in memory, the codes
    // compared as the text collation compares them (case and trailing blanks
    // aside). Its rows: a code, an integer, then pairs of a column number
    // (0 to columns - 1) and the value to add to that column; a pair with a
    // NULL column or value adds nothing, a row with a NULL code or integer is
    // skipped. Then runs sql, in which TORVIK_SUM(code, integer, i) answers
    // the pair's sum of column i, NULL where nothing was added to it, and the
    // table TORVIK_SUMS (CODE, NUMBER, S0 ... S15) lists every pair once,
    // CODE as its first row wrote it, in the byte order of the folded codes
    // (the key order where codes are ASCII), then by number. The rows sql
    // changed.
    int ExecWithKeyedSums(const QString& sumSql, const QVariantList& sumParams, int columns, const QString& sql,
                          const QVariantList& params);

    // The administration catalogue (not cached): every object with its type
    // code ("U " table, "V " view, "S " the engine's own and the caption
    // table, "IX" index, "TR" trigger, "P " procedure, "FN" function) and dates
    // where the backend keeps them.
    using CatalogueObject = DbConnectionCatalogueObject;
    std::vector<CatalogueObject> CatalogueObjects();
    // The statements that create a table again (its own text, then on SQLite
    // its identity counter, then its indexes and triggers) or a view; empty
    // when the object does not exist.
    QStringList CreationText(const QString& name);
    // A table's columns in their order, generated ones flagged.
    std::vector<ColumnInfo> ScriptColumns(const QString& name);

    // Catalogue. A missing table gives nullptr. Cached until Forget.
    std::shared_ptr<const TableInfo> Table(const QString& name);
    QStringList Objects(bool views);
    QString ViewText(const QString& name);
    void Forget();

    // MariaDB: reads prepared straight on the client session (MariaRead), one
    // round trip each; off, every statement goes through Qt's driver.
    void SetDirectReads(bool on);
    bool DirectReads() const { return m_directReads; }

    // Transactions that nest: the outermost Begin starts one, the matching
    // Commit commits it; a Rollback at any depth dooms the whole transaction,
    // which is rolled back when the outermost ends. immediate takes SQLite's
    // write lock at once (other backends lock row by row anyway).
    void Begin(bool immediate = false);
    // The outermost Begin of a transaction that reads one moment of the
    // database in all its statements (the sessions otherwise read what is
    // committed when each statement runs); inside a transaction it joins it.
    void BeginSnapshot();
    void Commit();
    void Rollback();
    int TransactionDepth() const { return m_depth; }

private:
    // Before a statement: open, and outside a transaction a session found lost is opened again.
    void Live();
    void Reopen();
    std::shared_ptr<const TableInfo> LoadTable(const QString& name);
    // MariaDB: a change run on the client session (MariaStatements); nothing
    // where that session is not handed out or the server cannot prepare it.
    std::optional<int> DirectChange(const QString& sql, const QVariantList& params,
                                    const std::vector<ColumnKind>* kinds);

    QSqlDatabase m_db;
    SqlDialect m_dialect{DbKind::None};
    bool m_open = false;
    QHash<QString, std::shared_ptr<Cached>> m_statements;
    std::unique_ptr<MariaStatements> m_writes; // MariaDB: Write's statements, made on first use
    bool m_directReads = true;
    QSet<QString> m_qtReads; // MariaDB: reads whose columns only Qt's driver decodes
    QHash<QString, std::shared_ptr<const TableInfo>> m_tables;
    int m_depth = 0;
    bool m_doomed = false;
    // Set where a failure shows the session lost (ErrorOf), cleared when it is opened again.
    mutable bool m_lost = false;
    mutable long m_lostNumber = 0;
};
