/*
 * Runs a query and delivers its rows, either as a Recordset held in memory or one at a time to a
 * callback. LoadRecordset reads the catalogue first, decides whether and where the set may write,
 * then runs the query, describes the fields, stores the cells and builds the write target.
 * ReadForward skips the catalogue and keeps just the current row. Both share the same column
 * typing and, on SQLite, the same switch from Qt's driver to the raw statement after the first
 * row. A SQLite column without a known type is settled by its first value that is not missing.
 */
#include "RecordsetLoader.h"

#include "DbConnection.h"
#include "RecordsetCore.h"
#include "SqlText.h"
#include "TorvikError.h"
#include "ValueRules.h"
#include "Variant.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// Where the writes of a view go: the table behind it and the key columns that identify a row
// there.
struct ViewTarget
{
    QString table;
    QStringList keys;
};

// The names are stored case-folded, so look-ups must fold theirs too, as LoadRecordset does.
QHash<QString, ViewTarget>& WriteThroughViews()
{
    static QHash<QString, ViewTarget> views{
        {QStringLiteral("lmsg"), {QStringLiteral("BMSG1"), {QStringLiteral("MSGID")}}},
        {QStringLiteral("lodahdpos"), {QStringLiteral("DODA2"), {QStringLiteral("DOCID"), QStringLiteral("POSID")}}},
        {QStringLiteral("lpropmat"), {QStringLiteral("MMAT2"), {QStringLiteral("RECID")}}},
    };
    return views;
}

// MariaDB's field type codes that Qt reports as QSqlField::typeID().
constexpr int MyDecimal = 0;
constexpr int MyNewDecimal = 246;
constexpr int MyBlob = 252;

// The type of a result column the catalogue does not know (an expression, or
// a column of a joined table), from what the driver tells.
DeclaredType DriverType(DbKind kind, const QSqlField& field, sqlite3_stmt* stmt, int column)
{
    if (kind == DbKind::SQLite) {
        // The declared type of the column the expression reads, through views and joins.
        const char* decl = stmt ? sqlite3_column_decltype(stmt, column) : nullptr;
        // SQLite gives no declared type for an expression such as A+B, and the default
        // DeclaredType is returned.
        return decl ? ParseDeclaredType(QString::fromUtf8(decl)) : DeclaredType{};
    }
    DeclaredType t;
    // Decimals are caught before the switch below, which has no case for them and would lose the
    // scale. What Qt calls the precision is the number of decimals: DECIMAL(10,2) gives scale 2,
    // while the precision is set to 19 whatever was declared.
    if (kind == DbKind::MariaDB && (field.typeID() == MyDecimal || field.typeID() == MyNewDecimal)) {
        t.scale = field.precision() < 0 ? 0 : field.precision();
        t.precision = 19;
        t.kind = DecimalKindFor(t.scale);
        return t;
    }
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt: t.kind = ColumnKind::Integer; break;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool: t.kind = ColumnKind::SmallInt; break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: t.kind = ColumnKind::BigInt; break;
    case QMetaType::Double:
    case QMetaType::Float: t.kind = ColumnKind::Double; break;
    case QMetaType::QDate: t.kind = ColumnKind::Date; break;
    case QMetaType::QDateTime: t.kind = ColumnKind::DateTime; break;
    case QMetaType::QString:
        // MariaDB reports its TEXT columns under the blob type code; Qt's QString tells them from
        // binary ones.
        t.kind = kind == DbKind::MariaDB && field.typeID() == MyBlob ? ColumnKind::LongText : ColumnKind::Text;
        break;
    case QMetaType::QByteArray: t.kind = ColumnKind::Binary; break;
    default: break;
    }
    return t;
}

// The type name is checked before the cast, since handle() returns a variant whose content depends
// on the driver. The statement still belongs to the query: it must not be finalized here and is
// valid only while the query lives. On nullptr the readers stay with q.next().
sqlite3_stmt* SqliteStatement(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// Rows after the first are read from SQLite's statement as Qt's driver reads
// them (same value types: 64-bit integers, doubles, texts, byte arrays, a Null
// typed as text) but without its copy of every text through UTF-16 and its
// row cache: a list of thousands of rows costs what SQLite costs.
bool SqliteRowsFit(const QSqlQuery& q)
{
    // With an integer precision policy Qt's driver would turn a real into an integer, whereas
    // SqliteValue returns a double; mixing the two would change the type after the first row.
    // Forward-only matters because Qt would otherwise expect each row in its cache.
    const QSql::NumericalPrecisionPolicy p = q.numericalPrecisionPolicy();
    return q.isForwardOnly() && (p == QSql::LowPrecisionDouble || p == QSql::HighPrecision);
}

// The next row; false after the last. An error while stepping is thrown, not
// taken for the end of the rows.
bool SqliteNext(const DbConnection& conn, sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Code and message are taken at once, because the next SQLite call on the connection may
    // replace them.
    sqlite3* db = sqlite3_db_handle(stmt);
    throw conn.ErrorOf(long(sqlite3_extended_errcode(db)), QString::fromUtf8(sqlite3_errmsg(db)));
}

QVariant SqliteValue(sqlite3_stmt* stmt, int c)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, c));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // The bytes are copied, as SQLite's buffer is only good until the next step.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)));
    }
    }
}

