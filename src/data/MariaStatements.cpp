/*
 * Runs prepared statements directly on the MariaDB session that Qt's driver already holds,
 * borrowing that session and never closing it. For writes, Execute looks the caller's text up in a
 * cache of statement handles, prepares it on a miss, binds the values from a Binding and runs it.
 * For reads, MariaRead::Prepare checks that every column can be decoded, then each Run binds,
 * executes, stores the rows client side and ties the columns to buffers that fetch fills and data
 * or CellAt decode. The client library keeps raw pointers into those bindings and columns, so
 * their storage must neither move nor die while a statement uses it. Because the session is
 * shared, any result a statement produces has to be read off or freed before the next command goes
 * out.
 */
#include "MariaStatements.h"

#include "SqlDialect.h"
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <errmsg.h>
#include <mysql.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace {

// The server: the statement must be prepared again (the table changed under it).
constexpr unsigned NeedReprepare = 1615;
// A full cache is emptied as a whole rather than trimmed: with 128 texts held, the next new one
// closes them all and starts over with itself.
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
    // Qt counts milliseconds, MYSQL_TIME microseconds: 250 ms becomes 250000.
    t.second_part = static_cast<unsigned long>(tm.msec()) * 1000;
}

// NULL as Qt's drivers bind it: a null variant, and a null text or byte
// array or an invalid date the variant holds.
bool BoundNull(const QVariant& v)
{
    // In Qt 6 a variant holding a null QString is not itself null, so the value inside has to be
    // looked at as well.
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

// Bytes, and anything else as its text; store keeps them until the execution.
void BindBytes(MYSQL_BIND& b, QByteArray& store, const QVariant& v)
{
    const bool binary = v.typeId() == QMetaType::QByteArray;
    // The bind gets only a pointer into store, so store must stay unchanged until the statement
    // has run. Only a QByteArray goes as binary; a type without a case of its own is sent as its
    // string form in UTF-8.
    store = binary ? v.toByteArray() : v.toString().toUtf8();
    b.buffer_type = binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
    b.buffer = const_cast<char*>(store.constData());
    b.buffer_length = static_cast<unsigned long>(store.size());
}

// The parameters of one execution and the buffers they point into.
struct Binding
{
    // The other vectors take their size from this one in the constructor's initializer list, and
    // members are initialized in the order declared, so binds has to stay first.
    std::vector<MYSQL_BIND> binds;
    std::vector<long long> ints;
    std::vector<double> reals;
    std::vector<MYSQL_TIME> times;
    std::vector<QByteArray> bytes;

    // Every vector gets its full size here and is never resized, since the binds hold addresses of
    // elements in the others. A copy of a Binding would still point into the original's buffers.
    // The binds start zeroed, so a field Bind does not set reads as zero to the library.
    explicit Binding(const QVariantList& values)
        : binds(size_t(values.size())), ints(binds.size()), reals(binds.size()), times(binds.size()),
          bytes(binds.size())
    {
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        std::memset(times.data(), 0, times.size() * sizeof(MYSQL_TIME));
        for (size_t i = 0; i < binds.size(); ++i)
            Bind(i, values[qsizetype(i)]);
    }

    // Value i uses slot i of the one vector that suits its type; the same slot in the others stays
    // unused. That wastes a little room but keeps the addresses fixed.
    void Bind(size_t i, const QVariant& v)
    {
        MYSQL_BIND& b = binds[i];
        if (BoundNull(v)) {
            // A NULL needs no buffer, so the value's own type is not passed on. ReadBinding does
            // this differently and keeps the type.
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
            // All signed integers, and the unsigned ones that fit, are widened to 64 bits, so one
            // buffer type serves them.
            ints[i] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[i];
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Only the bits matter here: 18446744073709551615 is stored as -1, and is_unsigned
            // makes the library read it back as the large number.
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
        default:
            BindBytes(b, bytes[i], v);
            return;
        }
    }
};

} // namespace

// The handles in statements belong to this cache, under the caller's text and not the rewritten
// one. Impl has no destructor that closes them; Clear does that.
struct MariaStatements::Impl
{
    MYSQL* session = nullptr;
    QHash<QString, MYSQL_STMT*> statements;

