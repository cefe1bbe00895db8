/*
 * Extends a Qt table widget with cells numbered from 1, converting to Qt's positions from 0 where
 * it calls the base. Writes to a cell's values go through Cell, which creates the item on demand;
 * reads go through CellIf, which leaves a cell without an item as it is. Picture number, raw
 * colour, item value, tag and indent sit in the item under private roles, and the delegate reads
 * the indent back when it paints. Keys and clicks that ask for a change leave as requestEdit or
 * requestToggle, for the window's slots to act on.
 */
#include "controls/cGrid.h"

#include "TorvikError.h"
#include "cImageList.h"
#include "modColors.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {

// Numbered above Qt::UserRole so they cannot collide with the roles Qt itself draws from. TagRole
// serves twice: a cell's tag, and in a header item the column's key.
enum Roles { PictureRole = Qt::UserRole + 1, ItemDataRole, TagRole, BackColorRole, IndentRole };

// Draws a cell's picture and text shifted right by its indent.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        // The left edge stops at the right one, so a large indent never turns the rectangle inside
        // out: a cell from 100 to 149 starts at 116 with indent 16, and at 149 with indent 80. A
        // cell without an indent reads as 0.
        opt.rect.setLeft(std::min(opt.rect.right(), opt.rect.left() + index.data(IndentRole).toInt()));
        QStyledItemDelegate::paint(painter, opt, index);
    }
};

// Higher bits are ignored: 6 & 3 is 2, so right. The value 3 falls to the default, left.
Qt::Alignment ToAlignment(qint32 align)
{
    // The low bits as the text flags have them: 1 centre, 2 right.
    switch (align & 3) {
    case 1: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

[[noreturn]] void OutOfRange()
{
    throw TorvikError(9, QStringLiteral("cGrid"), QStringLiteral("Indice non compreso nell'intervallo"));
}

} // namespace

cGrid::cGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    // A view does not own its delegate; the grid as parent is what deletes it.
    setItemDelegate(new IndentDelegate(this));
    // The press of a double click has toggled a check box already.
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (!IsCheckColumn(col + 1))
            emit requestEdit(row + 1, col + 1);
    });
}

// Removing first keeps the column listed once however often it is switched on.
void cGrid::SetCheckColumn(int col, bool on)
{
    m_checkCols.removeAll(col);
    if (on)
        m_checkCols << col;
}

