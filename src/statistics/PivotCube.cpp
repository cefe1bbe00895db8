/*
 * Reads a fact table or a recordset into a compact cube: lists of distinct members per dimension,
 * and one row of aggregates for each combination of members that occurs. Both Build methods work
 * out the scale of the measures, feed a Builder row by row, and finish in Adopt, which swaps the
 * new data in, ranks the members and notes what the cube was built from. NeedsBuild compares that
 * note with the present source and version. All sums are whole numbers of a power of ten, so
 * adding them loses nothing, and an overflow throws instead of wrapping.
 */
#include "PivotCube.h"

#include "DataError.h"
#include "Fixed.h"
#include "Recordset.h"
#include "clsDB.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

const QString Source = QStringLiteral("PivotCube");

constexpr std::int64_t Pow10(int n) { return fixed_detail::Pow10(n); }

std::int64_t Add(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        fixed_detail::ThrowOverflow();
    return r;
}

// Any numeric value as a whole number of 10^-scale, rounded half away from zero.
std::int64_t RawAt(const QVariant& v, int scale)
{
    // Fixed values come as raw numbers with nine decimals and are brought to the wanted scale:
    // 12.345 is 12345000000, times 100 and divided by 10^9 it is 1234.5, which rounds to 1235 at
    // scale 2.
    if (FixedScale(v) >= 0)
        return fixed_detail::Narrow(fixed_detail::DivRound(FixedRaw9(v) * Pow10(scale), Pow10(9)));
    switch (v.typeId()) {
    case QMetaType::QString: {
        // Text is accepted when it parses as a number after trimming; anything else stops the
        // build with a type error instead of counting as zero.
        if (const auto f = Factor::Parse(v.toString().trimmed()))
            return fixed_detail::Rescale(f->Raw(), 9, scale);
        DataError::Throw(DataError::TypeMismatch, Source,
                         QStringLiteral("Il valore '%1' non è un numero").arg(v.toString()));
    }
    case QMetaType::Double:
    case QMetaType::Float: return fixed_detail::FromDouble(v.toDouble(), scale);
    // Whole numbers are multiplied in 128 bits and narrowed afterwards, so the multiplication
    // itself cannot overflow.
    default: return fixed_detail::Narrow(__int128(v.toLongLong()) * Pow10(scale));
    }
}

// The scale a measure's sums are kept at, from its source column: a DECIMAL's
// own, a whole number 0, anything else (floating point, an untyped
// expression) six decimals.
int ScaleOf(const ReadColumn& c)
{
    // The scale reported with the column wins; when it is 0 or less, the one belonging to the
    // column kind is used.
    if (DecimalScale(c.kind) >= 0)
        return c.scale > 0 ? c.scale : DecimalScale(c.kind);
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::BigInt:
    case ColumnKind::Boolean: return 0;
    default: return 6;
    }
}

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Built once at first use and then shared, because sorting the members calls it for every
// comparison.
const QCollator& Italian()
{
    static const QCollator c = [] {
        QCollator k(QLocale(QLocale::Italian, QLocale::Italy));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        return k;
    }();
    return c;
}

// Only trailing white space goes; leading spaces still tell two texts apart.
QString TrimEnd(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

// Turns a database value into a typed member. With wrapMonth a date keeps just its month, so
// 15/03/2023 and 02/03/2024 both become 3. Null and invalid dates leave the member at its default
// kind.
PivotMember PivotMember::From(const QVariant& v, bool wrapMonth)
{
    PivotMember m;
    if (IsNull(v))
        return m;
    const int id = v.typeId();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        const QDate d = id == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        if (!d.isValid())
            return m;
        m.kind = wrapMonth ? Kind::Month : Kind::Date;
        m.value = wrapMonth ? d.month() : d.toJulianDay();
        return m;
    }
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        const QString t = v.toString();
        // The first ten characters are enough for the date: "2024-03-15 10:20:00" gives 2024-03-15
        // and so month 3. Text that is no such date falls through and stays a text member.
        if (wrapMonth) {
            // SQLite's ISO date text, or the month number the database grouped by.
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            if (d.isValid()) {
                m.kind = Kind::Month;
                m.value = d.month();
                return m;
            }
        }
        m.kind = Kind::Text;
        m.text = t;
        return m;
    }
    const std::int64_t raw = RawAt(v, NumberScale);
    if (wrapMonth) {
        m.kind = Kind::Month;
        // Takes the scaling back off: the 3 of a database's MONTH was multiplied by 10^NumberScale
        // in RawAt and is 3 again here.
        m.value = raw / Pow10(NumberScale);
        return m;
    }
    m.kind = Kind::Number;
    m.value = raw;
    return m;
}

