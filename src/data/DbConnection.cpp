/*
 * Runs the program's SQL on one open SQLite, MariaDB or SQL Server database and turns the driver's
 * failures into TorvikError. A statement first passes Live, which may reopen a lost MariaDB
 * session, then goes through Run, where it is prepared and cached by its text, or, for MariaDB
 * changes, through m_writes. Row and catalogue readers are built on Run. Begin, Commit and
 * Rollback share a depth counter, so nested units join the outer transaction, and m_lost and
 * m_doomed carry an earlier failure to the outermost Commit. Attach has to come first, since Live
 * throws on a closed connection.
 */
#include "DbConnection.h"

#include "DataError.h"
#include "DbErrorText.h"
#include "MariaStatements.h"
#include "RecordsetLoader.h"
#include "ValueRules.h"
#include "SqlText.h"
#include "TorvikError.h"
#include "ValueBounds.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>

namespace {

// How many statement texts stay prepared. A new text arriving at this size makes Run empty the
// whole cache; a Statement still in use survives that through its own shared_ptr.
constexpr int StatementCacheSize = 128;

// MariaDB: the statement must be prepared again (the table changed under it).
constexpr long MariaNeedReprepare = 1615;
// MariaDB: this statement cannot be prepared on the server.
constexpr long MariaUnsupportedPrepare = 1295;
// MariaDB (strict mode): "Data too long for column 'X' at row N".
constexpr long MariaDataTooLong = 1406;
// MariaDB (strict mode): a number outside its column's range, which ErrorOf reports as
// ValueBounds::OutOfBounds.
constexpr long MariaOutOfRange = 1264;

// Folds the case for the keys of m_tables, so that a table asked for as Ordini or as ORDINI finds
// the same entry.
QString Folded(const QString& name) { return name.toCaseFolded(); }

// A lost session ends in one of three ways: inside a transaction nothing was kept, outside one the
// statement may have run, and during the commit the outcome is unknown. The texts must stay
// distinct, because only the first lets the user repeat the operation without checking the data.
const QString LostText = QStringLiteral("La connessione al database si è interrotta: l'operazione non è stata "
                                        "completata e nessuna modifica è stata salvata");
const QString LostOutsideText = QStringLiteral("La connessione al database si è interrotta durante l'operazione: "
                                               "se modificava dati, controllare se è stata eseguita prima di ripeterla");
const QString LostInCommitText = QStringLiteral("La connessione al database si è interrotta durante il salvataggio: "
                                                "non è possibile sapere se le modifiche sono state salvate. "
                                                "Controllare i dati prima di ripetere l'operazione");

// The values as the dialect binds them to columns of the given kinds.
QVariantList Bound(const SqlDialect& dialect, const QVariantList& params, const std::vector<ColumnKind>* kinds)
{
    QVariantList bound;
    bound.reserve(params.size());
    // A list of kinds that is null or shorter than the parameters leaves the rest Unknown: with
    // three parameters and two kinds, the third is bound as Unknown.
    for (qsizetype i = 0; i < params.size(); ++i)
        bound << dialect.BindValue(params[i], kinds && size_t(i) < kinds->size() ? (*kinds)[size_t(i)] : ColumnKind::Unknown);
    return bound;
}

} // namespace

// TORVIK_QT_READS=1 sends every MariaDB read through Qt's driver again.
DbConnection::DbConnection() : m_directReads(qEnvironmentVariableIntValue("TORVIK_QT_READS") == 0) {}

DbConnection::~DbConnection() { Detach(); }

// Takes over a connection that the caller has already opened and set up: m_open is set without a
// check, and SetUpSession is not called here. A connection attached earlier is closed and removed
// first.
void DbConnection::Attach(const QSqlDatabase& db, DbKind kind)
{
    Detach();
    m_db = db;
    m_dialect = SqlDialect(kind);
    m_open = true;
}

// Puts a MariaDB session into the state the layer's SQL relies on. The settings belong to the
// session, so they must be made again after each opening, as Reopen does. The first one refused
// ends the work, with its reason in error; the other databases need nothing and succeed.
bool DbConnection::SetUpSession(QSqlDatabase& db, DbKind kind, QSqlError& error)
{
    if (kind != DbKind::MariaDB)
        return true;
    QSqlQuery q(db);
    // MSSQL lets names stand in double quotes, and NO_BACKSLASH_ESCAPES makes a backslash in a
    // literal an ordinary character. STRICT_ALL_TABLES has the server refuse a value that does not
    // fit instead of cutting it, which is where errors 1406 and 1264 come from.
    for (const char* sql : {"SET NAMES utf8mb4 COLLATE utf8mb4_general_ci",
                            "SET SESSION sql_mode = 'MSSQL,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES'",
                            // Transactions see what others have committed and lock only the
                            // rows they touch, no gaps between them: a unit that takes its
                            // series' or document's row first then needs no range lock, and
                            // two units cannot deadlock on the gap where both insert.
                            "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"}) {
        if (!q.exec(QString::fromLatin1(sql))) {
            error = q.lastError();
            return false;
        }
    }
    // Joins sorted for a capped read (the lists' first page) are planned for
    // the cap; a server that does not know the setting keeps its own.
    (void)q.exec(QStringLiteral("SET SESSION optimizer_join_limit_pref_ratio = 10"));
    return true;
}

namespace {
// One function for the whole process, shared by all connections. As a local static it is built on
// first use and does not depend on the order of static initialisation.
std::function<void()>& CommitSeam()
{
    static std::function<void()> fn;
    return fn;
}
} // namespace

// The function runs just before an outermost commit is sent, after the checks for a lost or doomed
// transaction. An empty function turns it off.
void DbConnection::SetCommitSeam(std::function<void()> fn) { CommitSeam() = std::move(fn); }

// Tells the numbers after which the session no longer exists, and with it its prepared statements
// and any open transaction. ErrorOf sets m_lost on these alone, so a number left out would be
// reported as an ordinary failure.
bool DbConnection::IsConnectionLost(long number)
{
    switch (number) {
    case 2006: // the server has gone away
    case 2013: // lost during the query
    case 2055: // lost, with the system's error
    case 1927: // the connection was killed
    case 4031: // closed by the server after its idle timeout
        return true;
    default:
        return false;
    }
}

// Makes sure there is a session before a statement goes out. Inside a transaction nothing is
// reopened: a new session would run the remaining statements without the earlier ones, and half
// the unit could be committed.
void DbConnection::Live()
{
    if (!m_open)
        FailNotOpen();
    if (Kind() != DbKind::MariaDB || m_depth > 0)
        return;
    if (m_lost || MariaSessionClosed(m_db))
        Reopen();
}

