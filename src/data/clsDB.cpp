/*
 * Gives the program one database object over SQLite, MariaDB and SQL Server. An opener sets up a
 * Qt connection under a name of its own and puts it into a shared DbConnection only once it has
 * proved usable; later operations reach it through Conn(), which raises an error when nothing is
 * open. Most readers build a statement, bind the condition values by the kind of their column and
 * end in Load, while writers go to the connection's executing methods. Functions given to
 * AfterCommit wait in this object until the outermost transaction is committed.
 */
#include "clsDB.h"

#include "DataError.h"
#include "DbConnection.h"
#include "DbErrorText.h"
#include "RecordsetCore.h"
#include "Fixed.h"
#include "RecordsetLoader.h"
#include "RecordsetShape.h"
#include "RecordsetWriter.h"
#include "SqlText.h"
#include "SqliteCollation.h"
#include "TorvikError.h"
#include "TorvikLog.h"
#include "TransactionScope.h"
#include "ValueRules.h"
#include "Variant.h"
#include "cConditions.h"
#include "cRsFields.h"
#include "cSetting.h"
#include "modEnvironment.h"
#include "modMessage.h"

#include <QAtomicInt>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <cmath>

namespace {

const QString Source = QStringLiteral("clsDB");

QString NewConnectionName()
{
    // Qt keeps its connections by name, and adding one under a name in use replaces the earlier
    // one. The atomic counter gives every opening a new name, so several clsDB objects can be
    // connected at once; only the uniqueness of the number matters, hence the relaxed order.
    static QAtomicInt counter;
    return QStringLiteral("TorvikDB_%1").arg(counter.fetchAndAddRelaxed(1));
}

QString& OdbcDriverName()
{
    // One driver name for the whole program, made at the first call and returned by reference so
    // that SetOdbcDriver can replace it.
    static QString driver = QStringLiteral("ODBC Driver 18 for SQL Server");
    return driver;
}

// A plain table or view name ("T", "[T]", "dbo.T"): its last part; empty for anything else.
QString PlainName(const QString& source)
{
    // Any number of "part." prefixes may precede the name that is captured: "dbo.[CLI]" gives
    // "CLI". A join, a statement or a bracketed name with a blank or hyphen does not match and
    // gives the empty text.
    static const QRegularExpression plain(QStringLiteral("^\\s*(?:\\[?\\w+\\]?\\.)*\\[?(\\w+)\\]?\\s*$"));
    const QRegularExpressionMatch m = plain.match(source);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The column a condition names: "a.[X]" and "[X]" give X.
QString ColumnOf(const QString& field)
{
    QString f = field.trimmed();
    const qsizetype dot = f.lastIndexOf(u'.');
    if (dot >= 0)
        f = f.mid(dot + 1);
    return SqlText::Unquote(f);
}

// Days since 30/12/1899, the day number dates were counted in.
long DayNumber(const QDate& d) { return long(QDate(1899, 12, 30).daysTo(d)); }

} // namespace

clsDB::clsDB() { RegisterFixedTypes(); }

clsDB::~clsDB() { CloseDB(); }

void clsDB::SetDBType(int type)
{
    // The range test relies on SQLServer and SQLite being the lowest and highest kind. A number
    // outside it leaves the kind as it was. The kind set here counts while no connection is open;
    // a successful opening replaces it.
    if (type >= int(DbKind::SQLServer) && type <= int(DbKind::SQLite))
        m_kind = DbKind(type);
}

DbConnection& clsDB::Conn() const
{
    // A missing object and a connection closed underneath both raise NotOpen, so callers use the
    // reference without testing it.
    if (!m_conn || !m_conn->IsOpen())
        DataError::Throw(DataError::NotOpen, Source, QStringLiteral("La connessione al database non è aperta"));
    return *m_conn;
}

bool clsDB::IsConnected() const { return m_conn && m_conn->IsOpen(); }

bool clsDB::CloseDB()
{
    // m_conn is shared and is handed to LoadRecordset as well, so the reset below may not be the
    // end of the object; Detach therefore comes first. With nothing open the method does nothing
    // and still returns true.
    if (m_conn)
        m_conn->Detach();
    m_conn.reset();
    return true;
}

QString clsDB::SQLiteFile(const QString& name)
{
    return QDir(modEnvironment::UserDataFolder()).filePath(name + QStringLiteral(".sqlite"));
}

// The name is read when OpenSQLServer builds its connection string, so a change counts for later
// openings and leaves an open connection alone.
void clsDB::SetOdbcDriver(const QString& driver) { OdbcDriverName() = driver; }

QString clsDB::OdbcDriver() { return OdbcDriverName(); }

OpenResult clsDB::Finish(OpenResult result, long number, const QString& text, bool report)
{
    // The common end of the openers: success stores 0 and an empty text, so an earlier failure
    // does not linger as the last error.
    m_lastErrorNumber = number;
    m_lastError = text;
    // The driver's own words, left here by the failing step, go to the detail log only. They are
    // cleared afterwards so that a later failure without such a text does not log them again.
    if (result != OpenResult::Ok && !m_lastNative.isEmpty())
        TorvikLog::Detail(QStringLiteral("apertura del database, errore %1").arg(number), m_lastNative);
    m_lastNative.clear();
    if (report)
        ReportOpenFailure(result);
    return result;
}

QString clsDB::Refusal(DbKind kind, const QSqlError& e, long& number)
{
    // A code that is not a number gives 0.
    number = e.nativeErrorCode().toLong();
    // The database's text is preferred and the driver's is used when that is empty. It is kept in
    // m_lastNative for Finish, while the caller gets the Italian text.
    m_lastNative = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    return DbErrorText::Italian(kind, number, m_lastNative);
}

void clsDB::ReportOpenFailure(OpenResult result, long number, const QString& text)
{
    // A wrong login gets a short warning without number or driver text; Ok shows nothing.
    if (result == OpenResult::BadLogin)
        modMessage::Warn(QStringLiteral("Nome utente o password errati"));
    else if (result == OpenResult::Failed)
        modMessage::MsgBox(QStringLiteral("Impossibile instaurare una connessione al database per il seguente errore:\n%1 (%2)")
                               .arg(number)
                               .arg(text),
                           modMessage::Critical, modMessage::UserTitle);
}

OpenResult clsDB::OpenSQLite(const QString& path, bool report)
{
    // An open connection is kept whatever path is given; a caller who wants another file calls
    // CloseDB first.
    if (IsConnected())
        return OpenResult::Ok;
    const QString name = NewConnectionName();
    long number = 0;
    QString text;
    {
        // The inner block ends the life of db and probe before removeDatabase is called below: Qt
        // requires that no object still uses a connection whose name is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file locked by another process is waited for up to 5000 ms, five seconds, before the
        // statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        bool ok = db.open();
        // SQLite keeps collations per connection, so it is registered at each opening, before the
        // first statement that could need it. A failure here sets its own text, and that text
        // keeps the branch further down from replacing it with db.lastError().
        if (ok && !SqliteCollation::Register(db)) {
            ok = false;
            number = DataError::NotOpen;
            text = QStringLiteral("Impossibile registrare la collazione %1").arg(QLatin1StringView(SqliteCollation::Name));
        }
        if (ok) {
            // A file that is not a database opens; the first read tells.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                ok = false;
                text = Refusal(DbKind::SQLite, probe.lastError(), number);
            }
        } else if (text.isEmpty()) {
            text = Refusal(DbKind::SQLite, db.lastError(), number);
        }
        if (ok) {
            // The members change only after all checks have passed; a failed attempt leaves
            // m_conn, m_kind and m_info as they were.
            m_conn = std::make_shared<DbConnection>();
            m_conn->Attach(db, DbKind::SQLite);
            // The user may have been set before there was a connection, so it is handed over at
            // each opening.
            m_conn->auditUser = m_auditUser;
            m_kind = DbKind::SQLite;
            m_info = ConnectionInfo{DbKind::SQLite, QString(), 0, path, QString()};
            return Finish(OpenResult::Ok, 0, QString(), report);
        }
        db.close();
    }
    // Reached on failure only: the name is taken out of Qt's list, which would otherwise grow with
    // each failed attempt.
    QSqlDatabase::removeDatabase(name);
    return Finish(OpenResult::Failed, number, text, report);
}