    // Returns a handle the caller must store or close, or nullptr with the error filled into out.
    MYSQL_STMT* Prepare(const QString& text, Outcome& out)
    {
        MYSQL_STMT* s = mysql_stmt_init(session);
        if (!s) {
            // Without a handle there is nothing to ask but the session, so this error comes from
            // there; a failed prepare reports on the statement.
            out.error = long(mysql_errno(session));
            out.errorText = QString::fromUtf8(mysql_error(session));
            return nullptr;
        }
        const QByteArray sql = text.toUtf8();
        if (mysql_stmt_prepare(s, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) {
            // Number and text are copied out before the close, which frees the handle they are
            // read from.
            out.error = long(mysql_stmt_errno(s));
            out.errorText = QString::fromUtf8(mysql_stmt_error(s));
            mysql_stmt_close(s);
            return nullptr;
        }
        return s;
    }
};

namespace {

// The session Qt's driver opened; nullptr where it does not hand one out.
MYSQL* SessionOf(const QSqlDatabase& db)
{
    // The variant holds the session pointer by value, so constData() is the address of a pointer
    // and is dereferenced once. The type name is compared first because another driver's handle
    // would be something else behind the same cast.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's session pointer, named as the compiler names MYSQL*.
    if (handle.isValid() && (qstrcmp(handle.typeName(), "st_mysql*") == 0 || qstrcmp(handle.typeName(), "MYSQL*") == 0))
        return *static_cast<MYSQL* const*>(handle.constData());
    return nullptr;
}

} // namespace

MariaStatements::MariaStatements(const QSqlDatabase& db) : m(std::make_unique<Impl>()) { m->session = SessionOf(db); }

// Works from the cheapest test to the most exact: no session or pending results, then the socket's
// state, then a look at the waiting byte. It never blocks and takes nothing off the connection.
bool MariaSessionClosed(const QSqlDatabase& db)
{
    MYSQL* session = SessionOf(db);
    if (!session || mysql_more_results(session))
        return false; // a statement's further results still to be read are no goodbye
    const my_socket fd = mysql_get_socket(session);
    if (fd < 0)
        return true;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    // A timeout of 0 makes poll return at once. No event means the socket is idle and open, the
    // normal case between statements.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP))
        return true;
    // Between statements the server sends nothing unasked: what is there is its goodbye.
    char byte;
    // MSG_PEEK leaves the byte in place for the client library, which would lose its place in the
    // protocol if one were taken. A result of 0 is the end of the stream and 1 is data nobody
    // asked for; both count as closed. Only "nothing there yet" (EAGAIN or EWOULDBLOCK) means the
    // session is still open.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

MariaStatements::~MariaStatements() { Clear(); }

bool MariaStatements::Available() const { return m->session != nullptr; }

void MariaStatements::Clear()
{
    // as_const keeps the loop from detaching the hash, which could copy it.
    for (MYSQL_STMT* s : std::as_const(m->statements))
        mysql_stmt_close(s);
    // The closed handles must leave the hash at once, or the next Execute with the same text would
    // find a dangling pointer.
    m->statements.clear();
}

// Makes at most two attempts. The values are bound into buffers once, before the loop, and the
// second attempt hands the same buffers to the newly prepared statement.
MariaStatements::Outcome MariaStatements::Execute(const QString& sql, const SqlDialect& dialect,
                                                  const QVariantList& values)
{
    Outcome out;
    Binding binding(values);
    for (int attempt = 0;; ++attempt) {
        // value() gives nullptr for an unknown text, which is also what a text dropped in the
        // first attempt yields, so the second attempt prepares it afresh.
        MYSQL_STMT* s = m->statements.value(sql);
        if (!s) {
            s = m->Prepare(dialect.Rewrite(sql), out);
            if (!s)
                return out;
            // The clearing comes before the insert: the new handle is not in the cache yet, so it
            // is not closed with the others.
            if (m->statements.size() >= CacheSize)
                Clear();
            m->statements.insert(sql, s);
        }
        // The library reads as many binds as the statement has parameters, whatever the array's
        // size. With three parameters and two values it would read past the end, so the counts are
        // compared first. The statement itself is fine and stays cached.
        if (mysql_stmt_param_count(s) != binding.binds.size()) {
            out.error = 2034; // the client library's "invalid parameter number"
            out.errorText = QStringLiteral("Il numero dei valori non corrisponde ai parametri dell'istruzione");
            return out;
        }
        bool ok = mysql_stmt_bind_param(s, binding.binds.data()) == 0 && mysql_stmt_execute(s) == 0;
        if (ok) {
            out.rows = qint64(mysql_stmt_affected_rows(s));
            // The library reports 0 when no id was generated; insertId then stays a null variant.
            const my_ulonglong id = mysql_stmt_insert_id(s);
            if (id)
                out.insertId = QVariant(qulonglong(id));
            // A writing statement can return rows too, for instance through a RETURNING clause.
            // They are read and dropped, because unread rows would put the next command on the
            // shared session out of order.
            if (mysql_stmt_field_count(s) > 0) {
                mysql_stmt_store_result(s);
                mysql_stmt_free_result(s);
            }
            return out;
        }
        // Taken before the handle may be closed below.
        const unsigned error = mysql_stmt_errno(s);
        const QString errorText = QString::fromUtf8(mysql_stmt_error(s));
        // A statement the server refused to run stays prepared for the next
        // row; one it wants prepared again, or of a broken session, goes.
        if (error == NeedReprepare || error >= ClientErrors) {
            m->statements.remove(sql);
            mysql_stmt_close(s);
        }
        // Only a request to prepare again is retried, and only once. A second 1615 in a row goes
        // to the caller as an error, and a lost session is never retried here.
        if (attempt == 0 && error == NeedReprepare)
            continue;
        out.error = long(error);
        out.errorText = errorText;
        return out;
    }
}

// ---------------------------------------------------------------------------
// Prepared reads

namespace {

// How a column's values are fetched and handed out.
enum class Fetch : char {
    Integer, // into a 64-bit integer, handed out as the column's type
    Time,    // into a MYSQL_TIME: dates, times, date-times
    Text,    // as text (also decimals and floating point, as Qt's driver reads them)
    Bytes,   // as bytes: binary large objects
};

// The type Qt's driver gives a column of the server's type; Unknown where
// this reader leaves the statement to Qt's driver.
QMetaType::Type TypeOf(const MYSQL_FIELD& f)
{
    const bool unsignedFlag = (f.flags & UNSIGNED_FLAG) != 0;
    switch (f.type) {
    case MYSQL_TYPE_TINY: return unsignedFlag ? QMetaType::UChar : QMetaType::Char;
    case MYSQL_TYPE_SHORT: return unsignedFlag ? QMetaType::UShort : QMetaType::Short;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24: return unsignedFlag ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_LONGLONG: return unsignedFlag ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    // The column is announced as a double but fetched as text, because FetchOf has no case for
    // Double. The server's digits therefore survive until data() decides about precision.
    case MYSQL_TYPE_NEWDECIMAL: return QMetaType::Double;
    case MYSQL_TYPE_DATE: return QMetaType::QDate;
    case MYSQL_TYPE_TIME: return QMetaType::QString; // a duration, beyond a day's hours too
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return QMetaType::QDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR: return (f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString;
    // One column that ends here is enough for MariaRead::Prepare to give up the whole statement.
    default: return QMetaType::UnknownType;
    }
}

// Chosen from the Qt type and not the server's: a TIME column, which TypeOf makes a QString, is
// fetched as text like any other string.
Fetch FetchOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return Fetch::Integer;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return Fetch::Time;
    case QMetaType::QByteArray: return Fetch::Bytes;
    default: return Fetch::Text;
    }
}

// Text and bytes go into buffers of at least this size (numbers as text fit).
constexpr unsigned long SmallBuffer = 64;

// The parameters of one read, bound by type as Qt's driver binds them: the
// type decides what type the server gives an expression of a parameter.
struct ReadBinding
{
    // As in Binding, this vector comes first because the others are sized from it, and none is
    // resized once the binds point into them.
    std::vector<MYSQL_BIND> binds;
    // my_bool is a plain character type, so the elements have addresses the binds can point to.
    std::vector<my_bool> nulls;
    std::vector<long long> ints;
    std::vector<double> reals;
    std::vector<MYSQL_TIME> times;
    std::vector<QByteArray> bytes;

    explicit ReadBinding(const QVariantList& values)
        : binds(size_t(values.size())), nulls(binds.size()), ints(binds.size()), reals(binds.size()),
          times(binds.size()), bytes(binds.size())
    {
        std::memset(binds.data(), 0, binds.size() * sizeof(MYSQL_BIND));
        std::memset(times.data(), 0, times.size() * sizeof(MYSQL_TIME));
        for (size_t i = 0; i < binds.size(); ++i)
            Bind(i, values[qsizetype(i)]);
    }

    void Bind(size_t i, const QVariant& v)
    {
        MYSQL_BIND& b = binds[i];
        // NULL is a flag here and the switch still sets the type: a null Int variant is bound as a
        // 32-bit integer that is NULL. The value copied along with it does not count.
        nulls[i] = BoundNull(v) ? 1 : 0;
        b.is_null = &nulls[i];
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
            // A 32-bit parameter to the server: the type its expressions take.
            b.buffer_type = MYSQL_TYPE_LONG;
            b.is_unsigned = v.typeId() != QMetaType::Int;
            if (v.typeId() == QMetaType::Int) {
                const qint32 n = v.toInt();
                // The library reads 4 bytes from the start of the slot. Copying exactly those
                // bytes is right on any byte order, while assigning to the 64-bit slot would put
                // them at the far end on a big-endian machine.
                std::memcpy(&ints[i], &n, sizeof n);
            } else {
                const quint32 n = v.toUInt();
                std::memcpy(&ints[i], &n, sizeof n);
            }
            b.buffer = &ints[i];
            b.buffer_length = 4;
            return;
        case QMetaType::Bool: {
            // One byte, matching the TINY type and the length of 1 given below.
            const signed char n = v.toBool() ? 1 : 0;
            std::memcpy(&ints[i], &n, sizeof n);
            b.buffer_type = MYSQL_TYPE_TINY;
            b.buffer = &ints[i];
            b.buffer_length = 1;
            return;
        }
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            ints[i] = v.typeId() == QMetaType::LongLong ? v.toLongLong() : static_cast<long long>(v.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = v.typeId() == QMetaType::ULongLong;
            b.buffer = &ints[i];
            b.buffer_length = 8;
            return;
        case QMetaType::Double:
            reals[i] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reals[i];
            b.buffer_length = sizeof(double);
            return;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: {
            MYSQL_TIME& t = times[i];
            // A date-time takes both branches, a date or a time only its own; the parts not set
            // stay zero from the constructor.
            if (v.typeId() != QMetaType::QTime)
                SetDate(t, v.toDate());
            if (v.typeId() != QMetaType::QDate)
                SetTime(t, v.toTime());
            t.time_type = v.typeId() == QMetaType::QDate   ? MYSQL_TIMESTAMP_DATE
                        : v.typeId() == QMetaType::QTime   ? MYSQL_TIMESTAMP_TIME
                                                           : MYSQL_TIMESTAMP_DATETIME;
            b.buffer_type = v.typeId() == QMetaType::QDate   ? MYSQL_TYPE_DATE
                          : v.typeId() == QMetaType::QTime   ? MYSQL_TYPE_TIME
                                                             : MYSQL_TYPE_DATETIME;
            b.buffer = &t;
            b.buffer_length = sizeof(MYSQL_TIME);
            return;
        }
        default:
            // Types without a case above, such as Short or Float, also go as text here, whereas
            // Binding sends them as numbers. An invalid variant comes this way too, with its null
            // flag set and an empty text.
            BindBytes(b, bytes[i], v);
            return;
        }
    }
};

} // namespace

// One result column: how it was described when prepared, and the memory each fetch writes to.
// BindColumns hands out the addresses of integer, time, length, null and error, so a Column must
// not move while it is bound.
struct MariaRead::Column
{
    QMetaType::Type type = QMetaType::UnknownType;
    Fetch fetch = Fetch::Text;
    // Type, flags and charset are kept as they were at preparation; Run compares the type and
    // charset with what each execution describes.
    enum_field_types serverType = MYSQL_TYPE_NULL;
    unsigned flags = 0;
    unsigned charset = 0;
    long long integer = 0;
    MYSQL_TIME time{};
    QByteArray buffer;
    // The value's full length as the library reports it, even when the buffer was too short to
    // take it all.
    unsigned long length = 0;
    my_bool null = 0;
    // Set by the library when the value did not fit its buffer; FetchTruncated goes by it.
    my_bool error = 0;
};

// Owns the statement handle. The columns are sized once in Prepare, while binds is rebuilt by each
// successful Run, after the buffers have their final size.
struct MariaRead::Impl
{
    MYSQL_STMT* stmt = nullptr;
    std::vector<Column> columns;
    std::vector<MYSQL_BIND> binds;
    // Where each row read in order starts, to seek back without a walk.
    std::vector<MYSQL_ROW_OFFSET> offsets;
    // Rows in the stored result. It is not reset when the result is freed, so readers check stored
    // first.
    int rows = 0;
    int cursor = 0; // the row the next fetch reads
    // True while the library holds a result that has to be freed.
    bool stored = false;
    // Set by Run when the described columns no longer match, and not taken back by a later Run.
    bool unfit = false;