// Opens the same connection again and sets up its session. On failure m_lost stays set, so the
// next Live outside a transaction tries again. The descriptions in m_tables are kept, as they
// belong to the database and not to the session.
void DbConnection::Reopen()
{
    // What was prepared on the old session went with it.
    m_writes.reset();
    m_statements.clear();
    m_qtReads.clear();
    m_db.close();
    QSqlError error;
    if (!m_db.open() || !SetUpSession(m_db, Kind(), error)) {
        // A failed open() leaves error untouched, so the reason is taken from the connection; a
        // refused session setting has already filled it.
        if (!error.isValid())
            error = m_db.lastError();
        m_db.close();
        m_lost = true;
        bool ok = false;
        const long number = error.nativeErrorCode().toLong(&ok);
        const QString native = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
        // Without a number of its own the client could not reach the server (2003).
        throw TorvikError(ok ? number : m_lostNumber, SourceName(),
                          QStringLiteral("Impossibile ristabilire la connessione al database: ")
                              + DbErrorText::Clause(DbErrorText::Italian(Kind(), ok ? number : 2003, native)),
                          native);
    }
    m_lost = false;
}

// Brings the object back to its unattached state. Calling it twice, or before any Attach, does no
// more than clear fields. The statements are let go first, while the connection they were prepared
// on is still open.
void DbConnection::Detach()
{
    m_writes.reset();
    m_statements.clear();
    m_qtReads.clear();
    m_tables.clear();
    m_depth = 0;
    m_doomed = false;
    m_lost = false;
    if (!m_db.isValid()) {
        m_open = false;
        return;
    }
    // The name is read before the member is emptied, and the member is emptied before
    // removeDatabase, which wants no QSqlDatabase object left using the connection.
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    m_open = false;
}

// Claims the cached entry for as long as the Statement lives. Run passes over a busy entry, so the
// same text run again while its rows are being read gets a query of its own and does not reset the
// first.
DbConnection::Statement::Statement(std::shared_ptr<Cached> c) : m_c(std::move(c)) { m_c->busy = true; }

DbConnection::Statement::~Statement()
{
    if (m_c) {
        // finish() ends the result but keeps the statement prepared, so the cached entry can be
        // run again.
        m_c->query.finish();
        m_c->busy = false;
    }
}

QString DbConnection::SourceName() const
{
    switch (Kind()) {
    case DbKind::SQLite: return QStringLiteral("SQLite");
    case DbKind::MariaDB: return QStringLiteral("MariaDB");
    case DbKind::SQLServer: return QStringLiteral("SQL Server");
    case DbKind::None: break;
    }
    return QStringLiteral("clsDB");
}

// A failure without a numeric code of its own is numbered NotOpen, and the driver's text stands in
// when the database gave none.
TorvikError DbConnection::ErrorOf(const QSqlError& e) const
{
    bool ok = false;
    const long number = e.nativeErrorCode().toLong(&ok);
    return ErrorOf(ok ? number : long(DataError::NotOpen), e.databaseText().isEmpty() ? e.driverText() : e.databaseText());
}

// Turns a database failure into the error callers test for: first the special cases of each
// database, then the refusals worth another attempt, then the general Italian wording. It returns
// the error instead of throwing it, so that Commit can still choose another text. Although const,
// it records a lost session in m_lost.
TorvikError DbConnection::ErrorOf(long number, const QString& text) const
{
    // The database's own number, as its text explains it; the number shown may be the one callers test for.
    const long native = number;
    switch (Kind()) {
    case DbKind::SQLite:
        // SQLITE_CONSTRAINT_UNIQUE, SQLITE_CONSTRAINT_PRIMARYKEY, or the plain code with its text.
        if (number == 2067 || number == 1555 || (number == 19 && text.contains(QLatin1StringView("UNIQUE"))))
            number = DataError::DuplicateKey;
        // SQLITE_CONSTRAINT_CHECK of a width check: "CHECK constraint failed: WIDTH_20_DBNAM".
        if (number == 275 || number == 19) {
            // A check whose name ParseWidthConstraint does not recognise is no width rule and goes
            // on to the general wording.
            static const QRegularExpression failed(QStringLiteral("CHECK constraint failed: (\\S+)"));
            const QRegularExpressionMatch m = failed.match(text);
            if (const auto rule = m.hasMatch() ? SqlDialect::ParseWidthConstraint(m.capturedView(1)) : std::nullopt)
                return TorvikError(DataError::ValueTooLong, SourceName(), DataError::ValueTooLongText(rule->column, rule->width));
        }
        break;
    case DbKind::MariaDB:
        // 1586 is MariaDB's other duplicate-key error, the one whose message names the key;
        // callers see 1062 for both.
        if (number == 1586)
            number = DataError::DuplicateKey;
        // "Out of range value for column 'X'": the number too large for its column, said as the layer says it.
        if (number == MariaOutOfRange) {
            static const QRegularExpression named(QStringLiteral("column '([^']+)'"));
            const QRegularExpressionMatch m = named.match(text);
            return TorvikError(ValueBounds::OutOfBounds, SourceName(),
                               ValueBounds::ColumnDigitsText(m.hasMatch() ? m.captured(1) : QStringLiteral("?"), 0));
        }
        if (IsConnectionLost(number)) {
            // Every failure passes here: the next statement outside a transaction opens the session again.
            // Inside a transaction the server rolls it back; a single statement
            // cut off on its way may have been carried out.
            m_lost = true;
            // Kept so that a later Commit, or a Reopen that gets no number of its own, can report
            // the loss that came first.
            m_lostNumber = number;
            return TorvikError(number, SourceName(), m_depth > 0 ? LostText : LostOutsideText, text);
        }
        break;
    case DbKind::SQLServer:
        // 2627 is a violated primary key or unique constraint, 2601 a duplicate in a unique index.
        if (number == 2627 || number == 2601)
            number = DataError::DuplicateKey;
        break;
    case DbKind::None:
        break;
    }
    // SQL Server is left out because its numbers mean other things: 1205 there is a deadlock
    // victim, while TransientText takes it for a lock wait that timed out.
    if (Kind() != DbKind::SQLServer)
        if (const QString transient = DataError::TransientText(number); !transient.isEmpty())
            return TorvikError(number, SourceName(), transient, text);
    // The wording goes by native, not by number: a SQLite failure 2067 has become 1062 by now,
    // which is not a SQLite code.
    return TorvikError(number, SourceName(), DbErrorText::Italian(Kind(), native, text), text);
}

