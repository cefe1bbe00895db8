#pragma once

#include <QBrush>
#include <QFont>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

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
    // The list view of the three other views, made at its first use: most
    // list windows never leave the details view.
    QListView* Other() const;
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
    mutable QListView* m_other = nullptr;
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

    // The cells' texts at once, column 0 first, kept as one list of texts
    // rather than a value per cell: what setText on each column gives, at a
    // fraction of the cost for lists of thousands of rows. For the flat rows
    // of a result list, before the row joins it. From then on the row keeps
    // its other cell values (icons, fonts, roles of its own; not the check
    // state) in a small store of its own too. setText and setData keep
    // working on such a row; a text value that is not a text (a number, a
    // date) moves everything back to the item's own storage.
    void SetTexts(QStringList texts);
    // The row's font, answered for every column; a column's own font still shows there.
    void SetRowFont(const QFont& font) { m_font = font; }

private:
    bool SetRowColour(int role, std::optional<QBrush>& row, const QBrush& brush);
    void OwnTextsToItem();
    // A value of the row's own store (after SetTexts) or of the item.
    QVariant Stored(int column, int role) const;
    // Into the row's own store; an invalid value removes it. True when it changed.
    bool Store(int column, int role, const QVariant& value);

    std::optional<QBrush> m_text, m_back;
    // Whether a column was given a colour of its own, so that a row colour
    // only walks the columns when there is one to replace.
    bool m_columnColours = false;
    // The texts of SetTexts, while the row keeps them itself.
    QStringList m_texts;
    struct Cell
    {
        int column;
        int role;
        QVariant value;
    };
    std::vector<Cell> m_cells;
    bool m_ownTexts = false;
    std::optional<QFont> m_font;
};