// ReadForward's next value of a column into v, which holds the column's
// value of the row before: a text equal to that one (ASCII, as codes, units
// and flags are) keeps it, shared, instead of being decoded again.
void SqliteValueInto(sqlite3_stmt* stmt, int c, QVariant& v)
{
    // SQLite types each value, not the column, so both sides are checked. A cell that
    // NormalizeLoaded has turned into a date no longer holds a QString and is read afresh.
    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT && v.typeId() == QMetaType::QString) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        const int n = sqlite3_column_bytes(stmt, c);
        const QString& last = *static_cast<const QString*>(v.constData());
        // A Null before an empty text has size 0 too; without the isNull test the empty text would
        // be kept as Null.
        bool same = !last.isNull() && last.size() == n;
        // Bytes are compared with UTF-16 units, which is right for ASCII only. The two bytes C3 A9
        // of "é" would otherwise equal the two characters of "Ã©" and keep the wrong text.
        for (int i = 0; same && i < n; ++i)
            same = uchar(text[i]) < 0x80 && char16_t(uchar(text[i])) == last.at(i).unicode();
        if (!same)
            v = QVariant(QString::fromUtf8(text, n));
        return;
    }
    v = SqliteValue(stmt, c);
}

// Decides an untyped SQLite column from its first value: ISO date texts are
// dates, as MariaDB would type the same expression.
ColumnKind Sniff(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return ColumnKind::Unknown;
    const QString s = v.toString();
    if (ValueRules::IsoDate(s))
        return ColumnKind::Date;
    // 19 is the length of a form like 2024-05-01 10:20:30; longer texts, for instance with
    // fractions of a second, stay untyped.
    if (s.size() == 19 && ValueRules::IsoDateTime(s))
        return ColumnKind::DateTime;
    return ColumnKind::Unknown;
}

const ColumnInfo* AuditColumn(const TableInfo& base, const char* name)
{
    return base.Column(QString::fromLatin1(name));
}

} // namespace

// A view already known is replaced. The table is not checked here: a wrong name shows up as a
// refusal when an updatable set is loaded.
void RegisterWriteThrough(const QString& view, const QString& table, const QStringList& keys)
{
    WriteThroughViews().insert(view.toCaseFolded(), ViewTarget{table, keys});
}

