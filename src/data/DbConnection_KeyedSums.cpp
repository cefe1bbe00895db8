// SQLite's grouping of many rows by a text code: the engine can only sort, and
// sorting through the text collation's callback is slow. The rows are summed
// in a hash table keyed by the code's fold (equal exactly when the collation
// calls two codes equal), and the statement that needs the sums reads them
// for the length of the call through a SQL function (one sum of a pair at a
// time) or a table (every pair with its sums, in the order of the folds).
#include "DbConnection.h"

#include "DataError.h"
#include "Fixed.h"
#include "SqlDialect.h"
#include "SqliteCollation.h"
#include "TorvikError.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kSumFunction = "TORVIK_SUM";
constexpr const char* kSumTable = "TORVIK_SUMS";
constexpr int kTableSums = 16; // the sum columns the table declares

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

// The pairs in an open-addressed table whose slots point into one buffer of
// records, each holding everything of its pair (hash, number, the sums and
// which were given, the folded code and the code as first written): a node
// per pair (as a standard map makes) costs more than the reading itself, and
// each lookup should touch as few places in memory as it can.
class PairTable
{
public:
    static constexpr std::uint32_t None = std::uint32_t(-1);
    static constexpr int MaxColumns = 64; // the given sums are one bit each

    explicit PairTable(int columns) : m_columns(columns) {}

    static std::uint64_t Hash(std::string_view code, qint64 number)
    {
        std::uint64_t h = 1469598103934665603ull ^ std::uint64_t(number) * 0x9e3779b97f4a7c15ull;
        for (const char c : code)
            h = (h ^ std::uint8_t(c)) * 1099511628211ull;
        return h ^ (h >> 29);
    }

    // The pair's record, added with its code as written when new and add is
    // set; None when absent.
    std::uint32_t Find(std::string_view fold, qint64 number, std::uint64_t h, bool add, std::string_view text = {})
    {
        if (add && (m_records.size() + 1) * 2 > m_slots.size())
            Grow();
        if (m_slots.empty())
            return None;
        const std::uint64_t tag = h >> 32;
        for (size_t i = size_t(h) & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const std::uint64_t slot = m_slots[i];
            if (slot == 0) {
                if (!add)
                    return None;
                const std::uint32_t r = Add(fold, number, h, text);
                m_slots[i] = (tag << 32) | (std::uint64_t(r) + 1);
                return r;
            }
            if ((slot >> 32) != tag)
                continue;
            const std::uint32_t r = std::uint32_t(slot) - 1;
            if (Number(r) == number && Fold(r) == fold)
                return r;
        }
    }

    // Asks the processor for the pair's slot, then for its record, ahead of a Find.
    void PrefetchSlot(std::uint64_t h) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[size_t(h) & (m_slots.size() - 1)]);
    }
    void PrefetchRecord(std::uint64_t h) const
    {
        if (m_slots.empty())
            return;
        const std::uint64_t slot = m_slots[size_t(h) & (m_slots.size() - 1)];
        if (slot != 0)
            Prefetch(std::uint32_t(slot) - 1);
    }
    void Prefetch(std::uint32_t r) const { __builtin_prefetch(&m_arena[r]); }

    const std::vector<std::uint32_t>& Records() const { return m_records; }
    qint64 Number(std::uint32_t r) const { return qint64(m_arena[r + 1]); }
    std::string_view Fold(std::uint32_t r) const { return {Bytes(r), size_t(std::uint32_t(m_arena[r + 2]))}; }
    std::string_view Text(std::uint32_t r) const
    {
        return {Bytes(r) + std::uint32_t(m_arena[r + 2]), size_t(m_arena[r + 2] >> 32)};
    }
    std::uint64_t& Given(std::uint32_t r) { return m_arena[r + 3]; }
    std::uint64_t Given(std::uint32_t r) const { return m_arena[r + 3]; }
    std::int64_t* Sums(std::uint32_t r) { return reinterpret_cast<std::int64_t*>(&m_arena[r + Head]); }
    const std::int64_t* Sums(std::uint32_t r) const { return reinterpret_cast<const std::int64_t*>(&m_arena[r + Head]); }