void DbConnection::Fail(const QSqlError& e) const { throw ErrorOf(e); }

// Builds the ValueTooLong error for MariaDB's 1406, whose message names the column but not its
// width. Finding the width may run further statements on this connection. A message without a
// column name is reported through ErrorOf as it is.
TorvikError DbConnection::TooLongError(const QSqlError& e, const QString& sql)
{
    static const QRegularExpression named(QStringLiteral("column '([^']+)'"));
    const QRegularExpressionMatch m = named.match(e.databaseText());
    if (!m.hasMatch())
        return ErrorOf(e);
    const QString column = m.captured(1);
    // The width from the catalogue: the written table's column, else the one
    // width the database's columns of that name share.
    int width = 0;
    try {
        if (const auto info = Table(SqlText::WrittenTable(sql)))
            if (const ColumnInfo* c = info->Column(column))
                width = c->type.size;
        if (width <= 0) {
            Statement st = Run(QStringLiteral("SELECT DISTINCT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                              "WHERE TABLE_SCHEMA = DATABASE() AND COLUMN_NAME = ?"),
                               {column});
            QSqlQuery& q = st.Query();
            if (q.next()) {
                // The second next() shows whether the widths agree. A single distinct width of 40
                // is used; with 40 and 60 the width stays 0 and the text names none.
                const int only = q.value(0).toInt();
                if (!q.next())
                    width = only;
            }
        }
    } catch (...) {
        // The refusal is what matters; its text goes without the width.
        width = 0;
    }
    return TorvikError(DataError::ValueTooLong, SourceName(), DataError::ValueTooLongText(column, width));
}

void DbConnection::FailNotOpen() const
{
    DataError::Throw(DataError::NotOpen, QStringLiteral("clsDB"), QStringLiteral("La connessione al database non è aperta"));
}

// Runs sql and returns the Statement that holds its result. The loop tries again in two cases
// only: a direct read whose columns no longer fit, and a cached statement the server wants
// prepared again. Any other failure throws.
DbConnection::Statement DbConnection::Run(const QString& sql, const QVariantList& params,
                                          const std::vector<ColumnKind>* kinds, bool forwardOnly)
{
    Live();
    // The cache is keyed by the caller's text: a statement run again (a row
    // written after another) is neither rewritten nor classified again.
    QString text;
    // Stays false on a cache hit, which holds because a schema change is never put into the cache.
    bool ddl = false;
    for (int attempt = 0;; ++attempt) {
        std::shared_ptr<Cached> c;
        bool cachedHit = false;
        const auto it = m_statements.constFind(sql);
        // An entry that is busy or has the other scrolling mode is passed over. The statement then
        // prepared serves this one call and is not cached, because its text already has an entry.
        if (it != m_statements.cend() && !(*it)->busy && (*it)->query.isForwardOnly() == forwardOnly) {
            c = *it;
            cachedHit = true;
        }
        bool prepared = true;
        if (!c) {
            // text outlives the attempt, so preparing again does not rewrite the SQL a second
            // time.
            if (text.isEmpty()) {
                text = m_dialect.Rewrite(sql);
                ddl = SqlText::IsDdl(text);
            }
            c = std::make_shared<Cached>();
            // A direct read is tried unless it is switched off, the text changes the schema, or
            // the text is in m_qtReads because its columns did not fit before. When Prepare gives
            // nothing, Qt's driver takes the statement.
            if (Kind() == DbKind::MariaDB && m_directReads && !ddl && !m_qtReads.contains(sql)) {
                c->read = MariaRead::Prepare(m_db, text);
                if (c->read)
                    c->query = QSqlQuery(c->read); // the query owns its result
            }
            if (!c->read)
                c->query = QSqlQuery(m_db);
            c->query.setForwardOnly(forwardOnly);
            // With HighPrecision the driver hands decimals over as text, so their digits do not
            // pass through a double.
            if (Kind() == DbKind::MariaDB)
                c->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (c->read) {
                if (!m_statements.contains(sql)) {
                    if (m_statements.size() >= StatementCacheSize)
                        m_statements.clear();
                    m_statements.insert(sql, c);
                }
            } else if (!c->query.prepare(text)) {
                bool n = false;
                const long code = c->query.lastError().nativeErrorCode().toLong(&n);
                // A statement that cannot be prepared can still be sent as plain text, but only
                // without parameters, as there would be nothing to bind them to.
                if (!(params.isEmpty() && Kind() == DbKind::MariaDB && code == MariaUnsupportedPrepare))
                    Fail(c->query.lastError());
                prepared = false;
            } else if (!ddl && !m_statements.contains(sql)) {
                if (m_statements.size() >= StatementCacheSize)
                    m_statements.clear();
                m_statements.insert(sql, c);
            }
        }
        // From here the entry is busy. The destructor of st frees it when the loop goes round
        // again or a failure throws.
        Statement st(c);
        QSqlQuery& q = st.Query();
        bool ok;
        if (c->read) {
            ok = c->read->Run(Bound(m_dialect, params, kinds));
        } else if (prepared) {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, m_dialect.BindValue(params[i], kinds && size_t(i) < kinds->size() ? (*kinds)[size_t(i)]
                                                                                                 : ColumnKind::Unknown));
            ok = q.exec();
        } else {
            ok = q.exec(text);
        }
        if (ok) {
            // A schema change makes prepared statements and table descriptions out of date.
            if (ddl)
                Forget();
            return st;
        }
        const QSqlError err = q.lastError();
        // The entry leaves the cache on any failure, so that another attempt prepares the
        // statement afresh.
        m_statements.remove(sql);
        if (c->read && c->read->Unfit()) {
            // Columns other than those prepared: prepared again, and where a
            // fresh statement does not fit either, run by Qt's driver.
            if (!cachedHit)
                m_qtReads.insert(sql);
            // Three runs at worst: attempt 0 finds the cached entry unfit, attempt 1 finds a fresh
            // one unfit as well and puts the text into m_qtReads, and attempt 2 goes through Qt's
            // driver.
            if (attempt < 2)
                continue;
        }
        bool n = false;
        const long code = err.nativeErrorCode().toLong(&n);
        // Only a cached statement is tried again, and only once: one prepared a moment ago that
        // gets the same answer is reported as a failure.
        if (attempt == 0 && cachedHit && code == MariaNeedReprepare)
            continue;
        if (Kind() == DbKind::MariaDB && code == MariaDataTooLong)
            throw TooLongError(err, sql); // text is not rewritten on a cache hit
        Fail(err);
    }
}