// A set that cannot be written is still loaded: the reason goes into its write target and its
// fields are marked not writable. Only failures such as a query error end the load.
RecordsetPtr LoadRecordset(const std::shared_ptr<DbConnection>& conn, const LoadRequest& request)
{
    const SqlText::MainTable main =
        request.source.isEmpty() ? SqlText::FindMainTable(request.sql) : SqlText::MainTable{request.source, true};

    // Every catalogue look-up happens before the query runs: one statement at a time.
    const std::shared_ptr<const TableInfo> info = main.name.isEmpty() ? nullptr : conn->Table(main.name);
    std::shared_ptr<const TableInfo> base;
    QStringList keys;
    // Empty means that writing is allowed. The first reason found is kept; later checks add one
    // only while this is empty.
    QString refusal;
    if (request.updatable) {
        const auto view = WriteThroughViews().constFind(main.name.toCaseFolded());
        if (!info)
            refusal = main.name.isEmpty() ? QStringLiteral("Il recordset non legge una tabella: non è aggiornabile")
                                          : QStringLiteral("La tabella %1 non esiste: il recordset non è aggiornabile").arg(main.name);
        else if (!main.single)
            refusal = QStringLiteral("Il recordset legge più tabelle: non è aggiornabile");
        else if (view != WriteThroughViews().cend()) {
            // Registered views are handled before the isView test, which would refuse them. Their
            // keys come from the registration, not from the catalogue.
            base = conn->Table(view->table);
            keys = view->keys;
            if (!base)
                refusal = QStringLiteral("La tabella %1 della vista %2 non esiste").arg(view->table, info->name);
        } else if (info->isView)
            refusal = QStringLiteral("La vista %1 non ha una tabella in cui scrivere").arg(info->name);
        else {
            base = info;
            keys = info->KeyColumns();
        }
        // With no refusal so far, one of the two branches above has set base, so base->name can be
        // read.
        if (refusal.isEmpty() && keys.isEmpty())
            refusal = QStringLiteral("La tabella %1 non ha una chiave primaria: il recordset non può scrivere").arg(base->name);
    }

    DbConnection::Statement st = conn->Run(request.sql, request.params, &request.paramKinds);
    // A reference into st, which has to stay alive until the last row is read.
    QSqlQuery& q = st.Query();
    const QSqlRecord rec = q.record();
    const int n = rec.count();

    auto core = std::make_shared<RecordsetCore>();
    core->fields.resize(size_t(n));
    std::vector<ColumnKind> kinds(static_cast<size_t>(n));
    std::vector<char> sniff(static_cast<size_t>(n), 0);
    sqlite3_stmt* stmt = conn->Kind() == DbKind::SQLite ? SqliteStatement(q) : nullptr;
    for (int c = 0; c < n; ++c) {
        FieldInfo& f = core->fields[size_t(c)];
        const QSqlField qf = rec.field(c);
        f.name = qf.name();
        const ColumnInfo* col = info ? info->Column(f.name) : nullptr;
        // In a query over several tables a column may share its name with one of the main table.
        // It takes the catalogue's description only if the driver names that table as its origin.
        const bool mapped = col && (main.single || qf.tableName().compare(info->name, Qt::CaseInsensitive) == 0);
        DeclaredType t;
        if (mapped) {
            t = col->type;
            f.nullable = col->nullable;
            f.keyColumn = col->key;
            f.autoIncrement = col->autoIncrement;
            f.baseTable = info->name;
            f.baseColumn = col->name;
        } else {
            t = DriverType(conn->Kind(), qf, stmt, c);
            // A driver that cannot tell leaves the status unknown, which counts as nullable.
            f.nullable = qf.requiredStatus() != QSqlField::Required;
            f.autoIncrement = qf.isAutoValue();
        }
        if (base && mapped) {
            // For a registered view, info describes the view and base the table written to. Key
            // and auto-increment flags therefore come from base, and a view column that base lacks
            // becomes neither key nor writable.
            const ColumnInfo* bc = base->Column(f.name);
            f.keyColumn = bc && bc->key;
            f.autoIncrement = bc && bc->autoIncrement;
            f.writable = bc && !bc->autoIncrement && !bc->generated && refusal.isEmpty();
            if (bc)
                f.baseColumn = bc->name;
        }
        f.kind = t.kind;
        f.type = AdoType(t.kind);
        f.definedSize = t.size;
        f.precision = t.precision;
        f.numericScale = t.scale;
        kinds[size_t(c)] = t.kind;
        // Marks the columns that store has still to type from a value.
        sniff[size_t(c)] = conn->Kind() == DbKind::SQLite && t.kind == ColumnKind::Unknown;
    }

    const int expected = q.size();
    // A driver that does not know the row count reports -1 and nothing is reserved. With 5000 rows
    // expected, maxRows 100 and 6 columns, room is made for 600 cells.
    if (expected > 0)
        core->cells.reserve(size_t(request.maxRows >= 0 ? std::min(expected, request.maxRows) : expected) * size_t(n));
    int rows = 0;
    // Must be called row by row in column order: the cell of row r and column c ends up at r * n +
    // c. Missing values leave the sniff mark set, so the first real value decides; if that is no
    // date, the column stays Unknown and is not tried again.
    auto store = [&](int c, QVariant&& v) {
        if (sniff[size_t(c)] && HasValue(v)) {
            sniff[size_t(c)] = 0;
            const ColumnKind k = kinds[size_t(c)] = Sniff(v);
            FieldInfo& f = core->fields[size_t(c)];
            f.kind = k;
            f.type = AdoType(k);
        }
        core->cells.push_back(std::move(v));
    };
    // SQLite: the first row as Qt's driver fetched it, the others straight
    // from the statement (SqliteValue).
    const bool direct = stmt && SqliteRowsFit(q);
    // The limit is tested before fetching, so no row beyond it is read; 0 reads none and a
    // negative maxRows reads them all.
    while (request.maxRows < 0 || rows < request.maxRows) {
        // Qt's driver has already stepped to the first row while executing, so a direct step there
        // would skip it. After that the statement runs ahead of Qt, and q.value must no longer be
        // used.
        const bool own = direct && rows > 0;
        if (!(own ? SqliteNext(*conn, stmt) : q.next()))
            break;
        for (int c = 0; c < n; ++c)
            store(c, own ? SqliteValue(stmt, c) : q.value(c));
        ++rows;
    }
    core->rows = rows;
    core->deleted.assign(size_t(rows), 0);
    // The values take their columns' types when first read (RecordsetCore::raw).
    core->raw.assign(size_t(n), 0);
    // An Unknown column has no type to convert to, so its values are final as read. This must
    // follow the row loop, where sniffing may still change kinds.
    for (int c = 0; c < n; ++c)
        core->raw[size_t(c)] = kinds[size_t(c)] != ColumnKind::Unknown;
    core->Index();

    if (request.updatable) {
        core->updatable = true;
        core->conn = conn;
        auto target = std::make_shared<WriteTarget>();
        target->refusal = refusal;
        if (base) {
            target->table = base->name;
            for (const QString& k : keys) {
                const int idx = core->IndexOf(k);
                // A key field missing from the query makes a row impossible to find again, hence
                // the refusal. Its negative index is still added, which keeps keyFields in step
                // with keys.
                if (idx < 0 && target->refusal.isEmpty())
                    target->refusal = QStringLiteral("Il campo chiave %1 della tabella %2 non è tra i campi letti: "
                                                     "il recordset non può scrivere")
                                          .arg(k, base->name);
                target->keyFields.push_back(idx);
            }
            const int autoIndex = base->AutoIncrementIndex();
            if (autoIndex >= 0) {
                target->autoColumn = base->columns[size_t(autoIndex)].name;
                target->autoField = core->IndexOf(target->autoColumn);
            }
            // Takes the name as the catalogue spells it, and the field's index in this set. If the
            // table has no such column, both keep the defaults of WriteTarget.
            auto audit = [&](const char* column, QString& name, int& field) {
                if (const ColumnInfo* c = AuditColumn(*base, column)) {
                    name = c->name;
                    field = core->IndexOf(c->name);
                }
            };
            audit("USRADD", target->usrAdd, target->fUsrAdd);
            audit("DTADD", target->dtAdd, target->fDtAdd);
            audit("USRMOD", target->usrMod, target->fUsrMod);
            audit("DTMOD", target->dtMod, target->fDtMod);
        }
        // The fields were marked writable before the key check above could add its refusal, so the
        // marks are taken back here.
        if (!target->refusal.isEmpty())
            for (FieldInfo& f : core->fields)
                f.writable = false;
        core->target = std::move(target);
    }
    return std::make_shared<Recordset>(core);
}

