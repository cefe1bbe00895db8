/*
 * Two widgets in a stacked layout show one model: the given tree for details and a list view,
 * built on demand, for the other three views. SetView picks the widget and lays out the list,
 * whose delegate asks TileText for a row's text while tiles are current. In a row, data and
 * setData use the row's own texts and cells after SetTexts and the base item before it, with the
 * row's font and colours laid over either. OwnTextsToItem is the way back to the base item's
 * storage.
 */
#include "controls/cListViews.h"

#include <QHeaderView>
#include <QListView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStackedLayout>
#include <QTreeWidget>

#include <utility>

namespace {

// The other views' rows: in the tile view the detail column's text as a second line.
class cTileDelegate : public QStyledItemDelegate
{
public:
    // The control is the delegate's parent, so the reference lives as long as the delegate does.
    explicit cTileDelegate(cListViews& views) : QStyledItemDelegate(&views), m_views(views) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view is asked on each call, so one delegate serves all three list layouts.
        if (m_views.CurrentView() == cListViews::vwTile)
            option->text = m_views.TileText(index).replace(u'\n', QChar::LineSeparator); // as the style lays out lines
    }

private:
    const cListViews& m_views;
};

} // namespace

cListViews::cListViews(QTreeView* tree, QWidget* parent)
    : QWidget(parent), m_tree(tree)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Adding the tree to the layout makes it a child of this control, which then owns it.
    m_stack->addWidget(tree);
    m_stack->setCurrentWidget(tree);
}

QListView* cListViews::Other() const
{
    if (!m_other) {
        // The tree's rows, selection and selection mode as they are now.
        auto* self = const_cast<cListViews*>(this);
        m_other = new QListView(self);
        m_other->setObjectName(m_tree->objectName() + QStringLiteral("Views"));
        m_other->setModel(m_tree->model());
        // Must follow setModel, which gives the list a selection model of its own.
        m_other->setSelectionModel(m_tree->selectionModel());
        // The mode is copied, not shared, so later changes have to reach both views, as in
        // PrepareDetails.
        m_other->setSelectionMode(m_tree->selectionMode());
        m_other->setResizeMode(QListView::Adjust);
        // A view does not own its delegate; the control does, as its parent.
        m_other->setItemDelegate(new cTileDelegate(*self));
        m_stack->addWidget(m_other);
    }
    return m_other;
}

bool cListViews::SetViewByKey(const QString& key)
{
    // Keys and views pair up by index: "VIEW3" is at 2 and gives vwList. The match is
    // case-sensitive, and an unknown key leaves the view as it is.
    static const QString keys[] = {QStringLiteral("VIEW1"), QStringLiteral("VIEW2"), QStringLiteral("VIEW3"),
                                   QStringLiteral("VIEW4")};
    static const View views[] = {vwTile, vwIcon, vwList, vwDetails};
    for (int i = 0; i < 4; ++i) {
        if (key == keys[i]) {
            SetView(views[i]);
            return true;
        }
    }
    return false;
}

void cListViews::PrepareDetails(int selectionMode)
{
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SelectionMode(selectionMode));
    // A list not built yet needs nothing here: Other copies the tree's mode when it makes it.
    if (m_other)
        m_other->setSelectionMode(QAbstractItemView::SelectionMode(selectionMode));
    m_tree->setAllColumnsShowFocus(true);
    m_tree->header()->setMinimumSectionSize(0);
    // A stretched last column would ignore the width set for it.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionsClickable(true);
}

void cListViews::SetView(View view)
{
    // Set before the list is laid out, since the delegate reads it to choose the text.
    m_view = view;
    // Returns before Other is called, so choosing details does not build the list.
    if (view == vwDetails) {
        m_stack->setCurrentWidget(m_tree);
        return;
    }
    QListView* other = Other();
    // Each case sets the same five properties, because the one list still carries the values of
    // the view shown before.
    switch (view) {
    case vwIcon:
        other->setViewMode(QListView::IconMode);
        other->setFlow(QListView::LeftToRight);
        other->setWrapping(true);
        other->setGridSize(QSize()); // the tiles' grid would crop the icons' captions
        other->setIconSize(QSize(32, 32));
        break;
    case vwTile:
        other->setViewMode(QListView::ListMode);
        other->setFlow(QListView::LeftToRight);
        other->setWrapping(true);
        // Fixed cells line the tiles up in columns; a height of 40 leaves 8 pixels around the 32
        // pixel icon.
        other->setGridSize(QSize(200, 40));
        other->setIconSize(QSize(32, 32));
        break;
    default:
        other->setViewMode(QListView::ListMode);
        // Runs down and wraps into the next column; the empty grid size below undoes the tiles'
        // fixed cells.
        other->setFlow(QListView::TopToBottom);
        other->setWrapping(true);
        other->setGridSize(QSize());
        other->setIconSize(QSize(16, 16));
        break;
    }
    m_stack->setCurrentWidget(other);
}

QString cListViews::TileText(const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // An invalid index has no data, so the result is an empty text.
    if (!index.isValid())
        return text;
    QString tile = text;
    for (int column : m_tileDetail) {
        // A column the model does not have gives an empty text and so adds no line. With details
        // {2, 1}, text "A", "x" in column 2 and nothing in column 1, the tile reads "A", then "x".
        const QString detail = index.siblingAtColumn(column).data(Qt::DisplayRole).toString();
        if (!detail.isEmpty())
            tile += u'\n' + detail;
    }
    return tile;
}

// ---- cListItem ---------------------------------------------------------------