OpenResult clsDB::OpenMariaDB(const QString& host, int port, const QString& user, const QString& password,
                              const QString& database, bool create, bool report)
{
    if (IsConnected())
        return OpenResult::Ok;
    const bool socket = host.startsWith(u'/');
    // An empty host and "(local)" both mean this machine. The name is not used when the host is a
    // socket path.
    const QString hostName = host.isEmpty() || host == u"(local)" ? QStringLiteral("localhost") : host;
    // Shared by the connection that creates the database and the one that stays open, so both log
    // in the same way and differ only in the database name.
    auto configure = [&](QSqlDatabase& db, const QString& dbName) {
        // CLIENT_FOUND_ROWS makes an update count the rows it matched. Without it MariaDB counts
        // only the rows really changed, and an update that writes the same values again would
        // report 0. An attempt to connect gives up after 10 seconds.
        QString options = QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=10");
        if (socket)
            options += QStringLiteral(";UNIX_SOCKET=") + host;
        else {
            db.setHostName(hostName);
            // A port of 0 or less means the standard one, 3306.
            db.setPort(port > 0 ? port : 3306);
        }
        db.setConnectOptions(options);
        db.setUserName(user);
        db.setPassword(password);
        db.setDatabaseName(dbName);
    };
    auto failure = [this](const QSqlError& e, long& number, QString& text) {
        text = Refusal(DbKind::MariaDB, e, number);
        // 1045 is the server's "access denied" for a user and password; any other number is a
        // plain failure.
        return number == 1045 ? OpenResult::BadLogin : OpenResult::Failed;
    };
    long number = 0;
    QString text;
    OpenResult result = OpenResult::Ok;
    // Creation runs on a separate connection that names no database, because logging in to one
    // that does not exist yet would fail. That connection is closed and removed before the real
    // one is opened, whether or not the creation worked.
    if (create) {
        const QString name = NewConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            configure(db, QString());
            if (!db.open()) {
                result = failure(db.lastError(), number, text);
            } else {
                QString quoted = database;
                // Within a backtick-quoted identifier a backtick has to be doubled, or it would
                // end the name early.
                quoted.replace(u'`', QStringLiteral("``"));
                QSqlQuery q(db);
                // With IF NOT EXISTS an existing database is no error: it keeps its tables and its
                // character set.
                if (!q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                                .arg(quoted)))
                    result = failure(q.lastError(), number, text);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (result != OpenResult::Ok)
            return Finish(result, number, text, report);
    }
    const QString name = NewConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        configure(db, database);
        if (!db.open()) {
            result = failure(db.lastError(), number, text);
        } else {
            QSqlError error;
            // A connection that opens but cannot be set up counts as a failed opening and is
            // closed below.
            if (!DbConnection::SetUpSession(db, DbKind::MariaDB, error))
                result = failure(error, number, text);
        }
        if (result == OpenResult::Ok) {
            m_conn = std::make_shared<DbConnection>();
            m_conn->Attach(db, DbKind::MariaDB);
            m_conn->auditUser = m_auditUser;
            m_kind = DbKind::MariaDB;
            // Records the values really used: host "(local)" with port 0 is kept as "localhost"
            // and 3306, a socket as its path with port 0. ConnectionString reads them from here.
            m_info = ConnectionInfo{DbKind::MariaDB, socket ? host : hostName, socket ? 0 : (port > 0 ? port : 3306),
                                    database, user};
            return Finish(OpenResult::Ok, 0, QString(), report);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return Finish(result, number, text, report);
}

OpenResult clsDB::OpenFromSettings(cSetting& settings, const QString& password, const QString& databaseName,
                                   bool report)
{
    const QString section = QStringLiteral("Connection");
    // A missing type gives 0, which matches no opener and ends in the failure at the bottom;
    // cConnectionSetting::Load takes SQLite in the same case. The password comes from the caller
    // and is not read from the settings.
    const long type = settings.GetLong(QStringLiteral("DBType"), section, 0);
    const QString host = settings.GetElement(QStringLiteral("DBHost"), section, QStringLiteral("(local)"));
    const int port = int(settings.GetLong(QStringLiteral("DBPort"), section, 0));
    // A database name given by the caller goes before the stored one.
    const QString name = databaseName.isEmpty() ? settings.GetElement(QStringLiteral("DBName"), section, QString()) : databaseName;
    const QString user = settings.GetElement(QStringLiteral("DBUser"), section, QString());
    switch (DbKind(type)) {
    case DbKind::SQLite: return OpenSQLite(SQLiteFile(name), report);
    case DbKind::MariaDB: return OpenMariaDB(host, port, user, password, name, false, report);
    case DbKind::SQLServer: return OpenSQLServer(host, user, password, name, report);
    case DbKind::None: break;
    }
    // This failure shows no box even when report is set; its text is found only in the stored last
    // error.
    return Finish(OpenResult::Failed, 0, QStringLiteral("Connessione al database non configurata"), false);
}

OpenResult clsDB::OpenSQLServer(const QString& server, const QString& user, const QString& password,
                                const QString& database, bool report)
{
    if (IsConnected())
        return OpenResult::Ok;
    const QString name = NewConnectionName();
    long number = 0;
    QString text;
    OpenResult result = OpenResult::Ok;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // The three values go in with a single arg call, so a "%2" inside one of them is not
        // replaced in its turn.
        QString cs = QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;").arg(OdbcDriver(), server, database);
        // Without a user name the login is that of the Windows session.
        if (user.isEmpty())
            cs += QStringLiteral("Trusted_Connection=yes;");
        db.setDatabaseName(cs);
        // The password goes to the driver only, never into a text that leaves the layer.
        db.setUserName(user);
        db.setPassword(password);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            const QString codes = e.nativeErrorCode();
            // The ODBC driver joins several codes with semicolons. The first becomes the number,
            // so "18456;4060" gives 18456, while the login test below searches the whole list.
            number = codes.section(u';', 0, 0).toLong();
            m_lastNative = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
            text = DbErrorText::Italian(DbKind::SQLServer, number, m_lastNative);
            // Login failed: SQLSTATE 28000, server error 18456.
            result = codes.contains(QLatin1StringView("28000")) || codes.contains(QLatin1StringView("18456"))
                         ? OpenResult::BadLogin
                         : OpenResult::Failed;
        }
        if (result == OpenResult::Ok) {
            m_conn = std::make_shared<DbConnection>();
            m_conn->Attach(db, DbKind::SQLServer);
            m_conn->auditUser = m_auditUser;
            m_kind = DbKind::SQLServer;
            m_info = ConnectionInfo{DbKind::SQLServer, server, 0, database, user};
            return Finish(OpenResult::Ok, 0, QString(), report);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return Finish(result, number, text, report);
}

QString clsDB::ConnectionString() const
{
    // Built from what the last successful opening recorded. The user name is included, the
    // password is not among the recorded values.
    switch (m_info.kind) {
    case DbKind::SQLite:
        return QStringLiteral("Provider=SQLite;Data Source=%1;").arg(m_info.database);
    case DbKind::MariaDB:
        return QStringLiteral("Provider=MariaDB;Server=%1;Port=%2;Database=%3;User ID=%4;")
            .arg(m_info.server)
            .arg(m_info.port)
            .arg(m_info.database, m_info.user);
    case DbKind::SQLServer:
        return QStringLiteral("Provider=SQLServer;Data Source=%1;Initial Catalog=%2;User ID=%3;")
            .arg(m_info.server, m_info.database, m_info.user);
    case DbKind::None:
        break;
    }
    return QString();
}

QString clsDB::ServerVersion()
{
    DbConnection& c = Conn();
    const QString sql = c.Kind() == DbKind::SQLite ? QStringLiteral("SELECT 'SQLite ' || sqlite_version()")
                      : c.Kind() == DbKind::MariaDB ? QStringLiteral("SELECT VERSION()")
                                                    : QStringLiteral("SELECT @@VERSION");
    DbConnection::Statement s = c.Run(sql);
    return s.Query().next() ? s.Query().value(0).toString() : QString();
}

void clsDB::SetAuditUser(const QString& user)
{
    // Kept here as well as in the connection, so that it can be set before an opening and outlasts
    // a close.
    m_auditUser = user;
    if (m_conn)
        m_conn->auditUser = user;
}

const SqlDialect& clsDB::Dialect() const
{
    // An open connection decides. Without one the kind from SetDBType chooses among three shared
    // dialects, so SQL text can be built before anything is open; a kind of None falls to SQLite.
    if (m_conn)
        return m_conn->Dialect();
    static const SqlDialect sqlite(DbKind::SQLite), maria(DbKind::MariaDB), mssql(DbKind::SQLServer);
    return m_kind == DbKind::MariaDB ? maria : m_kind == DbKind::SQLServer ? mssql : sqlite;
}

RecordsetPtr clsDB::Load(const QString& sql, const QVariantList& params, const std::vector<ColumnKind>& kinds,
                         const QString& source, bool updatable, int maxRows)
{
    // Called for its check alone, so that a closed connection raises its error before a request is
    // put together.
    Conn();
    LoadRequest r;
    r.sql = sql;
    r.params = params;
    r.paramKinds = kinds;
    r.source = source;
    r.updatable = updatable;
    // The callers in this class pass 1 when the first row is enough and -1 otherwise.
    r.maxRows = maxRows;
    return LoadRecordset(m_conn, r);
}

RecordsetPtr clsDB::DataRS(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                           int rsType, bool GroupBy, int maxRows, const QString& orderBy, int limit)
{
    DbConnection& c = Conn();
    const QString fields = oFields && oFields->HasFields() ? oFields->FieldList() : QStringLiteral("*");
    // With GroupBy the source is a complete statement and is taken as it is, so the field list has
    // no effect; otherwise it is what follows From.
    QString sql = GroupBy ? sSource : QStringLiteral("Select ") + fields + QStringLiteral(" From ") + sSource;
    QString table = GroupBy ? QString() : PlainName(sSource);
    // For a join or a complete statement the main table is looked for in the text. It serves only
    // to learn the column kinds below.
    if (table.isEmpty())
        table = SqlText::FindMainTable(sql).name;
    cConditions::Bound where;
    if (oCondition) {
        // Each condition value is bound by the kind of its column. A field the table does not
        // have, or an unknown table, gives Unknown.
        const std::shared_ptr<const TableInfo> info = table.isEmpty() ? nullptr : c.Table(table);
        where = oCondition->BoundText([&info](const QString& field) {
            const ColumnInfo* col = info ? info->Column(ColumnOf(field)) : nullptr;
            return col ? col->type.kind : ColumnKind::Unknown;
        });
    }
    if (!where.text.isEmpty())
        sql += QStringLiteral(" Where ") + where.text;
    // An order given by the caller replaces the sort fields of oFields; the two are not combined.
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    else if (oFields)
        sql += oFields->OrderByList();
    // The limit comes last because it has to apply to the ordered statement. It becomes part of
    // the SQL, whereas maxRows is left to the loader.
    sql = c.Dialect().LimitRows(sql, limit);
    // Types 0 and 2 give a read-only recordset, any other an updatable one: GetFieldValEx passes
    // 0, SetFieldValEx passes 1.
    const bool updatable = rsType != 0 && rsType != 2;
    return Load(sql, where.params, where.kinds, GroupBy ? QString() : PlainName(sSource), updatable, maxRows);
}

// The leading :: reaches the free function of the same name; without it the lookup would stop at
// this member.
void clsDB::ReadForward(const QString& strSql, const QVariantList& params, const ReadColumnsFn& columns,
                        const ReadRowFn& row)
{
    ::ReadForward(Conn(), strSql, params, columns, row);
}

void clsDB::ReadCells(const QString& strSql, const QVariantList& params, const std::function<void(const RowCells&)>& row)
{
    Conn().ReadCells(strSql, params, row);
}

RecordsetPtr clsDB::GetDataRS(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                              int rsType, int /*CursorLoc*/, bool GroupBy)
{
    return DataRS(sSource, oFields, oCondition, rsType, GroupBy, -1);
}

RecordsetPtr clsDB::GetDataRSTop(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                                 const QString& orderField, bool descending, int maxRows)
{
    // The limit is applied after this order, so a descending date with maxRows 10 gives the ten
    // latest rows. The recordset is read-only, as the type passed is 0.
    const QString order = SqlDialect::Quote(orderField) + (descending ? QStringLiteral(" DESC") : QString());
    return DataRS(sSource, oFields, oCondition, 0, false, -1, order, maxRows);
}

RecordsetPtr clsDB::GetDataRSTop(const QString& sSource, const cRsFields* oFields, const cConditions* oCondition,
                                 const QStringList& orderFields, bool descending, int maxRows)
{
    QStringList order;
    // The one direction applies to each field: two fields descending give "DESC" after both. An
    // empty list gives an empty order, and DataRS then falls back on the sort fields of oFields.
    for (const QString& f : orderFields)
        order << SqlDialect::Quote(f) + (descending ? QStringLiteral(" DESC") : QString());
    return DataRS(sSource, oFields, oCondition, 0, false, -1, order.join(QStringLiteral(", ")), maxRows);
}

RecordsetPtr clsDB::GetRS(const QString& strSql) { return GetRS(strSql, QVariantList(), 1); }

RecordsetPtr clsDB::GetRS(const QString& strSql, int /*CursorType*/, int LockType, int /*CursorLocation*/,
                          int /*Options*/)
{
    // Of the four numbers only LockType has an effect.
    return GetRS(strSql, QVariantList(), LockType);
}

RecordsetPtr clsDB::GetRS(const QString& strSql, const QVariantList& params, int LockType)
{
    // Lock types 2, 3 and 4 ask for a writable recordset; the plain overload passes 1 and gets a
    // read-only one.
    const bool updatable = LockType == 2 || LockType == 3 || LockType == 4;
    if (const std::optional<RecordsetShape::Command> shape = RecordsetShape::Parse(strSql)) {
        // A shape command holds a parent statement and perhaps a child one. The parameters belong
        // to the parent alone, and the parent is writable only when there is no child.
        RecordsetPtr top = Load(shape->sql, params, {}, QString(), updatable && !shape->HasChild(), -1);
        // The child is loaded in full and read-only, then Relate joins the two recordsets by the
        // shape's description.
        if (shape->HasChild())
            top = RecordsetShape::Relate(*top, *Load(shape->childSql, {}, {}, QString(), false, -1), *shape);
        top->SetReshapeName(shape->name);
        return top;
    }
    return Load(strSql, params, {}, QString(), updatable, -1);
}

RecordsetPtr clsDB::GetRsData(const QString& source, const QString& fields, int rsType, const QString& where,
                              const QString& order, const QVariantList& params)
{
    // The where and order texts go in as written; values belong in params, matched to the
    // placeholders of the text.
    QString sql = QStringLiteral("Select ") + fields + QStringLiteral(" From ") + source;
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    if (!order.isEmpty())
        sql += QStringLiteral(" Order By ") + order;
    return Load(sql, params, {}, PlainName(source), rsType != 0 && rsType != 2, -1);
}

QVariant clsDB::GetFieldVal(const QString& source, const QString& field, const QString& where, const QString& order,
                            const QVariantList& params)
{
    QString sql = QStringLiteral("Select ") + field + QStringLiteral(" From ") + source;
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    if (!order.isEmpty())
        sql += QStringLiteral(" Order By ") + order;
    // Only one row is loaded, so when several match it is order that decides which value is
    // returned.
    const RecordsetPtr rs = Load(sql, params, {}, PlainName(source), false, 1);
    // No row gives an invalid QVariant; a row whose field is null gives whatever the recordset
    // holds for it.
    return rs->Eof() ? QVariant() : rs->Value(0);
}

QVariant clsDB::GetFieldValEx(const QString& source, const QString& field, const cConditions* oCond,
                              const cRsFields* oFields)
{
    try {
        // The field is looked up by name in the result, so when oFields lists fields it has to be
        // among them.
        const RecordsetPtr rs = DataRS(source, oFields, oCond, 0, false, 1);
        return rs->Eof() ? QVariant() : rs->Value(field);
    } catch (...) {
        // An error shows a box and then gives the same empty value as a missing row, so the caller
        // cannot tell the two apart by the result.
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe clsDB->GetFieldValEx"));
        return QVariant();
    }
}

bool clsDB::SetFieldValEx(const QString& source, const QString& field, const QVariant& value, const cConditions* oCond,
                          const cRsFields* oFields)
{
    // An empty value is turned away before the database is touched.
    if (IsEmpty(value))
        return false;
    try {
        // Type 1 makes the recordset updatable, and with one row loaded only the first match is
        // changed, however many the condition fits.
        const RecordsetPtr rs = DataRS(source, oFields, oCond, 1, false, 1);
        if (rs->Eof())
            return false;
        rs->SetValue(field, value);
        rs->Update();
        return true;
    } catch (...) {
        const TorvikError e = TorvikError::FromCurrent();
        // Here a failure goes to the log and not to a box; the caller learns of it only by the
        // false, which also stands for "no such row".
        qWarning("SetFieldValEx %s.%s: %s", qPrintable(source), qPrintable(field), e.what());
        return false;
    }
}

QString clsDB::Aggregate(const QString& function, const QString& source, const QString& field, const cConditions* oCond,
                         QVariantList& params, std::vector<ColumnKind>& kinds)
{
    // The source is used twice, in brackets before the field and bare after FROM, so it has to be
    // a plain table name: "CLI" and "ID" give SELECT Max([CLI].[ID]) AS LID FROM CLI.
    QString sql = QStringLiteral("SELECT %1([%2].[%3]) AS LID FROM %2").arg(function, source, field);
    if (oCond) {
        const std::shared_ptr<const TableInfo> info = Conn().Table(source);
        const cConditions::Bound where = oCond->BoundText([&info](const QString& f) {
            const ColumnInfo* col = info ? info->Column(ColumnOf(f)) : nullptr;
            return col ? col->type.kind : ColumnKind::Unknown;
        });
        if (!where.text.isEmpty())
            sql += QStringLiteral(" Where ") + where.text;
        // Without a condition params and kinds stay as passed in; the callers hand over empty
        // ones.
        params = where.params;
        kinds = where.kinds;
    }
    return sql;
}

long clsDB::GetNextID(const QString& source, const QString& field, int lType, const cConditions* oCond)
{
    // Type 2 takes the highest value, 3 the lowest. The result is that value itself, with nothing
    // added for a next one.
    if (lType != 2 && lType != 3)
        DataError::Throw(DataError::InvalidArgument, Source,
                         QStringLiteral("GetNextID: il tipo %1 non esiste; si usano il massimo (2) o il minimo (3)").arg(lType));
    QVariantList params;
    std::vector<ColumnKind> kinds;
    const QString sql = Aggregate(lType == 2 ? QStringLiteral("Max") : QStringLiteral("Min"), source, field, oCond,
                                  params, kinds);
    const std::shared_ptr<const TableInfo> info = Conn().Table(source);
    const ColumnInfo* col = info ? info->Column(field) : nullptr;
    QVariant v;
    {
        DbConnection::Statement s = Conn().Run(sql, params, &kinds);
        if (!s.Query().next())
            return 0;
        v = s.Query().value(0);
    }
    // An aggregate over no rows still returns one row, holding NULL, so an empty table ends here
    // and gives 0.
    if (!HasValue(v))
        return 0;
    // Dates are returned as day numbers, without the time of day: 1 January 1900 is two days after
    // 30/12/1899 and gives 2.
    if (col && IsDateKind(col->type.kind)) {
        ValueRules::NormalizeLoaded(v, col->type.kind);
        if (v.typeId() == QMetaType::QDate)
            return DayNumber(v.toDate());
        if (v.typeId() == QMetaType::QDateTime)
            return DayNumber(v.toDateTime().date());
    }
    if (v.typeId() == QMetaType::QString) {
        // Keys kept as text are read as numbers and rounded to the nearest whole one, so 12.6
        // gives 13; a text that is no number gives 0.
        const auto d = ValueRules::TextToNumber(v.toString());
        return d ? long(std::llround(*d)) : 0;
    }
    return long(v.toLongLong());
}

QVariant clsDB::GetMaxValue(const QString& source, const QString& field, const cConditions* oCond)
{
    QVariantList params;
    std::vector<ColumnKind> kinds;
    const QString sql = Aggregate(QStringLiteral("Max"), source, field, oCond, params, kinds);
    const std::shared_ptr<const TableInfo> info = Conn().Table(source);
    const ColumnInfo* col = info ? info->Column(field) : nullptr;
    DbConnection::Statement s = Conn().Run(sql, params, &kinds);
    if (!s.Query().next())
        return Null();
    QVariant v = s.Query().value(0);
    // Unlike GetNextID, nothing found gives Null() and not 0, and the value keeps its type instead
    // of becoming a whole number.
    if (!HasValue(v))
        return Null();
    // A driver may deliver a value in another type than its column's, so it is brought to the
    // column's kind when the column is known.
    if (col)
        ValueRules::NormalizeLoaded(v, col->type.kind);
    return v;
}

bool clsDB::RecordExist(const QString& source, const QString& where, const QVariantList& params)
{
    try {
        QString sql = QStringLiteral("Select * From ") + source;
        if (!where.isEmpty())
            sql += QStringLiteral(" Where ") + where;
        // One loaded row is enough to answer. An error shows a box and gives false, so false alone
        // does not prove that the record is missing.
        return !Load(sql, params, {}, PlainName(source), false, 1)->Eof();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe clsDB->RecordExist"));
        return false;
    }
}

bool clsDB::RecordExist(const QString& source, const cConditions& oCond)
{
    try {
        return !DataRS(source, nullptr, &oCond, 0, false, 1)->Eof();
    } catch (...) {
        modMessage::ReportCurrentError(QStringLiteral("Modulo di classe clsDB->RecordExist"));
        return false;
    }
}

void clsDB::CopyRec(Recordset& RecO, Recordset& RecD)
{
    // A target that cannot write at all is refused here, or the copy would
    // silently change nothing and the caller's Update save nothing.
    RecD.RequireWritable();
    for (int i = 0; i < RecD.FieldCount(); ++i) {
        // Fields are matched by name, not by position; a target field the source lacks keeps its
        // value.
        const int source = RecO.FieldIndex(RecD.Info(i).name);
        if (source < 0)
            continue;
        // The try stands inside the loop, so one refused field does not stop the copying of the
        // others.
        try {
            RecD.SetValue(i, RecO.Value(source));
        } catch (...) {
            // An unwritable field (an identity) or a value it cannot take: skipped.
        }
    }
}

int clsDB::DeleteData(const QString& sSource, const cConditions& oCondition)
{
    DbConnection& c = Conn();
    const QString table = PlainName(sSource);
    const std::shared_ptr<const TableInfo> info = table.isEmpty() ? nullptr : c.Table(table);
    const cConditions::Bound where = oCondition.BoundText([&info](const QString& field) {
        const ColumnInfo* col = info ? info->Column(ColumnOf(field)) : nullptr;
        return col ? col->type.kind : ColumnKind::Unknown;
    });
    // With no condition text the statement would empty the table, so the call raises an error
    // before anything runs.
    if (where.text.trimmed().isEmpty())
        DataError::Throw(DataError::Refused, Source,
                         QStringLiteral("Eliminazione rifiutata: nessuna condizione per la tabella %1").arg(sSource));
    return c.Execute(QStringLiteral("Delete From ") + sSource + QStringLiteral(" Where ") + where.text, where.params,
                     &where.kinds);
}

int clsDB::Exec(const QString& strSql, const QVariantList& params) { return Conn().Execute(strSql, params); }

int clsDB::ExecWithKeyedSums(const QString& sumSql, const QVariantList& sumParams, int columns, const QString& sql,
                             const QVariantList& params)
{
    return Conn().ExecWithKeyedSums(sumSql, sumParams, columns, sql, params);
}

QVariant clsDB::ExecInsert(const QString& strSql, const QVariantList& params)
{
    // Write is used because Execute returns only a whole number, and the id of the inserted row is
    // wanted here.
    return Conn().Write(strSql, params, nullptr).insertId;
}

void clsDB::ExecScript(const QString& script)
{
    // No transaction is opened here: a failing statement stops the loop and, unless the caller has
    // one open, those before it stay done.
    for (const QString& statement : SqlText::SplitStatements(script))
        Conn().Execute(statement);
}

void clsDB::ExecScript(const QString& script, ScriptRun)
{
    DbConnection& c = Conn();
    const QStringList statements = SqlText::SplitStatements(script, true);
    // Leaves before Begin, so an empty script opens no transaction.
    if (statements.isEmpty())
        return;
    bool ddl = false;
    // One statement that changes the schema marks the whole script.
    for (const QString& statement : statements)
        ddl = ddl || SqlText::IsDdl(statement);
    // MariaDB commits DDL at once: there a transaction would only seem to hold.
    const bool whole = c.Kind() == DbKind::SQLite || !ddl;
    // A MariaDB script of inserts alone runs as one transaction; with a CREATE TABLE among them
    // each statement stands for itself. SQLite can undo schema changes too, so there the script is
    // always taken whole.
    if (whole)
        c.Begin();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        try {
            c.ExecuteDirect(statements[i]);
        } catch (const TorvikError& e) {
            if (whole)
                c.Rollback();
            // The message gains the statement's place, counted from 1, and its first line: a
            // failure at i = 2 reads "istruzione 3".
            QString text = e.Description() + QStringLiteral(" - istruzione %1: ").arg(i + 1)
                + statements[i].section(u'\n', 0, 0).trimmed();
            // Said only when it applies: after a rollback nothing remains, and before the first
            // statement nothing was done.
            if (!whole && i > 0)
                text += QStringLiteral(" (le istruzioni precedenti restano eseguite)");
            throw TorvikError(e.Number(), e.Source(), text, e.Detail());
        }
    }
    if (whole)
        c.Commit();
}

