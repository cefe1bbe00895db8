/*
 * Shows the pivot engine's result as a grid with field bars, fixed totals, a chart, a selection
 * sum, an Excel export and printing. A layout change follows one path: copy the engine's
 * PivotLayout, alter the copy, hand it back with SetLayout; the engine's changed callback then
 * runs Refresh, which brings the widgets up to date. PivotGridModel keeps no data of its own and
 * reads the engine's current PivotResult, with the headings as ordinary cells in the first rows
 * and columns, so grid indexes are offset from result indexes. References to the result or the
 * layout should not be used after a SetLayout.
 */
#include "windows/BICube.h"

#include "ListWorkbook.h"
#include "TorvikError.h"
#include "cApplication.h"
#include "modModal.h"
#include "services/cGridWorkbook.h"
#include "services/modServices.h"
#include "windows/PivotBarLayout.h"
#include "windows/frmPivotFilter.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QScrollBar>

namespace {

// The drag payload is "d:" or "m:" and an index, as set in RebuildBars. A type of its own lets the
// bars ignore drags that carry anything else.
const QString FieldMime = QStringLiteral("application/x-torvik-pivot-field");
const QColor BarColor(255, 251, 240);
const QColor FilteredColor(0, 255, 0);
const QColor NegativeColor(255, 0, 0);
const QColor ZeroColor(0, 0, 255);
const QColor SortColor(0, 0, 255);
const QColor SortText(255, 255, 0);
const QColor HeadingColor(236, 233, 216);
const QColor TotalsColor(225, 225, 210);

// The index is the bar number used throughout: 0 dimensions, 1 columns, 2 rows, 3 measures. The
// names serve both as caption and as object name.
const char* const BarNames[4] = {"Dimensioni", "Colonne", "Righe", "Misure"};

// The XP style runs from a lighter to a darker shade over 18 pixels, the grid's default row
// height; other styles are filled flat.
QBrush Fill(const QColor& c, int style)
{
    if (style == stWinXP) {
        QLinearGradient g(0, 0, 0, 18);
        g.setColorAt(0, c.lighter(112));
        g.setColorAt(1, c.darker(106));
        return QBrush(g);
    }
    return QBrush(c); // a 3D cell keeps its colour and is raised by its bevel
}

// The headings of one column level across the grid, as the grid shows them:
// the row dimensions' names stand in the last level, above the row headings.
QStringList HeadingRow(const PivotCube& cube, const PivotResult& r, int level)
{
    QStringList heads;
    const bool last = level == r.ColumnLevels() - 1;
    // At least one heading column is kept even without row dimensions, as in
    // PivotGridModel::HeadingColumns, so the texts line up with the data. With two row dimensions
    // and three data columns each level gives five texts, the first two blank except in the last
    // level.
    for (int l = 0; l < std::max(1, r.RowLevels()); ++l)
        heads << (last && r.RowLevels() ? cube.Dimensions()[size_t(r.RowDimensions()[size_t(l)])].Caption() : QString());
    for (int c = 0; c < r.ColumnCount(); ++c)
        heads << r.ColumnLabel(c, level);
    return heads;
}

// Paints the cells as the view does and raises those of the 3D style: a light
// edge at the top and left, a shadow at the bottom and right.
class PivotCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The normal cell is painted first; the edges drawn before it would be covered by its
        // background.
        QStyledItemDelegate::paint(painter, option, index);
        if (index.data(PivotGridModel::StyleRole).toInt() != stCtrl3D)
            return;
        const QRect r = option.rect; // its last row and column of pixels are the cell's own
        // The view uses one painter for many cells, so the pen is restored afterwards.
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Light), 1));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(QPen(option.palette.color(QPalette::Shadow), 1));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

// ---- settings

int PivotGridSpecific::ColumnTotals() const { return m_engine ? m_engine->Layout().columnTotals : pvgtAtEnd; }
// Until BICube's constructor has set m_engine there is no layout to ask, and the totals count as
// placed at the end.
int PivotGridSpecific::RowTotals() const { return m_engine ? m_engine->Layout().rowTotals : pvgtAtEnd; }

// Needs m_engine to be set. The value is stored in the layout itself, so it travels with it and
// the grid follows at once.
void PivotGridSpecific::SetColumnTotals(int value)
{
    PivotLayout l = m_engine->Layout();
    l.columnTotals = value;
    m_engine->SetLayout(l);
}

void PivotGridSpecific::SetRowTotals(int value)
{
    PivotLayout l = m_engine->Layout();
    l.rowTotals = value;
    m_engine->SetLayout(l);
}

// ---- model

PivotGridModel::PivotGridModel(PivotEngine& engine, const PivotGridSettings& settings, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine), m_settings(settings)
{
}

int PivotGridModel::HeadingRows() const { return m_engine.Result().ColumnLevels(); }
// Never less than 1: with no row dimension a single heading column still stands at the left of the
// data.
int PivotGridModel::HeadingColumns() const { return std::max(1, m_engine.Result().RowLevels()); }

// A table has no child items, hence 0 for a valid parent. Two heading rows and 20 result lines
// make 22 rows.
int PivotGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HeadingRows() + m_engine.Result().RowCount();
}

int PivotGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : HeadingColumns() + m_engine.Result().ColumnCount();
}

