#include "modControls.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QString>

#include <algorithm>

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

int TitleBarWidth(const QString& caption)
{
    QString title = caption;
    title.remove(QStringLiteral("[*]"));
    if (title.trimmed().isEmpty())
        return 0;
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    // The window manager draws the title in a face of its own, as a rule the
    // desktop's "sans", which fontconfig may answer with a wider face than the
    // program's (a monospace one where only the Liberation faces exist): the
    // title takes the wider of the two, at the program's size.
    QFont desktop = bold;
    desktop.setFamilies({QStringLiteral("sans-serif")});
    const int text = std::max(QFontMetrics(bold).horizontalAdvance(title), QFontMetrics(desktop).horizontalAdvance(title));
    // The bar's icon at the left and three buttons at the right, with their gaps.
    constexpr int Decoration = 110;
    return text + Decoration;
}

} // namespace modControls
