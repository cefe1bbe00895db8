#pragma once

#include "controls/cPickCombo.h"

#include <QPushButton>
#include <functional>

class QBoxLayout;
class cApplication;

// A combo box whose drop-down runs a command (a date dialog, a pick list)
// instead of opening a list; a layout gives it the room of the text picked.
class cCommandCombo : public cPickCombo
{
    Q_OBJECT

public:
    explicit cCommandCombo(QWidget* parent = nullptr) : cPickCombo(parent)
    {
        connect(this, &cPickCombo::dropDown, this, [this] {
            if (onDropDown)
                onDropDown();
        });
    }
    std::function<void()> onDropDown;
};

namespace modAccWindows {

// A picture button of the 16-pixel list with its tooltip.
QPushButton* PictureButton(cApplication& app, QWidget* parent, const char* name, const char* picture,
                           const QString& tip);
// "cmdOk" and "cmdCancel" with their pictures, right-aligned on a row of layout.
void AddOkCancel(cApplication& app, QWidget* owner, QBoxLayout* row, const QString& ok, const QString& cancel,
                 QPushButton*& cmdOk, QPushButton*& cmdCancel);

} // namespace modAccWindows