// The model caches nothing, so an empty reset is enough to make the views ask again for sizes and
// contents.
void PivotGridModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// Answers for four regions told apart by the sign of the result indexes: the corner (both
// negative), the column headings (row negative), the row headings (column negative) and the data
// cells. With two heading rows and one heading column, grid cell (2, 1) is result cell (0, 0), and
// grid cell (1, 1) gives row -1, a column heading.
QVariant PivotGridModel::data(const QModelIndex& index, int role) const
{
    const PivotResult& r = m_engine.Result();
    const int hr = HeadingRows(), hc = HeadingColumns();
    const int row = index.row() - hr, col = index.column() - hc;
    const auto& dims = m_engine.Cube().Dimensions();
    if (row < 0 && col < 0) {
        // The dimension names above the row headings.
        if (role == Qt::DisplayRole && index.row() == hr - 1 && index.column() < r.RowLevels())
            return dims[size_t(r.RowDimensions()[size_t(index.column())])].Caption();
        if (role == Qt::BackgroundRole)
            return Fill(HeadingColor, m_settings.Specific.Dimension.Style);
        if (role == StyleRole)
            return m_settings.Specific.Dimension.Style;
        return QVariant();
    }
    if (row < 0) {
        if (role == Qt::DisplayRole)
            return r.ColumnLabel(col, index.row());
        // The sort colours appear on the last heading row only, the level that names the measures
        // and the one a click sorts by.
        if (role == Qt::BackgroundRole)
            return col == r.SortColumn() && index.row() == hr - 1 ? QBrush(SortColor)
                                                                   : Fill(HeadingColor, m_settings.ColumnHeader.Style);
        if (role == Qt::ForegroundRole && col == r.SortColumn() && index.row() == hr - 1)
            return QBrush(SortText);
        if (role == StyleRole)
            return col == r.SortColumn() && index.row() == hr - 1 ? m_settings.Cells.Sort.Style
                                                                   : m_settings.ColumnHeader.Style;
        return QVariant();
    }
    const PivotResult::Line& line = r.RowLine(row);
    if (col < 0) {
        if (role == Qt::DisplayRole) {
            QString label = r.RowLabel(row, index.column());
            const int level = index.column();
            // Expansion marks belong to members with a level beneath them, so the last row level,
            // subtotals, totals and blank labels get none.
            if (line.kind == PivotResult::LineKind::Member && !label.isEmpty() && level < r.RowLevels() - 1) {
                // Line.level counts the filled levels, so level - 1 is the line's own deepest
                // heading, the one that is collapsed. An open member gets its minus only where it
                // begins: with paths {3,1}, {3,2}, {4,1} the mark at level 0 stands on the first
                // and third lines. The previous path's length is tested before it is indexed,
                // since a total's path can be shorter.
                if (line.collapsed && level == line.level - 1)
                    label = QStringLiteral("+ ") + label;
                else if (row == 0 || r.RowLine(row - 1).path.size() <= size_t(level)
                         || r.RowLine(row - 1).path[size_t(level)] != line.path[size_t(level)])
                    label = QStringLiteral("− ") + label;
            }
            return label;
        }
        if (role == Qt::BackgroundRole)
            return Fill(line.kind == PivotResult::LineKind::Member ? HeadingColor : TotalsColor,
                        line.kind == PivotResult::LineKind::Member ? m_settings.RowHeader.Style
                                                                   : m_settings.Totals.Style);
        if (role == StyleRole)
            return line.kind == PivotResult::LineKind::Member ? m_settings.RowHeader.Style : m_settings.Totals.Style;
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole: return r.Text(row, col);
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        const std::optional<PivotValue> v = r.Value(row, col);
        // The exact value decides, not the shown text: -0.001 is raw9 -1000000 and stays red even
        // where a two-decimal mask rounds it to zero. A cell without a value gets no colour.
        if (v && v->raw9 < 0)
            return QBrush(NegativeColor);
        if (v && v->raw9 == 0)
            return QBrush(ZeroColor);
        return QVariant();
    }
    case Qt::BackgroundRole: {
        // A cell is a total when either its row or its column is a subtotal or grand total.
        const bool total = line.kind != PivotResult::LineKind::Member
                        || r.ColumnLine(col).kind != PivotResult::LineKind::Member;
        if (total)
            return Fill(TotalsColor, m_settings.Totals.Style);
        return QVariant();
    }
    case StyleRole: {
        const bool total = line.kind != PivotResult::LineKind::Member
                        || r.ColumnLine(col).kind != PivotResult::LineKind::Member;
        if (total)
            return m_settings.Totals.Style;
        const std::optional<PivotValue> v = r.Value(row, col);
        // Totals were answered above, whatever their sign. A cell without a value fails both tests
        // and takes the Positive style.
        return v && v->raw9 < 0 ? m_settings.Cells.Negative.Style
             : v && v->raw9 == 0 ? m_settings.Cells.Zero.Style
                                 : m_settings.Cells.Positive.Style;
    }
    // Gives the number itself, unformatted, or an invalid variant for a cell without a value, so
    // that empty and zero stay distinct.
    case Qt::UserRole: {
        const std::optional<PivotValue> v = r.Value(row, col);
        return v ? QVariant(v->ToDouble()) : QVariant();
    }
    default: return QVariant();
    }
}

// ---- the fixed totals

PivotTotalsModel::PivotTotalsModel(PivotGridModel& grid, bool row, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_row(row)
{
}

// The row form is one row as wide as the grid; the column form is as tall as the grid and has one
// column per shown measure.
int PivotTotalsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_row ? 1 : m_grid.rowCount();
}

int PivotTotalsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_row ? m_grid.columnCount() : m_measures;
}

QVariant PivotTotalsModel::data(const QModelIndex& index, int role) const
{
    // Holds no values but redirects to the grid's last row or last m_measures columns. In a grid
    // of 12 columns with 2 measures, columns 0 and 1 here are grid columns 10 and 11, so texts,
    // colours and styles match the grid's own.
    const QModelIndex source = m_row ? m_grid.index(m_grid.rowCount() - 1, index.column())
                                     : m_grid.index(index.row(), m_grid.columnCount() - m_measures + index.column());
    return m_grid.data(source, role);
}

void PivotTotalsModel::Reset(int measures)
{
    beginResetModel();
    // The count changes between the begin and end calls, because columnCount depends on it and the
    // views must not see it change unannounced.
    m_measures = measures;
    endResetModel();
}

// ---- the control

BICube::BICube(clsDB* db, QWidget* parent) : QWidget(parent), m_engine(db)
{
    setObjectName(QStringLiteral("BICube"));
    m_grid.owner = this;
    // Connects the totals settings to the layout; before this they answer with their default.
    m_grid.settings.Specific.m_engine = &m_engine;
    for (int b = 0; b < 4; ++b) {
        m_bars[b] = new QFrame(this);
        m_bars[b]->setObjectName(QString::fromUtf8(BarNames[b]));
        m_bars[b]->setAutoFillBackground(true);
        QPalette p = m_bars[b]->palette();
        p.setColor(QPalette::Window, BarColor);
        m_bars[b]->setPalette(p);
        m_bars[b]->setAcceptDrops(true);
        // Drags and drops on the bars are handled in eventFilter, so the bars can stay plain
        // frames.
        m_bars[b]->installEventFilter(this);
        // The row bar stands at the left of the grid and stacks its fields; the other bars run
        // across.
        auto* l = new PivotBarLayout(b == 2 ? Qt::Vertical : Qt::Horizontal, m_bars[b]);
        l->setContentsMargins(2, 2, 2, 2);
        l->setSpacing(2);
        auto* caption = new QLabel(QString::fromUtf8(BarNames[b]), m_bars[b]);
        caption->setObjectName(QStringLiteral("caption"));
        l->addWidget(caption);
    }
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrCube"));
    m_toolbar->addAction(QStringLiteral("Espandi tutto"), this, [this] {
        PivotLayout l = m_engine.Layout();
        l.ExpandAll(m_engine.Cube(), true);
        m_engine.SetLayout(l);
    });
    m_toolbar->addAction(QStringLiteral("Comprimi tutto"), this, [this] {
        PivotLayout l = m_engine.Layout();
        l.ExpandAll(m_engine.Cube(), false);
        m_engine.SetLayout(l);
    });
    m_toolbar->addAction(QStringLiteral("Scambia righe e colonne"), this, [this] {
        PivotLayout l = m_engine.Layout();
        l.SwapRowsAndColumns();
        m_engine.SetLayout(l);
    });
    m_toolbar->addAction(QStringLiteral("Grafico"), this, [this] { ToggleChart(); });
    m_toolbar->hide();

    m_model = new PivotGridModel(m_engine, m_grid.settings, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("grid"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new PivotCellDelegate(m_view));
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setMinimumSectionSize(40);
    m_view->horizontalHeader()->setDefaultSectionSize(80);
    m_view->verticalHeader()->setMinimumSectionSize(18);
    m_view->verticalHeader()->setDefaultSectionSize(18);
    m_view->setShowGrid(true);
    QPalette vp = m_view->palette();
    vp.setColor(QPalette::Highlight, QColor(0, 255, 255));
    vp.setColor(QPalette::HighlightedText, Qt::black);
    m_view->setPalette(vp);
    m_view->setStyleSheet(QStringLiteral("QTableView::item:focus { background: rgb(0,128,128); color: white; }"));
    // The last heading row sorts, and a row heading opens or closes its member. Clicks on upper
    // column headings, the corner and data cells only select.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& i) {
        const int hr = m_model->HeadingRows(), hc = m_model->HeadingColumns();
        if (i.row() == hr - 1 && i.column() >= hc)
            ClickColumnHeading(i.column() - hc);
        else if (i.row() >= hr && i.column() < hc)
            ToggleRow(i.row() - hr, i.column());
    });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would listen to the old one.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateSum(); });

    // The fixed totals: a row under the grid and a column at its right, scrolled with it.
    auto fixedView = [this](PivotTotalsModel* model, const char* name) {
        auto* v = new QTableView(this);
        v->setObjectName(QString::fromLatin1(name));
        v->setModel(model);
        v->setItemDelegate(new PivotCellDelegate(v));
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->horizontalHeader()->setDefaultSectionSize(80);
        v->verticalHeader()->setDefaultSectionSize(18);
        // The bars are only hidden: they still hold the scroll position, which the connections
        // below set from the main grid.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->hide();
        return v;
    };
    m_rowTotals = new PivotTotalsModel(*m_model, true, this);
    m_colTotals = new PivotTotalsModel(*m_model, false, this);
    m_totalsRow = fixedView(m_rowTotals, "gridTotalsRow");
    m_totalsRow->setFixedHeight(24);
    m_totalsRow->verticalHeader()->setDefaultSectionSize(24);
    m_totalsCol = fixedView(m_colTotals, "gridTotalsColumn");
    // The link runs one way: the main grid drives the horizontal position of the totals row and
    // the vertical position of the totals column.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_totalsRow->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_totalsCol->verticalScrollBar(),
            &QScrollBar::setValue);

    m_chart = new QChartView(this);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->hide();
    m_sum = new QLabel(this);
    m_sum->setObjectName(QStringLiteral("lblSum"));

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_bars[2]);
    auto* gridColumn = new QVBoxLayout;
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    gridRow->addWidget(m_view, 1);
    gridRow->addWidget(m_totalsCol);
    gridColumn->setSpacing(0);
    // When the chart is shown, grid and chart share the height 3 to 2.
    gridColumn->addLayout(gridRow, 3);
    gridColumn->addWidget(m_totalsRow);
    gridColumn->addWidget(m_chart, 2);
    gridColumn->addWidget(m_sum);
    middle->addLayout(gridColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_bars[0]);
    layout->addWidget(m_bars[1]);
    layout->addLayout(middle, 1);
    layout->addWidget(m_bars[3]);

    m_fieldMenu = new QMenu(this);
    // Set last, because Refresh touches the model, bars, chart and sum label, which must all
    // exist. The direct call then fills the control for the first time.
    m_engine.changed = [this] { Refresh(); };
    Refresh();
}