// Both callbacks may be empty. The same values vector is refilled for each row, so a row callback
// must copy whatever it wants to keep.
void ReadForward(DbConnection& conn, const QString& sql, const QVariantList& params, const ReadColumnsFn& columns,
                 const ReadRowFn& row)
{
    DbConnection::Statement st = conn.Run(sql, params);
    QSqlQuery& q = st.Query();
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    std::vector<ReadColumn> cols(static_cast<size_t>(n));
    std::vector<char> sniff(static_cast<size_t>(n), 0);
    sqlite3_stmt* stmt = conn.Kind() == DbKind::SQLite ? SqliteStatement(q) : nullptr;
    for (int c = 0; c < n; ++c) {
        const QSqlField qf = rec.field(c);
        const DeclaredType t = DriverType(conn.Kind(), qf, stmt, c);
        ReadColumn& rc = cols[size_t(c)];
        rc.name = qf.name();
        rc.kind = t.kind;
        // The scale is passed on for decimal kinds only; the others get 0.
        rc.scale = DecimalScale(t.kind) >= 0 ? t.scale : 0;
        sniff[size_t(c)] = conn.Kind() == DbKind::SQLite && t.kind == ColumnKind::Unknown;
    }
    // Called once before the first fetch, so it runs even when there are no rows. Untyped SQLite
    // columns are still Unknown at this point.
    if (columns)
        columns(cols);
    // Lives across the rows because SqliteValueInto compares each new text with the one before.
    std::vector<QVariant> values(static_cast<size_t>(n));
    // SQLite: the first row as Qt's driver fetched it, the others straight
    // from the statement, as LoadRecordset reads them.
    const bool direct = stmt && SqliteRowsFit(q);
    for (int rows = 0;; ++rows) {
        const bool own = direct && rows > 0;
        if (!(own ? SqliteNext(conn, stmt) : q.next()))
            break;
        for (int c = 0; c < n; ++c) {
            QVariant& v = values[size_t(c)];
            if (own)
                SqliteValueInto(stmt, c, v);
            else
                v = q.value(c);
            // Sniffing comes before NormalizeLoaded, so the value that reveals the kind is itself
            // converted to it. The rows before it held only missing values in this column.
            if (sniff[size_t(c)] && HasValue(v)) {
                sniff[size_t(c)] = 0;
                cols[size_t(c)].kind = Sniff(v);
            }
            // Converts at once, unlike LoadRecordset, which flags its columns as raw and leaves
            // this to the first read.
            ValueRules::NormalizeLoaded(v, cols[size_t(c)].kind);
        }
        if (row)
            row(values);
    }
}
