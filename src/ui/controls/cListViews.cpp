#include "controls/cListViews.h"

#include <QListView>
#include <QStackedLayout>
#include <QTreeWidget>

cListViews::cListViews(QTreeWidget* tree, QWidget* parent)
    : QWidget(parent), m_tree(tree)
{
    m_other = new QListView(this);
    m_other->setObjectName(tree->objectName() + QStringLiteral("Views"));
    m_other->setModel(tree->model());
    m_other->setSelectionModel(tree->selectionModel());
    m_other->setSelectionMode(tree->selectionMode());
    m_other->setResizeMode(QListView::Adjust);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(tree);
    m_stack->addWidget(m_other);
    m_stack->setCurrentWidget(tree);
}

void cListViews::SetView(View view)
{
    m_view = view;
    if (view == vwDetails) {
        m_stack->setCurrentWidget(m_tree);
        return;
    }
    switch (view) {
    case vwIcon:
        m_other->setViewMode(QListView::IconMode);
        m_other->setFlow(QListView::LeftToRight);
        m_other->setWrapping(true);
        m_other->setIconSize(QSize(32, 32));
        break;
    case vwTile:
        m_other->setViewMode(QListView::ListMode);
        m_other->setFlow(QListView::LeftToRight);
        m_other->setWrapping(true);
        m_other->setGridSize(QSize(200, 40));
        m_other->setIconSize(QSize(32, 32));
        break;
    default:
        m_other->setViewMode(QListView::ListMode);
        m_other->setFlow(QListView::TopToBottom);
        m_other->setWrapping(true);
        m_other->setGridSize(QSize());
        m_other->setIconSize(QSize(16, 16));
        break;
    }
    m_stack->setCurrentWidget(m_other);
}