// Keeps the engine from calling Refresh on a control that is already being taken apart.
BICube::~BICube() { m_engine.changed = nullptr; }

QFrame* BICube::Bar(int bar) const { return m_bars[bar]; }

void BICube::SetCubeActive(bool active)
{
    // The wait box while the fact source is read; it goes on success and failure alike.
    struct Hide
    {
        frmWait* w;
        ~Hide() { App().HideWait(w); }
    } hide{active ? App().ShowWait(this, QStringLiteral("Caricamento del cubo…")) : nullptr};
    // An exception from the engine passes on to the caller; the local object above takes the box
    // down while the stack unwinds.
    m_engine.SetCubeActive(active);
}

void BICube::CubeBuild() { m_engine.CubeBuild(); }

// isHidden looks at the toolbar's own flag, so the answer is right even while the window around it
// has not been shown yet.
bool BICube::ShowToolBars() const { return !m_toolbar->isHidden(); }
void BICube::SetShowToolBars(bool show) { m_toolbar->setVisible(show); }

void BICube::SetHideEmptyRows(bool hide)
{
    PivotLayout l = m_engine.Layout();
    l.hideEmptyRows = hide;
    m_engine.SetLayout(l);
}

void BICube::SetHideEmptyColumns(bool hide)
{
    PivotLayout l = m_engine.Layout();
    l.hideEmptyColumns = hide;
    m_engine.SetLayout(l);
}

void BICube::CubeSave(const QString& path) { m_engine.CubeSave(path); }
void BICube::CubeLoad(const QString& path) { m_engine.CubeLoad(path); }
void BICube::MapSave(const QString& path, bool saveDimensionData) { m_engine.MapSave(path, saveDimensionData); }
void BICube::MapLoad(const QString& path) { m_engine.MapLoad(path); }
void BICube::MapLoad(const QByteArray& bytes, const QString& name) { m_engine.MapLoad(bytes, name); }

// Passes a changed Positive style on to the layout, from which Refresh copies it back. The other
// styles are read from the settings while painting, so for them the viewport update is enough.
void BICube::Grid_::Repaint()
{
    PivotLayout l = owner->m_engine.Layout();
    l.style = settings.Cells.Positive.Style;
    owner->m_engine.SetLayout(l);
    owner->m_view->viewport()->update();
}

// The model is reset first so the views know the new size before FixTotals hides rows and columns
// in them.
void BICube::Refresh()
{
    m_model->Reset();
    FixTotals();
    // The layout may come from a loaded map with a style of its own, so the settings follow it.
    m_grid.settings.Cells.Positive.Style = m_engine.Layout().style;
    RebuildBars();
    // A hidden chart is left stale to save the work; ToggleChart redraws it when it is shown
    // again.
    if (!m_chart->isHidden())
        RedrawChart();
    // Called directly because a model reset clears the selection without a selectionChanged
    // signal, which would leave the old sum standing.
    UpdateSum();
}

void BICube::FixTotals()
{
    // A fixed total leaves the scrolling grid for its own view.
    const PivotResult& r = m_engine.Result();
    const bool row = r.TotalsRowFixed(), col = r.TotalsColumnFixed();
    // A fixed total column is one grid column per shown measure; 0 when it is not fixed, which
    // also empties the column model.
    const int measures = col ? int(r.ShownMeasures().size()) : 0;
    m_rowTotals->Reset(0);
    m_colTotals->Reset(measures);
    // The loop goes over every row, not just the last, so a row hidden for an earlier result is
    // shown again.
    for (int i = 0; i < m_model->rowCount(); ++i)
        m_view->setRowHidden(i, row && i == m_model->rowCount() - 1);
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_view->setColumnHidden(i, col && i >= m_model->columnCount() - measures);
    // The totals row hides the same columns as the grid above it, so that both keep the same width
    // and scroll together.
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_totalsRow->setColumnHidden(i, col && i >= m_model->columnCount() - measures);
    m_totalsRow->setVisible(row);
    m_totalsCol->setVisible(col);
    m_totalsCol->setFixedWidth(measures * 80 + 2);
}