    ~Impl()
    {
        // The body runs before the members are destroyed, so the buffers still exist while the
        // statement is closed.
        if (stmt)
            mysql_stmt_close(stmt);
    }

    // The columns as the server last described them (the library renews
    // them when an execution brings new ones).
    const MYSQL_FIELD* Fields() const { return stmt->fields; }

    // Needed after any change to the text buffers, since resizing a QByteArray can move its data
    // and leave the old address in the bind.
    void BindColumns()
    {
        binds.assign(columns.size(), MYSQL_BIND{});
        for (size_t i = 0; i < columns.size(); ++i) {
            Column& c = columns[i];
            MYSQL_BIND& b = binds[i];
            b.is_null = &c.null;
            b.error = &c.error;
            b.length = &c.length;
            switch (c.fetch) {
            case Fetch::Integer:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.is_unsigned = (c.flags & UNSIGNED_FLAG) != 0;
                b.buffer = &c.integer;
                b.buffer_length = sizeof c.integer;
                break;
            case Fetch::Time:
                // Asking for the server's own type makes the library fill a MYSQL_TIME without
                // converting.
                b.buffer_type = c.serverType;
                b.buffer = &c.time;
                b.buffer_length = sizeof c.time;
                break;
            case Fetch::Text:
            case Fetch::Bytes:
                b.buffer_type = c.fetch == Fetch::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
                b.buffer = c.buffer.data();
                b.buffer_length = static_cast<unsigned long>(c.buffer.size());
                break;
            }
        }
    }

