#pragma once

#include <QComboBox>

// A combo box whose drop-down button asks its window for a pick list
// instead of opening a list of its own.
class cPickCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override { emit dropDown(); }

signals:
    void dropDown();
};
