#include "modControls.h"

#include <QFrame>

namespace modControls {

namespace {
SeparatorMaker& Maker()
{
    static SeparatorMaker maker;
    return maker;
}
} // namespace

SeparatorMaker SetSeparatorMaker(SeparatorMaker maker)
{
    SeparatorMaker previous = std::move(Maker());
    Maker() = std::move(maker);
    return previous;
}

QWidget* NewSeparator(QWidget* parent, const char* objectName)
{
    QWidget* w = nullptr;
    if (Maker()) {
        w = Maker()(parent);
    } else {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        w = line;
    }
    w->setObjectName(QLatin1String(objectName));
    return w;
}

} // namespace modControls