    // After a fetch that did not fit: the columns that did not are read again
    // into buffers of their size.
    bool FetchTruncated()
    {
        bool rebind = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            Column& c = columns[i];
            if (!c.error || (c.fetch != Fetch::Text && c.fetch != Fetch::Bytes))
                continue;
            c.buffer.resize(qsizetype(c.length) + 1);
            binds[i].buffer = c.buffer.data();
            binds[i].buffer_length = static_cast<unsigned long>(c.buffer.size());
            if (mysql_stmt_fetch_column(stmt, &binds[i], unsigned(i), 0) != 0)
                return false;
            c.error = 0;
            rebind = true;
        }
        // The statement works from its own copy of the binds, so the new addresses must be bound
        // again before the next row. If nothing grew, the old binding still holds.
        return !rebind || mysql_stmt_bind_result(stmt, binds.data()) == 0;
    }
};

MariaRead::MariaRead(const QSqlDriver* driver, std::unique_ptr<Impl> impl) : QSqlResult(driver), m(std::move(impl)) {}

MariaRead::~MariaRead() = default;

// The caller owns the result. Each early return gives nullptr, and from the point where the handle
// exists, impl closes it on the way out.
MariaRead* MariaRead::Prepare(const QSqlDatabase& db, const QString& text)
{
    const QString first = SqlText::FirstWord(text);
    if (first != u"SELECT" && first != u"WITH")
        return nullptr;
    MYSQL* session = SessionOf(db);
    if (!session)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->stmt = mysql_stmt_init(session);
    if (!impl->stmt)
        return nullptr;
    const QByteArray sql = text.toUtf8();
    if (mysql_stmt_prepare(impl->stmt, sql.constData(), static_cast<unsigned long>(sql.size())) != 0
        || mysql_stmt_field_count(impl->stmt) == 0)
        return nullptr; // impl closes the statement
    const unsigned n = mysql_stmt_field_count(impl->stmt);
    const MYSQL_FIELD* fields = impl->Fields();
    if (!fields)
        return nullptr;
    impl->columns.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        Column& c = impl->columns[i];
        c.type = TypeOf(fields[i]);
        if (c.type == QMetaType::UnknownType)
            return nullptr;
        c.fetch = FetchOf(c.type);
        c.serverType = fields[i].type;
        c.flags = fields[i].flags;
        c.charset = fields[i].charsetnr;
        if (c.fetch == Fetch::Text || c.fetch == Fetch::Bytes)
            c.buffer.resize(SmallBuffer);
    }
    const my_bool updateMaxLength = 1;
    // Makes the library work out each column's longest value while it stores the rows. It must be
    // set before the first store, as Run sizes its buffers by that figure.
    mysql_stmt_attr_set(impl->stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    auto* read = new MariaRead(db.driver(), std::move(impl));
    read->setQuery(text);
    return read;
}