int DbConnection::Execute(const QString& sql, const QVariantList& params, const std::vector<ColumnKind>* kinds)
{
    // On MariaDB a change goes as Write sends it: one round trip, where Qt's
    // driver resets the statement on the server before every run. Schema
    // changes keep Run's path, which forgets what they invalidate.
    if (Kind() == DbKind::MariaDB && !SqlText::IsDdl(sql))
        if (const std::optional<int> rows = DirectChange(sql, params, kinds))
            return *rows;
    // Reached for the other databases, for schema changes, and when DirectChange returned nothing.
    // In that last case the change has not been carried out yet, so it is not done twice.
    Statement st = Run(sql, params, kinds);
    return st.Query().numRowsAffected();
}

// Sends a change through m_writes and returns the number of rows affected. An empty result means
// that nothing was run and the caller should turn to Run; a failure throws.
std::optional<int> DbConnection::DirectChange(const QString& sql, const QVariantList& params,
                                              const std::vector<ColumnKind>* kinds)
{
    Live();
    // Made on first use, and again after Reopen or Detach has dropped it along with the session.
    if (!m_writes)
        m_writes = std::make_unique<MariaStatements>(m_db);
    if (!m_writes->Available())
        return std::nullopt;
    const MariaStatements::Outcome out = m_writes->Execute(sql, m_dialect, Bound(m_dialect, params, kinds));
    if (!out.error)
        return int(out.rows);
    if (out.error == MariaUnsupportedPrepare)
        return std::nullopt;
    // The server's message goes in as the database text, which is where TooLongError looks for the
    // column's name.
    if (out.error == MariaDataTooLong)
        throw TooLongError(QSqlError(QString(), out.errorText, QSqlError::StatementError, QString::number(out.error)),
                           sql);
    throw ErrorOf(out.error, out.errorText);
}

// Does what Execute does and also returns the key the database assigned to an inserted row.
// Without an available m_writes the change goes through Run, and the key comes from the driver's
// lastInsertId.
DbConnection::Written DbConnection::Write(const QString& sql, const QVariantList& params,
                                          const std::vector<ColumnKind>* kinds)
{
    Live();
    if (Kind() == DbKind::MariaDB && !m_writes)
        m_writes = std::make_unique<MariaStatements>(m_db);
    Written w;
    if (m_writes && m_writes->Available()) {
        const MariaStatements::Outcome out = m_writes->Execute(sql, m_dialect, Bound(m_dialect, params, kinds));
        if (out.error)
            throw ErrorOf(out.error, out.errorText);
        w.rows = int(out.rows);
        w.insertId = out.insertId;
        return w;
    }
    Statement st = Run(sql, params, kinds);
    w.rows = st.Query().numRowsAffected();
    w.insertId = st.Query().lastInsertId();
    return w;
}

// The cached statements were prepared under the old setting, so they are forgotten along with the
// change.
void DbConnection::SetDirectReads(bool on)
{
    m_directReads = on;
    Forget();
}

void DbConnection::Forget()
{
    if (m_writes)
        m_writes->Clear();
    for (auto it = m_statements.begin(); it != m_statements.end();) {
        // erase returns the next entry, so only the branch that keeps a busy one moves the
        // iterator itself.
        if ((*it)->busy)
            ++it;
        else
            it = m_statements.erase(it);
    }
    m_tables.clear();
    m_qtReads.clear();
}

// Returns the description of a table or view, read once and then kept until Forget or Detach. A
// name that was not found is kept too, as null: a table created later is seen only after Forget,
// which Run and ExecuteDirect call when they have carried out a schema change.
std::shared_ptr<const TableInfo> DbConnection::Table(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const QString key = Folded(name);
    const auto it = m_tables.constFind(key);
    if (it != m_tables.cend())
        return *it;
    auto info = LoadTable(name);
    m_tables.insert(key, info);
    return info;
}

