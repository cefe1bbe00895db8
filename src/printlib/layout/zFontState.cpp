/*
 * Turns a zFontState into what Qt needs to measure and draw text: a size held within 1 to 1638, a
 * QFont, and the character to show. ToQFont replaces the symbol family and MapChar replaces its
 * characters, so both have to be applied to the same font state.
 */
#include "layout/zFontState.h"

#include <algorithm>

namespace zFonts {

float RealizeSize(float size)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes 1.
    if (!(size >= 1.0f))
        return 1.0f;
    return std::min(size, 1638.0f);
}

bool IsSymbolFont(const QString& name)
{
    return name.compare(QLatin1String("WINGDINGS"), Qt::CaseInsensitive) == 0;
}

QFont ToQFont(const zFontState& f, qreal pointSize)
{
    QString family = f.Name.isEmpty() ? QStringLiteral("Arial") : f.Name;
    if (IsSymbolFont(family))
        family = QStringLiteral("DejaVu Sans");
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setKerning(false);
    // Unhinted outlines scale linearly, so the printer's and the screen's widths agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

char16_t MapChar(const zFontState& f, char16_t c)
{
    // Tests the requested name, because after ToQFont the substitute family no longer reveals a
    // symbol font.
    if (!IsSymbolFont(f.Name))
        return c;
    switch (c) {
    case 254: return u'\u2612'; // ballot box with X
    case 111: return u'\u2610'; // ballot box
    default: return c;
    }
}

} // namespace zFonts
