#include "cListBar.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int CodeRole = Qt::UserRole + 1;
}

cListBar::cListBar(QWidget* parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("LeftBar"));
}

void cListBar::Clear()
{
    // A group may be the one whose click runs the command that rebuilds the
    // bar: it goes once that click's handling has ended.
    while (count() > 0) {
        QWidget* w = widget(0);
        removeItem(0);
        w->hide();
        w->deleteLater();
    }
    setMinimumWidth(0);
}

QListWidget* cListBar::AddGroup(const QString& key, const QString& caption, const QString& toolTip)
{
    auto* list = new QListWidget(this);
    list->setObjectName(key);
    list->setViewMode(QListView::ListMode);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(32, 32));
    list->setSpacing(3);
    // Entries differ in length: a uniform size would be the first one's, cutting longer ones.
    list->setUniformItemSizes(false);
    // The command runs after the list's own mouse handling: logging out and
    // in rebuilds the bar, and the list must not go while its handler runs.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString code = item->data(CodeRole).toString();
        QMetaObject::invokeMethod(this, [this, code] { emit itemActivated(code); }, Qt::QueuedConnection);
    });
    const int index = addItem(list, caption);
    setItemToolTip(index, toolTip);
    if (m_back.isValid())
        SetColors(m_back, m_text);
    return list;
}

void cListBar::AddItem(QListWidget* group, const QString& code, const QString& caption, const QString& toolTip,
                       const QIcon& icon)
{
    auto* item = new QListWidgetItem(icon, caption, group);
    item->setData(CodeRole, code);
    item->setToolTip(toolTip);
}

void cListBar::FitWidth()
{
    // The bar is as wide as its widest entry, beside a group's scroll bar.
    int need = 0;
    for (int g = 0; g < count(); ++g) {
        const QListWidget* list = Group(g);
        if (!list)
            continue;
        for (int i = 0; i < list->count(); ++i)
            need = std::max(need, list->sizeHintForIndex(list->indexFromItem(list->item(i))).width()
                                      + 2 * list->spacing() + 2 * list->frameWidth()
                                      + list->verticalScrollBar()->sizeHint().width());
    }
    setMinimumWidth(need);
}

void cListBar::changeEvent(QEvent* event)
{
    QToolBox::changeEvent(event);
    // Another face or size: the entries' widths change with it.
    if (event->type() == QEvent::FontChange)
        FitWidth();
}

QListWidget* cListBar::Group(int index) const { return qobject_cast<QListWidget*>(widget(index)); }

QString cListBar::GroupKey(int index) const
{
    const QListWidget* g = Group(index);
    return g ? g->objectName() : QString();
}

QStringList cListBar::ItemCodes(int group) const
{
    QStringList out;
    if (const QListWidget* g = Group(group))
        for (int i = 0; i < g->count(); ++i)
            out << g->item(i)->data(CodeRole).toString();
    return out;
}

void cListBar::SetColors(const QColor& back, const QColor& text)
{
    m_back = back;
    m_text = text;
    for (int i = 0; i < count(); ++i) {
        QListWidget* g = Group(i);
        QPalette p = g->palette();
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Text, text);
        g->setPalette(p);
    }
}