private:
    static constexpr size_t Head = 4; // hash, number, lengths, given

    const char* Bytes(std::uint32_t r) const { return reinterpret_cast<const char*>(&m_arena[r + Head + size_t(m_columns)]); }

    std::uint32_t Add(std::string_view fold, qint64 number, std::uint64_t h, std::string_view text)
    {
        const size_t r = m_arena.size();
        const size_t bytes = fold.size() + text.size();
        if (r + Head + size_t(m_columns) + (bytes + 7) / 8 > None)
            throw std::length_error("keyed sums");
        m_arena.resize(r + Head + size_t(m_columns) + (bytes + 7) / 8, 0);
        m_arena[r] = h;
        m_arena[r + 1] = std::uint64_t(number);
        m_arena[r + 2] = std::uint64_t(fold.size()) | (std::uint64_t(text.size()) << 32);
        char* out = reinterpret_cast<char*>(&m_arena[r + Head + size_t(m_columns)]);
        std::memcpy(out, fold.data(), fold.size());
        std::memcpy(out + fold.size(), text.data(), text.size());
        m_records.push_back(std::uint32_t(r));
        return std::uint32_t(r);
    }

    void Grow()
    {
        std::vector<std::uint64_t> table(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
        for (const std::uint32_t r : m_records) {
            const std::uint64_t h = m_arena[r];
            size_t i = size_t(h) & (table.size() - 1);
            while (table[i])
                i = (i + 1) & (table.size() - 1);
            table[i] = ((h >> 32) << 32) | (std::uint64_t(r) + 1);
        }
        m_slots.swap(table);
    }

    int m_columns;
    std::vector<std::uint64_t> m_slots; // hash's upper half, record + 1; 0 free
    std::vector<std::uint64_t> m_arena;
    std::vector<std::uint32_t> m_records;
};

struct KeyedSums
{
    explicit KeyedSums(int n) : columns(n), pairs(n) {}
    int columns = 0;
    PairTable pairs;
    // The records in the order of their folds, then numbers: the table's rows.
    std::vector<std::uint32_t> order;
    bool ordered = false;
    // Each row asks for its columns in turn: the last pair's lookup is kept.
    std::string lastCode, folded;
    qint64 lastNumber = 0;
    bool lastValid = false;
    std::uint32_t lastEntry = PairTable::None;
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

// Whole sums as integers, as the engine keeps whole decimals.
void ResultSum(sqlite3_context* ctx, Quantity sum)
{
    if (sum.Raw() % Quantity::Unit == 0)
        sqlite3_result_int64(ctx, sum.Raw() / Quantity::Unit);
    else
        sqlite3_result_double(ctx, sum.ToDouble());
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
        k->lastEntry = k->pairs.Find(k->folded, number, PairTable::Hash(k->folded, number), false);
    }
    if (k->lastEntry == PairTable::None || !(k->pairs.Given(k->lastEntry) >> column & 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultSum(ctx, Quantity::FromRaw(k->pairs.Sums(k->lastEntry)[column]));
}

void DestroySums(void* p) { delete static_cast<KeyedSums*>(p); }

// The table TORVIK_SUMS (CODE, NUMBER, S0 ... S15): a module registered once
// per connection, reading the sums of the call under way (none between
// calls: then it is an error to read it).
struct SumsHolder
{
    KeyedSums* current = nullptr;
    sqlite3* connection = nullptr;
};

std::mutex registryMutex;
std::unordered_map<sqlite3*, SumsHolder*>& Registry()
{
    static std::unordered_map<sqlite3*, SumsHolder*> holders;
    return holders;
}

struct SumsVtab : sqlite3_vtab
{
    SumsHolder* holder = nullptr;
};

struct SumsCursor : sqlite3_vtab_cursor
{
    KeyedSums* sums = nullptr;
    size_t at = 0;
};

void Order(KeyedSums& k)
{
    if (k.ordered)
        return;
    const std::vector<std::uint32_t>& records = k.pairs.Records();
    // The first eight bytes of each fold, big-endian, decide most comparisons
    // without reaching the records.
    struct Key
    {
        std::uint64_t prefix;
        std::uint32_t record;
    };
    std::vector<Key> keys(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view code = k.pairs.Fold(records[i]);
        std::uint64_t prefix = 0;
        for (size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < code.size() ? std::uint8_t(code[b]) : 0u);
        keys[i] = {prefix, records[i]};
    }
    // The prefixes by radix, sixteen bits a pass, then each run of one
    // prefix by the whole fold and the number.
    std::vector<Key> spare(keys.size());
    for (int shift = 0; shift < 64; shift += 16) {
        std::vector<size_t> start(65537, 0);
        for (const Key& key : keys)
            ++start[((key.prefix >> shift) & 0xffff) + 1];
        if (start[((keys.empty() ? 0 : keys[0].prefix) >> shift & 0xffff) + 1] == keys.size())
            continue; // one digit for all: the pass changes nothing
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const Key& key : keys)
            spare[start[(key.prefix >> shift) & 0xffff]++] = key;
        keys.swap(spare);
    }
    const auto byWhole = [&](const Key& a, const Key& b) {
        const int c = k.pairs.Fold(a.record).compare(k.pairs.Fold(b.record));
        if (c != 0)
            return c < 0;
        return k.pairs.Number(a.record) < k.pairs.Number(b.record);
    };
    for (size_t run = 0; run < keys.size();) {
        size_t end = run + 1;
        while (end < keys.size() && keys[end].prefix == keys[run].prefix)
            ++end;
        if (end - run > 1)
            std::sort(keys.begin() + std::ptrdiff_t(run), keys.begin() + std::ptrdiff_t(end), byWhole);
        run = end;
    }
    k.order.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        k.order[i] = keys[i].record;
    k.ordered = true;
}

int VtabConnect(sqlite3* h, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    std::string schema = "CREATE TABLE x(CODE TEXT, NUMBER INTEGER";
    for (int i = 0; i < kTableSums; ++i)
        schema += ", S" + std::to_string(i);
    schema += ")";
    if (const int rc = sqlite3_declare_vtab(h, schema.c_str()); rc != SQLITE_OK)
        return rc;
    auto* t = new SumsVtab();
    t->holder = static_cast<SumsHolder*>(aux);
    *out = t;
    return SQLITE_OK;
}

int VtabDisconnect(sqlite3_vtab* t)
{
    delete static_cast<SumsVtab*>(t);
    return SQLITE_OK;
}

int VtabBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1e6;
    return SQLITE_OK;
}

int VtabOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new SumsCursor();
    return SQLITE_OK;
}

int VtabClose(sqlite3_vtab_cursor* c)
{
    delete static_cast<SumsCursor*>(c);
    return SQLITE_OK;
}

int VtabFilter(sqlite3_vtab_cursor* c, int, const char*, int, sqlite3_value**)
{
    auto* cur = static_cast<SumsCursor*>(c);
    auto* t = static_cast<SumsVtab*>(c->pVtab);
    cur->sums = t->holder->current;
    cur->at = 0;
    if (!cur->sums) {
        sqlite3_free(t->zErrMsg);
        t->zErrMsg = sqlite3_mprintf("%s: nessuna somma in corso", kSumTable);
        return SQLITE_ERROR;
    }
    try {
        Order(*cur->sums);
    } catch (...) {
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int VtabNext(sqlite3_vtab_cursor* c)
{
    auto* cur = static_cast<SumsCursor*>(c);
    // The record after this one is wanted next.
    if (++cur->at + 1 < cur->sums->order.size())
        cur->sums->pairs.Prefetch(cur->sums->order[cur->at + 1]);
    return SQLITE_OK;
}

int VtabEof(sqlite3_vtab_cursor* c)
{
    const auto* cur = static_cast<SumsCursor*>(c);
    return !cur->sums || cur->at >= cur->sums->order.size();
}

int VtabColumn(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int column)
{
    const auto* cur = static_cast<SumsCursor*>(c);
    const KeyedSums& k = *cur->sums;
    const std::uint32_t r = k.order[cur->at];
    if (column == 0) {
        // The texts stay put until the call ends, after the statement.
        const std::string_view text = k.pairs.Text(r);
        sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_STATIC);
    } else if (column == 1) {
        sqlite3_result_int64(ctx, k.pairs.Number(r));
    } else {
        const int i = column - 2;
        if (i >= k.columns || !(k.pairs.Given(r) >> i & 1))
            sqlite3_result_null(ctx);
        else
            ResultSum(ctx, Quantity::FromRaw(k.pairs.Sums(r)[i]));
    }
    return SQLITE_OK;
}

int VtabRowid(sqlite3_vtab_cursor* c, sqlite3_int64* rowid)
{
    *rowid = sqlite3_int64(static_cast<SumsCursor*>(c)->at);
    return SQLITE_OK;
}

sqlite3_module SumsModule()
{
    sqlite3_module m{};
    m.xConnect = VtabConnect; // no xCreate: the table exists under its name only
    m.xBestIndex = VtabBestIndex;
    m.xDisconnect = VtabDisconnect;
    m.xOpen = VtabOpen;
    m.xClose = VtabClose;
    m.xFilter = VtabFilter;
    m.xNext = VtabNext;
    m.xEof = VtabEof;
    m.xColumn = VtabColumn;
    m.xRowid = VtabRowid;
    return m;
}

void DestroyHolder(void* p)
{
    auto* holder = static_cast<SumsHolder*>(p);
    {
        const std::lock_guard lock(registryMutex);
        Registry().erase(holder->connection);
    }
    delete holder;
}

// The connection's holder, registering the table on its first use (the
// engine frees the holder when the connection closes).
SumsHolder* HolderOf(sqlite3* h)
{
    {
        const std::lock_guard lock(registryMutex);
        if (const auto it = Registry().find(h); it != Registry().end())
            return it->second;
    }
    static const sqlite3_module module = SumsModule();
    auto* holder = new SumsHolder{nullptr, h};
    {
        const std::lock_guard lock(registryMutex);
        Registry().emplace(h, holder);
    }
    // On failure the engine has already called the destructor.
    if (sqlite3_create_module_v2(h, kSumTable, &module, holder, &DestroyHolder) != SQLITE_OK)
        return nullptr;
    return holder;
}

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

    if (columns < 1 || columns > PairTable::MaxColumns)
        throw TorvikError(DataError::InvalidArgument, SourceName(),
                          QStringLiteral("Numero di somme per codice non valido: %1").arg(columns));
    auto sums = std::make_unique<KeyedSums>(columns);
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
        const int given = sqlite3_column_count(raw);
        if (given < 4 || given % 2 != 0)
            throw TorvikError(DataError::InvalidArgument, SourceName(),
                              QStringLiteral("Le righe da sommare devono avere codice, numero e coppie colonna e valore"));
        // The rows go in small batches: each row's slot, then its record, is
        // asked for ahead, so that the lookups do not wait on memory one by one.
        struct Pending
        {
            std::string fold, text;
            qint64 number = 0;
            std::uint64_t hash = 0;
            std::vector<std::pair<int, Quantity>> adds;
        };
        constexpr size_t Batch = 16;
        std::array<Pending, Batch> batch;
        size_t pending = 0;
        const auto flush = [&] {
            for (size_t i = 0; i < pending; ++i)
                k.pairs.PrefetchRecord(batch[i].hash);
            for (size_t i = 0; i < pending; ++i) {
                const Pending& p = batch[i];
                const std::uint32_t r = k.pairs.Find(p.fold, p.number, p.hash, true, p.text);
                std::int64_t* at = k.pairs.Sums(r);
                std::uint64_t& seen = k.pairs.Given(r);
                for (const auto& [c, q] : p.adds) {
                    at[c] = (Quantity::FromRaw(at[c]) + q).Raw();
                    seen |= std::uint64_t(1) << c;
                }
            }
            pending = 0;
        };
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            sqlite3_value* codeValue = sqlite3_column_value(raw, 0);
            sqlite3_value* numberValue = sqlite3_column_value(raw, 1);
            if (sqlite3_value_type(codeValue) == SQLITE_NULL || sqlite3_value_type(numberValue) == SQLITE_NULL)
                continue;
            Pending& p = batch[pending];
            const auto* code = sqlite3_value_text(codeValue);
            const int length = sqlite3_value_bytes(codeValue);
            FoldInto(p.fold, code, length);
            p.text.assign(reinterpret_cast<const char*>(code), size_t(length));
            p.number = sqlite3_value_int64(numberValue);
            p.hash = PairTable::Hash(p.fold, p.number);
            p.adds.clear();
            for (int i = 2; i + 1 < given; i += 2) {
                sqlite3_value* column = sqlite3_column_value(raw, i);
                if (sqlite3_value_type(column) == SQLITE_NULL)
                    continue;
                sqlite3_value* v = sqlite3_column_value(raw, i + 1);
                if (sqlite3_value_type(v) == SQLITE_NULL)
                    continue;
                const qint64 c = sqlite3_value_int64(column);
                if (c < 0 || c >= columns)
                    throw TorvikError(DataError::InvalidArgument, SourceName(),
                                      QStringLiteral("Colonna delle somme fuori dall'intervallo: %1").arg(c));
                p.adds.emplace_back(int(c), ValueOf(v));
            }
            k.pairs.PrefetchSlot(p.hash);
            if (++pending == Batch)
                flush();
        }
        if (rc == SQLITE_DONE)
            flush();
        if (rc != SQLITE_DONE)
            fail(rc);
    }

    SumsHolder* const holder = HolderOf(h);
    if (!holder)
        fail(SQLITE_ERROR);
    // The function owns the sums (the engine frees them when the function is
    // dropped or replaced, or the connection closes), so no statement can
    // ever read them after they are gone; the table lets go of them first.
    KeyedSums* const shared = sums.get();
    if (const int rc = sqlite3_create_function_v2(h, kSumFunction, 3, SQLITE_UTF8, sums.release(), &SumFunction,
                                                  nullptr, nullptr, &DestroySums);
        rc != SQLITE_OK)
        fail(rc);
    holder->current = shared;
    struct Drop
    {
        sqlite3* h;
        SumsHolder* holder;
        ~Drop()
        {
            holder->current = nullptr;
            sqlite3_create_function_v2(h, kSumFunction, 3, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    } drop{h, holder};
    return Execute(sql, params);
}
