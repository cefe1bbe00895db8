#pragma once

#include <QList>
#include <QWidget>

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
    QTreeWidget* m_tree;
    QListView* m_other;
    QStackedLayout* m_stack;
    View m_view = vwDetails;
    QList<int> m_tileDetail;
};
