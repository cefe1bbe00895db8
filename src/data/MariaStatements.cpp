#include "MariaStatements.h"

#include "SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace {

// The server: the statement must be prepared again (the table changed under it).
constexpr unsigned NeedReprepare = 1615;
constexpr qsizetype CacheSize = 128;
// The client library's own errors (lost session, commands out of order) start here.
constexpr unsigned ClientErrors = 2000;

void SetDate(MYSQL_TIME& t, const QDate& d)
{
    t.year = unsigned(d.year());
    t.month = unsigned(d.month());
    t.day = unsigned(d.day());
}

void SetTime(MYSQL_TIME& t, const QTime& tm)
{
    t.hour = unsigned(tm.hour());
    t.minute = unsigned(tm.minute());
    t.second = unsigned(tm.second());
    t.second_part = static_cast<unsigned long>(tm.msec()) * 1000;
}

// NULL as Qt's drivers bind it: a null variant, and a null text or byte
// array or an invalid date the variant holds.
bool BoundNull(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
    }
}

// The parameters of one execution and the buffers they point into.
struct Binding
{
    std::vector<MYSQL_BIND> binds;
    std::vector<long long> ints;
    std::vector<double> reals;
    std::vector<MYSQL_TIME> times;
    std::vector<QByteArray> bytes;

    explicit Binding(const QVariantList& values)
        : binds(size_t(values.size())), ints(binds.size()), reals(binds.size()), times(binds.size()),
          bytes(binds.size())
    {
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        std::memset(times.data(), 0, times.size() * sizeof(MYSQL_TIME));
        for (size_t i = 0; i < binds.size(); ++i)
            Bind(i, values[qsizetype(i)]);
    }

    void Bind(size_t i, const QVariant& v)
    {
        MYSQL_BIND& b = binds[i];
        if (BoundNull(v)) {
            b.buffer_type = MYSQL_TYPE_NULL;
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            ints[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            ints[i] = static_cast<long long>(v.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = 1;
            b.buffer = &ints[i];
            return;
        case QMetaType::Float:
        case QMetaType::Double:
            reals[i] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reals[i];
            return;
        case QMetaType::QDate:
            SetDate(times[i], v.toDate());
            times[i].time_type = MYSQL_TIMESTAMP_DATE;
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &times[i];
            return;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            SetDate(times[i], dt.date());
            SetTime(times[i], dt.time());
            times[i].time_type = MYSQL_TIMESTAMP_DATETIME;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &times[i];
            return;
        }
        case QMetaType::QTime:
            SetTime(times[i], v.toTime());
            times[i].time_type = MYSQL_TIMESTAMP_TIME;
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &times[i];
            return;
        case QMetaType::QByteArray:
            bytes[i] = v.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        default:
            bytes[i] = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        b.buffer = const_cast<char*>(bytes[i].constData());
        b.buffer_length = static_cast<unsigned long>(bytes[i].size());
    }
};

} // namespace

struct MariaStatements::Impl
{
    MYSQL* session = nullptr;
    QHash<QString, MYSQL_STMT*> statements;

    MYSQL_STMT* Prepare(const QString& text, Outcome& out)
    {
        MYSQL_STMT* s = mysql_stmt_init(session);
        if (!s) {
            out.error = long(mysql_errno(session));
            out.errorText = QString::fromUtf8(mysql_error(session));
            return nullptr;
        }
        const QByteArray sql = text.toUtf8();
        if (mysql_stmt_prepare(s, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
            out.error = long(mysql_stmt_errno(s));
            out.errorText = QString::fromUtf8(mysql_stmt_error(s));
            mysql_stmt_close(s);
            return nullptr;
        }
        return s;
    }
};

MariaStatements::MariaStatements(const QSqlDatabase& db) : m(std::make_unique<Impl>())
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's session pointer, named as the compiler names MYSQL*.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "st_mysql*") == 0 || qstrcmp(handle.typeName(), "MYSQL*") == 0))
        m->session = *static_cast<MYSQL* const*>(handle.constData());
}

MariaStatements::~MariaStatements() { Clear(); }

bool MariaStatements::Available() const { return m->session != nullptr; }

void MariaStatements::Clear()
{
    for (MYSQL_STMT* s : std::as_const(m->statements))
        mysql_stmt_close(s);
    m->statements.clear();
}

MariaStatements::Outcome MariaStatements::Execute(const QString& sql, const SqlDialect& dialect,
                                                  const QVariantList& values)
{
    Outcome out;
    Binding binding(values);
    for (int attempt = 0;; ++attempt) {
        MYSQL_STMT* s = m->statements.value(sql);
        if (!s) {
            s = m->Prepare(dialect.Rewrite(sql), out);
            if (!s)
                return out;
            if (m->statements.size() >= CacheSize)
                Clear();
            m->statements.insert(sql, s);
        }
        if (mysql_stmt_param_count(s) != binding.binds.size()) {
            out.error = 2034; // the client library's "invalid parameter number"
            out.errorText = QStringLiteral("Il numero dei valori non corrisponde ai parametri dell'istruzione");
            return out;
        }
        bool ok = mysql_stmt_bind_param(s, binding.binds.data()) == 0 && mysql_stmt_execute(s) == 0;
        if (ok) {
            out.rows = qint64(mysql_stmt_affected_rows(s));
            const my_ulonglong id = mysql_stmt_insert_id(s);
            if (id)
                out.insertId = QVariant(qulonglong(id));
            if (mysql_stmt_field_count(s) > 0) {
                mysql_stmt_store_result(s);
                mysql_stmt_free_result(s);
            }
            return out;
        }
        const unsigned error = mysql_stmt_errno(s);
        const QString errorText = QString::fromUtf8(mysql_stmt_error(s));
        // A statement the server refused to run stays prepared for the next
        // row; one it wants prepared again, or of a broken session, goes.
        if (error == NeedReprepare || error >= ClientErrors) {
            m->statements.remove(sql);
            mysql_stmt_close(s);
        }
        if (attempt == 0 && error == NeedReprepare)
            continue;
        out.error = long(error);
        out.errorText = errorText;
        return out;
    }
}
