#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class clsDB;
class Recordset;

// The pivot control's names for its settings, numbered as the definitions set them.
enum TxFactTableType { fttTable = 0, fttSQL = 1 };
enum TxDimensionToolBar { dtbDim = 0, dtbCol = 1, dtbRow = 2 };
enum TxWrapTo { wtNone = 0, wtMonth = 2 };
enum TxCalcType { ctSumma = 0, ctAverage = 2, ctWAverage = 5 };
enum TxPivotGridTotalsType { pvgtDisabled = 0, pvgtFixed = 1, pvgtAtEnd = 2 };
enum TxStyleType { stFlat = 0, stCtrl3D = 1, stWinXP = 2 };

// One member of a dimension, typed: a null, a text, a number (fixed point at
// six decimals), a date or a month of the year.
struct PivotMember
{
    enum class Kind : std::uint8_t { Null = 0, Text = 1, Number = 2, Date = 3, Month = 4 };
    Kind kind = Kind::Null;
    QString text;        // Text
    std::int64_t value = 0; // Number: raw at scale 6; Date: Julian day; Month: 1-12

    static constexpr int NumberScale = 6;
    // The member a source value gives; wrapMonth turns a date into its month.
    static PivotMember From(const QVariant& v, bool wrapMonth);
    // Equal members share one id: texts compare without case and trailing blanks.
    QString Key() const;
    // The member as shown ("(vuoto)" or the null name for a null).
    QString Label(const QString& nullName) const;
    bool operator==(const PivotMember& o) const { return kind == o.kind && Key() == o.Key(); }
};

// Ascending member order by type: texts by the Italian collation ignoring
// case, numbers numerically, dates and months chronologically; a null last.
// Negative, zero or positive.
int CompareMembers(const PivotMember& a, const PivotMember& b);

// One dimension of the cube: its definition and, once built, its members.
struct PivotDimension
{
    QString column;
    QString AliasName;
    bool Enabled = true;
    int DimensionToolBar = dtbDim;
    int WrapTo = wtNone;
    bool ForecastingEnabled = false; // accepted; there is no forecast
    QString NullName;

    std::vector<PivotMember> members;
    QString Caption() const { return AliasName.isEmpty() ? column : AliasName; }
    QString MemberLabel(int id) const { return members[size_t(id)].Label(NullName); }
};

// One measure: its definition and the scale its sums are kept at.
struct PivotMeasure
{
    QString column;
    QString AliasName;
    int CalcType = ctSumma;
    QString FormatString;
    // The weight of a weighted average; none: every value weighs 1.
    QString WeightColumn;

    int scale = 0; // decimals of the exact sums, from the source column
    QString Caption() const { return AliasName.isEmpty() ? column : AliasName; }
};

// What a fact carries per measure: the exact sum of the non-null values (at the
// measure's scale), their count, and Σ(weight × value) (measure scale) with
// Σweight (scale 6) for a weighted average.
struct PivotAgg
{
    std::int64_t sum = 0;
    std::int64_t count = 0;
    std::int64_t wnum = 0;
    std::int64_t wden = 0;
    void Add(const PivotAgg& o);
};

class PivotCube;

// The collections of the definition, as the opener fills them. Clear and Add
// drop the data built from the previous definition.
template <typename Item>
class PivotItems
{
public:
    PivotItems(PivotCube& cube, std::vector<Item>& items) : m_cube(cube), m_items(items) {}
    void Clear();
    // The new item; the caller sets its properties on the returned reference
    // (valid until the next Add).
    Item& Add(const QString& column);
    int Count() const { return int(m_items.size()); }
    Item& operator[](int i);

private:
    PivotCube& m_cube;
    std::vector<Item>& m_items;
};

// The cube: the definition the opener gives and the data built from it, at the
// grain of all its dimensions. It reads through the program's connection and
// never holds a connection text.
class PivotCube
{
public:
    // The definition.
    int FactTableType = fttTable;
    QString FactTableSQLText;
    QString Caption;
    PivotItems<PivotDimension> CubeDimensions() { return PivotItems<PivotDimension>(*this, m_dims); }
    PivotItems<PivotMeasure> CubeMeasures() { return PivotItems<PivotMeasure>(*this, m_measures); }

    const std::vector<PivotDimension>& Dimensions() const { return m_dims; }
    const std::vector<PivotMeasure>& Measures() const { return m_measures; }
    int DimensionIndex(const QString& column) const;
    int MeasureIndex(const QString& column) const;

    // Reads the fact source once through the connection (the database
    // aggregates to the grain) and builds. On failure it throws and the cube
    // keeps its previous data.
    void Build(clsDB& db);
    // Builds from the rows of a recordset (small sources, tests).
    void Build(Recordset& rs);
    // Whether the definition changed since the last build.
    bool NeedsBuild() const;
    bool IsBuilt() const { return m_built; }

    // The data.
    int Facts() const { return m_factCount; }
    int MemberOf(int fact, int dim) const { return m_facts[size_t(fact) * m_dims.size() + size_t(dim)]; }
    const PivotAgg& AggOf(int fact, int measure) const { return m_aggs[size_t(fact) * m_measures.size() + size_t(measure)]; }
    // Each dimension's members in ascending order: rank[member id].
    const std::vector<int>& Ranks(int dim) const;
    int MemberId(int dim, const PivotMember& m) const;

    // The file form reads and writes the whole state.
    friend class PivotFiles;
    template <typename Item>
    friend class PivotItems;

private:
    class Builder;
    void Adopt(Builder& b);
    // A field added or removed: the built data no longer fits it.
    void DropData();
    void Rank();

    std::vector<PivotDimension> m_dims;
    std::vector<PivotMeasure> m_measures;
    std::uint64_t m_version = 0;
    std::uint64_t m_builtVersion = 0;
    QString m_builtSource;
    int m_builtType = 0;
    bool m_built = false;
    int m_factCount = 0;
    std::vector<int> m_facts;     // member ids, facts × dimensions
    std::vector<PivotAgg> m_aggs; // facts × measures
    std::vector<std::vector<int>> m_ranks;
};

template <typename Item>
void PivotItems<Item>::Clear()
{
    m_items.clear();
    m_cube.DropData();
}

template <typename Item>
Item& PivotItems<Item>::Add(const QString& column)
{
    m_cube.DropData();
    Item item;
    item.column = column;
    m_items.push_back(std::move(item));
    return m_items.back();
}

template <typename Item>
Item& PivotItems<Item>::operator[](int i)
{
    ++m_cube.m_version;
    return m_items[size_t(i)];
}
