/*
 * Checks the pivot calculation against literal grids. The fixture fills a cube from the recordset
 * in memory, without a database, and derives an initial layout from it; a test then changes the
 * layout, computes a PivotResult from cube and layout, and compares its text. The cube keeps the
 * facts while the layout decides what is shown, so several layouts can be tried on one cube
 * without building it again. A last test covers number formatting on its own.
 */
#include "PivotFixture.h"

#include "DataError.h"
#include "Fixed.h"
#include "TorvikError.h"

#include <gtest/gtest.h>

using namespace pivotfx;

namespace {

// Initial is called after Build because a layout holds hidden and expanded flags per member id,
// and the members come from the facts.
class Engine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Define(cube);
        RecordsetPtr rs = MakeRecordset();
        cube.Build(*rs);
        layout = PivotLayout::Initial(cube);
    }
    // Finds a member's id by its displayed label, since ids need not follow the sorted order. The
    // result is used as an index and a failure recorded here does not stop the test, so the label
    // must be one that the fixture holds.
    int Member(int dim, const QString& label) const
    {
        const auto& d = cube.Dimensions()[size_t(dim)];
        for (size_t i = 0; i < d.members.size(); ++i)
            if (d.MemberLabel(int(i)) == label)
                return int(i);
        ADD_FAILURE() << "no member " << label.toStdString();
        return -1;
    }
    // One flag per measure in the order of Define, where 1 hides: IMP stays, QTA and PRZ go.
    void OnlyAmount()
    {
        layout.measureHidden = {0, 1, 1};
    }
    PivotCube cube;
    PivotLayout layout;
};

// These must match the order in which Define adds the dimensions.
constexpr int CLI = 0, ANNO = 1, DT = 2;

} // namespace

