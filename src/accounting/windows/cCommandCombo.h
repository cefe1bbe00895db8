#pragma once

#include <QComboBox>
#include <QPushButton>
#include <functional>

class QBoxLayout;
class cApplication;

// A combo box whose drop-down runs a command (a date dialog, a pick list)
// instead of opening a list.
class cCommandCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit cCommandCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
    }
};

namespace modAccWindows {

// A picture button of the 16-pixel list with its tooltip.
QPushButton* PictureButton(cApplication& app, QWidget* parent, const char* name, const char* picture,
                           const QString& tip);
// "cmdOk" and "cmdCancel" with their pictures, right-aligned on a row of layout.
void AddOkCancel(cApplication& app, QWidget* owner, QBoxLayout* row, const QString& ok, const QString& cancel,
                 QPushButton*& cmdOk, QPushButton*& cmdCancel);

} // namespace modAccWindows
