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

// Rows come and go after the window shows: the list is fitted again once they settled.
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
    });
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

void FitColumns(QWidget& frm)
{
    for (QAbstractItemView* view : frm.findChildren<QAbstractItemView*>())
        FitViewColumns(*view);
}

} // namespace modServices