// The number ends up as the error's native code and text as its database text, where code written
// for Qt's driver looks for them.
void MariaRead::Fail(const QString& what, unsigned number, const QString& text)
{
    setLastError(QSqlError(what, text, QSqlError::StatementError, QString::number(number)));
}

// The order is fixed: free the old result, bind, execute, check the columns, store, size the
// buffers, bind them, and only then go active. A return before that leaves the result inactive,
// and fetch refuses to read.
bool MariaRead::Run(const QVariantList& values)
{
    detachFromResultSet();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    setLastError(QSqlError());
    MYSQL_STMT* s = m->stmt;
    // Local is enough: the library reads these buffers during the execute below, and the next Run
    // binds fresh ones before it executes.
    ReadBinding binding(values);
    const unsigned long params = mysql_stmt_param_count(s);
    if (params == 0) {
        binding.binds.clear(); // values for a statement that takes none are left out, as Qt's driver does
    } else if (params != binding.binds.size()) {
        // As Qt's driver fails it: the values are not bound, so none are supplied.
        Fail(QStringLiteral("Unable to execute statement"), CR_PARAMS_NOT_BOUND,
             QStringLiteral("No data supplied for parameters in prepared statement")); // the library's text
        return false;
    }
    if ((!binding.binds.empty() && mysql_stmt_bind_param(s, binding.binds.data()) != 0) || mysql_stmt_execute(s) != 0) {
        if (mysql_stmt_errno(s) == CR_NEW_STMT_METADATA) {
            // The table changed under the statement: other columns than those bound.
            m->unfit = true;
            Fail(QStringLiteral("Unable to execute statement"), NeedReprepare,
                 QStringLiteral("Prepared statement needs to be re-prepared"));
            return false;
        }
        Fail(QStringLiteral("Unable to execute statement"), mysql_stmt_errno(s), QString::fromUtf8(mysql_stmt_error(s)));
        return false;
    }
    // The columns the server describes now must be those decoded: else the
    // statement is prepared again.
    const MYSQL_FIELD* fields = m->Fields();
    // The count is compared first, and the loop stops at the first difference, so fields is never
    // indexed past its end.
    bool same = fields && mysql_stmt_field_count(s) == m->columns.size();
    for (size_t i = 0; same && i < m->columns.size(); ++i) {
        const Column& c = m->columns[i];
        same = fields[i].type == c.serverType && TypeOf(fields[i]) == c.type && fields[i].charsetnr == c.charset;
    }
    if (!same) {
        // The statement has already run and its rows are on their way. They are read and dropped,
        // or the session could not take another command. stored stays false because nothing is
        // kept.
        mysql_stmt_store_result(s);
        mysql_stmt_free_result(s);
        m->unfit = true;
        Fail(QStringLiteral("Unable to execute statement"), NeedReprepare,
             QStringLiteral("Prepared statement needs to be re-prepared"));
        return false;
    }
    if (mysql_stmt_store_result(s) != 0) {
        Fail(QStringLiteral("Unable to store statement results"), mysql_stmt_errno(s),
             QString::fromUtf8(mysql_stmt_error(s)));
        return false;
    }
    // Set before the binding below can fail, so that detachFromResultSet really frees the rows in
    // that case.
    m->stored = true;
    for (size_t i = 0; i < m->columns.size(); ++i) {
        Column& c = m->columns[i];
        if (c.fetch != Fetch::Text && c.fetch != Fetch::Bytes)
            continue;
        // A longest value of 200 bytes asks for 201, one of 10 bytes for the minimum of 64.
        // Buffers only grow, so one enlarged by an earlier Run is kept.
        const unsigned long want = std::max<unsigned long>(fields[i].max_length + 1, SmallBuffer);
        if (qsizetype(want) > c.buffer.size())
            c.buffer.resize(qsizetype(want));
    }
    // Comes after the loop above, which may have moved the buffers.
    m->BindColumns();
    if (mysql_stmt_bind_result(s, m->binds.data()) != 0) {
        Fail(QStringLiteral("Unable to bind outvalues"), mysql_stmt_errno(s), QString::fromUtf8(mysql_stmt_error(s)));
        detachFromResultSet();
        return false;
    }
    m->rows = int(mysql_stmt_num_rows(s));
    m->cursor = 0;
    // The old offsets point into the rows of the previous result, which are gone.
    m->offsets.clear();
    setSelect(true);
    setActive(true);
    return true;
}

