// The flat list model over typed rows: sorting, the selection through a sort,
// the check boxes and what the views read from it.
#include "modDDIC.h"
#include "services/cRowListModel.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Rows of a code and an amount; an amount may be missing.
class Amounts : public cRowListModel
{
public:
    struct Row
    {
        QString code;
        std::optional<qint64> amount;
    };
    Amounts() : cRowListModel({{QStringLiteral("Codice"), 1000}, {QStringLiteral("Importo"), 800, true}}) {}
    void Set(std::vector<Row> rows)
    {
        BeginLoad();
        m_rows = std::move(rows);
        EndLoad(int(m_rows.size()));
    }
    // Some of the rows, in the order given.
    void Set(std::vector<Row> rows, std::vector<int> order)
    {
        BeginLoad();
        m_rows = std::move(rows);
        EndLoad(std::move(order));
    }
    using cRowListModel::SetColumns;
    int orderChanges = 0;

protected:
    QString Text(int row, int column) const override
    {
        const Row& r = m_rows[size_t(row)];
        return column == 0 ? r.code : r.amount ? QString::number(*r.amount) : QStringLiteral("n.d.");
    }
    std::optional<qint64> SortValue(int row, int column) const override
    {
        return column == 1 ? m_rows[size_t(row)].amount : std::nullopt;
    }
    QVariant Data(int, int shown, int column, int role) const override
    {
        return role == Qt::UserRole && column == 0 ? QVariant(shown) : QVariant();
    }
    void OrderChanged() override { ++orderChanges; }

private:
    std::vector<Row> m_rows;
};

QStringList Shown(const QAbstractItemModel& m, int column)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.index(i, column).data().toString();
    return out;
}

TEST(RowListModel, SortsStablyByTextOrByValue)
{
    Amounts m;
    m.Set({{"b", 10}, {"a", 9}, {"B", 100}, {"a", 20}, {"c", std::nullopt}});
    const struct
    {
        int column;
        Qt::SortOrder order;
        QStringList codes;
    } cases[] = {
        // Case counts; equal texts keep the order they had.
        {0, Qt::AscendingOrder, {"B", "a", "a", "b", "c"}},
        {0, Qt::DescendingOrder, {"c", "b", "a", "a", "B"}},
        // Numbers by value, not as text ("100" after "20"); a row without one by its text.
        {1, Qt::AscendingOrder, {"a", "b", "a", "B", "c"}},
    };
    for (const auto& c : cases) {
        m.Sort(c.column, c.order);
        EXPECT_EQ(Shown(m, 0), c.codes) << c.column << ' ' << c.order;
    }
    EXPECT_TRUE(m.Sorted());
    // The view rows answer their new places; a load reads the rows in their own order again.
    EXPECT_EQ(m.index(4, 0).data(Qt::UserRole).toInt(), 4);
    m.Set({{"z", 1}, {"y", 2}});
    EXPECT_FALSE(m.Sorted());
    EXPECT_EQ(Shown(m, 0), (QStringList{"z", "y"}));
    m.Sort(7, Qt::AscendingOrder); // no such column: nothing changes
    EXPECT_EQ(Shown(m, 0), (QStringList{"z", "y"}));
}

TEST(RowListModel, TheSelectionFollowsItsRowThroughASort)
{
    Amounts m;
    m.Set({{"c", 3}, {"a", 1}, {"b", 2}});
    QTreeView view;
    view.setModel(&m);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setCurrentIndex(m.index(0, 0));
    view.selectionModel()->select(m.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m.Sort(0, Qt::AscendingOrder);
    EXPECT_EQ(view.currentIndex().row(), 2);
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].data().toString(), "c");
    EXPECT_EQ(m.RowOf(rows[0]), 0);
}

TEST(RowListModel, CheckBoxesAndWhatTheViewsRead)
{
    Amounts m;
    m.Set({{"a", 1}, {"b", 2}});
    EXPECT_FALSE(m.index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);

    m.SetCheckable(true);
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // The tick stays on its row through a sort.
    m.Sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(m.Checked(1));
    EXPECT_FALSE(m.Checked(0));
    m.SetAllChecked(true);
    EXPECT_TRUE(m.Checked(0) && m.Checked(1));
    m.Set({{"a", 1}, {"b", 2}});
    EXPECT_FALSE(m.Checked(0) || m.Checked(1));
    m.Set({});
    m.SetAllChecked(true); // nothing to tick

    m.Set({{"a", 1234}});
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Importo");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, modDDIC::ListSortKindRole).toInt(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, modDDIC::ListSortKindRole).toInt(), 0);
    EXPECT_EQ(m.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m.index(0, 1).data(cRowListModel::SortValueRole).toLongLong(), 1234);
    EXPECT_FALSE(m.index(0, 0).data(cRowListModel::SortValueRole).isValid());
    // A flat list: no row has children.
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 0);
    EXPECT_EQ(m.columnCount(m.index(0, 0)), 0);
}

TEST(RowListModel, AnOrderGivenWithTheRowsAndColumnsThatChange)
{
    Amounts m;
    // Rows 3, 0 and 1 shown in that order; row 2 is not shown.
    m.Set({{"a", 5}, {"b", std::nullopt}, {"x", 1}, {"c", 30}}, {3, 0, 1});
    EXPECT_EQ(Shown(m, 0), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(m.RowOf(m.index(0, 0)), 3);
    const int loaded = m.orderChanges;
    EXPECT_GE(loaded, 1);
    // A row without a value against one with a value: both by their texts
    // ("n.d." after "30" and "5"); the others by value (5 before 30).
    m.Sort(1, Qt::AscendingOrder);
    EXPECT_EQ(Shown(m, 0), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(m.orderChanges, loaded + 1);
    m.SetCheckable(true);
    EXPECT_TRUE(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(m.Checked(3));

    // Another layout: its headers, tooltips, keys and export kinds, and no rows until the next load.
    m.SetColumns({{QStringLiteral("Codice"), 1000},
                  {QStringLiteral("Numero"), 1440, false, true, QStringLiteral("Numero del documento"), QStringLiteral("COL2"), 3}});
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_FALSE(m.Sorted());
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Numero");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "Numero del documento");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::UserRole).toString(), "COL2");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal, modDDIC::ListSortKindRole).toInt(), 3);
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::UserRole).isValid());
    // Sorted by value ("20" before "3" descending), though shown on the left.
    m.Set({{"a", 3}, {"b", 20}});
    EXPECT_FALSE(m.index(0, 1).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(m.index(0, 1).data(cRowListModel::SortValueRole).toLongLong(), 3);
    m.Sort(1, Qt::DescendingOrder);
    EXPECT_EQ(Shown(m, 1), (QStringList{"20", "3"}));
}

} // namespace
