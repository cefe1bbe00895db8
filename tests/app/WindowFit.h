#pragma once

// How a window shows on a screen: inside the screen's free area, its commands
// inside it and unclipped, and no label, button or column header cut. Used by
// the menus' window test and by the program fixture's check of every window
// the placement opens.
#include "controls/cExplorerBar.h"
#include "services/modServices.h"
#include "services/modServices_Placement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

namespace window_fit {

// The second face the checks run at: wider than the interface face, so that
// a width that holds for one font only fails on any machine. The monospace
// face a machine without the interface face fell back to, else the
// interface face at a desktop's larger size.
inline QFont WideFont()
{
    QFont font = QApplication::font();
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")))
        font.setFamilies({QStringLiteral("Liberation Mono")});
    else
        font.setPointSizeF(11);
    return font;
}

// The application's font for a scope; the one before comes back at its end.
class ScopedFont
{
public:
    explicit ScopedFont(const QFont& font) : m_was(QApplication::font()) { QApplication::setFont(font); }
    ~ScopedFont() { QApplication::setFont(m_was); }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    QFont m_was;
};

inline QString FontName(const QFont& font)
{
    return font.family() + u' ' + QString::number(font.pointSizeF()) + QStringLiteral(" pt");
}

// Windows that cannot show whole on the smaller screen at their design size.
struct TooLarge
{
    QByteArray windowClass;
    QString reason;
};
inline const QList<TooLarge> kTooLargeFor1280x800 = {
};

// Faults the checks found and that are not mended yet: the window's
// class and the fault's text as FitFaults gives it (its start). Any other
// fault of these windows still fails.
struct OpenFault
{
    QByteArray windowClass;
    QString fault;
};
inline const QList<OpenFault> kOpenFaults = {
};

inline bool IsOpenFault(const QByteArray& windowClass, const QString& fault)
{
    return std::any_of(kOpenFaults.begin(), kOpenFaults.end(), [&](const OpenFault& o) {
        return o.windowClass == windowClass && fault.trimmed().startsWith(o.fault);
    });
}

// Why the window cannot fit 1280x800, empty when it should.
inline QString TooLargeReason(const QByteArray& windowClass)
{
    for (const TooLarge& t : kTooLargeFor1280x800)
        if (t.windowClass == windowClass)
            return t.reason;
    return {};
}

inline QString Name(const QWidget& w)
{
    const QString name = w.objectName();
    return QString::fromLatin1(w.metaObject()->className()) + (name.isEmpty() ? QString() : u' ' + name);
}

inline QString Plain(QString text)
{
    // A single ampersand marks the shortcut letter and is not drawn.
    return text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString()).replace(QStringLiteral("&&"),
                                                                                       QStringLiteral("&"));
}

// The part of the control its ancestors up to the window leave visible.
inline bool Unclipped(const QWidget& control, const QWidget& root)
{
    QRect r = control.rect();
    const QWidget* w = &control;
    while (w != &root && w->parentWidget()) {
        r.translate(w->pos());
        w = w->parentWidget();
        if (!w->rect().contains(r))
            return false;
    }
    return true;
}

inline bool IsCommand(const QAbstractButton& b)
{
    if (qobject_cast<const QPushButton*>(&b) || qobject_cast<const QCheckBox*>(&b)
        || qobject_cast<const QRadioButton*>(&b))
        return true;
    // The bars' links; their texts and the legend's keyless entries are no commands.
    auto* item = dynamic_cast<const cExplorerBar::Item*>(&b);
    return item && item->ItemType() == cExplorerBar::itLink && !item->Key().isEmpty();
}

// spare: how much wider the window could have opened inside its area.
inline void CheckColumns(const QAbstractItemView& view, const QWidget& root, int spare, QStringList& faults)
{
    const QHeaderView* header = modServices::ColumnHeader(view);
    const QAbstractItemModel* model = view.model();
    if (!header || !model || !header->isVisibleTo(&root))
        return;
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetrics hf(header->font()), cf(view.font());
    for (int c = 0; c < model->columnCount(); ++c) {
        const int have = header->sectionSize(c);
        if (header->isSectionHidden(c) || have <= 0)
            continue;
        const QString text = model->headerData(c, Qt::Horizontal).toString();
        // A column past the view's right edge shows only once the window is
        // widened: a fault where the window had the room to show it.
        const int past = header->sectionViewportPosition(c) + have - view.viewport()->width();
        if (past > 0 && past <= spare)
            faults << Name(view) + QStringLiteral(": column \"") + text + QStringLiteral("\" past the view's edge (%1 > %2)")
                                                                    .arg(header->sectionViewportPosition(c) + have)
                                                                    .arg(view.viewport()->width());
        if (hf.horizontalAdvance(text) + margin > have)
            faults << Name(view) + QStringLiteral(": column \"") + text + QStringLiteral("\" %1 < %2").arg(have).arg(hf.horizontalAdvance(text) + margin);
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
            const QString cell = model->index(r, c).data().toString();
            if (modServices::IsValueText(cell) && cf.horizontalAdvance(cell) + 8 > have) {
                faults << Name(view) + QStringLiteral(": value \"") + cell + QStringLiteral("\" of \"") + text +
                              QStringLiteral("\" cut");
                break;
            }
        }
    }
}

// What is wrong with how the window shows, one text a fault.
inline QStringList FitFaults(QWidget& window, const QRect& area)
{
    QStringList faults;
    QWidget* frame = &window;
    QRect room = area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
        frame = sub;
        room = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
    }
    const QRect outer = frame->isWindow() ? frame->frameGeometry() : frame->geometry();
    if (!room.contains(outer))
        faults << QStringLiteral("frame %1,%2 %3x%4 outside %5,%6 %7x%8")
                      .arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())
                      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height());
    // The window manager cuts a caption wider than the frame's title bar.
    if (frame->isWindow() && window.width() < modServices::TitleWidth(window) && outer.width() < room.width())
        faults << QStringLiteral("caption \"%1\" %2 < %3").arg(window.windowTitle()).arg(window.width())
                      .arg(modServices::TitleWidth(window));

    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || !IsCommand(*b))
            continue;
        if (!Unclipped(*b, window))
            faults << Name(*b) + QStringLiteral(" \"") + Plain(b->text()) + QStringLiteral("\" clipped");
        const QString text = Plain(b->text());
        if (text.isEmpty())
            continue;
        int need = b->fontMetrics().horizontalAdvance(text);
        if (qobject_cast<QPushButton*>(b))
            need += b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        else
            need = b->sizeHint().width();
        if (b->width() < need)
            faults << Name(*b) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(b->width()).arg(need);
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QString text = Plain(l->text());
        const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        if (l->contentsRect().width() < need)
            faults << Name(*l) + QStringLiteral(" \"") + text + QStringLiteral("\" %1 < %2").arg(l->contentsRect().width()).arg(need);
    }
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(&window))
            CheckColumns(*v, window, std::max(0, room.width() - outer.width()), faults);
    return faults;
}

} // namespace window_fit
