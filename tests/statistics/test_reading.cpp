/*
 * Checks that a pivot engine that reads its facts through a database view or an SQL statement
 * gives the same cells as an engine built straight from a recordset, and that a failed read leaves
 * the previous result and layout in place. The fixture creates the tables in the backend under
 * test, while the expected grid comes from an engine that has no connection. Both sides are
 * brought to one layout before their cells are compared.
 */
#include "PivotFixture.h"

#include "PivotEngine.h"
#include "TestDatabase.h"
#include "TorvikError.h"

#include <gtest/gtest.h>

using namespace pivotfx;

namespace {

class Reading : public testdb::BothBackends
{
protected:
    void SetUp() override
    {
        BothBackends::SetUp();
        CreateTables(DB());
    }
    // Every measure, customer and month in the rows, the year in the columns.
    static QStringList FullGrid(PivotEngine& e)
    {
        // The layout is edited as a copy and then set on the engine, where it stays, so a later
        // Grid(e.Result()) can be compared with the list returned here.
        PivotLayout l = e.Layout();
        l.rowBar = {0, 2};
        l.dimBar.clear();
        e.SetLayout(l);
        return Grid(e.Result());
    }
    static QStringList Reference()
    {
        PivotEngine e;
        Define(e.Cube());
        RecordsetPtr rs = MakeRecordset();
        e.Cube().Build(*rs);
        e.SetLayout(PivotLayout::Initial(e.Cube()));
        return FullGrid(e);
    }
};

} // namespace

TEST_P(Reading, ViewAndStatementGiveTheCellsOfTheRecordset)
{
    const QStringList expected = Reference();
    // Two empty grids would compare equal, so the reference must first be shown to hold cells.
    ASSERT_GT(expected.size(), 10);
    struct Case
    {
        int type;
        QString source;
    };
    for (const Case& c : {Case{fttTable, QStringLiteral("VSTATFX")},
                          Case{fttSQL, QStringLiteral("SELECT * FROM TSTATFX WHERE ID > 0")}}) {
        SCOPED_TRACE(c.source.toStdString());
        PivotEngine e(&DB());
        Define(e.Cube(), c.type, c.source);
        e.SetCubeActive(true);
        EXPECT_EQ(FullGrid(e), expected);
        // The production statistic sets CubeActive, then calls CubeBuild: one read.
        e.CubeBuild();
        EXPECT_EQ(e.Reads(), 1);
        // A changed definition is read again.
        e.Cube().CubeMeasures()[0].FormatString = QStringLiteral("#,##0");
        e.CubeBuild();
        EXPECT_EQ(e.Reads(), 2);
    }
}

TEST_P(Reading, AFailingStatementLeavesTheControlAsItWas)
{
    PivotEngine e(&DB());
    Define(e.Cube(), fttTable, QStringLiteral("VSTATFX"));
    e.SetCubeActive(true);
    const QStringList before = FullGrid(e);
    const PivotLayout layout = e.Layout();
    e.Cube().FactTableType = fttSQL;
    // The first statement names a table that does not exist; the second selects only the column
    // CLI, which has to be refused as well.
    for (const QString& bad : {QStringLiteral("SELECT * FROM NONESISTE"), QStringLiteral("SELECT CLI FROM TSTATFX")}) {
        e.Cube().FactTableSQLText = bad;
        EXPECT_NE(testdb::ErrorNumber([&] { e.CubeBuild(); }), 0) << bad.toStdString();
        // Grid is called directly because FullGrid would set the layout again and hide a change
        // made by the failed build.
        EXPECT_EQ(Grid(e.Result()), before);
        EXPECT_EQ(e.Layout().rowBar, layout.rowBar);
    }
    // Without a connection (the empty window) nothing is read.
    PivotEngine empty;
    Define(empty.Cube());
    EXPECT_NE(testdb::ErrorNumber([&] { empty.SetCubeActive(true); }), 0);
    EXPECT_FALSE(empty.CubeActive());
}

TORVIK_ON_BOTH_BACKENDS(Reading);
