#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QString>

// The face the windows are designed with, asked for by name at the start of
// the program, of the update program and of the tests: the machine's other
// font packages would otherwise choose it (fontconfig's "sans-serif" may even
// be a monospace face). The size stays the desktop's. Printouts name their
// own faces and are not touched.
namespace interfacefont {

inline const QString Designed = QStringLiteral("DejaVu Sans");
// Installed by the set-up beside the designed face.
inline const QString Fallback = QStringLiteral("Liberation Sans");

// The designed face where the machine has it, else the system's sans face,
// else (the system's being a monospace one) the set-up's other sans face.
inline QString Family()
{
    if (QFontDatabase::hasFamily(Designed))
        return Designed;
    const QFontInfo system(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    if (!system.fixedPitch() || !QFontDatabase::hasFamily(Fallback))
        return system.family();
    return Fallback;
}

// Sets the application's font to the interface face at the desktop's size.
inline QString Install()
{
    QFont font = QGuiApplication::font();
    const QString family = Family();
    font.setFamilies({family});
    QGuiApplication::setFont(font);
    return family;
}

} // namespace interfacefont
