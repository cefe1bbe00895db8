#pragma once

#include "Recordset.h"
#include "RecordsetLoader.h"
#include "SqlDialect.h"
#include "TableInfo.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QSqlError;

class cConditions;
class cRsFields;
class cSetting;
class DbConnection;
class RowCells;

// The three answers of an opening.
enum class OpenResult { Ok, BadLogin, Failed };

// Where a connection goes, without its password: what leaves the data layer
// (report engine, pivot, the caption) takes this, never a connection string
// with a secret in it.
struct ConnectionInfo
{
    DbKind kind = DbKind::None;
    QString server;   // host, or the socket path; SQLite: empty
    int port = 0;
    QString database; // database name; SQLite: the file
    QString user;
};

// The one connection of a logged-in user to the company database: SQLite (one
// file per company in the user's data folder), MariaDB (the database several
// workstations share) or SQL Server (through ODBC; built, not run here).
//
// Data methods pass failures to their caller as TorvikError (the database's
// number, the backend as source, its description); the members the design
// gives an error box (GetFieldValEx, RecordExist) show it themselves.
// Condition values are always bound as parameters. Every recordset is a client
// snapshot (kinds, cursor types and locations only choose read-only or
// write-through): see Recordset.
class clsDB
{
public:
    clsDB();
    ~clsDB();
    clsDB(const clsDB&) = delete;
    clsDB& operator=(const clsDB&) = delete;

    // The connection kind, numbered as the setting "DBType": 1 SQL Server, 2 MariaDB, 3 SQLite.
    int DBType() const { return int(m_kind); }
    void SetDBType(int type);
    DbKind Kind() const { return m_kind; }

    // Openings. Each opens unless already open; on failure the connection stays
    // closed and, when report is set, the box says why: a refused login the
    // warning "Nome utente o password errati", anything else "Impossibile
    // instaurare una connessione al database per il seguente errore:", a line
    // break, the number and the description in parentheses.
    OpenResult OpenSQLite(const QString& path, bool report = true);
    // host "(local)" or empty is this machine; a host starting with "/" is a
    // socket path. create makes the database (utf8mb4, utf8mb4_general_ci)
    // when it does not exist. Error 1045 counts as a refused login.
    OpenResult OpenMariaDB(const QString& host, int port, const QString& user, const QString& password,
                           const QString& database, bool create = false, bool report = true);
    OpenResult OpenSQLServer(const QString& server, const QString& user, const QString& password,
                             const QString& database, bool report = true);
    // The connection the settings section "Connection" names: "DBType" (1 SQL
    // Server, 2 MariaDB, 3 SQLite), "DBHost", "DBPort", "DBName" (databaseName,
    // the command line's, when given) and "DBUser"; the password is the
    // caller's, from the secret store. SQLite opens SQLiteFile(DBName). Without
    // a valid "DBType" it fails without a box: the caller asks for a connection.
    OpenResult OpenFromSettings(cSetting& settings, const QString& password, const QString& databaseName = QString(),
                                bool report = true);
    // The file of the SQLite company database named name: "name.sqlite" in the user data folder.
    static QString SQLiteFile(const QString& name);
    // The ODBC driver named in SQL Server connections (and in the ODBC browse).
    static void SetOdbcDriver(const QString& driver);
    static QString OdbcDriver();

    bool IsConnected() const;
    // Closes (errors while closing are ignored); always true. Recordsets still
    // open keep their rows but can no longer write.
    bool CloseDB();
    // Why the last opening failed (number and text).
    long LastOpenErrorNumber() const { return m_lastErrorNumber; }
    const QString& LastOpenError() const { return m_lastError; }
    // The box of a failed opening (the refused login's warning, or the error
    // with its number), for a caller that opened without report.
    void ReportOpenFailure(OpenResult result) const { ReportOpenFailure(result, m_lastErrorNumber, m_lastError); }
    static void ReportOpenFailure(OpenResult result, long number, const QString& text);

    const ConnectionInfo& Connection() const { return m_info; }
    // A descriptive connection text for the report engine and pivot: never a password.
    QString ConnectionString() const;
    QString ServerVersion();

    // The login name the layer writes into USRADD/USRMOD: set by the user
    // manager at login, cleared at logout; the batch jobs set "ADMIN".
    void SetAuditUser(const QString& user);
    const QString& AuditUser() const { return m_auditUser; }

