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
constexpr int MeasuredRows = 50;

void Fit(QAbstractItemView& view)
{
    QHeaderView* header = ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model)
        return;
    const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2;
    const QFontMetrics headerFont(header->font()), cellFont(view.font());
    const int rows = std::min(model->rowCount(), MeasuredRows);
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0 || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        int need = headerFont.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + headerMargin;
        for (int r = 0; r < rows; ++r) {
            const QString cell = model->index(r, c).data().toString();
            if (IsValueText(cell))
                need = std::max(need, cellFont.horizontalAdvance(cell) + cellMargin);
        }
        if (have < need)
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
    const int last = VisibleLast(*header);
    const bool stretched = last >= 0 && header->stretchLastSection();
    // The list's width right of its columns, and what a stretched last
    // column holds beyond its own texts.
    int free = std::max(0, view.viewport()->width() - header->length());
    if (stretched)
        free += std::max(0, header->sectionSize(last) - std::max(view.sizeHintForColumn(last), header->sectionSizeHint(last)));
    // A list already wider than it shows (its last column not stretched) has
    // only the widths given now to answer for.
    const int shown = std::max(view.viewport()->width(), header->length());
    int budget = free + std::max(0, spare);
    int given = 0;
    auto lack = [&](int c) {
        return header->isSectionHidden(c) || header->sectionSize(c) <= 0
                   ? 0
                   : std::max(0, view.sizeHintForColumn(c) - header->sectionSize(c));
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
    int extra = 0;
    for (QAbstractItemView* view : frm.findChildren<QAbstractItemView*>())
        if (view->window() == frm.window())
            extra = std::max(extra, ShareColumnRoom(*view, spare));
    return extra;
}

void FitColumns(QWidget& frm)
{
    for (QAbstractItemView* view : frm.findChildren<QAbstractItemView*>())
        FitViewColumns(*view);
}

} // namespace modServices