// Reads a table's or view's columns from the catalogue, in their order in the table. The first
// query finds the name as the database spells it, and the following ones use that spelling. Null
// means that there is no such object.
std::shared_ptr<const TableInfo> DbConnection::LoadTable(const QString& name)
{
    auto info = std::make_shared<TableInfo>();
    switch (Kind()) {
    case DbKind::SQLite: {
        {
            // The inner block ends this Statement before the columns are read, so its result is
            // not left open on the connection meanwhile.
            Statement s = Run(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') "
                                             "AND name = ? COLLATE NOCASE"),
                              {name});
            if (!s.Query().next())
                return nullptr;
            info->name = s.Query().value(0).toString();
            info->isView = s.Query().value(1).toString() == u"view";
        }
        Statement s = Run(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"), {info->name});
        int keys = 0;
        while (s.Query().next()) {
            ColumnInfo c;
            c.name = s.Query().value(0).toString();
            c.type = ParseDeclaredType(s.Query().value(1).toString());
            c.nullable = s.Query().value(2).toInt() == 0;
            // pk is the column's place in the primary key, counted from 1, and 0 outside it. With
            // a compound key several columns are marked, so keys goes above 1 and none of them
            // counts as the row id.
            c.key = s.Query().value(3).toInt() > 0;
            keys += c.key ? 1 : 0;
            info->columns.push_back(c);
        }
        // A single INTEGER primary key is the row id, which SQLite assigns.
        if (keys == 1)
            for (ColumnInfo& c : info->columns)
                if (c.key && c.type.kind == ColumnKind::Integer)
                    c.autoIncrement = true;
        break;
    }
    case DbKind::MariaDB: {
        {
            Statement s = Run(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                                             "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                              {name});
            if (!s.Query().next())
                return nullptr;
            info->name = s.Query().value(0).toString();
            info->isView = s.Query().value(1).toString() == u"VIEW";
        }
        Statement s = Run(QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, EXTRA, IS_GENERATED "
                                         "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                          {info->name});
        while (s.Query().next()) {
            ColumnInfo c;
            c.name = s.Query().value(0).toString();
            c.type = ParseDeclaredType(s.Query().value(1).toString());
            c.nullable = s.Query().value(2).toString() == u"YES";
            c.key = s.Query().value(3).toString() == u"PRI";
            c.autoIncrement = s.Query().value(4).toString().contains(QLatin1StringView("auto_increment"));
            c.generated = s.Query().value(5).toString() == u"ALWAYS";
            info->columns.push_back(c);
        }
        break;
    }
    case DbKind::SQLServer: {
        {
            Statement s = Run(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = ?"),
                              {name});
            if (!s.Query().next())
                return nullptr;
            info->name = s.Query().value(0).toString();
            info->isView = s.Query().value(1).toString() == u"VIEW";
        }
        QStringList keys;
        {
            Statement s = Run(QStringLiteral("SELECT k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t "
                                             "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = t.CONSTRAINT_NAME "
                                             "WHERE t.TABLE_NAME = ? AND t.CONSTRAINT_TYPE = 'PRIMARY KEY'"),
                              {info->name});
            while (s.Query().next())
                keys << s.Query().value(0).toString();
        }
        Statement s = Run(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                                         "NUMERIC_SCALE, IS_NULLABLE, "
                                         "COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA + '.' + TABLE_NAME), COLUMN_NAME, 'IsIdentity') "
                                         "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                          {info->name});
        while (s.Query().next()) {
            ColumnInfo c;
            c.name = s.Query().value(0).toString();
            // The type is put together as a declaration so that ParseDeclaredType can read it as
            // it does for the other databases: nvarchar with length 20 becomes nvarchar(20),
            // decimal with precision 18 and scale 4 becomes decimal(18,4).
            QString decl = s.Query().value(1).toString();
            if (!s.Query().value(2).isNull())
                decl += QStringLiteral("(%1)").arg(s.Query().value(2).toInt());
            else if (decl.contains(QLatin1StringView("decimal")) || decl.contains(QLatin1StringView("numeric")))
                decl += QStringLiteral("(%1,%2)").arg(s.Query().value(3).toInt()).arg(s.Query().value(4).toInt());
            c.type = ParseDeclaredType(decl);
            c.nullable = s.Query().value(5).toString() == u"YES";
            c.key = keys.contains(c.name, Qt::CaseInsensitive);
            c.autoIncrement = s.Query().value(6).toInt() == 1;
            info->columns.push_back(c);
        }
        break;
    }
    case DbKind::None:
        FailNotOpen();
    }
    return info;
}

QStringList DbConnection::Objects(bool views)
{
    QString sql;
    switch (Kind()) {
    case DbKind::SQLite:
        // An underscore is a wildcard in LIKE. Escaped with the exclamation mark it stands for
        // itself, so sqlite_sequence is left out while a table called sqlitex would be listed.
        sql = views ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name")
                    : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name");
        break;
    case DbKind::MariaDB:
        sql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                             "AND TABLE_TYPE = '%1' ORDER BY TABLE_NAME")
                  .arg(views ? QStringLiteral("VIEW") : QStringLiteral("BASE TABLE"));
        break;
    case DbKind::SQLServer:
        sql = QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = '%1' ORDER BY TABLE_NAME")
                  .arg(views ? QStringLiteral("VIEW") : QStringLiteral("BASE TABLE"));
        break;
    case DbKind::None:
        FailNotOpen();
    }
    QStringList out;
    Statement s = Run(sql);
    while (s.Query().next())
        out << s.Query().value(0).toString();
    return out;
}

// Gives an empty string when there is no such view. The form differs by database: SQLite and SQL
// Server return the whole CREATE VIEW statement, MariaDB only its SELECT.
QString DbConnection::ViewText(const QString& name)
{
    QString sql;
    switch (Kind()) {
    case DbKind::SQLite:
        sql = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE");
        break;
    case DbKind::MariaDB:
        sql = QStringLiteral("SELECT VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE() "
                             "AND TABLE_NAME = ?");
        break;
    case DbKind::SQLServer:
        sql = QStringLiteral("SELECT OBJECT_DEFINITION(OBJECT_ID(?))");
        break;
    case DbKind::None:
        FailNotOpen();
    }
    Statement s = Run(sql, {name});
    return s.Query().next() ? s.Query().value(0).toString() : QString();
}

// Opens a transaction, or joins the open one by raising m_depth. A nested call ignores immediate,
// so a unit that needs SQLite's write lock from its start has to be the outermost.
void DbConnection::Begin(bool immediate)
{
    Live();
    if (m_depth == 0) {
        // BEGIN IMMEDIATE takes SQLite's write lock at once. A plain transaction asks for it at
        // its first write, and could be refused there after it has already read.
        if (immediate && Kind() == DbKind::SQLite) {
            QSqlQuery begin(m_db);
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
                Fail(begin.lastError());
        } else if (!m_db.transaction()) {
            Fail(m_db.lastError());
        }
        m_doomed = false;
    }
    // Raised only once the database has accepted the transaction; a failure above leaves the depth
    // at 0.
    ++m_depth;
}

// Gives several reads one view of the data. The session runs at READ COMMITTED, where each
// statement sees the commits made before it, so the level is raised, and without the word SESSION
// that holds for the next transaction only. Inside an open transaction the call just joins and
// keeps that transaction's level.
void DbConnection::BeginSnapshot()
{
    Live();
    if (m_depth == 0 && Kind() == DbKind::MariaDB) {
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"))
            || !begin.exec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT")))
            Fail(begin.lastError());
        m_doomed = false;
        ++m_depth;
        return;
    }
    // SQLite's transaction reads one moment of the file from its first read on.
    Begin(false);
}

// Ends one level; only the outermost call sends the commit. The depth is lowered before the
// checks, so when one of them throws the transaction is over for the caller, and a Rollback after
// it would find none open and be refused.
void DbConnection::Commit()
{
    if (m_depth == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("clsDB"), QStringLiteral("Nessuna transazione aperta"));
    if (--m_depth > 0)
        return;
    if (m_lost) {
        // Lost before the commit was asked: the server has rolled it back.
        m_doomed = false;
        throw TorvikError(m_lostNumber, SourceName(), LostText);
    }
    // An inner Rollback cannot undo its own part alone. Begin, Begin, Rollback, Commit arrives
    // here: everything is rolled back and the outer unit learns of it by the error.
    if (m_doomed) {
        m_doomed = false;
        m_db.rollback();
        DataError::Throw(DataError::Refused, QStringLiteral("clsDB"),
                         QStringLiteral("La transazione è stata annullata: nessuna modifica è stata salvata"));
    }
    if (Kind() == DbKind::MariaDB && MariaSessionClosed(m_db)) {
        // Closed by the server before the commit was sent: nothing of it was kept.
        m_lost = true;
        m_lostNumber = 2006;
        throw TorvikError(m_lostNumber, SourceName(), LostText);
    }
    if (CommitSeam())
        CommitSeam()();
    if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        // Must come before m_lost is read, because ErrorOf is what sets it. Its text for a loss
        // outside a transaction, chosen as the depth is already 0, is replaced below.
        const TorvikError error = ErrorOf(e);
        if (m_lost) // the commit was sent: whether the server carried it out is not known
            throw TorvikError(error.Number(), SourceName(), LostInCommitText, error.Detail());
        // After a refused commit the transaction can still be open, as with SQLite's busy file,
        // and would stand in the way of the next Begin.
        m_db.rollback();
        throw error;
    }
}

// Ends one level. An inner call undoes nothing by itself: it sets m_doomed, and the work of all
// levels, including what is still run before the outermost end, is undone there.
void DbConnection::Rollback()
{
    if (m_depth == 0)
        DataError::Throw(DataError::Refused, QStringLiteral("clsDB"), QStringLiteral("Nessuna transazione aperta"));
    if (--m_depth > 0) {
        m_doomed = true;
        return;
    }
    m_doomed = false;
    // A lost session has nothing left to roll back: the server did it when the session went.
    if (m_lost || m_db.rollback())
        return;
    const TorvikError error = ErrorOf(m_db.lastError());
    // If this very failure showed that the session is gone, the server has done the rollback and
    // there is nothing to report.
    if (!m_lost)
        throw error;
}

// Sends the text as it stands, without the dialect's rewriting, parameters or the cache. It suits
// statements already in the database's own SQL, such as the session settings in CreationText.
void DbConnection::ExecuteDirect(const QString& sql)
{
    Live();
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        Fail(q.lastError());
    if (SqlText::IsDdl(sql))
        Forget();
}

// Calls row for each row of the result. The same list is refilled every time, so a callback has to
// copy what it wants to keep. The statement stays busy meanwhile, and the same sql run from inside
// the callback gets a query of its own.
void DbConnection::ForEachRow(const QString& sql, const QVariantList& params,
                              const std::function<void(const QVariantList&)>& row)
{
    Statement s = Run(sql, params);
    QSqlQuery& q = s.Query();
    const int n = q.record().count();
    QVariantList values;
    values.reserve(n);
    while (q.next()) {
        values.clear();
        for (int i = 0; i < n; ++i)
            values.append(q.value(i));
        row(values);
    }
}

namespace {

// The engine's own tables and the table of captions: system rows of the list.
bool IsSystemTable(const QString& name)
{
    return name.startsWith(QLatin1StringView("sqlite_"), Qt::CaseInsensitive)
        || name.compare(QLatin1StringView("BCAPT"), Qt::CaseInsensitive) == 0;
}

QDateTime DateOf(const QVariant& v) { return v.isNull() ? QDateTime() : v.toDateTime(); }

// A name in backquotes for the MariaDB statements that take no parameter.
QString Backquoted(const QString& name)
{
    // A backquote inside the name is doubled, or it would end the name early: a`b becomes `a``b`.
    QString n = name;
    return u'`' + n.replace(u'`', QStringLiteral("``")) + u'`';
}

} // namespace

// Lists the database's objects under the type codes of SQL Server's sysobjects, two characters
// wide and padded with a blank, so callers compare one set of codes for every database. SQLite
// records no dates, and both stay invalid there.
std::vector<DbConnection::CatalogueObject> DbConnection::CatalogueObjects()
{
    std::vector<CatalogueObject> out;
    const auto add = [&out](const QVariantList& v) {
        out.push_back({v[0].toString(), v[1].toString(), DateOf(v.value(2)), DateOf(v.value(3))});
    };
    switch (Kind()) {
    case DbKind::SQLite:
        ForEachRow(QStringLiteral("SELECT name, type FROM sqlite_master ORDER BY name"), {}, [&](const QVariantList& v) {
            const QString type = v[1].toString();
            // sqlite_master knows four types, so what is neither table, view nor index is a
            // trigger.
            const QString code = type == u"table" ? (IsSystemTable(v[0].toString()) ? QStringLiteral("S ") : QStringLiteral("U "))
                : type == u"view"                 ? QStringLiteral("V ")
                : type == u"index"                ? QStringLiteral("IX")
                                                  : QStringLiteral("TR");
            out.push_back({v[0].toString(), code, {}, {}});
        });
        break;
    case DbKind::MariaDB:
        ForEachRow(QStringLiteral("SELECT TABLE_NAME, CASE WHEN TABLE_TYPE = 'VIEW' THEN 'V ' ELSE 'U ' END, "
                                  "CREATE_TIME, UPDATE_TIME FROM information_schema.TABLES "
                                  "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME"),
                   {}, [&](const QVariantList& v) {
                       // The server reports BCAPT as an ordinary base table, so the row is
                       // appended first and its code corrected afterwards.
                       add(v);
                       if (out.back().type == u"U " && IsSystemTable(out.back().name))
                           out.back().type = QStringLiteral("S ");
                   });
        ForEachRow(QStringLiteral("SELECT TRIGGER_NAME, 'TR', CREATED, NULL FROM information_schema.TRIGGERS "
                                  "WHERE TRIGGER_SCHEMA = DATABASE() ORDER BY TRIGGER_NAME"),
                   {}, add);
        ForEachRow(QStringLiteral("SELECT ROUTINE_NAME, CASE WHEN ROUTINE_TYPE = 'FUNCTION' THEN 'FN' ELSE 'P ' END, "
                                  "CREATED, LAST_ALTERED FROM information_schema.ROUTINES "
                                  "WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY ROUTINE_NAME"),
                   {}, add);
        break;
    case DbKind::SQLServer:
        ForEachRow(QStringLiteral("SELECT name, xtype, crdate, refdate FROM sysobjects ORDER BY name"), {}, add);
        break;
    case DbKind::None:
        FailNotOpen();
    }
    return out;
}

// Returns the statements that make a table or view again, in the order to run them: the object
// itself first, then what depends on it. The list is empty when there is no such object.
QStringList DbConnection::CreationText(const QString& name)
{
    QStringList out;
    switch (Kind()) {
    case DbKind::SQLite: {
        QString type, exact;
        ForEachRow(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                                  "AND name = ? COLLATE NOCASE"),
                   {name}, [&](const QVariantList& v) {
                       type = v[0].toString();
                       exact = v[1].toString();
                       out << v[2].toString();
                   });
        if (type != u"table")
            break;
        // The identity counter: rows deleted at the end leave it above the largest key.
        if (Table(QStringLiteral("sqlite_sequence")))
            ForEachRow(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {exact}, [&](const QVariantList& v) {
                // The old line is deleted first because sqlite_sequence has no unique key: an
                // INSERT alone could leave two lines for one table.
                out << QStringLiteral("DELETE FROM sqlite_sequence WHERE name = %1").arg(m_dialect.Literal(exact))
                    << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (%1, %2)")
                           .arg(m_dialect.Literal(exact), m_dialect.Literal(v[0]));
            });
        // The indexes SQLite makes by itself for UNIQUE and PRIMARY KEY have a null sql and come
        // back with the table's own text. Ordering by type puts indexes ahead of triggers.
        ForEachRow(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                                  "AND sql IS NOT NULL ORDER BY type, rowid"),
                   {exact}, [&](const QVariantList& v) { out << v[0].toString(); });
        break;
    }
    case DbKind::MariaDB: {
        QString exact;
        bool view = false;
        ForEachRow(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                   {name}, [&](const QVariantList& v) {
                       exact = v[0].toString();
                       view = v[1].toString() == u"VIEW";
                   });
        if (exact.isEmpty())
            break;
        if (view) {
            // The program's own mode: no DEFINER, names in double quotes.
            ForEachRow(QStringLiteral("SHOW CREATE VIEW ") + Backquoted(exact), {},
                       [&](const QVariantList& v) { out << v[1].toString(); });
            break;
        }
        // Without MSSQL the text keeps AUTO_INCREMENT, ENGINE, character set and comment.
        QString mode;
        // The present mode is saved and put back on success and on failure alike. Left without
        // MSSQL, the session would read a name in double quotes as a string.
        ForEachRow(QStringLiteral("SELECT @@SESSION.sql_mode"), {}, [&](const QVariantList& v) { mode = v[0].toString(); });
        ExecuteDirect(QStringLiteral("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES'"));
        try {
            // q lives inside the try block only, so its result is released before the mode is set
            // back, also when an exception leaves the block.
            QSqlQuery q(m_db);
            if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + Backquoted(exact)))
                Fail(q.lastError());
            if (q.next())
                out << q.value(1).toString();
        } catch (...) {
            ExecuteDirect(QStringLiteral("SET SESSION sql_mode = ") + m_dialect.Literal(mode));
            throw;
        }
        ExecuteDirect(QStringLiteral("SET SESSION sql_mode = ") + m_dialect.Literal(mode));
        // By the table's schema and name, the catalogue's own lookup: by the
        // trigger's schema the server opens every table of the database for
        // each table scripted.
        ForEachRow(QStringLiteral("SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION, ACTION_STATEMENT "
                                  "FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = DATABASE() "
                                  "AND EVENT_OBJECT_TABLE = ? ORDER BY ACTION_ORDER"),
                   {exact}, [&](const QVariantList& v) {
                       // All parts go into a single arg() call: chained calls would take a %1
                       // inside the trigger's body for a place marker. A trigger t1 with BEFORE,
                       // INSERT on table T becomes CREATE TRIGGER `t1` BEFORE INSERT ON `T` FOR
                       // EACH ROW, followed by its body.
                       out << QStringLiteral("CREATE TRIGGER %1 %2 %3 ON %4 FOR EACH ROW %5")
                                  .arg(Backquoted(v[0].toString()), v[1].toString(), v[2].toString(), Backquoted(exact),
                                       v[3].toString());
                   });
        break;
    }
    case DbKind::SQLServer:
        DataError::Throw(DataError::Refused, SourceName(),
                         QStringLiteral("Lo script di creazione non è disponibile per SQL Server"));
    case DbKind::None:
        FailNotOpen();
    }
    return out;
}

