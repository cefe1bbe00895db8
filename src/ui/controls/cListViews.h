#pragma once

#include <QBrush>
#include <QTreeWidgetItem>
#include <QWidget>

#include <optional>

class QListView;
class QModelIndex;
class QStackedLayout;
class QTreeWidget;

// A result list in the four views of the list windows: details (the tree's
// columns), tiles, large icons and a plain list. The three other views show
// the tree's own model in a list view, so rows, selection and current row are
// one and the same in every view.
class cListViews : public QWidget
{
    Q_OBJECT
public:
    enum View : int { vwTile = 0, vwIcon = 1, vwList = 2, vwDetails = 3 };

    // The tree is the details view; the control takes it.
    explicit cListViews(QTreeWidget* tree, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    QListView* Other() const { return m_other; }
    View CurrentView() const { return m_view; }
    void SetView(View view);

    // The column whose text the tile view shows as a second line under the
    // row's text; -1 (the default) shows the row's text alone.
    void SetTileDetailColumn(int column) { m_tileDetail = column; }
    int TileDetailColumn() const { return m_tileDetail; }
    // The text a row shows in the tile view.
    QString TileText(const QModelIndex& index) const;

private:
    QTreeWidget* m_tree;
    QListView* m_other;
    QStackedLayout* m_stack;
    View m_view = vwDetails;
    int m_tileDetail = -1;
};

// A row of a result list. Its text and back colours belong to the row and
// are answered for every column, so colouring a row writes two brushes, not
// two per column; a colour set on a column itself still shows there.
class cListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

    // The row's colours; a role not given keeps its colour. The row's colour
    // replaces the columns' own of that role. True when anything changed
    // (the caller reports the change to the list).
    bool SetRowColours(const std::optional<QBrush>& text, const std::optional<QBrush>& back);

private:
    bool SetRowColour(int role, std::optional<QBrush>& row, const QBrush& brush);

    std::optional<QBrush> m_text, m_back;
    // Whether a column was given a colour of its own, so that a row colour
    // only walks the columns when there is one to replace.
    bool m_columnColours = false;
};