void cGrid::MoveToNextCell(bool backwards)
{
    const QModelIndex next = moveCursor(backwards ? MovePrevious : MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
    // Focus comes back even when there is no cell to go to, since an editor over the grid may hold
    // it.
    setFocus();
}

// Calls do not nest: a single true ends any number of earlier false calls.
void cGrid::SetRedraw(bool on)
{
    setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void cGrid::SetDefaultRowHeight(int pixels)
{
    // The header's minimum is the smallest section size it allows, so it goes down before a small
    // height is set.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, pixels);
}

int cGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void cGrid::AddColumn(const QString& key, const QString& header, qint32 align, int width, bool visible)
{
    const int c = columnCount();
    insertColumn(c);
    auto* head = new QTableWidgetItem(header);
    head->setData(TagRole, key);
    head->setTextAlignment(ToAlignment(align));
    setHorizontalHeaderItem(c, head);
    if (width >= 0)
        setColumnWidth(c, width);
    // Hiding comes after the width, so the column has that width when it is shown later.
    setColumnHidden(c, !visible);
}

QString cGrid::ColumnKey(int col) const
{
    const QTableWidgetItem* head = horizontalHeaderItem(col - 1);
    if (!head)
        OutOfRange();
    return head->data(TagRole).toString();
}

// Case is ignored, and of two columns with equal keys the leftmost wins. Every column needs the
// header item that AddColumn gives it.
int cGrid::ColumnIndex(const QString& key) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (horizontalHeaderItem(c)->data(TagRole).toString().compare(key, Qt::CaseInsensitive) == 0)
            return c + 1;
    return 0;
}

int cGrid::AddRow()
{
    const int r = rowCount();
    insertRow(r);
    setRowHeight(r, DefaultRowHeight());
    return r + 1;
}

int cGrid::AddRow(const QStringList& texts, const QList<qint32>& aligns)
{
    // A new row takes the default height by itself.
    const int r = rowCount() + 1;
    insertRow(r - 1);
    // Texts beyond the last column are dropped, and columns beyond the last text get no item: two
    // texts in a grid of three columns leave the third cell empty, which CellIf reports as null.
    for (int c = 0; c < texts.size() && c < columnCount(); ++c) {
        auto* it = new QTableWidgetItem(texts.at(c));
        it->setTextAlignment(ToAlignment(c < aligns.size() ? aligns.at(c) : 0));
        setItem(r - 1, c, it);
    }
    return r;
}

void cGrid::SetRows(const QList<QStringList>& rows, const QList<qint32>& aligns)
{
    // Rows are reused in place, so a selection or current cell left here would end up on a row
    // with other contents.
    clearSelection();
    setCurrentItem(nullptr);
    const bool sorting = isSortingEnabled();
    // With sorting on, a filled cell could move its row, and the next text would land in another
    // one.
    setSortingEnabled(false);
    // The rows already there are filled again in place, shown, their cells
    // replaced one by one: only the difference in number is removed or added.
    const int count = int(rows.size());
    // With 5 rows present and 3 given, kept is 3 and two rows go; with 8 given, kept is 5 and
    // three are added. The count changes before the model is silenced, because the view and its
    // header learn of rows through the model's signals.
    const int kept = std::min(rowCount(), count);
    setRowCount(count);
    for (int r = 0; r < kept; ++r)
        if (isRowHidden(r))
            setRowHidden(r, false);
    const int columns = columnCount();
    if (count > 0 && columns > 0) {
        std::vector<Qt::Alignment> align(size_t(columns), ToAlignment(0));
        for (int c = 0; c < columns && c < aligns.size(); ++c)
            align[size_t(c)] = ToAlignment(aligns.at(c));
        QAbstractItemModel* m = model();
        {
            // One change for all the cells, told to the view below.
            const QSignalBlocker quiet(m);
            for (int r = 0; r < count; ++r) {
                const QStringList& texts = rows.at(r);
                for (int c = 0; c < columns; ++c) {
                    if (c < texts.size()) {
                        auto* it = new QTableWidgetItem(texts.at(c));
                        it->setTextAlignment(align[size_t(c)]);
                        setItem(r, c, it);
                    } else if (r < kept && item(r, c)) {
                        // takeItem hands the item over to the caller, so it must be deleted here.
                        // Rows from kept on are new and hold no items.
                        delete takeItem(r, c);
                    }
                }
            }
        }
        // Sent after the inner block has ended, as the blocker would swallow it too.
        emit m->dataChanged(m->index(0, 0), m->index(count - 1, columns - 1));
    }
    // Switching sorting back on sorts at once, so a row's number may then differ from its place in
    // the list passed in.
    setSortingEnabled(sorting);
}

void cGrid::RemoveRow(int row)
{
    if (row < 1 || row > rowCount())
        OutOfRange();
    removeRow(row - 1);
}

int cGrid::SelectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return 0;
    return ranges.first().topRow() + 1;
}

// A number outside the rows, such as 0, just clears the selection and does not throw.
void cGrid::SetSelectedRow(int row)
{
    clearSelection();
    if (row >= 1 && row <= rowCount()) {
        selectRow(row - 1);
        scrollToItem(item(row - 1, 0));
    }
}

// The grid owns the item, so the reference holds only until the cell is replaced or its row
// removed, as SetRows and RemoveRow do.
QTableWidgetItem& cGrid::Cell(int row, int col)
{
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount())
        OutOfRange();
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(ToAlignment(0));
        setItem(row - 1, col - 1, it);
    }
    return *it;
}

const QTableWidgetItem* cGrid::CellIf(int row, int col) const
{
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount())
        OutOfRange();
    return item(row - 1, col - 1);
}

// A picture of -1 and DefaultColor clear what the cell had; its item value, tag and indent stay.
void cGrid::SetCellDetails(int row, int col, const QString& text, qint32 align, int picture, qint32 backColor)
{
    QTableWidgetItem& it = Cell(row, col);
    it.setText(text);
    it.setTextAlignment(ToAlignment(align));
    SetCellIcon(row, col, picture);
    SetCellBackColor(row, col, backColor);
}

QString cGrid::CellText(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    return it ? it->text() : QString();
}

void cGrid::SetCellText(int row, int col, const QString& text) { Cell(row, col).setText(text); }

int cGrid::CellIcon(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    // The validity test tells picture 0 from no picture, as toInt gives 0 for both.
    return it && it->data(PictureRole).isValid() ? it->data(PictureRole).toInt() : -1;
}

void cGrid::SetCellIcon(int row, int col, int picture)
{
    QTableWidgetItem& it = Cell(row, col);
    if (picture < 0) {
        it.setData(PictureRole, QVariant());
        it.setIcon(QIcon());
        return;
    }
    it.setData(PictureRole, picture);
    // The icon is fetched now, so the image list must be set before the cells are filled; without
    // one only the number is kept.
    it.setIcon(m_images ? m_images->Icon(picture) : QIcon());
}

