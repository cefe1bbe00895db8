#include "windows/DocWindows.h"

#include "cApplication.h"
#include "cImageList.h"
#include "modMessage.h"

#include <QPushButton>

namespace DocWindows {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const char* picture, QRect at)
{
    auto* b = new QPushButton(App().imlBar16().Icon(QLatin1String(picture)), caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setGeometry(at);
    return b;
}

void ReportHandlerError(const QString& place, const char* handler)
{
    modMessage::ReportCurrentError(place + QLatin1String(handler));
}

} // namespace DocWindows