namespace {

bool IsColourRole(int role) { return role == Qt::ForegroundRole || role == Qt::BackgroundRole; }

bool IsTextRole(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

} // namespace

QVariant cListItem::data(int column, int role) const
{
    // One list answers both display and edit role; a column past its end has no value, like an
    // unset cell.
    if (m_ownTexts && IsTextRole(role))
        return column >= 0 && column < m_texts.size() ? QVariant(m_texts.at(column)) : QVariant();
    if (role == Qt::FontRole && m_font && column >= 0) {
        const QVariant own = Stored(column, role);
        return own.isValid() ? own : QVariant(*m_font);
    }
    if (IsColourRole(role) && column >= 0) {
        const std::optional<QBrush>& row = role == Qt::ForegroundRole ? m_text : m_back;
        // While no column ever had a colour, the row's brush answers without a search. After that
        // the column's own colour comes first and the row's is the fallback.
        if (row && !m_columnColours)
            return *row;
        const QVariant own = Stored(column, role);
        return own.isValid() || !row ? own : QVariant(*row);
    }
    return Stored(column, role);
}

void cListItem::setData(int column, int role, const QVariant& value)
{
    if (m_ownTexts && column >= 0) {
        // An invalid value counts as a text too: it empties the cell and keeps the row's own
        // storage.
        if (IsTextRole(role) && (!value.isValid() || value.typeId() == QMetaType::QString)) {
            const QString text = value.toString();
            if (column < m_texts.size() && m_texts.at(column) == text)
                return;
            // Fills the gap with empty texts: with two texts, writing column 4 makes five, columns
            // 2 and 3 empty.
            if (column >= m_texts.size())
                m_texts.resize(column + 1);
            m_texts[column] = text;
            if (treeWidget())
                emitDataChanged();
            return;
        }
        if (IsTextRole(role)) {
            // A number, a date...: kept as the item keeps it, so that it sorts as before.
            OwnTextsToItem();
        } else if (role != Qt::CheckStateRole) {
            // The check state stays the item's: it goes with the row's flags.
            if (IsColourRole(role) && value.isValid())
                m_columnColours = true;
            // The row must send the change itself, as the base setData is not called on this path.
            if (Store(column, role, value) && treeWidget())
                emitDataChanged();
            return;
        }
    }
    // Nothing takes this flag back, even once the colour is cleared; a stale flag only costs a
    // lookup.
    if (IsColourRole(role) && value.isValid())
        m_columnColours = true;
    QTreeWidgetItem::setData(column, role, value);
}

QVariant cListItem::Stored(int column, int role) const
{
    if (!m_ownTexts || role == Qt::CheckStateRole)
        return QTreeWidgetItem::data(column, role);
    for (const Cell& c : m_cells)
        if (c.column == column && c.role == role)
            return c.value;
    // Values set before SetTexts stay in the base item and are still found here.
    return QTreeWidgetItem::data(column, role);
}

bool cListItem::Store(int column, int role, const QVariant& value)
{
    // Holds at most one cell per column and role, so the first match settles it.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (it->column != column || it->role != role)
            continue;
        if (!value.isValid()) {
            m_cells.erase(it);
            return true;
        }
        // An equal value reports no change, which spares setData a signal.
        if (it->value == value)
            return false;
        it->value = value;
        return true;
    }
    if (!value.isValid())
        return false;
    m_cells.push_back({column, role, value});
    return true;
}

bool cListItem::SetRowColours(const std::optional<QBrush>& text, const std::optional<QBrush>& back)
{
    bool changed = false;
    if (text)
        changed = SetRowColour(Qt::ForegroundRole, m_text, *text) || changed;
    // The call stands left of the ||, so the back brush is stored even when the text brush already
    // changed.
    if (back)
        changed = SetRowColour(Qt::BackgroundRole, m_back, *back) || changed;
    return changed;
}

bool cListItem::SetRowColour(int role, std::optional<QBrush>& row, const QBrush& brush)
{
    bool changed = !row || *row != brush;
    row = brush;
    if (!m_columnColours)
        return changed;
    // The columns' own colours of this role give way, the model not told
    // column by column: the caller reports the row once.
    const size_t before = m_cells.size();
    std::erase_if(m_cells, [role](const Cell& c) { return c.role == role; });
    changed = changed || m_cells.size() != before;
    QTreeWidget* tree = treeWidget();
    // Each base setData below would otherwise make the model signal its own change.
    const QSignalBlocker hold(tree ? tree->model() : nullptr);
    for (int c = 0; c < columnCount(); ++c) {
        // Asks the base class, since this row's data would answer with the new row brush for a
        // column without a colour.
        if (QTreeWidgetItem::data(c, role).isValid()) {
            QTreeWidgetItem::setData(c, role, QVariant());
            changed = true;
        }
    }
    return changed;
}

void cListItem::SetTexts(QStringList texts)
{
    m_texts = std::move(texts);
    // On a repeated call only the texts are replaced; cells stored meanwhile stay.
    if (!m_ownTexts) {
        m_ownTexts = true;
        m_cells.reserve(4);
    }
    if (treeWidget())
        emitDataChanged();
}

void cListItem::OwnTextsToItem()
{
    // Cleared first, so that data and setData turn to the base item from here on.
    m_ownTexts = false;
    const QStringList texts = std::exchange(m_texts, {});
    const std::vector<Cell> cells = std::exchange(m_cells, {});
    QTreeWidget* tree = treeWidget();
    // No signal goes out for the move itself; the setData that caused it goes on to write its
    // value through the base class.
    const QSignalBlocker hold(tree ? tree->model() : nullptr);
    // Last column first, so the first write already gives the item its full column count.
    for (qsizetype c = texts.size() - 1; c >= 0; --c)
        QTreeWidgetItem::setData(int(c), Qt::DisplayRole, texts.at(c));
    // These are newer than values the item held before SetTexts, and so overwrite them.
    for (const Cell& c : cells)
        QTreeWidgetItem::setData(c.column, c.role, c.value);
}
