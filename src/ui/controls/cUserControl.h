#pragma once

#include <QWidget>

class cPropertyBag;

// A control that a window places and whose properties the window's definition
// keeps. The window calls exactly one of the first two handlers when it
// creates the control: InitProperties for a control placed anew,
// ReadProperties for one loaded with the window.
class cUserControl : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void UserControl_InitProperties() = 0;
    virtual void UserControl_ReadProperties(const cPropertyBag& PropBag) = 0;
    virtual void UserControl_WriteProperties(cPropertyBag& PropBag) = 0;

signals:
    // The property stored under key changed: the window's definition needs saving.
    void PropertyChanged(const QString& key);
};