void MariaRead::detachFromResultSet()
{
    // The flag makes repeated calls harmless: Run calls this first each time, whether or not a
    // result is held.
    if (m->stored) {
        mysql_stmt_free_result(m->stmt);
        m->stored = false;
    }
}

bool MariaRead::reset(const QString&)
{
    // Runs only through Run: Qt's own execution path is not taken.
    return false;
}

// Reading 0, 1, 2 leaves three offsets and the cursor at 3. Going back to row 1 then jumps
// straight to its offset, while a leap to row 5 has no offset and makes the library walk there.
bool MariaRead::fetch(int i)
{
    if (!isActive() || !m->stored || i < 0 || i >= m->rows)
        return false;
    // Reading forward finds the cursor already on the row and skips the seek.
    if (i != m->cursor) {
        if (size_t(i) < m->offsets.size())
            mysql_stmt_row_seek(m->stmt, m->offsets[size_t(i)]);
        else
            mysql_stmt_data_seek(m->stmt, static_cast<unsigned long long>(i));
        m->cursor = i;
    }
    // An offset is added only for the row right after those known, so an entry's index is always
    // its row number; after a leap nothing is added. It has to be taken before the fetch, which
    // moves the library on to the next row.
    if (size_t(i) == m->offsets.size())
        m->offsets.push_back(mysql_stmt_row_tell(m->stmt));
    int rc = mysql_stmt_fetch(m->stmt);
    // The row was read but some value was cut. It counts as a success once those columns are read
    // in full.
    if (rc == MYSQL_DATA_TRUNCATED)
        rc = m->FetchTruncated() ? 0 : 1;
    if (rc != 0) {
        // The end of the data also lands here, with another code, and sets no error.
        if (rc == 1)
            Fail(QStringLiteral("Unable to fetch data"), mysql_stmt_errno(m->stmt),
                 QString::fromUtf8(mysql_stmt_error(m->stmt)));
        m->cursor = -1; // where the library's cursor is now is not known: seek next time
        return false;
    }
    m->cursor = i + 1;
    setAt(i);
    return true;
}

