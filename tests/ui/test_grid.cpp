// The grid's fill of whole lists: what a refill leaves of the earlier rows
// and how the view hears of it.
#include "cImageList.h"
#include "controls/cGrid.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTableWidgetItem>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Row(const cGrid& g, int row)
{
    QStringList texts;
    for (int c = 1; c <= g.Columns(); ++c)
        texts << g.CellText(row, c);
    return texts;
}

} // namespace

TEST(GridRows, ARefillReplacesEveryCellAndRowWhateverTheEarlierRowsHeld)
{
    cImageList pictures(QStringLiteral("test"), QSize(16, 16));
    QPixmap box(16, 16);
    box.fill(Qt::red);
    pictures.Add(QStringLiteral("BOX"), box);
    cGrid g;
    g.SetImageList(&pictures);
    g.AddColumn(QStringLiteral("A"), QStringLiteral("A"), 0, 40, true);
    g.AddColumn(QStringLiteral("B"), QStringLiteral("B"), 0, 40, true);
    g.AddColumn(QStringLiteral("C"), QStringLiteral("C"), 0, 40, false);
    g.SetRows({{"1", "x", "p"}, {"2", "y", "q"}, {"3", "z", "r"}}, {0, 2, 1});
    g.SetCellIcon(1, 1, 0);
    g.SetCellBackColor(2, 2, 0x0000FF);
    g.SetCellTag(1, 3, 42);
    g.SetRowVisible(3, false);
    g.SetSelectedRow(2);
    g.setSortingEnabled(true);
    g.sortItems(0, Qt::DescendingOrder);
    ASSERT_EQ(Row(g, 1), QStringList({"3", "z", "r"}));

    struct Case
    {
        QList<QStringList> rows;
    } cases[] = {
        {{{"b", "20"}, {"a", "10", "t"}}},            // fewer rows; a row shorter than the columns
        {{{"c"}, {"d", "1"}, {"e", "2"}, {"f", "3"}}}, // more rows
        {{}},                                           // none
        {{{"g", "4", "u"}}},
    };
    for (const Case& c : cases) {
        QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
        g.SetRows(c.rows, {0, 2, 1});
        SCOPED_TRACE(c.rows.size());
        ASSERT_EQ(g.Rows(), c.rows.size());
        EXPECT_EQ(changed.count(), c.rows.isEmpty() ? 0 : 1);
        EXPECT_EQ(g.SelectedRow(), 0);
        EXPECT_TRUE(g.isSortingEnabled());
        // The grid sorts the new rows as it sorted the earlier ones.
        QList<QStringList> sorted = c.rows;
        std::sort(sorted.begin(), sorted.end(), [](const QStringList& a, const QStringList& b) { return a[0] > b[0]; });
        for (int r = 1; r <= g.Rows(); ++r) {
            QStringList expected = sorted.at(r - 1);
            while (expected.size() < 3)
                expected << QString();
            EXPECT_EQ(Row(g, r), expected) << r;
            EXPECT_TRUE(g.RowVisible(r)) << r;
            for (int col = 1; col <= 3; ++col) {
                EXPECT_EQ(g.CellIcon(r, col), -1);
                EXPECT_EQ(g.CellBackColor(r, col), cGrid::DefaultColor);
                EXPECT_FALSE(g.CellTag(r, col).isValid());
            }
            if (const QTableWidgetItem* it = g.item(r - 1, 1)) {
                EXPECT_EQ(it->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
            }
            if (const QTableWidgetItem* it = g.item(r - 1, 2)) {
                EXPECT_EQ(it->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
            }
        }
    }
}

// What every grid gains from the control itself: typing on a cell of a grid
// edited in place opens the window's editor with the typed keys, a check-box
// column answers a click or Space, and a grid whose request opens a window of
// its own keeps its typing to itself.
TEST(GridKeys, TypingStartsAnEditAndCheckBoxesAnswerAClickOrSpace)
{
    QWidget window;
    auto* g = new cGrid(&window);
    g->setGeometry(0, 0, 300, 200);
    auto* editor = new QLineEdit(&window);
    editor->hide();
    g->AddColumn(QStringLiteral("OK"), QStringLiteral("OK"), 0, 40, true);
    g->AddColumn(QStringLiteral("T"), QStringLiteral("T"), 0, 80, true);
    g->SetRows({{"", "uno"}, {"", "due"}}, {0, 0});
    g->SetCheckColumn(1, true);
    QStringList asked;
    QObject::connect(g, &cGrid::requestEdit, [&](int row, int col) {
        asked << QStringLiteral("edit %1,%2").arg(row).arg(col);
        editor->clear();
        editor->show();
        editor->setFocus();
    });
    QObject::connect(g, &cGrid::requestToggle,
                     [&](int row, int col) { asked << QStringLiteral("toggle %1,%2").arg(row).arg(col); });
    window.show();
    const auto centre = [&](int row, int col) { return g->visualRect(g->model()->index(row - 1, col - 1)).center(); };

    // Without editing in place the grid keeps typed keys to itself.
    g->setFocus();
    g->setCurrentCell(0, 1);
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_TRUE(asked.isEmpty());

    g->SetEditsInPlace(true);
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_EQ(asked, QStringList{"edit 1,2"});
    EXPECT_EQ(editor->text(), QStringLiteral("a"));
    QTest::keyClick(window.focusWidget(), Qt::Key_B);
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));

    asked.clear();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(2, 1));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Space);
    QTest::keyClick(g, Qt::Key_X); // a check box takes no text
    // A double click toggles once, on its first press.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(1, 1));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centre(1, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(2, 2)); // a text cell: a click only selects
    EXPECT_EQ(asked, (QStringList{"toggle 2,1", "toggle 2,1", "toggle 1,1"}));
}
