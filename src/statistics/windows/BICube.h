#pragma once

#include "PivotEngine.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QWidget>

#include <functional>

class QAction;
class QChartView;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;
class QToolButton;
class clsDB;

// The grid's stored look, as the commands and the statistics read it.
struct PivotDrawing
{
    int Style = stWinXP;
};
struct PivotGridCells
{
    PivotDrawing Focused, Negative, Positive, Selected, Sort, Zero;
};
// The settings that are also part of the layout notify the control when set.
class PivotGridSpecific
{
public:
    PivotDrawing Background{stFlat};
    PivotDrawing Dimension;
    bool ShowZero = true, ShowDimensionNames = true, MultiLineHeaders = true, Lines = true;
    bool AllowSelectionSubTotals = true;
    int ColumnTotals() const;
    void SetColumnTotals(int value);
    int RowTotals() const;
    void SetRowTotals(int value);

private:
    friend class BICube;
    PivotEngine* m_engine = nullptr;
};
struct PivotGridSettings
{
    PivotGridCells Cells;
    PivotDrawing ColumnHeader, RowHeader, Totals;
    PivotGridSpecific Specific;
};

// The grid's model: the column headings on top, the row headings at the left,
// each cell produced when the view asks for it.
class PivotGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    PivotGridModel(PivotEngine& engine, const PivotGridSettings& settings, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The drawing style of a cell (stFlat, stCtrl3D, stWinXP), which the
    // grid's painter reads: a 3D cell is drawn as a raised bevel.
    static constexpr int StyleRole = Qt::UserRole + 1;
    void Reset();
    int HeadingRows() const;
    int HeadingColumns() const;
    // -1 when the cell is no data cell.
    int ResultRow(const QModelIndex& i) const { return i.row() - HeadingRows(); }
    int ResultColumn(const QModelIndex& i) const { return i.column() - HeadingColumns(); }

private:
    PivotEngine& m_engine;
    const PivotGridSettings& m_settings;
};

// A fixed totals row or column: the grid model's last row, or its last
// columns (the grand total of each measure), kept in view while the data scroll.
class PivotTotalsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    PivotTotalsModel(PivotGridModel& grid, bool row, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reset(int measures);

private:
    PivotGridModel& m_grid;
    bool m_row;
    int m_measures = 0;
};

// The pivot control of the statistics window: the four bars around the grid,
// its toolbar, the chart and the selection's sum. It reads through the
// program's connection (none in the empty window) and takes no connection text.
class BICube : public QWidget
{
    Q_OBJECT

public:
    explicit BICube(clsDB* db, QWidget* parent = nullptr);
    ~BICube() override;

    // The definition, as the openers set it.
    int FactTableType() const { return m_engine.Cube().FactTableType; }
    void SetFactTableType(int type) { m_engine.Cube().FactTableType = type; }
    QString FactTableSQLText() const { return m_engine.Cube().FactTableSQLText; }
    void SetFactTableSQLText(const QString& text) { m_engine.Cube().FactTableSQLText = text; }
    QString Caption() const { return m_engine.Cube().Caption; }
    void SetCaption(const QString& text) { m_engine.Cube().Caption = text; }
    PivotItems<PivotDimension> CubeDimensions() { return m_engine.Cube().CubeDimensions(); }
    PivotItems<PivotMeasure> CubeMeasures() { return m_engine.Cube().CubeMeasures(); }
    // Accepted and without effect: no cube upgrade, no top panel; the grid
    // takes the keyboard as any table view does.
    bool CubeCanUpgrade = false;
    bool KeyPreview = false;
    bool TopPanelVisible = false;

    bool CubeActive() const { return m_engine.CubeActive(); }
    void SetCubeActive(bool active);
    void CubeBuild();

    bool ShowToolBars() const;
    void SetShowToolBars(bool show);
    void SetHideEmptyRows(bool hide);
    void SetHideEmptyColumns(bool hide);

    void CubeSave(const QString& path);
    void CubeLoad(const QString& path);
    void MapSave(const QString& path, bool saveDimensionData = true);
    void MapLoad(const QString& path);
    QByteArray MapBytes() const { return m_engine.MapBytes(); }
    void MapLoad(const QByteArray& bytes, const QString& name);

    // The grid as a workbook sheet: headings and labels as text, values as
    // numbers in their measure's format. ShowProgress shows the wait box.
    void ExportToExcel(bool showProgress);
    // Through the print library's preview, with its printer dialog, on
    // landscape pages with the given margins; columns that do not fit across
    // continue on further pages beside the row headings again.
    void PrintGrid(double leftMm, double topMm, double rightMm, double bottomMm, bool preview, bool clearTempFiles,
                   int quality, bool showPrinterSetupDialog);

    struct Grid_
    {
        PivotGridSettings& Settings() { return settings; }
        void Repaint();
        PivotGridSettings settings;
        BICube* owner = nullptr;
    };
    Grid_& Grid() { return m_grid; }

    // For the tests and the window.
    PivotEngine& Engine() { return m_engine; }
    QTableView* GridView() const { return m_view; }
    // The fixed totals row and column (shown only for pvgtFixed).
    QTableView* TotalsRowView() const { return m_totalsRow; }
    QTableView* TotalsColumnView() const { return m_totalsCol; }
    PivotGridModel* Model() const { return m_model; }
    QToolBar* ToolBar() const { return m_toolbar; }
    QChartView* Chart() const { return m_chart; }
    QLabel* SelectionSum() const { return m_sum; }
    QFrame* Bar(int bar) const; // 0 dimensions, 1 columns, 2 rows, 3 measures
    QToolButton* FieldButton(const QString& column) const;
    // The field's menu (what a click on its button opens).
    QMenu* FieldMenu(const QString& column);
    void ToggleChart();
    // The +/− of a row heading: expands or collapses the row's member at that level.
    void ToggleRow(int resultRow, int level);
    void ClickColumnHeading(int resultColumn);

    // The workbook writer's seam: tests read the sheet instead of opening it.
    static std::function<void(const class cGridWorkbook&)>& WorkbookShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void FixTotals();
    void RebuildBars();
    void RedrawChart();
    void UpdateSum();
    void MoveField(int dim, int bar, int position);
    void DropOn(int bar, const QString& field, int position);

    PivotEngine m_engine;
    Grid_ m_grid;
    QFrame* m_bars[4] = {};
    QTableView* m_view = nullptr;
    PivotGridModel* m_model = nullptr;
    PivotTotalsModel* m_rowTotals = nullptr;
    PivotTotalsModel* m_colTotals = nullptr;
    QTableView* m_totalsRow = nullptr;
    QTableView* m_totalsCol = nullptr;
    QToolBar* m_toolbar = nullptr;
    QChartView* m_chart = nullptr;
    QLabel* m_sum = nullptr;
    QMenu* m_fieldMenu = nullptr;
};