void clsDB::ReadRows(const QString& sql, const QVariantList& params, const std::function<void(const QVariantList&)>& row)
{
    Conn().ForEachRow(sql, params, row);
}

QString clsDB::ConvWildcard(const QString& pattern)
{
    QString p = pattern;
    // Only the asterisk is translated, on a copy: "AB*" becomes "AB%". Other characters stay as
    // they are.
    return p.replace(u'*', u'%');
}

QString clsDB::SqlConcat(const QStringList& parts) const { return Dialect().Concat(parts); }

QString clsDB::SqlLiteral(const QVariant& value) const { return Dialect().Literal(value); }

void clsDB::BeginTrans(bool immediate)
{
    // Functions left from an earlier transaction must not run with this one, so the outermost
    // begin drops them; a nested begin keeps those of the transaction around it.
    if (TransactionDepth() == 0)
        m_afterCommit.clear();
    Conn().Begin(immediate);
}

void clsDB::BeginSnapshot()
{
    if (TransactionDepth() == 0)
        m_afterCommit.clear();
    Conn().BeginSnapshot();
}

void clsDB::CommitTrans()
{
    try {
        Conn().Commit();
    } catch (...) {
        // When the failed commit has ended the transaction, the waiting functions go with it.
        // While it is still open they stay for a further commit or a rollback.
        if (TransactionDepth() == 0)
            m_afterCommit.clear();
        throw;
    }
    // An inner commit, say from depth 2 to 1, saves nothing for good yet, so the functions go on
    // waiting.
    if (TransactionDepth() > 0)
        return;
    // The list is moved out before the calls, so a function may begin a transaction of its own
    // without disturbing the loop. If one throws, those after it do not run, but the commit
    // stands.
    const std::vector<std::function<void()>> due = std::move(m_afterCommit);
    m_afterCommit.clear();
    for (const auto& fn : due)
        fn();
}