// Reads the columns, generated ones marked, from the catalogue at each call and keeps no copy. An
// unknown name gives an empty vector.
std::vector<ColumnInfo> DbConnection::ScriptColumns(const QString& name)
{
    std::vector<ColumnInfo> out;
    switch (Kind()) {
    case DbKind::SQLite: {
        const auto info = Table(name);
        if (!info)
            break;
        // table_xinfo, unlike table_info, lists generated columns (hidden 2 and 3).
        ForEachRow(QStringLiteral("SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?)"), {info->name},
                   [&](const QVariantList& v) {
                       const int hidden = v[4].toInt();
                       // Hidden 1 marks a hidden column of a virtual table, which is left out.
                       if (hidden == 1)
                           return;
                       ColumnInfo c;
                       c.name = v[0].toString();
                       c.type = ParseDeclaredType(v[1].toString());
                       c.nullable = v[2].toInt() == 0;
                       c.key = v[3].toInt() > 0;
                       c.generated = hidden >= 2;
                       // Whether SQLite assigns the key is worked out in LoadTable, which sees all
                       // key columns together; the answer is taken over from there.
                       if (const ColumnInfo* known = info->Column(c.name))
                           c.autoIncrement = known->autoIncrement;
                       out.push_back(c);
                   });
        break;
    }
    case DbKind::MariaDB:
    case DbKind::SQLServer: {
        const bool maria = Kind() == DbKind::MariaDB;
        // Both queries return six columns in the same order, so one reader serves them.
        // Comparisons such as COLUMN_KEY = 'PRI' arrive as 1 or 0.
        const QString sql = maria
            ? QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY = 'PRI', "
                             "EXTRA LIKE '%auto_increment%', IS_GENERATED = 'ALWAYS' FROM information_schema.COLUMNS "
                             "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION")
            : QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, IS_NULLABLE, 0, "
                             "COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA + '.' + TABLE_NAME), COLUMN_NAME, 'IsIdentity'), "
                             "COLUMNPROPERTY(OBJECT_ID(TABLE_SCHEMA + '.' + TABLE_NAME), COLUMN_NAME, 'IsComputed') "
                             "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY ORDINAL_POSITION");
        ForEachRow(sql, {name}, [&](const QVariantList& v) {
            ColumnInfo c;
            c.name = v[0].toString();
            c.type = ParseDeclaredType(v[1].toString());
            c.nullable = v[2].toString() == u"YES";
            c.key = v[3].toInt() == 1;
            c.autoIncrement = v[4].toInt() == 1;
            c.generated = v[5].toInt() == 1;
            out.push_back(c);
        });
        break;
    }
    case DbKind::None:
        FailNotOpen();
    }
    return out;
}