// Finds a button by its field's column name; null when no bar holds such a field. The pointer is
// good only until the next Refresh, which deletes and remakes the buttons.
QToolButton* BICube::FieldButton(const QString& column) const
{
    for (QFrame* bar : m_bars)
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->objectName() == column)
                return b;
    return nullptr;
}

void BICube::RebuildBars()
{
    // The buttons are deleted at once, not later, so no code may still be using one when a layout
    // change gets here. Captions are labels and stay.
    for (QFrame* bar : m_bars)
        qDeleteAll(bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly));
    const PivotLayout& l = m_engine.Layout();
    const auto& dims = m_engine.Cube().Dimensions();
    const auto& measures = m_engine.Cube().Measures();
    auto add = [this](int bar, const QString& column, const QString& caption, const QString& field, bool marked,
                      bool dimmed) {
        auto* b = new QToolButton(m_bars[bar]);
        // The object name identifies the field for FieldButton and FieldMenu; the property "field"
        // holds what a drag carries, such as "d:2".
        b->setObjectName(column);
        b->setText(caption);
        b->setProperty("field", field);
        b->setFixedHeight(24);
        b->setMinimumWidth(80);
        if (marked)
            b->setStyleSheet(QStringLiteral("background: rgb(0,255,0);"));
        // A hidden measure is only greyed and stays enabled, because its menu is the way to show
        // it again. No caller passes both marked and dimmed, so the two style sheets do not meet.
        if (dimmed)
            b->setEnabled(true), b->setStyleSheet(QStringLiteral("color: gray;"));
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, b] { FieldMenu(b->objectName())->popup(b->mapToGlobal(QPoint(0, b->height()))); });
        m_bars[bar]->layout()->addWidget(b);
    };
    // The order of the three lists must match the bar numbers, since the index is passed on as the
    // bar.
    const std::vector<int>* bars[3] = {&l.dimBar, &l.colBar, &l.rowBar};
    for (int bar = 0; bar < 3; ++bar)
        for (int d : *bars[bar])
            add(bar, dims[size_t(d)].column, dims[size_t(d)].Caption(), QStringLiteral("d:%1").arg(d),
                l.dims[size_t(d)].Filtered(), false);
    for (int m : l.measures)
        add(3, measures[size_t(m)].column, measures[size_t(m)].Caption(), QStringLiteral("m:%1").arg(m), false,
            l.measureHidden[size_t(m)]);
}

// Refills one menu owned by the control, so it survives the rebuilding of the buttons. The column
// is looked up among the dimensions first and then the measures; a name found in neither gives an
// empty menu.
QMenu* BICube::FieldMenu(const QString& column)
{
    m_fieldMenu->clear();
    const int d = m_engine.Cube().DimensionIndex(column);
    if (d >= 0) {
        m_fieldMenu->addAction(QStringLiteral("Sposta in righe"), this, [this, d] { MoveField(d, PivotLayout::BarRows, -1); });
        m_fieldMenu->addAction(QStringLiteral("Sposta in colonne"), this,
                               [this, d] { MoveField(d, PivotLayout::BarColumns, -1); });
        m_fieldMenu->addAction(QStringLiteral("Sposta in dimensioni"), this,
                               [this, d] { MoveField(d, PivotLayout::BarDimensions, -1); });
        // The helpers hold the field's index and are copied into the actions, as the actions run
        // after this function has returned.
        auto shift = [this, d](int step) {
            PivotLayout l = m_engine.Layout();
            l.Shift(d, step);
            m_engine.SetLayout(l);
        };
        m_fieldMenu->addAction(QStringLiteral("Sposta a sinistra"), this, [shift] { shift(-1); });
        m_fieldMenu->addAction(QStringLiteral("Sposta a destra"), this, [shift] { shift(1); });
        m_fieldMenu->addAction(QStringLiteral("Filtro…"), this, [this, d] {
            const PivotDimension& dim = m_engine.Cube().Dimensions()[size_t(d)];
            const std::vector<int>& rank = m_engine.Cube().Ranks(d);
            std::vector<int> order(dim.members.size());
            // Turns the rank of each member into a list of member ids in sorted order: ranks {2,
            // 0, 1} give the order {1, 2, 0}, so member 1 is listed first.
            for (size_t i = 0; i < order.size(); ++i)
                order[size_t(rank[i])] = int(i);
            QStringList labels;
            std::vector<char> kept;
            const PivotDimState& s = m_engine.Layout().dims[size_t(d)];
            // Labels and kept flags are filled in step; the dialog works by list position and
            // knows nothing of member ids.
            for (int id : order) {
                labels << dim.MemberLabel(id);
                kept.push_back(!s.hidden[size_t(id)]);
            }
            frmPivotFilter dlg(dim.Caption(), labels, kept, this);
            modModal::ShowModal(dlg);
            if (!dlg.OK)
                return;
            const std::vector<char> k = dlg.Kept();
            // The layout is copied after the dialog has closed, and only the filter of this
            // dimension is altered in it.
            PivotLayout l = m_engine.Layout();
            // The way back from list position to member: answer i belongs to member order[i], and
            // kept is the opposite of hidden.
            for (size_t i = 0; i < order.size(); ++i)
                l.dims[size_t(d)].hidden[size_t(order[i])] = !k[i];
            m_engine.SetLayout(l);
        });
        auto order = [this, d](bool descending) {
            PivotLayout l = m_engine.Layout();
            l.dims[size_t(d)].descending = descending;
            m_engine.SetLayout(l);
        };
        m_fieldMenu->addAction(QStringLiteral("Ordine crescente"), this, [order] { order(false); });
        m_fieldMenu->addAction(QStringLiteral("Ordine decrescente"), this, [order] { order(true); });
        return m_fieldMenu;
    }
    const int m = m_engine.Cube().MeasureIndex(column);
    if (m >= 0) {
        auto shift = [this, m](int step) {
            PivotLayout l = m_engine.Layout();
            l.ShiftMeasure(m, step);
            m_engine.SetLayout(l);
        };
        m_fieldMenu->addAction(QStringLiteral("Sposta a sinistra"), this, [shift] { shift(-1); });
        m_fieldMenu->addAction(QStringLiteral("Sposta a destra"), this, [shift] { shift(1); });
        // The state is read for the caption when the menu is built; the action itself flips
        // whatever the layout holds at that moment.
        const bool hidden = m_engine.Layout().measureHidden[size_t(m)];
        m_fieldMenu->addAction(hidden ? QStringLiteral("Mostra") : QStringLiteral("Nascondi"), this, [this, m] {
            PivotLayout l = m_engine.Layout();
            l.measureHidden[size_t(m)] = !l.measureHidden[size_t(m)];
            m_engine.SetLayout(l);
        });
    }
    return m_fieldMenu;
}