void clsDB::RollbackTrans()
{
    try {
        Conn().Rollback();
    } catch (...) {
        if (TransactionDepth() == 0)
            m_afterCommit.clear();
        throw;
    }
    // Only a rollback that ends the outermost transaction drops the waiting functions; after an
    // inner one the list is left as it is.
    if (TransactionDepth() == 0)
        m_afterCommit.clear();
}

void clsDB::AfterCommit(std::function<void()> fn)
{
    // An empty function is ignored here, because calling it later would throw.
    if (!fn)
        return;
    // Outside a transaction there is no commit to wait for, so the function runs at once, before
    // this method returns.
    if (TransactionDepth() == 0) {
        fn();
        return;
    }
    m_afterCommit.push_back(std::move(fn));
}

// Gives 0 without a connection instead of raising an error, so it can be asked at any time;
// BeginTrans then fails in Conn().
int clsDB::TransactionDepth() const { return m_conn ? m_conn->TransactionDepth() : 0; }

QStringList clsDB::Tables() { return Conn().Objects(false); }

QStringList clsDB::Views() { return Conn().Objects(true); }

bool clsDB::TableExists(const QString& name) { return Conn().Table(name) != nullptr; }

std::shared_ptr<const TableInfo> clsDB::TableInfoOf(const QString& name) { return Conn().Table(name); }

