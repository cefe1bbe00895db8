#pragma once

#include "PagolyExport.h"
#include "layout/zFontState.h"

#include <QString>

// The inline tags of a block's text. One reader serves the renderer and the
// measuring pass, so what is measured is what is drawn.
namespace zMarkup {

enum class TagKind {
    None,
    Bold, BoldOff, Italic, ItalicOff, Underline, UnderlineOff,
    Font, FontOff, Color, ColorOff, Size, SizeOff,
    Align, AlignOff,
    LIndent, RIndent, LIndentOff, RIndentOff, TabOff,
    Force, Tab,
};

struct Tag {
    TagKind Kind = TagKind::None;
    int End = 0;     // 1-based index of the tag's ">"; 0 when not a tag
    QString Content; // upper-cased
    QString Value;   // attribute value of the long tags
};

// The layout state a block carries while it is laid out, and the signals tags give.
struct PAGOLY_EXPORT zBlockState {
    qint32 CurrentAlign = 0;
    float PendingLeft = 0;  // twips
    float PendingRight = 0; // twips
    float LineLeft = 0;
    float LineRight = 0;
    bool IndentChanged = false;
    bool Tab = false;
    float TabWidth = 0;
};

// The block's own values that closing tags restore.
struct BlockFont {
    QString Name;
    float Size = 0;
    qint32 Color = 0;
    qint32 Alignment = 0;
};

// Reads the tag whose "<" is at the 1-based position; Kind None when the text there is no tag.
PAGOLY_EXPORT Tag Read(const QString& text, int position);
// A tag's effect on a font.
PAGOLY_EXPORT void ApplyFont(const Tag& tag, zFontState& font, const BlockFont& block);
// A tag's effect on the layout state (indents in the library's scale unit).
PAGOLY_EXPORT void ApplyLayout(const Tag& tag, zBlockState& state, const BlockFont& block);

} // namespace zMarkup
