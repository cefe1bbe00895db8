/*
 * Selects a list's current row by two routes that both end in ChooseCurrent: the selection model's
 * currentChanged signal, and an event filter on the view's key presses. A key the filter has acted
 * on stops there, and the others go on to the view. The object is a child of the view and is
 * destroyed with it.
 */
#include "cListChoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

cListChoice* cListChoice::Attach(QAbstractItemView& list, std::function<void()> onEnter)
{
    return new cListChoice(list, std::move(onEnter));
}

cListChoice::cListChoice(QAbstractItemView& list, std::function<void()> onEnter)
    : QObject(&list), m_list(list), m_onEnter(std::move(onEnter))
{
    setObjectName(QStringLiteral("cListChoice"));
    // The connection below is made to the selection model the view has now, so the list must have
    // its model before Attach is called.
    list.installEventFilter(this);
    // The view's own choice of a current row (on getting the focus) selects nothing.
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ChooseCurrent(); });
}

bool cListChoice::ChooseCurrent()
{
    QItemSelectionModel* selection = m_list.selectionModel();
    const QModelIndex current = selection ? selection->currentIndex() : QModelIndex();
    if (!current.isValid())
        return false;
    // An existing selection is left as it is, even when it lies on another row than the current
    // one.
    if (!selection->hasSelection() && m_list.selectionMode() != QAbstractItemView::NoSelection)
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

namespace {

// The keypad's keys come with a modifier of their own.
bool Plain(const QKeyEvent& key) { return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

} // namespace

bool cListChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_list || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // ChooseCurrent is the last test because it changes the selection: a modified Enter, or a
        // list without a pick, leaves the selection alone.
        if (m_onEnter && Plain(*key) && ChooseCurrent()) {
            m_onEnter();
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Nothing chosen yet: the first key chooses the row shown as current.
        if (Plain(*key) && m_list.selectionModel()
            && !m_list.selectionModel()->hasSelection() && ChooseCurrent())
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