// Decides which values count as the same member. Texts are compared without case and trailing
// spaces, so "Rossi" and "ROSSI " share a key. A null and an empty text both give an empty key and
// are told apart by the kind that SetMember puts in front.
QString PivotMember::Key() const
{
    switch (kind) {
    case Kind::Null: return QString();
    case Kind::Text: return TrimEnd(text).toCaseFolded();
    default: return QString::number(value);
    }
}

QString PivotMember::Label(const QString& nullName) const
{
    switch (kind) {
    case Kind::Null: return nullName.isEmpty() ? QStringLiteral("(vuoto)") : nullName;
    case Kind::Text: return text;
    // The raw value is handed over without rescaling, so NumberScale has to match the scale
    // Quantity works with.
    case Kind::Number: return Quantity::FromRaw(value).ToPlainDisplay();
    case Kind::Date: return QDate::fromJulianDay(value).toString(QStringLiteral("dd/MM/yyyy"));
    case Kind::Month: return QLocale(QLocale::Italian, QLocale::Italy).monthName(int(value), QLocale::LongFormat);
    }
    return QString();
}

// Dates compare by Julian day, months by their number and numbers by their raw value, so the order
// is never that of the displayed text: 02/01/2024 comes after 31/12/2023.
int CompareMembers(const PivotMember& a, const PivotMember& b)
{
    if (a.kind != b.kind) {
        // A null sorts last; other kinds by their number (one column gives one kind).
        if (a.kind == PivotMember::Kind::Null)
            return 1;
        if (b.kind == PivotMember::Kind::Null)
            return -1;
        return int(a.kind) < int(b.kind) ? -1 : 1;
    }
    switch (a.kind) {
    case PivotMember::Kind::Null: return 0;
    case PivotMember::Kind::Text: return Italian().compare(TrimEnd(a.text), TrimEnd(b.text));
    default: return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    }
}

// The leading colons reach the free function that checks for overflow; a bare Add would find this
// member instead.
void PivotAgg::Add(const PivotAgg& o)
{
    sum = ::Add(sum, o.sum);
    count = ::Add(count, o.count);
    wnum = ::Add(wnum, o.wnum);
    wden = ::Add(wden, o.wden);
}

// Collects members and facts while the source is read; the cube takes them
// only when the whole read succeeded.
class PivotCube::Builder
{
public:
    // The dimensions are held by reference and must outlive the builder; the measures only lend
    // their number.
    Builder(const std::vector<PivotDimension>& dims, const std::vector<PivotMeasure>& measures)
        : dims(dims), members(dims.size()), keys(dims.size()), nm(measures.size())
    {
        ids.resize(dims.size());
    }

    // The fact of the current member ids (set in ids) gets the aggregates.
    void AddFact(const PivotAgg* aggs)
    {
        // The bytes of the member ids serve as the key, one int per dimension in order. Without
        // dimensions the key is empty and all rows fall into a single fact.
        const QByteArray key(reinterpret_cast<const char*>(ids.data()), qsizetype(ids.size() * sizeof(int)));
        auto it = factIndex.constFind(key);
        int f;
        if (it == factIndex.cend()) {
            // Facts are numbered as they first appear, so the size before the insert is the new
            // number. Reading it after the insert would put the fact one place off from its data
            // in facts and aggsOut.
            f = int(factIndex.size());
            factIndex.insert(key, f);
            facts.insert(facts.end(), ids.begin(), ids.end());
            aggsOut.insert(aggsOut.end(), aggs, aggs + nm);
        } else {
            f = *it;
            // A combination can arrive more than once even from a grouped query, when the database
            // keeps apart spellings that Key() unites. Aggregates lie one after another per fact:
            // with 3 measures, measure 1 of fact 2 is at 2 * 3 + 1 = 7.
            for (size_t m = 0; m < nm; ++m)
                aggsOut[size_t(f) * nm + m].Add(aggs[m]);
        }
    }
    void SetMember(size_t dim, const QVariant& v)
    {
        PivotMember m = PivotMember::From(v, dims[dim].WrapTo == wtMonth);
        // The kind in front of the key keeps a null from an empty text, and the text "3" from the
        // number or month 3.
        const QString k = QString::number(int(m.kind)) + u':' + m.Key();
        auto it = keys[dim].constFind(k);
        if (it != keys[dim].cend()) {
            ids[dim] = *it;
            return;
        }
        const int id = int(members[dim].size());
        keys[dim].insert(k, id);
        // The member first met is the one kept, so its spelling becomes the label for all later
        // ones with the same key.
        members[dim].push_back(std::move(m));
        ids[dim] = id;
    }

