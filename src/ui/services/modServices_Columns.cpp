#include "services/modServices.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace modServices {

namespace {

inline const char* const FittedProperty = "ColumnsFitted";
inline const char* const FitPendingProperty = "ColumnsFitPending";
inline const char* const MeasuredProperty = "ColumnsMeasured";
// The rows a column's texts are measured over: its values' first rows, and
// for its cells the rows the list shows (Qt's precision 0). Qt's own sample of
// 1,000 rows made a long list's opening cost as much again as reading its rows.
constexpr int MeasuredRows = 50;
constexpr int ShownRows = 0;
constexpr int QtSampledRows = 1000;

quint64& Active()
{
    static quint64 number = 0;
    return number;
}

quint64 NextNumber()
{
    static quint64 last = 0;
    return ++last;
}

// What a measuring found of a view's columns, kept on the view. Its rows,
// its model, its face or a branch opened or closed make it measured anew.
class Measured : public QObject
{
public:
    explicit Measured(QAbstractItemView& view) : QObject(&view)
    {
        view.setProperty(MeasuredProperty, QVariant::fromValue<QObject*>(this));
        if (auto* tree = qobject_cast<QTreeView*>(&view)) {
            connect(tree, &QTreeView::expanded, this, &Measured::Clear);
            connect(tree, &QTreeView::collapsed, this, &Measured::Clear);
        }
    }

    void Clear()
    {
        cells.clear();
        texts.clear();
    }

    // Bound to the view as it is now, in the measuring in force.
    void Follow(const QAbstractItemView& view, quint64 measuring)
    {
        const QHeaderView* header = ColumnHeader(view);
        const QFont headerFace = header ? header->font() : QFont();
        if (m_measuring == measuring && m_model == view.model() && m_face == view.font() && m_headerFace == headerFace)
            return;
        Clear();
        m_measuring = measuring;
        m_face = view.font();
        m_headerFace = headerFace;
        if (m_model == view.model())
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = view.model();
        if (!m_model)
            return;
        const QAbstractItemModel* model = m_model;
        connect(model, &QAbstractItemModel::rowsInserted, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::rowsMoved, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::columnsInserted, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::modelReset, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::layoutChanged, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::dataChanged, this, &Measured::Clear);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &Measured::Clear);
    }

    quint64 Measuring() const { return m_measuring; }

    QHash<int, int> cells; // the view's size hint of a column
    QHash<int, int> texts; // its header's text and its first rows' values

private:
    quint64 m_measuring = 0;
    QPointer<const QAbstractItemModel> m_model;
    QFont m_face, m_headerFace;
};

Measured* MeasuredOf(const QAbstractItemView& view)
{
    return static_cast<Measured*>(view.property(MeasuredProperty).value<QObject*>());
}

// The view's measures in the measuring in force; null outside one.
Measured* MeasuresOf(const QAbstractItemView& view)
{
    if (ColumnMeasuring::Current() == 0)
        return nullptr;
    Measured* m = MeasuredOf(view);
    if (!m)
        m = new Measured(const_cast<QAbstractItemView&>(view));
    m->Follow(view, ColumnMeasuring::Current());
    return m;
}

// The width a column needs for its header's text and for the dates and
// amounts of its first rows.
int TextsWidth(const QAbstractItemView& view, const QHeaderView& header, int c)
{
    Measured* measured = MeasuresOf(view);
    if (measured)
        if (const auto it = measured->texts.constFind(c); it != measured->texts.cend())
            return *it;
    const QAbstractItemModel* model = view.model();
    const int headerMargin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int cellMargin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2;
    const QFontMetrics headerFont(header.font()), cellFont(view.font());
    int need = headerFont.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + headerMargin;
    const int rows = std::min(model->rowCount(), MeasuredRows);
    for (int r = 0; r < rows; ++r) {
        const QString cell = model->index(r, c).data().toString();
        if (IsValueText(cell))
            need = std::max(need, cellFont.horizontalAdvance(cell) + cellMargin);
    }
    if (measured)
        measured->texts.insert(c, need);
    return need;
}

void Fit(QAbstractItemView& view)
{
    QHeaderView* header = ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model)
        return;
    const ColumnMeasuring measuring(ColumnMeasuring::Current());
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0 || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        if (const int need = TextsWidth(view, *header, c); have < need)
            header->resizeSection(c, need);
    }
}

// Rows come and go after the window shows: the list is fitted again once they
// settled, its cut texts taking what the list has beside its columns.
void FitLater(QAbstractItemView& view)
{
    if (view.property(FitPendingProperty).toBool())
        return;
    view.setProperty(FitPendingProperty, true);
    QPointer<QAbstractItemView> guard(&view);
    QTimer::singleShot(0, &view, [guard] {
        if (!guard)
            return;
        guard->setProperty(FitPendingProperty, false);
        // What the placement measured since stays measured: rows that
        // changed were dropped from it.
        const Measured* measured = MeasuredOf(*guard);
        const ColumnMeasuring measuring(measured ? measured->Measuring() : 0);
        Fit(*guard);
        ShareColumnRoom(*guard, 0);
    });
}