QString clsDB::ViewText(const QString& name) { return Conn().ViewText(name); }

std::vector<clsDB::CatalogueObject> clsDB::CatalogueObjects() { return Conn().CatalogueObjects(); }

QStringList clsDB::CreationText(const QString& name) { return Conn().CreationText(name); }

std::vector<ColumnInfo> clsDB::ScriptColumns(const QString& name) { return Conn().ScriptColumns(name); }

QString clsDB::CaptionTableScript() const
{
    // The primary key allows one caption per object and column, and SetCaption's upsert relies on
    // that pair to find its row. The {CI} marks mean the text has to pass through ExpandSchema
    // before it can be run.
    return Dialect().ExpandSchema(QStringLiteral("CREATE TABLE IF NOT EXISTS BCAPT (\n"
                                                 "  OBJNM VARCHAR(64) {CI} NOT NULL,\n"
                                                 "  COLNM VARCHAR(64) {CI} NOT NULL DEFAULT '',\n"
                                                 "  CAPTX VARCHAR(255) {CI},\n"
                                                 "  PRIMARY KEY (OBJNM, COLNM)\n"
                                                 ")"));
}

namespace {

[[noreturn]] void NoCaptionsOnSqlServer()
{
    DataError::Throw(DataError::Refused, QStringLiteral("clsDB"),
                     QStringLiteral("Le descrizioni degli oggetti non sono disponibili per SQL Server"));
}

} // namespace

