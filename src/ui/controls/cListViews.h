#pragma once

#include <QBrush>
#include <QTreeWidgetItem>
#include <QList>
#include <QWidget>

#include <optional>

class QListView;
class QModelIndex;
class QStackedLayout;
class QTreeView;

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
    explicit cListViews(QTreeView* tree, QWidget* parent = nullptr);

    QTreeView* Tree() const { return m_tree; }
    QListView* Other() const { return m_other; }
    View CurrentView() const { return m_view; }
    void SetView(View view);
    // The view of a list window's bar item "VIEW1" (tiles) to "VIEW4"
    // (details); false for any other key.
    bool SetViewByKey(const QString& key);
    // The details view as the list windows show it: flat rows, whole rows
    // focused, columns as narrow as set (0 hides), sortable by header click.
    void PrepareDetails(int selectionMode);

    // The column whose text the tile view shows as a second line under the
    // row's text; -1 (the default) shows the row's text alone.
    void SetTileDetailColumn(int column) { m_tileDetail = column < 0 ? QList<int>() : QList<int>{column}; }
    int TileDetailColumn() const { return m_tileDetail.isEmpty() ? -1 : m_tileDetail.first(); }
    // Several columns, one line each, in the order given (empty lines left out).
    void SetTileDetailColumns(const QList<int>& columns) { m_tileDetail = columns; }
    // The text a row shows in the tile view.
    QString TileText(const QModelIndex& index) const;

private:
    QTreeView* m_tree;
    QListView* m_other;
    QStackedLayout* m_stack;
    View m_view = vwDetails;
    QList<int> m_tileDetail;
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
