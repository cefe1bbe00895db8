// SQLite's grouping of many rows by a text code: the engine can only sort, and
// sorting through the text collation's callback is slow. The rows are summed
// in a hash table keyed by the code's fold (equal exactly when the collation
// calls two codes equal), and the statement that needs the sums reads them
// through a SQL function for the length of the call.
#include "DbConnection.h"

#include "DataError.h"
#include "Fixed.h"
#include "SqlDialect.h"
#include "SqliteCollation.h"
#include "TorvikError.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kSumFunction = "TORVIK_SUM";

// The code's key under the text collation: trailing blanks dropped, ASCII
// lowered in place; anything else folded as the collation folds it.
void FoldInto(std::string& out, const unsigned char* text, int len)
{
    while (len > 0 && text[len - 1] == ' ')
        --len;
    out.resize(size_t(len));
    for (int i = 0; i < len; ++i) {
        const unsigned char c = text[i];
        if (c & 0x80) {
            const QByteArray folded = SqliteCollation::Fold(len, text);
            out.assign(folded.constData(), size_t(folded.size()));
            return;
        }
        out[size_t(i)] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : char(c);
    }
}

// The pairs in an open-addressed table over one buffer of folded codes: a
// node per pair (as a standard map makes) costs more than the reading itself.
class PairTable
{
public:
    static constexpr size_t None = size_t(-1);

    // The pair's entry number, added when new (added set).
    size_t Find(std::string_view code, qint64 number, bool add, bool* added = nullptr)
    {
        if (add && (m_entries.size() + 1) * 2 > m_slots.size())
            Grow();
        if (m_slots.empty())
            return None;
        const std::uint64_t h = Hash(code, number);
        for (size_t i = size_t(h) & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const std::uint32_t slot = m_slots[i];
            if (slot == 0) {
                if (!add)
                    return None;
                m_entries.push_back({h, m_codes.size(), code.size(), number});
                m_codes.append(code);
                m_slots[i] = std::uint32_t(m_entries.size());
                if (added)
                    *added = true;
                return m_entries.size() - 1;
            }
            const Entry& e = m_entries[slot - 1];
            if (e.hash == h && e.number == number && e.length == code.size()
                && std::string_view(m_codes).substr(e.offset, e.length) == code)
                return slot - 1;
        }
    }

private:
    struct Entry
    {
        std::uint64_t hash;
        size_t offset, length;
        qint64 number;
    };

    static std::uint64_t Hash(std::string_view code, qint64 number)
    {
        std::uint64_t h = 1469598103934665603ull ^ std::uint64_t(number) * 0x9e3779b97f4a7c15ull;
        for (const char c : code)
            h = (h ^ std::uint8_t(c)) * 1099511628211ull;
        return h ^ (h >> 29);
    }

    void Grow()
    {
        std::vector<std::uint32_t> table(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
        for (size_t n = 0; n < m_entries.size(); ++n) {
            size_t i = size_t(m_entries[n].hash) & (table.size() - 1);
            while (table[i])
                i = (i + 1) & (table.size() - 1);
            table[i] = std::uint32_t(n + 1);
        }
        m_slots.swap(table);
    }

    std::vector<std::uint32_t> m_slots; // entry number + 1, 0 free
    std::vector<Entry> m_entries;
    std::string m_codes;
};

struct KeyedSums
{
    int columns = 0;
    PairTable pairs;
    std::vector<Quantity> sums; // columns per entry
    std::vector<unsigned char> seen; // a value was summed (else the answer is NULL)
    // Each row asks for its columns in turn: the last pair's lookup is kept.
    std::string lastCode, folded;
    qint64 lastNumber = 0;
    bool lastValid = false;
    size_t lastEntry = PairTable::None;
};

Quantity ValueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Quantity::FromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Quantity::FromDouble(sqlite3_value_double(v));
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const auto parsed = Quantity::Parse(QString::fromUtf8(t, sqlite3_value_bytes(v)).trimmed());
        return parsed ? *parsed : Quantity();
    }
    }
}

void SumFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* k = static_cast<KeyedSums*>(sqlite3_user_data(ctx));
    const int column = sqlite3_value_int(argv[2]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL || column < 0
        || column >= k->columns) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = sqlite3_value_text(argv[0]);
    const int len = sqlite3_value_bytes(argv[0]);
    const qint64 number = sqlite3_value_int64(argv[1]);
    if (!(k->lastValid && number == k->lastNumber && k->lastCode.size() == size_t(len)
          && std::char_traits<char>::compare(k->lastCode.data(), reinterpret_cast<const char*>(text), size_t(len)) == 0)) {
        k->lastCode.assign(reinterpret_cast<const char*>(text), size_t(len));
        k->lastNumber = number;
        k->lastValid = true;
        FoldInto(k->folded, text, len);
        k->lastEntry = k->pairs.Find(k->folded, number, false);
    }
    const size_t at = k->lastEntry == PairTable::None ? 0 : k->lastEntry * size_t(k->columns) + size_t(column);
    if (k->lastEntry == PairTable::None || !k->seen[at]) {
        sqlite3_result_null(ctx);
        return;
    }
    const Quantity sum = k->sums[at];
    // Whole sums as integers, as the engine keeps whole decimals.
    if (sum.Raw() % Quantity::Unit == 0)
        sqlite3_result_int64(ctx, sum.Raw() / Quantity::Unit);
    else
        sqlite3_result_double(ctx, sum.ToDouble());
}

void DestroySums(void* p) { delete static_cast<KeyedSums*>(p); }

} // namespace

int DbConnection::ExecWithKeyedSums(const QString& sumSql, const QVariantList& sumParams, int columns,
                                    const QString& sql, const QVariantList& params)
{
    if (!m_open)
        FailNotOpen();
    if (Kind() != DbKind::SQLite)
        throw TorvikError(DataError::InvalidArgument, SourceName(),
                          QStringLiteral("Somme per codice disponibili solo su SQLite"));
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        FailNotOpen();
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    const auto fail = [&](int code) { throw ErrorOf(code, QString::fromUtf8(sqlite3_errmsg(h))); };

    auto sums = std::make_unique<KeyedSums>();
    {
        KeyedSums& k = *sums;
        const QByteArray text = m_dialect.Rewrite(sumSql).toUtf8();
        sqlite3_stmt* raw = nullptr;
        if (const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &raw, nullptr); rc != SQLITE_OK)
            fail(rc);
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, &sqlite3_finalize);
        for (int i = 0; i < sumParams.size(); ++i) {
            const QVariant v = m_dialect.BindValue(sumParams[i]);
            int rc;
            if (v.isNull())
                rc = sqlite3_bind_null(raw, i + 1);
            else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(raw, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
                rc = sqlite3_bind_int64(raw, i + 1, v.toLongLong());
            else {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(raw, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                fail(rc);
        }
        k.columns = columns;
        const int given = sqlite3_column_count(raw);
        if (columns < 1 || given < 4 || given % 2 != 0)
            throw TorvikError(DataError::InvalidArgument, SourceName(),
                              QStringLiteral("Le righe da sommare devono avere codice, numero e coppie colonna e valore"));
        std::string code;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            if (sqlite3_column_type(raw, 0) == SQLITE_NULL || sqlite3_column_type(raw, 1) == SQLITE_NULL)
                continue;
            FoldInto(code, sqlite3_column_text(raw, 0), sqlite3_column_bytes(raw, 0));
            bool added = false;
            const size_t at = k.pairs.Find(code, sqlite3_column_int64(raw, 1), true, &added) * size_t(k.columns);
            if (added) {
                k.sums.resize(k.sums.size() + size_t(k.columns));
                k.seen.resize(k.sums.size());
            }
            for (int i = 2; i + 1 < given; i += 2) {
                sqlite3_value* v = sqlite3_column_value(raw, i + 1);
                if (sqlite3_column_type(raw, i) == SQLITE_NULL || sqlite3_value_type(v) == SQLITE_NULL)
                    continue;
                const qint64 c = sqlite3_column_int64(raw, i);
                if (c < 0 || c >= columns)
                    throw TorvikError(DataError::InvalidArgument, SourceName(),
                                      QStringLiteral("Colonna delle somme fuori dall'intervallo: %1").arg(c));
                k.sums[at + size_t(c)] += ValueOf(v);
                k.seen[at + size_t(c)] = 1;
            }
        }
        if (rc != SQLITE_DONE)
            fail(rc);
    }

    // The function owns the sums (the engine frees them when the function is
    // dropped or replaced, or the connection closes), so no statement can
    // ever read them after they are gone.
    if (const int rc = sqlite3_create_function_v2(h, kSumFunction, 3, SQLITE_UTF8, sums.release(), &SumFunction,
                                                  nullptr, nullptr, &DestroySums);
        rc != SQLITE_OK)
        fail(rc);
    struct Drop
    {
        sqlite3* h;
        ~Drop() { sqlite3_create_function_v2(h, kSumFunction, 3, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr); }
    } drop{h};
    return Execute(sql, params);
}