std::vector<clsDB::Caption> clsDB::Captions(const QString& object)
{
    DbConnection& c = Conn();
    if (c.Kind() == DbKind::SQLServer)
        NoCaptionsOnSqlServer();
    std::vector<Caption> out;
    // A database without the table simply has no captions yet: the answer is an empty list, not an
    // error.
    if (!c.Table(QString::fromLatin1(CaptionTable)))
        return out;
    QString sql = QStringLiteral("SELECT OBJNM, COLNM, CAPTX FROM BCAPT");
    QVariantList params;
    // A null text asks for the captions of all objects. An empty text that is not null is a filter
    // like any other, so the two must not be confused.
    if (!object.isNull()) {
        sql += QStringLiteral(" WHERE OBJNM = ?");
        params << object;
    }
    c.ForEachRow(sql + QStringLiteral(" ORDER BY OBJNM, COLNM"), params, [&out](const QVariantList& v) {
        // The positions follow the column order of the SELECT above; a change there has to be made
        // here too.
        out.push_back({v[0].toString(), v[1].toString(), v[2].toString()});
    });
    return out;
}

void clsDB::SetCaption(const QString& object, const QString& column, const QString& text, bool)
{
    DbConnection& c = Conn();
    if (c.Kind() == DbKind::SQLServer)
        NoCaptionsOnSqlServer();
    // One statement: an update, else an insert, else (a row another workstation
    // inserted meanwhile) an update again. A separate update and insert deadlock
    // on MariaDB when two workstations find no row at once.
    const QString sql = c.Dialect().Upsert(QStringLiteral("BCAPT"),
                                           {QStringLiteral("OBJNM"), QStringLiteral("COLNM"), QStringLiteral("CAPTX")},
                                           {QStringLiteral("OBJNM"), QStringLiteral("COLNM")});
    TransactionScope scope(*this);
    c.Execute(sql, {object, column, text});
    // Reached only when Execute has not thrown, so a failed write is never committed by this
    // scope.
    scope.Commit();
}

void clsDB::ForgetCatalogue()
{
    if (m_conn)
        m_conn->Forget();
}

// The :: calls the free function instead of this member. Neither the object nor its connection is
// passed on, so the registration can be made before an opening.
void clsDB::RegisterWriteThrough(const QString& view, const QString& table, const QStringList& keys)
{
    ::RegisterWriteThrough(view, table, keys);
}