// A RowCells reads the current row from one of two sources: m_read, MariaDB's direct read, or
// m_values, the row as variants. ReadCells sets one of them before it calls back, and each
// accessor chooses by whether m_read is set.
bool RowCells::Null(int c) const
{
    if (m_read)
        return m_read->CellAt(c).kind == MariaRead::Cell::Null;
    return (*m_values)[size_t(c)].isNull();
}

// Null gives 0, so a caller that must tell it from a stored zero asks Null first. Text that is not
// a whole number, such as 12.50, also gives 0 on a direct read.
qint64 RowCells::Integer(int c) const
{
    if (!m_read)
        return (*m_values)[size_t(c)].toLongLong();
    const MariaRead::Cell cell = m_read->CellAt(c);
    switch (cell.kind) {
    case MariaRead::Cell::Integer: return cell.integer;
    case MariaRead::Cell::Text: return QString::fromUtf8(cell.text).toLongLong();
    default: return 0;
    }
}

QString RowCells::Text(int c) const
{
    if (!m_read) {
        const QVariant& v = (*m_values)[size_t(c)];
        return v.isNull() ? QString() : v.toString();
    }
    const MariaRead::Cell cell = m_read->CellAt(c);
    switch (cell.kind) {
    case MariaRead::Cell::Null: return QString();
    case MariaRead::Cell::Integer: return QString::number(cell.integer);
    case MariaRead::Cell::Time:
        // A cell without a date is a time of day. With both parts the text has the form
        // yyyy-MM-ddTHH:mm:ss.zzz, and a date alone has the form yyyy-MM-dd.
        if (!cell.date.isValid())
            return cell.time.toString(Qt::ISODateWithMs);
        return cell.time.isValid() ? QDateTime(cell.date, cell.time).toString(Qt::ISODateWithMs)
                                   : cell.date.toString(Qt::ISODate);
    case MariaRead::Cell::Text: break;
    }
    if (size_t(c) >= m_last.size())
        m_last.resize(size_t(c) + 1);
    QString& last = m_last[size_t(c)];
    // The same ASCII text as the row before: shared.
    const QByteArrayView bytes = cell.text;
    // A column that repeats its value hands out the same QString again without allocating. A byte
    // from 0x80 up ends the comparison, since bytes and UTF-16 units then no longer match one to
    // one, and the text is decoded anew. The isNull test keeps a slot not yet filled from passing
    // for an empty text, as both have size 0.
    bool same = !last.isNull() && last.size() == bytes.size();
    for (qsizetype i = 0; same && i < bytes.size(); ++i)
        same = uchar(bytes[i]) < 0x80 && char16_t(uchar(bytes[i])) == last.at(i).unicode();
    if (!same)
        last = QString::fromUtf8(bytes.data(), bytes.size());
    return last;
}