    // "Select " & fields ("*" without oFields or fields) & " From " & sSource &
    // " Where " & conditions & sort; with GroupBy, sSource is a whole statement
    // and only the where and sort parts are appended. rsType 0 and 2 read only,
    // 1 (and any other) write-through. CursorLoc is accepted and ignored.
    RecordsetPtr GetDataRS(const QString& sSource, const cRsFields* oFields = nullptr,
                           const cConditions* oCondition = nullptr, int rsType = 0, int CursorLoc = 3,
                           bool GroupBy = false);
    // The same, read-only, sorted by orderField (descending when asked) and
    // capped in the statement at its first maxRows rows (0: all), so that the
    // server sends no more than that.
    RecordsetPtr GetDataRSTop(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                              const QString& orderField, bool descending, int maxRows);
    // The same, sorted by each of orderFields in turn, all one way.
    RecordsetPtr GetDataRSTop(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                              const QStringList& orderFields, bool descending, int maxRows);
    // A whole statement, read-only. Every GetRS also takes the two data-shape
    // forms "SHAPE {sql} AS name" and "SHAPE {sql} AS name APPEND ({sql} AS
    // child RELATE [a] TO [b]) AS chapter" (see RecordsetShape.h).
    RecordsetPtr GetRS(const QString& strSql);
    // Lock types 2, 3 and 4 give a write-through set; the cursor type, location
    // and options change nothing.
    RecordsetPtr GetRS(const QString& strSql, int CursorType, int LockType, int CursorLocation, int Options);
    // With values bound to the statement's "?" (LockType as above).
    RecordsetPtr GetRS(const QString& strSql, const QVariantList& params, int LockType = 1);
    // "Select " & fields & " From " & source [" Where " & where] [" Order By " & order];
    // rsType 0 and 2 read only, any other write-through.
    RecordsetPtr GetRsData(const QString& source, const QString& fields = QStringLiteral("*"), int rsType = 0,
                           const QString& where = QString(), const QString& order = QString(),
                           const QVariantList& params = {});
    // The field of the first row; Empty without a row.
    QVariant GetFieldVal(const QString& source, const QString& field, const QString& where = QString(),
                         const QString& order = QString(), const QVariantList& params = {});
    // The field of the first row that meets the conditions; Empty without one.
    // Its own failure shows "Modulo di classe clsDB->GetFieldValEx" and gives Empty.
    QVariant GetFieldValEx(const QString& source, const QString& field, const cConditions* oCond,
                           const cRsFields* oFields = nullptr);
    // Writes the value into the first matching row; false for an Empty value,
    // no matching row or a failed write.
    bool SetFieldValEx(const QString& source, const QString& field, const QVariant& value, const cConditions* oCond,
                       const cRsFields* oFields = nullptr);
    // lType 2 the maximum, 3 the minimum of the field ("SELECT Max([src].[f]) AS
    // LID FROM src"); 0 without rows or for Null; a date as its day number.
    // Kinds 0 and 1 (Last, First) exist on no backend and are refused.
    long GetNextID(const QString& source, const QString& field, int lType, const cConditions* oCond = nullptr);
    // The maximum of the field in its own type (a date stays a date); Null without rows.
    QVariant GetMaxValue(const QString& source, const QString& field, const cConditions* oCond = nullptr);
    // True when a row matches; its own failure shows "Modulo di classe
    // clsDB->RecordExist" and gives false.
    bool RecordExist(const QString& source, const QString& where = QString(), const QVariantList& params = {});
    bool RecordExist(const QString& source, const cConditions& oCond);
    // Copies into every field of RecD's current row the field of the same name
    // (in any case) of RecO; missing or unwritable fields are skipped and such
    // errors ignored; nothing is saved. A target that may not write at all is refused.
    static void CopyRec(Recordset& RecO, Recordset& RecD);
    // "Delete From " & source & " Where " & conditions; an empty condition list
    // is refused (it would empty the table). The number of rows deleted.
    int DeleteData(const QString& sSource, const cConditions& oCondition);
    // Runs one statement that returns no rows, values bound to its "?"; the
    // number of rows changed.
    int Exec(const QString& strSql, const QVariantList& params = {});
    // SQLite: the rows of sumSql summed per code and integer in memory, then
    // sql run with TORVIK_SUM answering the sums (see DbConnection).
    int ExecWithKeyedSums(const QString& sumSql, const QVariantList& sumParams, int columns, const QString& sql,
                          const QVariantList& params = {});
    // Runs one INSERT, values bound, in one round trip: the identity the
    // database gave the new row (null when the table has none).
    QVariant ExecInsert(const QString& strSql, const QVariantList& params = {});
    // Runs a script of several statements, one after the other.
    void ExecScript(const QString& script);
    // Reads a whole statement once, forward only, without building a recordset:
    // the columns first, then each row's values in their columns' types (the
    // layer's own conversions). Values bound to the statement's "?". A failure
    // throws before or between rows; what the callbacks saw is the caller's.
    void ReadForward(const QString& strSql, const QVariantList& params, const ReadColumnsFn& columns,
                     const ReadRowFn& row);
    // The same read for callers that convert each value themselves, as they
    // ask for it (see RowCells: on MariaDB no QVariant per value).
    void ReadCells(const QString& strSql, const QVariantList& params, const std::function<void(const RowCells&)>& row);
    // How an administrator's script file runs.
    enum class ScriptRun {
        // Split at "GO" lines and statement ends; every statement unprepared.
        // In one transaction on SQLite, and on MariaDB when the script holds
        // no DDL (which MariaDB commits at once): a failure leaves nothing.
        // A failure throws the database's number with its description, " -
        // istruzione " n ": " and the statement's first line, and on MariaDB
        // with DDL " (le istruzioni precedenti restano eseguite)" when some ran.
        Administration,
    };
    void ExecScript(const QString& script, ScriptRun run);
    // Reads a statement forward-only, without a recordset: each row's values
    // in the driver's own types (decimals as exact text on MariaDB).
    void ReadRows(const QString& sql, const QVariantList& params, const std::function<void(const QVariantList&)>& row);