bool MariaRead::fetchFirst() { return fetch(0); }

// With no rows this asks for row -1, which fetch turns down.
bool MariaRead::fetchLast() { return fetch(m->rows - 1); }

bool MariaRead::isNull(int i)
{
    // A column that does not exist counts as null.
    return i < 0 || size_t(i) >= m->columns.size() || m->columns[size_t(i)].null;
}

// A column out of range and a NULL both give the default cell, whose kind is Null.
MariaRead::Cell MariaRead::CellAt(int i) const
{
    Cell cell;
    if (i < 0 || size_t(i) >= m->columns.size())
        return cell;
    const Column& c = m->columns[size_t(i)];
    if (c.null)
        return cell;
    switch (c.fetch) {
    case Fetch::Integer:
        cell.kind = Cell::Integer;
        // The raw 64 bits: an unsigned value above the signed range appears negative, and the
        // reader has to cast it back.
        cell.integer = c.integer;
        return cell;
    case Fetch::Time: {
        // As data() reads it.
        const MYSQL_TIME& t = c.time;
        cell.kind = Cell::Time;
        // A stored 0000-00-00 gives an invalid QDate while the kind is still Time, so readers
        // should check the date as well.
        if (c.type != QMetaType::QTime)
            cell.date = QDate(int(t.year), int(t.month), int(t.day));
        // Microseconds are cut to milliseconds: 123456 becomes 123.
        if (c.type != QMetaType::QDate)
            cell.time = QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000));
        return cell;
    }
    case Fetch::Text:
    case Fetch::Bytes: break;
    }
    cell.kind = Cell::Text;
    // A view into the column's buffer, not a copy; the next fetch overwrites those bytes.
    cell.text = QByteArrayView(c.buffer.constData(), qsizetype(c.length));
    return cell;
}