QVariant cGrid::CellItemData(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    return it ? it->data(ItemDataRole) : QVariant();
}

void cGrid::SetCellItemData(int row, int col, const QVariant& value) { Cell(row, col).setData(ItemDataRole, value); }

qint32 cGrid::CellBackColor(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    return it && it->data(BackColorRole).isValid() ? it->data(BackColorRole).toInt() : DefaultColor;
}

void cGrid::SetCellBackColor(int row, int col, qint32 color)
{
    QTableWidgetItem& it = Cell(row, col);
    // The default must be caught before the conversion, where -1 would become 0xFFFFFFFF and pass
    // for a colour. The raw number is stored beside the brush so that CellBackColor returns
    // exactly what was set.
    if (color == DefaultColor) {
        it.setData(BackColorRole, QVariant());
        it.setBackground(QBrush());
        return;
    }
    it.setData(BackColorRole, color);
    it.setBackground(modColors::ToQColor(quint32(color), palette()));
}

QVariant cGrid::CellTag(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    return it ? it->data(TagRole) : QVariant();
}

void cGrid::SetCellTag(int row, int col, const QVariant& value) { Cell(row, col).setData(TagRole, value); }

int cGrid::CellIndent(int row, int col) const
{
    const QTableWidgetItem* it = CellIf(row, col);
    return it ? it->data(IndentRole).toInt() : 0;
}

void cGrid::SetCellIndent(int row, int col, int pixels) { Cell(row, col).setData(IndentRole, pixels > 0 ? QVariant(pixels) : QVariant()); }

// visualRect answers in viewport coordinates, and mapTo adds the offset of the header and frame:
// if the viewport starts 24 pixels down, a cell at its top gets y 24.
QRect cGrid::CellBoundary(int row, int col) const
{
    const QRect r = visualRect(model()->index(row - 1, col - 1));
    return QRect(viewport()->mapTo(this, r.topLeft()), r.size());
}

QRect cGrid::CellPictureBoundary(int row, int col) const
{
    const QModelIndex at = model()->index(row - 1, col - 1);
    if (!at.isValid() || at.data(Qt::DecorationRole).isNull())
        return QRect();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(at);
    // The same shift as in IndentDelegate::paint; the two must change together, or the rectangle
    // leaves the drawn picture.
    opt.rect.setLeft(std::min(opt.rect.right(), opt.rect.left() + at.data(IndentRole).toInt()));
    opt.index = at;
    // The style lays the picture out from these features, icon size and text, so they are filled
    // in by hand as the delegate would do for painting.
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.icon = qvariant_cast<QIcon>(at.data(Qt::DecorationRole));
    opt.decorationSize = opt.icon.actualSize(opt.decorationSize);
    opt.text = at.data(Qt::DisplayRole).toString();
    if (!opt.text.isEmpty())
        opt.features |= QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, this);
}

// On false, row and col keep their earlier values. The point is in viewport coordinates, unlike
// the result of CellBoundary.
bool cGrid::CellFromPoint(const QPoint& viewportPoint, int& row, int& col) const
{
    const QModelIndex at = indexAt(viewportPoint);
    if (!at.isValid())
        return false;
    row = at.row() + 1;
    col = at.column() + 1;
    return true;
}

void cGrid::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    const int row = at.row() + 1;
    const int col = at.column() + 1;
    const bool ask = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift may be held, but Ctrl, Alt and Meta combinations do not count as typing and stay with
    // the base class.
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Tested before the in-place branch, since Space is printable too and would otherwise ask for
    // an edit.
    if (IsCheckColumn(col) && (event->key() == Qt::Key_Space || typed)) {
        // A check box takes no text: Space toggles it, other characters go nowhere.
        if (event->key() == Qt::Key_Space)
            emit requestToggle(row, col);
        event->accept();
        return;
    }
    if (ask) {
        emit requestEdit(row, col);
        event->accept();
        return;
    }
    if (typed && m_inPlace) {
        emit requestEdit(row, col);
        // The editor the window opened takes the character as its first key.
        QWidget* editor = window()->focusWidget();
        // The window's slot must have opened and focused its editor by the time the emit returns.
        // If it opened none, the focus is still on the grid and the character is dropped.
        if (editor && editor != this && editor != viewport() && editor->isVisible()) {
            QKeyEvent key(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                          ushort(event->count()));
            QCoreApplication::sendEvent(editor, &key);
        }
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void cGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first, so the clicked cell is already current when the window receives
    // requestToggle.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && IsCheckColumn(at.column() + 1))
        emit requestToggle(at.row() + 1, at.column() + 1);
}