    // Binary fields, copied in pieces of 8192 bytes. The field's bytes go to a
    // new temporary file ending in "." & ext, whose path is returned (a Null
    // field gives an empty file).
    static QString GetImagePathFromDB(const Field& field, const QString& ext);
    // The file's content becomes the field's value on the current row; the caller updates.
    static void InsertImageFromPath(const QString& path, const Field& field);

    // Dialect.
    const SqlDialect& Dialect() const;
    // Every "*" becomes "%", on every backend.
    static QString ConvWildcard(const QString& pattern);
    QString SqlConcat(const QStringList& parts) const;
    QString SqlLiteral(const QVariant& value) const;

    // Transactions (nesting joins the outer one); see TransactionScope.
    // immediate: SQLite's write lock from the start, so two writers queue
    // instead of failing when the second one's read turns into a write.
    void BeginTrans(bool immediate = false);
    // A read transaction that sees one moment of the database in all its
    // statements (see TransactionScope::Snapshot).
    void BeginSnapshot();
    void CommitTrans();
    void RollbackTrans();
    int TransactionDepth() const;
    // Runs fn once after the outermost commit of the open transaction (at
    // once when none is open); dropped when the transaction rolls back.
    // For what must not happen while the unit holds its locks (a window).
    void AfterCommit(std::function<void()> fn);

    // Catalogue.
    QStringList Tables();
    QStringList Views();
    bool TableExists(const QString& name);
    // Columns, key and identity of a table or view; null when it does not exist.
    std::shared_ptr<const TableInfo> TableInfoOf(const QString& name);
    QString ViewText(const QString& name);
    // The administration catalogue: see DbConnection::CatalogueObjects,
    // CreationText and ScriptColumns.
    using CatalogueObject = DbConnectionCatalogueObject;
    std::vector<CatalogueObject> CatalogueObjects();
    QStringList CreationText(const QString& name);
    std::vector<ColumnInfo> ScriptColumns(const QString& name);

    // Captions of tables, views and columns, in the caption table (column ""
    // for the object itself); SQL Server keeps them as "kvCaption" properties.
    static constexpr const char* CaptionTable = "BCAPT";
    // The caption table's creation, as the schema step has it ({CI} expanded).
    QString CaptionTableScript() const;
    struct Caption
    {
        QString object;
        QString column;
        QString text;
    };
    // Every caption, or those of one object; none where the table is missing.
    std::vector<Caption> Captions(const QString& object = QString());
    // Writes one caption in one transaction: update, else insert (a row that
    // another workstation inserted first is updated). Names compare without case.
    void SetCaption(const QString& object, const QString& column, const QString& text, bool isView = false);

    // Forgets cached columns (another connection changed the schema).
    void ForgetCatalogue();
    // A view whose recordsets write through a base table (see RecordsetLoader.h).
    static void RegisterWriteThrough(const QString& view, const QString& table, const QStringList& keys);

private:
    DbConnection& Conn() const;
    OpenResult Finish(OpenResult result, long number, const QString& text, bool report);
    // A refused opening's number and Italian text; the database's words kept for the log.
    QString Refusal(DbKind kind, const QSqlError& e, long& number);
    RecordsetPtr Load(const QString& sql, const QVariantList& params, const std::vector<ColumnKind>& kinds,
                      const QString& source, bool updatable, int maxRows);
    RecordsetPtr DataRS(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition, int rsType,
                        bool GroupBy, int maxRows, const QString& orderBy = QString(), int limit = 0);
    QString Aggregate(const QString& function, const QString& source, const QString& field, const cConditions* oCond,
                      QVariantList& params, std::vector<ColumnKind>& kinds);

    DbKind m_kind = DbKind::SQLite;
    std::shared_ptr<DbConnection> m_conn;
    ConnectionInfo m_info;
    QString m_auditUser;
    long m_lastErrorNumber = 0;
    QString m_lastError;
    QString m_lastNative; // the database's own words of a failed opening, for the log
    std::vector<std::function<void()>> m_afterCommit;
};