QVariant MariaRead::data(int i)
{
    if (i < 0 || size_t(i) >= m->columns.size())
        return QVariant();
    const Column& c = m->columns[size_t(i)];
    // A null that still carries the column's type.
    if (c.null)
        return QVariant(QMetaType(c.type));
    switch (c.fetch) {
    case Fetch::Integer:
        switch (c.type) {
        case QMetaType::Char:
        // A TINYINT comes out as a number, not as a character: 5 is the int 5.
        case QMetaType::Int: return QVariant(int(c.integer));
        case QMetaType::UChar:
        case QMetaType::UInt: return QVariant(uint(c.integer));
        case QMetaType::Short: return QVariant::fromValue(short(c.integer));
        case QMetaType::UShort: return QVariant::fromValue(ushort(c.integer));
        case QMetaType::ULongLong: return QVariant(qulonglong(c.integer));
        default: return QVariant(qlonglong(c.integer));
        }
    case Fetch::Time: {
        const MYSQL_TIME& t = c.time;
        const QDate date = c.type != QMetaType::QTime ? QDate(int(t.year), int(t.month), int(t.day)) : QDate();
        const QTime time = c.type != QMetaType::QDate
            ? QTime(int(t.hour), int(t.minute), int(t.second), int(t.second_part / 1000))
            : QTime();
        if (c.type == QMetaType::QDateTime)
            return QDateTime(date, time);
        return c.type == QMetaType::QDate ? QVariant(date) : QVariant(time);
    }
    case Fetch::Bytes: return QByteArray(c.buffer.constData(), qsizetype(c.length));
    case Fetch::Text: break;
    }
    const QString text = QString::fromUtf8(c.buffer.constData(), qsizetype(c.length));
    // Under HighPrecision a decimal 0.10 is returned as the text "0.10"; under LowPrecisionDouble
    // it becomes the double 0.1. Columns that are not numbers leave here as text under any policy.
    if (c.type != QMetaType::Double || numericalPrecisionPolicy() == QSql::HighPrecision)
        return text; // exact decimals stay the server's digits
    bool ok = false;
    const double d = text.toDouble(&ok);
    switch (numericalPrecisionPolicy()) {
    case QSql::LowPrecisionInt32: return ok ? QVariant(QVariant(d).toInt()) : QVariant();
    case QSql::LowPrecisionInt64: return ok ? QVariant(QVariant(d).toLongLong()) : QVariant();
    case QSql::LowPrecisionDouble: return ok ? QVariant(d) : QVariant();
    default: return text;
    }
}

// -1 is Qt's answer for a size that is not known, given here before a Run and after the rows were
// freed.
int MariaRead::size() { return isSelect() && m->stored ? m->rows : -1; }

int MariaRead::numRowsAffected() { return int(mysql_stmt_affected_rows(m->stmt)); }

bool MariaRead::Unfit() const { return m->unfit; }

QSqlRecord MariaRead::record() const
{
    QSqlRecord rec;
    const MYSQL_FIELD* fields = m->Fields();
    if (!fields)
        return rec;
    // Server descriptions and columns are paired by position. The Qt type is the one data() hands
    // out, while the SQL type keeps the server's own number.
    for (size_t i = 0; i < m->columns.size(); ++i) {
        const MYSQL_FIELD& f = fields[i];
        QSqlField field(QString::fromUtf8(f.name), QMetaType(m->columns[i].type), QString::fromUtf8(f.table));
        field.setRequired((f.flags & NOT_NULL_FLAG) != 0);
        field.setLength(int(f.length));
        field.setPrecision(int(f.decimals));
        field.setSqlType(int(f.type));
        field.setAutoValue((f.flags & AUTO_INCREMENT_FLAG) != 0);
        rec.append(field);
    }
    return rec;
}

QVariant MariaRead::lastInsertId() const
{
    const my_ulonglong id = mysql_stmt_insert_id(m->stmt);
    // 0 means that no id was generated.
    return id ? QVariant(qulonglong(id)) : QVariant();
}

// The handle remains owned by Impl, so whoever takes it from here must not close it.
QVariant MariaRead::handle() const { return QVariant::fromValue(m->stmt); }
