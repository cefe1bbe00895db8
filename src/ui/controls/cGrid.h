#pragma once

#include <QList>
#include <QStringList>
#include <QTableWidget>

class cImageList;

// The editable grid of the code-table windows: keyed columns and rows both
// numbered from 1, each cell with a text, a picture of the grid's image list,
// an item value kept beside the text and a background colour (0x00BBGGRR, -1
// for the grid's own). The grid edits nothing itself: a double click, F2 or
// Enter on a cell asks its window through requestEdit, and the window shows
// its own editor over CellBoundary. Where the window edits in place, typing
// on the current cell asks the same and the keys go on to that editor; the
// cells of a check-box column ask requestToggle on a click or Space.
class cGrid : public QTableWidget
{
    Q_OBJECT

public:
    static inline constexpr qint32 DefaultColor = -1;

    explicit cGrid(QWidget* parent = nullptr);

    void SetRedraw(bool on);
    // The pictures of the cells; the list must outlive the grid.
    void SetImageList(const cImageList* list) { m_images = list; }
    void SetDefaultRowHeight(int pixels);
    int DefaultRowHeight() const;

    // The window's editor opens over the cell: a character typed on the
    // current cell asks for its edit and becomes the first key of the editor.
    // Off for grids whose request opens a window of its own.
    void SetEditsInPlace(bool on) { m_inPlace = on; }
    // The cells of the column are check boxes: a click on one, or Space on
    // the current one, asks requestToggle; a double click asks no edit.
    void SetCheckColumn(int col, bool on);
    bool IsCheckColumn(int col) const { return m_checkCols.contains(col); }
    // The current cell goes to the next (or the previous) visible cell,
    // on to the next row at the row's end, as Tab does in any grid.
    void MoveToNextCell(bool backwards = false);

    // width in pixels; -1 leaves the grid's default. align: 0 left, 1 centre, 2 right.
    void AddColumn(const QString& key, const QString& header, qint32 align, int width, bool visible);
    int Columns() const { return columnCount(); }
    QString ColumnKey(int col) const;
    // 0 when no column has the key.
    int ColumnIndex(const QString& key) const;

    // A new last row; its number.
    int AddRow();
    // A new row with its cells' texts and alignments from column 1, each cell
    // built before it enters the grid (one change per cell: a long fill stays fast).
    int AddRow(const QStringList& texts, const QList<qint32>& aligns);
    // Replaces every row with rows of these texts from column 1 and these
    // alignments; nothing of the earlier cells stays, no row is hidden or
    // selected. The rows already there are filled again, the difference in
    // number removed or added, and the view hears of all the cells at once;
    // the sorting is off while they go in.
    void SetRows(const QList<QStringList>& rows, const QList<qint32>& aligns);
    int Rows() const { return rowCount(); }
    void RemoveRow(int row);
    bool RowVisible(int row) const { return !isRowHidden(row - 1); }
    void SetRowVisible(int row, bool visible) { setRowHidden(row - 1, !visible); }
    // 0 when no row is selected.
    int SelectedRow() const;
    void SetSelectedRow(int row);

    // picture: position in the image list, -1 none.
    void SetCellDetails(int row, int col, const QString& text, qint32 align, int picture, qint32 backColor);
    QString CellText(int row, int col) const;
    void SetCellText(int row, int col, const QString& text);
    int CellIcon(int row, int col) const;
    void SetCellIcon(int row, int col, int picture);
    QVariant CellItemData(int row, int col) const;
    void SetCellItemData(int row, int col, const QVariant& value);
    qint32 CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, qint32 color);
    // A value kept with the cell and never shown.
    // The cell's picture and text start this many pixels right of its left edge.
    int CellIndent(int row, int col) const;
    void SetCellIndent(int row, int col, int pixels);
    QVariant CellTag(int row, int col) const;
    void SetCellTag(int row, int col, const QVariant& value);

    // The cell's rectangle in the grid's own coordinates.
    QRect CellBoundary(int row, int col) const;
    // The rectangle of the cell's picture in the viewport's coordinates, as the
    // grid draws it; empty when the cell shows none.
    QRect CellPictureBoundary(int row, int col) const;
    // The cell under a point of the grid's viewport; false outside the cells.
    bool CellFromPoint(const QPoint& viewportPoint, int& row, int& col) const;

signals:
    void requestEdit(int row, int col);
    void requestToggle(int row, int col);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem& Cell(int row, int col);
    const QTableWidgetItem* CellIf(int row, int col) const;

    const cImageList* m_images = nullptr;
    bool m_inPlace = false;
    QList<int> m_checkCols;
};