TEST_F(Engine, BuildsMembersAtTheGrainOfItsDimensions)
{
    EXPECT_EQ(cube.Dimensions()[CLI].members.size(), 6u); // five names and the null
    EXPECT_EQ(cube.Dimensions()[ANNO].members.size(), 3u);
    // Months of the year, whatever the year.
    QStringList months;
    // Ranks gives each member id its place in the sorted order, and the loop inverts that: if id 5
    // has rank 3, order[3] becomes 5. Walking order then lists the members as sorted. This needs
    // ranks that are distinct and run from 0 to the size less one.
    std::vector<int> order(cube.Dimensions()[DT].members.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[size_t(cube.Ranks(DT)[i])] = int(i);
    for (int id : order)
        months << cube.Dimensions()[DT].MemberLabel(id);
    EXPECT_EQ(months, (QStringList{"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "dicembre"}));
    EXPECT_FALSE(cube.NeedsBuild());
    // Even a changed display mask marks the cube as needing a new build.
    cube.CubeMeasures()[0].FormatString = QStringLiteral("0");
    EXPECT_TRUE(cube.NeedsBuild());
}

// The table of layouts: each with its whole grid, subtotals and totals.
TEST_F(Engine, AmountsByCustomerAndYear)
{
    OnlyAmount();
    PivotResult r(cube, layout);
    EXPECT_EQ(ColumnHeadings(r, 0), (QStringList{"2022", "2023", "2024", "Totale"}));
    EXPECT_EQ(ColumnHeadings(r, 1), (QStringList(4, "Importo")));
    // Italian collation: "Àlberti" before "Bianchi"; the null last under its NullName;
    // hidden empty cells stay blank, a sum of 0 shows 0.
    EXPECT_EQ(Grid(r), (QStringList{
                           "Àlberti||3,00||3,00",
                           "Bianchi|||60,00|60,00",
                           "Rossi||1.234,56|400,00|1.634,56",
                           "Verdi||0,50|0,00|0,50",
                           "Zeta|100,00|200,00|300,01|600,01",
                           "Senza cliente||7,00|3,00|10,00",
                           "Totale|100,00|1.445,06|763,01|2.308,07",
                       }));
}

TEST_F(Engine, AveragesAtEveryLevelComeFromSumsAndCounts)
{
    layout.measureHidden = {1, 0, 0};
    layout.rowBar = {ANNO, CLI};
    // With no column dimension, the columns are just the two visible measures, and so level 0 of
    // the headings holds their names.
    layout.colBar = {};
    PivotResult r(cube, layout);
    EXPECT_EQ(ColumnHeadings(r, 0), (QStringList{"Q.tà media", "Prezzo medio"}));
    const QStringList g = Grid(r);
    // Rossi 2024: one quantity is null, so the average is over one value (1),
    // not two; the price is weighted: (30*1 + 40*3) / 4 = 37,50.
    EXPECT_TRUE(g.contains("2024|Rossi|1,00|37,50")) << g.join('\n').toStdString();
    // 2024 over its 10 non-null quantities: 45 / 10 (not the mean of the customers' means);
    // the price 221,2 / 18.
    EXPECT_TRUE(g.contains("Totale 2024||4,50|12,29")) << g.join('\n').toStdString();
    // 2022 has one customer: no subtotal under it.
    EXPECT_EQ(g.first(), "2022|Zeta|10,00|1,50");
    // This is the line a subtotal for 2022 would produce, so its absence shows that none was
    // added.
    EXPECT_FALSE(g.contains("Totale 2022||10,00|1,50"));
    // The grand total: 93 / 19 quantities; Σ(price × weight) / Σweight = 302,2 / 34.
    EXPECT_EQ(g.last(), "Totale||4,89|8,89");
}

TEST_F(Engine, FiltersSortsAndCollapsedMembers)
{
    OnlyAmount();
    struct Case
    {
        const char* name;
        std::function<void(PivotLayout&)> set;
        QStringList grid;
    };
    // The ids are looked up once and hold for every case, because the cube is not rebuilt in
    // between.
    const int rossi = Member(CLI, "Rossi"), verdi = Member(CLI, "Verdi"), y2023 = Member(ANNO, "2023");
    const std::vector<Case> cases = {
        {"filter keeps two customers and the totals follow",
         [&](PivotLayout& l) {
             // Hides every customer, then shows two again. Totals are taken over what remains:
             // 1.234,56 + 0,50 = 1.235,06 for 2023.
             std::fill(l.dims[CLI].hidden.begin(), l.dims[CLI].hidden.end(), 1);
             l.dims[CLI].hidden[size_t(rossi)] = 0;
             l.dims[CLI].hidden[size_t(verdi)] = 0;
         },
         {"Rossi|1.234,56|400,00|1.634,56", "Verdi|0,50|0,00|0,50", "Totale|1.235,06|400,00|1.635,06"}},
        {"a filter on a dimension in no axis (month: January only)",
         [&](PivotLayout& l) {
             // DT stands on neither axis here, yet the cube keeps its facts by month, so the
             // filter still selects: Rossi 2023 falls from 1.234,56 to the 1.000,50 of January.
             std::fill(l.dims[DT].hidden.begin(), l.dims[DT].hidden.end(), 1);
             l.dims[DT].hidden[size_t(Member(DT, "gennaio"))] = 0;
         },
         {"Bianchi||10,00|10,00", "Rossi|1.000,50|500,00|1.500,50", "Verdi|0,25||0,25",
          "Totale|1.000,75|510,00|1.510,75"}},
        {"members in reverse order, the null still last",
         [&](PivotLayout& l) {
             l.dims[CLI].descending = true;
             l.columnTotals = pvgtDisabled;
             l.rowTotals = pvgtDisabled;
             // Taking the year off the columns does not lift the filter on it. Zeta therefore
             // shows 200,00 + 300,01 = 500,01, without the 100,00 of 2022.
             l.colBar = {};
         },
         {"Zeta|500,01", "Verdi|0,50", "Rossi|1.634,56", "Bianchi|60,00", "Àlberti|3,00", "Senza cliente|10,00"}},
        {"rows sorted by the 2023 column, descending; rows without a value last",
         [&](PivotLayout& l) { l.ClickSortColumn({y2023}, 0); },
         {"Rossi|1.234,56|400,00|1.634,56", "Zeta|200,00|300,01|500,01", "Senza cliente|7,00|3,00|10,00",
          "Àlberti|3,00||3,00", "Verdi|0,50|0,00|0,50", "Bianchi||60,00|60,00", "Totale|1.445,06|763,01|2.208,07"}},
        {"the next click sorts ascending",
         [&](PivotLayout& l) {
             // The first click on a column sorts descending and the second ascending. Bianchi,
             // with no value for 2023, stays behind the others both ways, and the totals row stays
             // at the end.
             l.ClickSortColumn({y2023}, 0);
             l.ClickSortColumn({y2023}, 0);
         },
         {"Verdi|0,50|0,00|0,50", "Àlberti|3,00||3,00", "Senza cliente|7,00|3,00|10,00",
          "Zeta|200,00|300,01|500,01", "Rossi|1.234,56|400,00|1.634,56", "Bianchi||60,00|60,00",
          "Totale|1.445,06|763,01|2.208,07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy, so no filter or sort carries over to the next.
        PivotLayout l = layout;
        l.colBar = {ANNO};
        // The 2022 column only has Zeta: left out of these grids by a filter on the year.
        l.dims[ANNO].hidden[size_t(Member(ANNO, "2022"))] = 1;
        c.set(l);
        PivotResult r(cube, l);
        EXPECT_EQ(Grid(r), c.grid);
    }
    // A third click ends the sort: the rows are back in member order.
    PivotLayout l = layout;
    // Clicks on the same column cycle through descending, ascending and no sort; with no sort,
    // SortColumn gives -1.
    for (int i = 0; i < 3; ++i)
        l.ClickSortColumn({y2023}, 0);
    EXPECT_EQ(l.sortDirection, 0);
    EXPECT_EQ(PivotResult(cube, l).SortColumn(), -1);
}

TEST_F(Engine, SubtotalsAndCollapsedMembersInTwoRowLevels)
{
    OnlyAmount();
    layout.rowBar = {CLI, ANNO};
    layout.colBar = {};
    std::fill(layout.dims[CLI].hidden.begin(), layout.dims[CLI].hidden.end(), 1);
    for (const char* n : {"Bianchi", "Rossi", "Zeta"})
        layout.dims[CLI].hidden[size_t(Member(CLI, n))] = 0;
    {
        PivotResult r(cube, layout);
        EXPECT_EQ(Grid(r), (QStringList{
                               "Bianchi|2024|60,00", // a single year: no subtotal
                               "Rossi|2023|1.234,56", "Rossi|2024|400,00", "Totale Rossi||1.634,56",
                               "Zeta|2022|100,00", "Zeta|2023|200,00", "Zeta|2024|300,01", "Totale Zeta||600,01",
                               "Totale||2.294,57"}));
        // Bianchi can be collapsed although its single year gets no subtotal line.
        EXPECT_TRUE(r.RowLine(0).collapsible);
        EXPECT_FALSE(r.RowLine(0).collapsed);
    }
    // Collapsing Rossi replaces its two year lines and their subtotal with one line that carries
    // the sum and leaves the year blank. That line is now row 1, after Bianchi's only one.
    layout.dims[CLI].expanded[size_t(Member(CLI, "Rossi"))] = 0;
    PivotResult r(cube, layout);
    EXPECT_EQ(Grid(r), (QStringList{"Bianchi|2024|60,00", "Rossi||1.634,56", "Zeta|2022|100,00", "Zeta|2023|200,00",
                                    "Zeta|2024|300,01", "Totale Zeta||600,01", "Totale||2.294,57"}));
    EXPECT_TRUE(r.RowLine(1).collapsed);
    // Passing false collapses every customer, and the grand total stays at 2.294,57.
    layout.ExpandAll(cube, false);
    EXPECT_EQ(Grid(PivotResult(cube, layout)),
              (QStringList{"Bianchi||60,00", "Rossi||1.634,56", "Zeta||600,01", "Totale||2.294,57"}));
}

TEST_F(Engine, EmptyRowsAndColumnsShownOnlyWhenAsked)
{
    OnlyAmount();
    // Bianchi has no 2023 facts, Àlberti none in 2024; the filter keeps only those two years.
    std::fill(layout.dims[CLI].hidden.begin(), layout.dims[CLI].hidden.end(), 1);
    layout.dims[CLI].hidden[size_t(Member(CLI, "Bianchi"))] = 0;
    layout.dims[CLI].hidden[size_t(Member(CLI, "Àlberti"))] = 0;
    EXPECT_EQ(ColumnHeadings(PivotResult(cube, layout), 0), (QStringList{"2023", "2024", "Totale"}));
    // The 2022 column was dropped because neither customer has facts there, not because the year
    // is filtered. Once shown, it is blank even in the totals row, as there is nothing to add up.
    layout.hideEmptyColumns = false;
    const PivotResult r(cube, layout);
    EXPECT_EQ(ColumnHeadings(r, 0), (QStringList{"2022", "2023", "2024", "Totale"}));
    EXPECT_EQ(Grid(r), (QStringList{"Àlberti||3,00||3,00", "Bianchi|||60,00|60,00", "Totale||3,00|60,00|63,00"}));
}

TEST_F(Engine, TotalsModesAndSwap)
{
    OnlyAmount();
    // columnTotals governs the totals row at the bottom, which sums the columns; rowTotals governs
    // the "Totale" column at the right.
    layout.columnTotals = pvgtFixed;
    layout.rowTotals = pvgtDisabled;
    PivotResult r(cube, layout);
    EXPECT_TRUE(r.TotalsRowFixed());
    EXPECT_EQ(ColumnHeadings(r, 0), (QStringList{"2022", "2023", "2024"}));
    EXPECT_EQ(Grid(r).last(), "Totale|100,00|1.445,06|763,01");
    // The swap exchanges the two totals settings along with the axes. The disabled row totals now
    // take away the bottom row, and the fixed column totals show up as a "Totale" column.
    layout.SwapRowsAndColumns();
    PivotResult s(cube, layout);
    EXPECT_EQ(s.RowDimensions(), std::vector<int>{ANNO});
    EXPECT_EQ(Grid(s).size(), 3); // three years, no totals row now
    EXPECT_EQ(ColumnHeadings(s, 0).last(), "Totale");
}

TEST(PivotFormat, ItalianMasksRoundHalfAwayFromZero)
{
    struct Case
    {
        const char* raw;
        const char* mask;
        const char* text;
    };
    // Masks are written with a comma for thousands and a point for decimals, while the output uses
    // the Italian signs. Without "#," there is no grouping, and an empty mask shows the value
    // unrounded. Halves move away from zero on both sides: 1234.5 gives 1.235 and -0.005 gives
    // -0,01.
    for (const Case& c : std::vector<Case>{{"1234.56", "#,##0.00", "1.234,56"},
                                          {"1234.5", "#,##0", "1.235"},
                                          {"1234.5", "0.00", "1234,50"},
                                          {"0.495", "0.00", "0,50"},
                                          {"-0.005", "#,##0.00", "-0,01"},
                                          {"2.5", "", "2,5"}}) {
        PivotValue v;
        // Going from text to an integer raw value keeps the halves exact; 0.005 has no exact form
        // as a binary double and could round either way.
        v.raw9 = __int128(Factor::Parse(QString::fromLatin1(c.raw))->Raw());
        EXPECT_EQ(FormatPivotValue(v, QString::fromLatin1(c.mask)), QString::fromUtf8(c.text)) << c.raw << " " << c.mask;
    }
}