int VisibleLast(const QHeaderView& header)
{
    for (int c = header.count() - 1; c >= 0; --c)
        if (!header.isSectionHidden(c) && header.sectionSize(c) > 0)
            return c;
    return -1;
}

} // namespace

ColumnMeasuring::ColumnMeasuring() : ColumnMeasuring(0) {}

ColumnMeasuring::ColumnMeasuring(quint64 resumed) : m_number(resumed ? resumed : NextNumber()), m_outer(Active())
{
    Active() = m_number;
}

ColumnMeasuring::~ColumnMeasuring() { Active() = m_outer; }

quint64 ColumnMeasuring::Current() { return Active(); }

int ColumnCellsWidth(const QAbstractItemView& view, int column)
{
    // The view's size hint takes its sample of rows from its header; a
    // sample a window chose itself stays.
    if (QHeaderView* header = ColumnHeader(view); header && header->resizeContentsPrecision() == QtSampledRows)
        header->setResizeContentsPrecision(ShownRows);
    Measured* measured = MeasuresOf(view);
    if (!measured)
        return view.sizeHintForColumn(column);
    const auto it = measured->cells.constFind(column);
    if (it != measured->cells.cend())
        return *it;
    const int width = view.sizeHintForColumn(column);
    measured->cells.insert(column, width);
    return width;
}

QHeaderView* ColumnHeader(const QAbstractItemView& view)
{
    if (auto* tree = qobject_cast<const QTreeView*>(&view))
        return tree->header();
    if (auto* table = qobject_cast<const QTableView*>(&view))
        return table->horizontalHeader();
    return nullptr;
}

bool IsValueText(const QString& text)
{
    static const QRegularExpression value(
        QStringLiteral("^(\\d{1,2}/\\d{1,2}/\\d{4}|[-+]?[\\d.]*\\d(,\\d+)?( ?[%€])?)$"));
    return value.match(text.trimmed()).hasMatch();
}

void FitViewColumns(QAbstractItemView& view)
{
    Fit(view);
    QAbstractItemModel* model = view.model();
    if (!model || view.property(FittedProperty).value<QObject*>() == model)
        return;
    view.setProperty(FittedProperty, QVariant::fromValue<QObject*>(model));
    auto later = [v = QPointer<QAbstractItemView>(&view)] {
        if (v)
            FitLater(*v);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &view, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, &view, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &view, later);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, &view, later);
}

int ShareColumnRoom(QAbstractItemView& view, int spare)
{
    QHeaderView* header = ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model || model->rowCount() == 0 || view.isHidden())
        return 0;
    const ColumnMeasuring measuring(ColumnMeasuring::Current());
    const int last = VisibleLast(*header);
    const bool stretched = last >= 0 && header->stretchLastSection();
    // The list's width right of its columns, and what a stretched last
    // column holds beyond its own texts.
    int free = std::max(0, view.viewport()->width() - header->length());
    if (stretched)
        free += std::max(0, header->sectionSize(last) - std::max(ColumnCellsWidth(view, last), header->sectionSizeHint(last)));
    // A list already wider than it shows (its last column not stretched) has
    // only the widths given now to answer for.
    const int shown = std::max(view.viewport()->width(), header->length());
    int budget = free + std::max(0, spare);
    int given = 0;
    auto lack = [&](int c) {
        return header->isSectionHidden(c) || header->sectionSize(c) <= 0
                   ? 0
                   : std::max(0, ColumnCellsWidth(view, c) - header->sectionSize(c));
    };
    QList<std::pair<int, int>> widened;
    for (int c = 0; c < header->count() && budget > 0; ++c) {
        if ((stretched && c == last) || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        const int give = std::min(lack(c), budget);
        if (give > 0) {
            header->resizeSection(c, header->sectionSize(c) + give);
            budget -= give;
            given += give;
            widened.append({c, give});
        }
    }
    // A stretched last column keeps at least the width it had of its own:
    // what it did not give back is taken back from the columns widened last.
    for (int excess = header->length() - shown - std::max(0, spare); excess > 0 && !widened.isEmpty();) {
        const auto [c, give] = widened.takeLast();
        const int back = std::min(give, excess);
        header->resizeSection(c, header->sectionSize(c) - back);
        excess -= back;
        given -= back;
    }
    // Columns the header sizes to the list's width get theirs as the window grows.
    for (int c = 0; c < header->count() && budget > 0; ++c) {
        if (!(stretched && c == last) && header->sectionResizeMode(c) != QHeaderView::Stretch)
            continue;
        const int give = std::min(lack(c), budget);
        budget -= give;
        given += give;
    }
    const int over = given > 0 ? header->length() - view.viewport()->width() : 0;
    return std::max({0, given - free, over});
}

int ShareColumnsRoom(QWidget& frm, int spare)
{
    const ColumnMeasuring measuring(ColumnMeasuring::Current());
    int extra = 0;
    for (QAbstractItemView* view : frm.findChildren<QAbstractItemView*>())
        if (view->window() == frm.window())
            extra = std::max(extra, ShareColumnRoom(*view, spare));
    return extra;
}

void FitColumns(QWidget& frm)
{
    const ColumnMeasuring measuring(ColumnMeasuring::Current());
    for (QAbstractItemView* view : frm.findChildren<QAbstractItemView*>())
        FitViewColumns(*view);
}

} // namespace modServices
