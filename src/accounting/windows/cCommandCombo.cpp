/*
 * Builds the accounting windows' icon buttons from the application's 16-pixel image list, each
 * with an object name it can be found by.
 */
#include "windows/cCommandCombo.h"

#include "cApplication.h"
#include "cImageList.h"

#include <QBoxLayout>

namespace modAccWindows {

QPushButton* PictureButton(cApplication& app, QWidget* parent, const char* name, const char* picture,
                           const QString& tip)
{
    auto* b = new QPushButton(app.imlBar16().Icon(QLatin1String(picture)), QString(), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // In a dialog, an auto-default button with the focus would be pressed by Enter.
    b->setAutoDefault(false);
    return b;
}

void AddOkCancel(cApplication& app, QWidget* owner, QBoxLayout* row, const QString& ok, const QString& cancel,
                 QPushButton*& cmdOk, QPushButton*& cmdCancel)
{
    // Added first, the stretch takes the spare width and pushes both buttons to the right end.
    row->addStretch();
    cmdOk = new QPushButton(app.imlBar16().Icon(QStringLiteral("OK")), ok, owner);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(app.imlBar16().Icon(QStringLiteral("Cancel")), cancel, owner);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdOk, cmdCancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
}

} // namespace modAccWindows