// A date cell of a direct read is answered as it is; other values go through ValueRules::Coerce.
// What is null after that gives an invalid QDate.
QDate RowCells::Date(int c) const
{
    QVariant v;
    if (m_read) {
        const MariaRead::Cell cell = m_read->CellAt(c);
        if (cell.kind == MariaRead::Cell::Time || cell.kind == MariaRead::Cell::Null)
            return cell.date;
        v = Text(c);
    } else {
        v = (*m_values)[size_t(c)];
    }
    v = ValueRules::Coerce(v, ColumnKind::Date, 0, false, QString());
    return v.isNull() ? QDate() : v.toDate();
}

// Returns the number as an integer counted in units of the given scale: 12.5 at scale 4 is 125000.
// No value stands for null. Text of a direct read is parsed in place, and whatever that cannot
// take goes through the slower conversion below.
std::optional<std::int64_t> RowCells::DecimalRaw(int c, int scale) const
{
    QVariant v;
    if (m_read) {
        const MariaRead::Cell cell = m_read->CellAt(c);
        if (cell.kind == MariaRead::Cell::Null)
            return std::nullopt;
        if (cell.kind == MariaRead::Cell::Text) {
            // The server's digits are ASCII: widened in place, not through a QString.
            char16_t wide[64];
            const qsizetype n = cell.text.size();
            // The length is tested before the loop, which therefore cannot write past wide. Longer
            // or non-ASCII text is left to the conversion below.
            bool ascii = n <= qsizetype(std::size(wide));
            for (qsizetype i = 0; ascii && i < n; ++i) {
                ascii = uchar(cell.text[i]) < 0x80;
                wide[i] = char16_t(uchar(cell.text[i]));
            }
            if (ascii)
                if (const std::optional<std::int64_t> raw = fixed_detail::Parse(QStringView(wide, n), scale, u'.', QChar()))
                    return raw;
        }
        v = Text(c);
    } else {
        v = (*m_values)[size_t(c)];
    }
    if (v.isNull())
        return std::nullopt;
    // The layer's own conversion, as a recordset's value is read.
    const ColumnKind kind = scale == 4 ? ColumnKind::Decimal4 : scale == 9 ? ColumnKind::Decimal9 : ColumnKind::Decimal6;
    const QVariant q = ValueRules::Coerce(v, kind, 0, false, QString());
    if (q.isNull())
        return std::nullopt;
    // Currency holds 4 decimals, Quantity 6 and Factor 9. Scale 2 has no type of its own and is
    // read as Decimal6: 12.5 is held as 12500000 and rescaled from 6 to 2 gives 1250. Factor is
    // chosen only for scale 9 and needs no rescaling.
    switch (kind) {
    case ColumnKind::Decimal4: return fixed_detail::Rescale(q.value<Currency>().Raw(), 4, scale);
    case ColumnKind::Decimal9: return q.value<Factor>().Raw();
    default: return fixed_detail::Rescale(q.value<Quantity>().Raw(), 6, scale);
    }
}

// Calls row for each row with one RowCells that is reused throughout. It refers to the current row
// only, so a callback must take the values out and not keep the object.
void DbConnection::ReadCells(const QString& sql, const QVariantList& params, const std::function<void(const RowCells&)>& row)
{
    RowCells cells;
    if (Kind() == DbKind::MariaDB) {
        Statement st = Run(sql, params);
        QSqlQuery& q = st.Query();
        // Set when the statement is a direct read. q.next() then moves that same read on, and the
        // cells are taken from it without becoming variants first.
        cells.m_read = st.Read();
        if (cells.m_read) {
            while (q.next())
                row(cells);
            return;
        }
        // Read by Qt's driver: its values as it gives them.
        std::vector<QVariant> values(size_t(q.record().count()));
        // values stays at one address while its elements are replaced, so setting the pointer once
        // serves all rows.
        cells.m_values = &values;
        while (q.next()) {
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = q.value(int(i));
            row(cells);
        }
        return;
    }
    ::ReadForward(*this, sql, params, nullptr, [&](std::vector<QVariant>& v) {
        // The row belongs to ReadForward, so the pointer is set again at each call.
        cells.m_values = &v;
        row(cells);
    });
}
