/*
 * Turns one changed row of a recordset into a parameterised INSERT, UPDATE or DELETE on the base
 * table and runs it on the set's own connection. Each operation first passes CheckWritable, then
 * collects columns, values and kinds in step, since the values are bound by position. A set
 * without a connection lives in memory only, and for it the three operations do nothing. Values
 * the database or the audit rules supply go back into the row only after the statement has
 * succeeded.
 */
#include "RecordsetWriter.h"

#include "DataError.h"
#include "DbConnection.h"
#include "RecordsetCore.h"
#include "Variant.h"
#include "modEnvironment.h"

namespace RecordsetWriter {

namespace {

const QString Source = QStringLiteral("Recordset");

// The parts of a statement under construction. Values and kinds must stay in the order of the
// question marks in the final text; columns covers the SET part only, so it is shorter once
// KeyCondition has added the key.
struct Statement
{
    QStringList columns;
    QVariantList values;
    std::vector<ColumnKind> kinds;
    void Add(const QString& column, const QVariant& value, ColumnKind kind)
    {
        columns << SqlDialect::Quote(column);
        values << value;
        kinds.push_back(kind);
    }
};

bool CallerLeftEmpty(const QVariant& v)
{
    return !HasValue(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The WHERE text finding the row by its key, with its values appended to st.
QString KeyCondition(const RecordsetCore& core, int row, const std::vector<QVariant>* original,
                     const std::vector<char>* changed, Statement& st)
{
    QStringList parts;
    for (int k : core.target->keyFields) {
        const FieldInfo& f = core.fields[size_t(k)];
        // With an edit pending, a changed key field must be looked up by its old value: if the key
        // goes from 7 to 9, the row in the table is still 7. Without the changed list, the
        // original is used for every key field.
        const bool useOriginal = original && (!changed || (*changed)[size_t(k)]);
        const QVariant v = useOriginal ? (*original)[size_t(k)] : core.Cell(row, k);
        // A comparison with NULL matches nothing in SQL, so a key without a value is reported here
        // instead of being sent.
        if (!HasValue(v))
            DataError::Throw(DataError::RowNotFound, Source,
                             QStringLiteral("La riga non si può individuare: il campo chiave %1 è vuoto").arg(f.name));
        parts << SqlDialect::Quote(f.baseColumn) + QStringLiteral(" = ?");
        st.values << v;
        st.kinds.push_back(f.kind);
    }
    return parts.join(QStringLiteral(" AND "));
}

// The INSERT of one column set (see WriteTarget::Shape).
QString InsertText(const WriteTarget& t, const RecordsetCore& core, const SqlDialect& dialect,
                   const WriteTarget::Shape& shape)
{
    const QString table = SqlDialect::Quote(t.table);
    // No column has a value, for example when every field was left to its default; an empty column
    // list needs the dialect's own form.
    if (shape.empty())
        return dialect.InsertDefaultValues(table);
    QStringList columns, marks;
    for (int i : shape) {
        // Shape entries are field positions, except two marker values for the audit columns, which
        // may have no field in the set.
        columns << SqlDialect::Quote(i == WriteTarget::UsrAddColumn  ? t.usrAdd
                                     : i == WriteTarget::DtAddColumn ? t.dtAdd
                                                                     : core.fields[size_t(i)].baseColumn);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

void CheckWritable(const RecordsetCore& core)
{
    // A set without a connection has no table to write to, so it passes; the callers test the
    // connection again and stop.
    if (!core.conn)
        return;
    if (!core.target)
        DataError::Throw(DataError::NotUpdatable, Source, QStringLiteral("Il recordset è di sola lettura"));
    if (!core.target->refusal.isEmpty())
        DataError::Throw(DataError::NotUpdatable, Source, core.target->refusal);
    if (!core.conn->IsOpen())
        core.conn->FailNotOpen();
}

void Insert(RecordsetCore& core, int row)
{
    CheckWritable(core);
    if (!core.conn)
        return;
    WriteTarget& t = *core.target;
    DbConnection& conn = *core.conn;
    QVariantList values;
    std::vector<ColumnKind> kinds;
    // The fields written, by index, then the audit columns written: the key of
    // the statement text, made once per column set and reused by the rows
    // after it (the connection keeps its prepared statement).
    WriteTarget::Shape shape;
    values.reserve(core.Cols() + 2);
    kinds.reserve(size_t(core.Cols()) + 2);
    shape.reserve(size_t(core.Cols()) + 2);
    for (int i = 0; i < core.Cols(); ++i) {
        const FieldInfo& f = core.fields[size_t(i)];
        // The audit fields are left out here and added below, where an empty one can be filled;
        // otherwise the column would appear twice.
        if (!f.writable || i == t.fUsrAdd || i == t.fDtAdd)
            continue;
        const QVariant& v = core.Cell(row, i);
        // Only Empty is skipped. A Null the caller has set is sent as NULL and overrides the
        // default of the column.
        if (IsEmpty(v))
            continue; // the column's default applies
        values << v;
        kinds.push_back(f.kind);
        shape.push_back(i);
    }
    // Audit columns: the caller's value, else the login name and the time.
    QVariant user, when;
    if (!t.usrAdd.isEmpty()) {
        const QVariant mine = t.fUsrAdd >= 0 ? core.Cell(row, t.fUsrAdd) : QVariant();
        // An audit user fills in for an Empty, Null or blank value. Without an audit user the
        // caller's value stands, and if that is Empty the column is left to its default.
        user = CallerLeftEmpty(mine) ? (conn.auditUser.isEmpty() ? mine : QVariant(conn.auditUser)) : mine;
        if (!IsEmpty(user)) {
            values << user;
            kinds.push_back(ColumnKind::Text);
            shape.push_back(WriteTarget::UsrAddColumn);
        }
    }
    if (!t.dtAdd.isEmpty()) {
        const QVariant mine = t.fDtAdd >= 0 ? core.Cell(row, t.fDtAdd) : QVariant();
        when = CallerLeftEmpty(mine) ? QVariant(DbDateTime(modEnvironment::Now())) : mine;
        values << when;
        kinds.push_back(ColumnKind::DateTime);
        shape.push_back(WriteTarget::DtAddColumn);
    }

    // The identity is the insert's own last id, which MariaDB gives in the
    // insert's reply and SQLite in process: no other round trip.
    const bool wantId = t.autoField >= 0 && !HasValue(core.Cell(row, t.autoField));
    // The text depends only on which columns are written, not on their values. Two rows that fill
    // the same fields share one text; a row that leaves a field Empty gets another.
    auto cached = t.inserts.find(shape);
    if (cached == t.inserts.end())
        cached = t.inserts.emplace(shape, InsertText(t, core, conn.Dialect(), shape)).first;
    QVariant id = conn.Write(cached->second, values, &kinds).insertId;
    // SQL Server is asked in a second statement. It must follow the insert directly on the same
    // connection, because @@IDENTITY gives the last identity of the session.
    if (wantId && conn.Kind() == DbKind::SQLServer) {
        DbConnection::Statement q = conn.Run(QStringLiteral("SELECT @@IDENTITY"));
        if (q.Query().next())
            id = q.Query().value(0);
    }
    if (wantId && HasValue(id))
        core.Cell(row, t.autoField) = QVariant(int(id.toLongLong()));
    if (t.fUsrAdd >= 0 && !IsEmpty(user))
        core.Cell(row, t.fUsrAdd) = user;
    if (t.fDtAdd >= 0 && !IsEmpty(when))
        core.Cell(row, t.fDtAdd) = when;
}

void Update(RecordsetCore& core, int row, const std::vector<QVariant>& original, const std::vector<char>& changed)
{
    CheckWritable(core);
    if (!core.conn)
        return;
    const WriteTarget& t = *core.target;
    DbConnection& conn = *core.conn;
    Statement st;
    for (int i = 0; i < core.Cols(); ++i) {
        const FieldInfo& f = core.fields[size_t(i)];
        if (f.writable && changed[size_t(i)])
            st.Add(f.baseColumn, core.Cell(row, i), f.kind);
    }
    // Nothing changed, so nothing is sent. The test stands before the audit columns are added, or
    // every save would stamp the row.
    if (st.columns.isEmpty())
        return;
    QVariant user, when;
    // A value the caller set in this edit wins over the automatic one. An untouched field counts
    // as not set, even though it still holds the user of the previous change.
    if (!t.usrMod.isEmpty() && (t.fUsrMod < 0 || !changed[size_t(t.fUsrMod)]) && !conn.auditUser.isEmpty()) {
        user = conn.auditUser;
        st.Add(t.usrMod, user, ColumnKind::Text);
    }
    if (!t.dtMod.isEmpty() && (t.fDtMod < 0 || !changed[size_t(t.fDtMod)])) {
        when = DbDateTime(modEnvironment::Now());
        st.Add(t.dtMod, when, ColumnKind::DateTime);
    }
    QStringList sets;
    for (const QString& c : st.columns)
        sets << c + QStringLiteral(" = ?");
    // The key values must be appended after the SET values, because the WHERE marks come last in
    // the text.
    const QString where = KeyCondition(core, row, &original, &changed, st);
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(SqlDialect::Quote(t.table), sets.join(QStringLiteral(", ")), where);
    if (conn.Write(sql, st.values, &st.kinds).rows == 0)
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("La riga da aggiornare non esiste più nella tabella %1").arg(t.table));
    // Reached only when a row was updated, so a failed save leaves the audit fields of the row as
    // they were.
    if (t.fUsrMod >= 0 && !IsEmpty(user))
        core.Cell(row, t.fUsrMod) = user;
    if (t.fDtMod >= 0 && !IsEmpty(when))
        core.Cell(row, t.fDtMod) = when;
}

void Delete(RecordsetCore& core, int row, const std::vector<QVariant>* original)
{
    CheckWritable(core);
    if (!core.conn)
        return;
    Statement st;
    // No changed list is passed: with an original every key value comes from it, without one from
    // the row as it stands.
    const QString where = KeyCondition(core, row, original, nullptr, st);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlDialect::Quote(core.target->table), where);
    if (core.conn->Write(sql, st.values, &st.kinds).rows == 0)
        DataError::Throw(DataError::RowNotFound, Source,
                         QStringLiteral("La riga da eliminare non esiste più nella tabella %1").arg(core.target->table));
}

} // namespace RecordsetWriter
