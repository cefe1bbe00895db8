/*
 * Sets and restores Qt's override cursor, which Qt keeps as a stack; without a QGuiApplication
 * both steps do nothing.
 */
#include "cHGlass.h"

#include <QCursor>
#include <QGuiApplication>

cHGlass::cHGlass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

cHGlass::~cHGlass()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