void BICube::MoveField(int dim, int bar, int position)
{
    PivotLayout l = m_engine.Layout();
    l.Move(dim, bar, position);
    m_engine.SetLayout(l);
}

// Accepts dimension fields on the first three bars: "d:12" moves dimension 12. A measure ("m:0")
// or a drop on the measures bar changes nothing.
void BICube::DropOn(int bar, const QString& field, int position)
{
    if (field.startsWith(u"d:") && bar < 3)
        MoveField(field.mid(2).toInt(), bar, position);
}

// Serves two kinds of watched object: the field buttons, which start drags, and the bars, which
// receive them.
bool BICube::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* b = qobject_cast<QToolButton*>(watched)) {
        // The press point is kept on the button for the moves that follow. The event is not
        // consumed, so a plain click still opens the menu.
        if (event->type() == QEvent::MouseButtonPress)
            b->setProperty("pressAt", static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint from = b->property("pressAt").toPoint();
            // The distance keeps a small movement during a click from becoming a drag.
            if ((me->buttons() & Qt::LeftButton)
                && (me->position().toPoint() - from).manhattanLength() >= QApplication::startDragDistance()) {
                auto* drag = new QDrag(b);
                auto* mime = new QMimeData;
                mime->setData(FieldMime, b->property("field").toString().toUtf8());
                drag->setMimeData(mime);
                // Blocks until the drag ends. Returning true afterwards keeps the move from the
                // button.
                drag->exec(Qt::MoveAction);
                return true;
            }
        }
        return false;
    }
    for (int bar = 0; bar < 4; ++bar) {
        if (watched != m_bars[bar])
            continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* de = static_cast<QDragMoveEvent*>(event);
            // The measures bar refuses the drag; measures are reordered from their menu.
            if (de->mimeData()->hasFormat(FieldMime) && bar < 3) {
                de->acceptProposedAction();
                return true;
            }
        }
        if (event->type() == QEvent::Drop) {
            auto* de = static_cast<QDropEvent*>(event);
            if (!de->mimeData()->hasFormat(FieldMime))
                return false;
            // The position: before the first field button past the drop point;
            // a bar across the control reads its lines from the top.
            const QPoint at = de->position().toPoint();
            // Counts the buttons lying before the drop point. With buttons centred at x 40 and 122
            // on one line, a drop at x 100 is past the first only and gives position 1. In a bar
            // that wraps, a button on a line above the point counts whatever its x.
            int position = 0;
            for (QToolButton* b : m_bars[bar]->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
                const QRect g = b->geometry();
                const bool past = bar == 2 ? at.y() > g.center().y()
                                           : at.y() > g.bottom() || (at.y() >= g.top() && at.x() > g.center().x());
                if (past)
                    ++position;
            }
            de->acceptProposedAction();
            const QString field = QString::fromUtf8(de->mimeData()->data(FieldMime));
            // Queued because the move rebuilds the bars and deletes their buttons, which must not
            // happen inside the drop event. The values are captured by copy for the same reason.
            QMetaObject::invokeMethod(this, [this, bar, field, position] { DropOn(bar, field, position); },
                                      Qt::QueuedConnection);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BICube::ToggleRow(int resultRow, int level)
{
    const PivotResult& r = m_engine.Result();
    // The last row level has nothing beneath it to open, so it is refused along with indexes
    // outside the result.
    if (resultRow < 0 || resultRow >= r.RowCount() || level < 0 || level >= r.RowLevels() - 1)
        return;
    const PivotResult::Line& line = r.RowLine(resultRow);
    // Totals have no member to toggle, and a collapsed line's path can be shorter than the level
    // clicked.
    if (line.kind != PivotResult::LineKind::Member || size_t(level) >= line.path.size())
        return;
    const int dim = r.RowDimensions()[size_t(level)];
    const int member = line.path[size_t(level)];
    PivotLayout l = m_engine.Layout();
    // The flag belongs to the member of the dimension, not to this line: a second-level member
    // closed under one parent closes under the others too.
    char& expanded = l.dims[size_t(dim)].expanded[size_t(member)];
    expanded = expanded ? 0 : 1;
    m_engine.SetLayout(l);
}

void BICube::ClickColumnHeading(int resultColumn)
{
    const PivotResult& r = m_engine.Result();
    if (resultColumn < 0 || resultColumn >= r.ColumnCount())
        return;
    const PivotResult::Line& line = r.ColumnLine(resultColumn);
    PivotLayout l = m_engine.Layout();
    // A grand total is addressed by an empty path; members and subtotals pass their own. The path
    // and the measure identify the column independently of its current position.
    l.ClickSortColumn(line.kind == PivotResult::LineKind::Total ? std::vector<int>{} : line.path,
                      r.MeasureOfColumn(resultColumn));
    m_engine.SetLayout(l);
}

void BICube::ToggleChart()
{
    m_chart->setVisible(m_chart->isHidden());
    // Drawn after the visibility has changed, since Refresh skips the chart while it is hidden.
    if (!m_chart->isHidden())
        RedrawChart();
}

void BICube::RedrawChart()
{
    // The first shown measure: a bar set per top-level column member over the
    // top-level row members, the 51st row member on summed as "Altri".
    PivotLayout l = m_engine.Layout();
    auto* chart = new QChart;
    chart->legend()->setVisible(true);
    const std::vector<int> measures = l.ShownMeasures();
    // Without a shown measure or a built cube the new chart stays empty and still replaces the old
    // one.
    if (!measures.empty() && m_engine.Cube().IsBuilt()) {
        // A cut-down copy: at most one dimension on each bar and a single measure. The engine's
        // layout is not touched, so the grid stays as it is.
        PivotLayout top = l;
        top.rowBar.resize(std::min<size_t>(1, top.rowBar.size()));
        top.colBar.resize(std::min<size_t>(1, top.colBar.size()));
        top.measureHidden.assign(top.measureHidden.size(), 1);
        top.measureHidden[size_t(measures.front())] = 0;
        // Totals are switched off so that they are not drawn beside the members they sum; row
        // totals stay on only when there is no column dimension.
        top.columnTotals = pvgtDisabled;
        top.rowTotals = top.colBar.empty() ? pvgtAtEnd : pvgtDisabled;
        // Computed straight from the cube for this drawing, without going through the engine and
        // so without another Refresh.
        const PivotResult r(m_engine.Cube(), top);
        constexpr int MaxBars = 50;
        QStringList categories;
        for (int row = 0; row < std::min(r.RowCount(), MaxBars); ++row)
            categories << r.RowLabel(row, 0);
        if (r.RowCount() > MaxBars)
            categories << QStringLiteral("Altri");
        auto* series = new QBarSeries;
        for (int col = 0; col < r.ColumnCount(); ++col) {
            auto* set = new QBarSet(r.ColumnLabel(col, 0));
            double others = 0;
            for (int row = 0; row < r.RowCount(); ++row) {
                const std::optional<PivotValue> v = r.Value(row, col);
                // A missing value is drawn as 0, because each set needs one number per category or
                // its later bars would shift.
                const double d = v ? v->ToDouble() : 0;
                if (row < MaxBars)
                    *set << d;
                else
                    others += d;
            }
            // With 53 rows, the first 50 have their own bars and rows 50 to 52 are summed here,
            // making 51 values for the 51 categories.
            if (r.RowCount() > MaxBars)
                *set << others;
            series->append(set);
        }
        chart->addSeries(series);
        auto* axis = new QBarCategoryAxis;
        axis->append(categories);
        // An axis has to be added to the chart before a series can be attached to it.
        chart->addAxis(axis, Qt::AlignBottom);
        series->attachAxis(axis);
        auto* values = new QValueAxis;
        chart->addAxis(values, Qt::AlignLeft);
        series->attachAxis(values);
        chart->setTitle(m_engine.Cube().Measures()[size_t(measures.front())].Caption());
    }
    // setChart hands the previous chart back to the caller, so it is deleted here, after the view
    // has let go of it.
    QChart* old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

void BICube::UpdateSum()
{
    // The selected data cells of one measure: their sum from the exact values.
    const QModelIndexList sel = m_view->selectionModel() ? m_view->selectionModel()->selectedIndexes() : QModelIndexList();
    const PivotResult& r = m_engine.Result();
    int measure = -1;
    __int128 sum = 0;
    bool any = false;
    for (const QModelIndex& i : sel) {
        const int row = m_model->ResultRow(i), col = m_model->ResultColumn(i);
        // Heading cells inside the selection are passed over.
        if (row < 0 || col < 0)
            continue;
        // Amounts of different measures have no common sum or format, so a mixed selection clears
        // the label.
        if (measure >= 0 && r.MeasureOfColumn(col) != measure) {
            any = false;
            break;
        }
        measure = r.MeasureOfColumn(col);
        if (const std::optional<PivotValue> v = r.Value(row, col)) {
            // Added as whole numbers of nine decimals: 0.10 and 0.20 are 100000000 and 200000000,
            // exactly 0.30, with no floating-point drift. If the selected cells are all empty the
            // label stays blank and does not read 0.
            sum += v->raw9;
            any = true;
        }
    }
    if (!any || !m_grid.settings.Specific.AllowSelectionSubTotals) {
        m_sum->clear();
        return;
    }
    PivotValue v;
    v.raw9 = sum;
    m_sum->setText(QStringLiteral("Somma: ")
                   + FormatPivotValue(v, m_engine.Cube().Measures()[size_t(measure)].FormatString));
}

// One hook for the whole program, returned by reference so that it can be set. While set, it
// receives the finished workbook and the export does not show it.
std::function<void(const cGridWorkbook&)>& BICube::WorkbookShown()
{
    static std::function<void(const cGridWorkbook&)> seam;
    return seam;
}

void BICube::ExportToExcel(bool showProgress)
{
    const PivotResult& r = m_engine.Result();
    // The wait box appears only above 2000 rows. It stays up until the function returns, thus also
    // while the workbook is being shown.
    frmWait* wait = showProgress && r.RowCount() > 2000 ? App().ShowWait(this, QStringLiteral("Esportazione…")) : nullptr;
    struct Hide
    {
        frmWait* w;
        ~Hide() { App().HideWait(w); }
    } hide{wait};
    ListWorkbook::Sheet sheet;
    sheet.name = ListWorkbook::SheetName(m_engine.Cube().Caption.isEmpty() ? windowTitle() : m_engine.Cube().Caption);
    for (int level = 0; level < r.ColumnLevels(); ++level) {
        QStringList heads = HeadingRow(m_engine.Cube(), r, level);
        // The sheet takes its first heading row apart from the others. Each list is as wide as a
        // data row, since HeadingRow uses the same count of heading columns.
        if (level == 0)
            sheet.headers = std::move(heads);
        else
            sheet.moreHeaders.push_back(std::move(heads));
    }
    for (int row = 0; row < r.RowCount(); ++row) {
        std::vector<ListWorkbook::Cell> cells;
        for (int l = 0; l < std::max(1, r.RowLevels()); ++l)
            cells.push_back({r.RowLabel(row, l), QString()});
        for (int c = 0; c < r.ColumnCount(); ++c) {
            const std::optional<PivotValue> v = r.Value(row, c);
            const QString mask = m_engine.Cube().Measures()[size_t(r.MeasureOfColumn(c))].FormatString;
            // The cell carries a number and the measure's mask rather than the shown text, so it
            // can still be calculated with; a missing value stays an empty cell.
            cells.push_back({v ? QVariant(v->ToDouble()) : QVariant(), mask});
        }
        sheet.rows.push_back(std::move(cells));
    }
    cGridWorkbook book;
    book.AddSheet(std::move(sheet));
    if (WorkbookShown())
        WorkbookShown()(book);
    else
        book.Show();
}

void BICube::PrintGrid(double leftMm, double topMm, double rightMm, double bottomMm, bool /*preview*/,
                       bool /*clearTempFiles*/, int /*quality*/, bool /*showPrinterSetupDialog*/)
{
    // The grid as a table of its headings and cells, laid out as every grid
    // of the program is printed, on landscape pages where the row headings
    // stand again beside the columns continued; the page header is the
    // window's caption. The column levels head the table: the first as its
    // headers, the others as its first rows. The library's preview always
    // opens and writes no temporary file.
    const PivotResult& r = m_engine.Result();
    const int levels = r.ColumnLevels();
    const int headingColumns = std::max(1, r.RowLevels());
    // The first column level is the table's header, so the others take the first rows: 3 levels
    // and 20 lines make 22 rows, and the lines start at row 2.
    QTableWidget table(levels - 1 + r.RowCount(), headingColumns + r.ColumnCount());
    for (int level = 0; level < levels; ++level) {
        const QStringList heads = HeadingRow(m_engine.Cube(), r, level);
        for (int c = 0; c < heads.size(); ++c) {
            if (level == 0)
                table.setHorizontalHeaderItem(c, new QTableWidgetItem(heads[c]));
            else
                table.setItem(level - 1, c, new QTableWidgetItem(heads[c]));
        }
    }
    // The grid's own widths: headings 120 pixels, values 80, aligned to the right.
    for (int c = 0; c < table.columnCount(); ++c) {
        const bool value = c >= std::max(1, r.RowLevels());
        table.setColumnWidth(c, value ? 80 : 120);
        // The header items exist for all columns because level 0 was filled above; this loop must
        // stay after that one.
        if (value)
            table.horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int row = 0; row < r.RowCount(); ++row) {
        int col = 0;
        for (int l = 0; l < headingColumns; ++l)
            table.setItem(levels - 1 + row, col++, new QTableWidgetItem(r.RowLabel(row, l)));
        // Uses the formatted text, so the print shows what the grid shows.
        for (int c = 0; c < r.ColumnCount(); ++c)
            table.setItem(levels - 1 + row, col++, new QTableWidgetItem(r.Text(row, c)));
    }
    QWidget* top = window();
    modServices::GridPages pages;
    pages.leftMm = leftMm;
    pages.topMm = topMm;
    pages.rightMm = rightMm;
    pages.bottomMm = bottomMm;
    pages.headingColumns = headingColumns;
    // Tells the printer how many of the first rows are column headings and not data: 0 when the
    // measures are the only level.
    pages.headingRows = levels - 1;
    // The table is a local object, so printing has to be done with it by the time this call
    // returns. The cube's caption stands in where there is no window to take a title from.
    modServices::PrintGrid(&table, top ? top->windowTitle() : m_engine.Cube().Caption, pages);
}
