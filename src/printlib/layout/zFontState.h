#pragma once

#include "PagolyExport.h"

#include <QFont>
#include <QString>

// The font of the printer or of a drawing surface: name, size in points,
// bold, italic, underline, and the fore colour (0x00BBGGRR).
struct PAGOLY_EXPORT zFontState {
    QString Name;
    float Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    qint32 Color = 0;

    bool SameFont(const zFontState& o) const
    {
        return Size == o.Size && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline &&
               (Name.isSharedWith(o.Name) || Name == o.Name);
    }
    bool operator==(const zFontState& o) const { return SameFont(o) && Color == o.Color; }
};

namespace zFonts {

// Sizes a printer can realise.
PAGOLY_EXPORT float RealizeSize(float size);
// The Qt font for a font state at a given point size; names the system does
// not have are substituted (the symbol font by a font that holds its boxes).
PAGOLY_EXPORT QFont ToQFont(const zFontState& f, qreal pointSize);
// A character as the font shows it (the symbol font's check boxes).
PAGOLY_EXPORT char16_t MapChar(const zFontState& f, char16_t c);
PAGOLY_EXPORT bool IsSymbolFont(const QString& name);

} // namespace zFonts