    const std::vector<PivotDimension>& dims;
    std::vector<std::vector<PivotMember>> members;
    std::vector<QHash<QString, int>> keys;
    // The member ids of the row being read: SetMember has to fill every dimension before AddFact
    // uses them, or an id of the previous row slips in.
    std::vector<int> ids;
    size_t nm;
    QHash<QByteArray, int> factIndex;
    // Flat, as many ids per fact as there are dimensions; fact f starts at f times that number.
    std::vector<int> facts;
    std::vector<PivotAgg> aggsOut;
    std::vector<int> scales;
};

int PivotCube::DimensionIndex(const QString& column) const
{
    for (size_t i = 0; i < m_dims.size(); ++i)
        if (m_dims[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int PivotCube::MeasureIndex(const QString& column) const
{
    for (size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool PivotCube::NeedsBuild() const
{
    // Before the first build, after DropData raised the version, or when the source text or its
    // type was changed. A change of the rows in the database is not noticed here.
    return !m_built || m_builtVersion != m_version || m_builtSource != FactTableSQLText
        || m_builtType != FactTableType;
}

int PivotCube::MemberId(int dim, const PivotMember& m) const
{
    const auto& list = m_dims[size_t(dim)].members;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == m)
            return int(i);
    return -1;
}

void PivotCube::Build(clsDB& db)
{
    if (FactTableSQLText.trimmed().isEmpty())
        DataError::Throw(DataError::InvalidArgument, Source, QStringLiteral("Il cubo non ha una sorgente dei dati"));
    // A query is wrapped in parentheses and given the alias T to stand in a FROM clause; any other
    // source type is used as written.
    const QString from = FactTableType == fttSQL ? u'(' + FactTableSQLText + QStringLiteral(") T") : FactTableSQLText;
    const bool sqlite = db.Kind() == DbKind::SQLite;

    // The measure columns' types decide the scale of their sums.
    std::vector<ReadColumn> cols;
    // The condition is never true, so this brings the column descriptions without reading a row.
    db.ReadForward(QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1 = 0"), {},
                   [&cols](const std::vector<ReadColumn>& c) { cols = c; }, nullptr);
    auto columnOf = [&cols](const QString& name) -> const ReadColumn* {
        for (const ReadColumn& c : cols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    // A copy receives the scales; the cube's own measures are replaced after the read, so a failed
    // build leaves them as they were.
    std::vector<PivotMeasure> measures = m_measures;
    const QString integer = sqlite ? QStringLiteral("INTEGER") : QStringLiteral("SIGNED");
    // A sum the database computes exactly in the column's own type, or over
    // the values scaled to whole numbers (SQLite keeps decimals as binary
    // floats, so each value is rounded to its scale before it is added).
    auto scaled = [&integer](const QString& expr, int scale) {
        // At scale 2 each value is multiplied by 100, rounded and cast before it is added, 12.34
        // counting as 1234.
        return QStringLiteral("SUM(CAST(ROUND((%1) * %2) AS %3))").arg(expr).arg(Pow10(scale)).arg(integer);
    };
    QStringList select, group;
    std::vector<char> exactSums; // per measure: the database's own sum, else whole numbers of the scale
    for (size_t d = 0; d < m_dims.size(); ++d) {
        const PivotDimension& dim = m_dims[d];
        if (!columnOf(dim.column))
            DataError::Throw(DataError::ItemNotFound, Source,
                             QStringLiteral("La colonna %1 non esiste nella sorgente dei dati").arg(dim.column));
        QString expr = dim.column;
        // SQLite's strftime gives the month as text such as '03', which the cast turns into 3, the
        // same number MONTH delivers elsewhere.
        if (dim.WrapTo == wtMonth)
            expr = sqlite ? QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(dim.column)
                          : QStringLiteral("MONTH(%1)").arg(dim.column);
        select << expr;
        // Groups by position in the select list, which works because the dimensions are selected
        // first. It also saves repeating the month expression.
        group << QString::number(d + 1);
    }
    for (PivotMeasure& m : measures) {
        const ReadColumn* c = columnOf(m.column);
        if (!c)
            DataError::Throw(DataError::ItemNotFound, Source,
                             QStringLiteral("La colonna %1 non esiste nella sorgente dei dati").arg(m.column));
        m.scale = ScaleOf(*c);
        const bool exact = m.scale == 0 || (!sqlite && DecimalScale(c->kind) >= 0);
        exactSums.push_back(exact);
        select << (exact ? QStringLiteral("SUM(%1)").arg(m.column) : scaled(m.column, m.scale));
        select << QStringLiteral("COUNT(%1)").arg(m.column);
        if (!m.WeightColumn.isEmpty()) {
            if (!columnOf(m.WeightColumn))
                DataError::Throw(DataError::ItemNotFound, Source,
                                 QStringLiteral("La colonna %1 non esiste nella sorgente dei dati").arg(m.WeightColumn));
            // The inserted ") * (" closes and reopens the parentheses that scaled puts around its
            // argument, so each column stands in its own pair. Product and measure share one
            // scale.
            select << scaled(m.column + QStringLiteral(") * (") + m.WeightColumn, m.scale);
            // The weight counts only where the measure has a value; otherwise rows without one
            // would enlarge the divisor of the weighted average. Weights are kept with six
            // decimals.
            select << QStringLiteral("SUM(CASE WHEN %1 IS NULL THEN NULL ELSE CAST(ROUND((%2) * 1000000) AS %3) END)")
                          .arg(m.column, m.WeightColumn, integer);
        }
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (!group.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));

    Builder b(m_dims, measures);
    const size_t nd = m_dims.size();
    std::vector<PivotAgg> aggs(measures.size());
    db.ReadForward(sql, {}, nullptr, [&](std::vector<QVariant>& row) {
        for (size_t d = 0; d < nd; ++d)
            b.SetMember(d, row[d]);
        // Measures follow the dimensions, two columns each or four with a weight, and this
        // position must advance exactly as the select list was built. With 2 dimensions and a
        // weighted first measure, that one takes columns 2 to 5 and the next starts at 6.
        size_t c = nd;
        for (size_t i = 0; i < measures.size(); ++i) {
            const PivotMeasure& m = measures[i];
            PivotAgg& a = aggs[i];
            // A group without any value has a NULL sum, kept as 0; its count of 0 still sets it
            // apart from a real zero. Exact sums are brought to the scale here, the others already
            // are whole numbers of it.
            a.sum = IsNull(row[c]) ? 0 : exactSums[i] ? RawAt(row[c], m.scale) : row[c].toLongLong();
            a.count = row[c + 1].toLongLong();
            c += 2;
            if (m.WeightColumn.isEmpty()) {
                // Without a weight column every value weighs 1: a sum of 1234 at scale 2 over 2
                // values gets the divisor 2000000, and 1234 / 2 is 617, or 6.17.
                a.wnum = a.sum;
                a.wden = fixed_detail::Narrow(__int128(a.count) * Pow10(6));
            } else {
                a.wnum = IsNull(row[c]) ? 0 : row[c].toLongLong();
                a.wden = IsNull(row[c + 1]) ? 0 : row[c + 1].toLongLong();
                c += 2;
            }
        }
        b.AddFact(aggs.data());
    });
    m_measures = measures;
    Adopt(b);
}

// Does in memory what the other Build leaves to the database: each record is offered as a fact of
// its own and AddFact folds equal combinations together. The recordset is left at its end.
void PivotCube::Build(Recordset& rs)
{
    const int n = rs.FieldCount();
    auto field = [&rs, n](const QString& name) {
        const int i = rs.FieldIndex(name);
        if (i < 0 || i >= n)
            DataError::Throw(DataError::ItemNotFound, Source,
                             QStringLiteral("La colonna %1 non esiste nella sorgente dei dati").arg(name));
        return i;
    };
    // Field positions are looked up once before the loop, which also means a missing column is
    // refused before any record is read. A -1 in wField marks a measure without weight.
    std::vector<int> dimField, mField, wField;
    for (const PivotDimension& d : m_dims)
        dimField.push_back(field(d.column));
    std::vector<PivotMeasure> measures = m_measures;
    for (PivotMeasure& m : measures) {
        mField.push_back(field(m.column));
        wField.push_back(m.WeightColumn.isEmpty() ? -1 : field(m.WeightColumn));
        const FieldInfo& fi = rs.Info(mField.back());
        ReadColumn c;
        c.kind = fi.kind;
        c.scale = fi.numericScale;
        m.scale = ScaleOf(c);
    }
    Builder b(m_dims, measures);
    std::vector<PivotAgg> aggs(measures.size());
    // The recordset may have been read already, so it is rewound; an empty one is not moved and
    // the loop ends at once.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    while (!rs.Eof()) {
        for (size_t d = 0; d < dimField.size(); ++d)
            b.SetMember(d, rs.Value(dimField[d]));
        for (size_t i = 0; i < measures.size(); ++i) {
            const QVariant v = rs.Value(mField[i]);
            PivotAgg& a = aggs[i];
            // The same aggregates are used for all records, so they are cleared first; a null
            // measure would otherwise add the previous record's values again.
            a = PivotAgg();
            if (!IsNull(v)) {
                a.sum = RawAt(v, measures[i].scale);
                a.count = 1;
                if (wField[i] < 0) {
                    a.wnum = a.sum;
                    a.wden = Pow10(6);
                } else {
                    const QVariant w = rs.Value(wField[i]);
                    const std::int64_t wr = IsNull(w) ? 0 : RawAt(w, 6);
                    // Both factors are scaled, so one scale is divided out: 12.50 as 1250 times a
                    // weight of 2 as 2000000, divided by 10^6, gives 2500, or 25.00. A null weight
                    // adds nothing to either weighted sum, while sum and count still take the
                    // value.
                    a.wnum = fixed_detail::Narrow(fixed_detail::DivRound(__int128(a.sum) * wr, Pow10(6)));
                    a.wden = wr;
                }
            }
        }
        b.AddFact(aggs.data());
        rs.MoveNext();
    }
    m_measures = measures;
    Adopt(b);
}

// Called as the last step of a build, when nothing more can fail in the source. The builder's
// lists are moved out, so it is of no use afterwards. Ranking needs the new members in place and
// so comes after them.
void PivotCube::Adopt(Builder& b)
{
    for (size_t d = 0; d < m_dims.size(); ++d)
        m_dims[d].members = std::move(b.members[d]);
    m_facts = std::move(b.facts);
    m_aggs = std::move(b.aggsOut);
    m_factCount = int(b.factIndex.size());
    Rank();
    m_built = true;
    m_builtVersion = m_version;
    m_builtSource = FactTableSQLText;
    m_builtType = FactTableType;
}

void PivotCube::DropData()
{
    // The raised version makes NeedsBuild true, and the ranks get one empty list per dimension to
    // match the cleared members.
    ++m_version;
    m_built = false;
    m_facts.clear();
    m_aggs.clear();
    m_factCount = 0;
    for (PivotDimension& d : m_dims)
        d.members.clear();
    m_ranks.assign(m_dims.size(), {});
}

// Member ids follow the order of first appearance and are stored in the facts, so sorting must not
// move the members; their sorted places go into a separate list.
void PivotCube::Rank()
{
    m_ranks.assign(m_dims.size(), {});
    for (size_t d = 0; d < m_dims.size(); ++d) {
        const auto& mem = m_dims[d].members;
        std::vector<int> order(mem.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // The stable sort keeps members that compare as equal in the order they were met.
        std::stable_sort(order.begin(), order.end(),
                         [&mem](int a, int b) { return CompareMembers(mem[size_t(a)], mem[size_t(b)]) < 0; });
        std::vector<int>& rank = m_ranks[d];
        rank.resize(mem.size());
        // Inverts the order into a place per id: members Z, A, M sort as ids 1, 2, 0, which gives
        // the ranks 2, 0, 1.
        for (size_t i = 0; i < order.size(); ++i)
            rank[size_t(order[i])] = int(i);
    }
}

const std::vector<int>& PivotCube::Ranks(int dim) const
{
    // Shared empty list, so that a reference can be returned for a dimension out of range. A -1
    // from DimensionIndex becomes a huge unsigned number and ends here too.
    static const std::vector<int> none;
    return size_t(dim) < m_ranks.size() ? m_ranks[size_t(dim)] : none;
}
