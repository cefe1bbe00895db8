/*
 * Reads the inline tags of a text and applies their effect to a font or to a block's layout state.
 * Read recognises a tag and returns its kind, content and end; callers then pass that Tag to
 * ApplyFont, ApplyLayout or both, and each ignores the kinds that belong to the other. There is no
 * stack of open tags: closing tags go back to fixed values or to those in BlockFont, not to what
 * an enclosing tag had set.
 */
#include "layout/zMarkup.h"

#include "model/modDeclare.h"

namespace zMarkup {

namespace {

struct Short {
    const char* text;
    TagKind kind;
};

constexpr Short ShortTags[] = {
    {"B", TagKind::Bold},           {"/B", TagKind::BoldOff},       {"I", TagKind::Italic},
    {"/I", TagKind::ItalicOff},     {"U", TagKind::Underline},      {"/U", TagKind::UnderlineOff},
    {"/FONT", TagKind::FontOff},    {"/COLOR", TagKind::ColorOff},  {"/SIZE", TagKind::SizeOff},
    {"/ALIGN", TagKind::AlignOff},  {"/LINDENT", TagKind::LIndentOff}, {"/RINDENT", TagKind::RIndentOff},
    {"/TAB", TagKind::TabOff},
};

// Matched by prefix, unlike the short tags, which must match as a whole. TAB= has hasValue false
// because ApplyLayout reads its several attributes from Tag::Content.
struct Long {
    const char* prefix;
    TagKind kind;
    bool hasValue;
};

// In the order they are tried.
constexpr Long LongTags[] = {
    {"FONT=", TagKind::Font, true},       {"COLOR=", TagKind::Color, true},  {"SIZE=", TagKind::Size, true},
    {"ALIGN=", TagKind::Align, true},     {"LINDENT=", TagKind::LIndent, true}, {"RINDENT=", TagKind::RIndent, true},
    {"FORCE", TagKind::Force, false},     {"TAB=", TagKind::Tab, false},
};

float IndentValue(const QString& value)
{
    return modDeclare::ToTwips(static_cast<float>(modDeclare::Val(value)));
}

} // namespace

Tag Read(const QString& text, int position)
{
    Tag tag;
    if (position < 1 || position > text.size() || text[position - 1] != QLatin1Char('<'))
        return tag;
    // The 1-based position of "<" is also the 0-based index of the character after it. For "<B>"
    // at position 1, close is 2, the content is mid(1, 1) = "B" and End becomes 3.
    const int close = text.indexOf(QLatin1Char('>'), position); // 0-based search from after "<"
    if (close < 0)
        return tag;
    const QString content = text.mid(position, close - position).toUpper();
    // Closing tags and contents of at most two characters are looked up only among the short tags.
    if (content.startsWith(QLatin1Char('/')) || content.size() <= 2) {
        for (const Short& s : ShortTags) {
            if (content == QLatin1String(s.text)) {
                tag.Kind = s.kind;
                break;
            }
        }
    } else {
        for (const Long& l : LongTags) {
            if (content.startsWith(QLatin1String(l.prefix))) {
                tag.Kind = l.kind;
                if (l.hasValue)
                    tag.Value = modDeclare::ParseAttributeValue(content).toString();
                break;
            }
        }
    }
    // Unknown content leaves End at 0 and Kind at None, so callers treat the "<" as an ordinary
    // character.
    if (tag.Kind == TagKind::None)
        return tag;
    tag.End = close + 1;
    tag.Content = content;
    return tag;
}

// Bold, italic and underline closing tags switch the style off even if the block itself has it,
// whereas name, size and colour return to the block's own values.
void ApplyFont(const Tag& tag, zFontState& font, const BlockFont& block)
{
    switch (tag.Kind) {
    case TagKind::Bold: font.Bold = true; break;
    case TagKind::BoldOff: font.Bold = false; break;
    case TagKind::Italic: font.Italic = true; break;
    case TagKind::ItalicOff: font.Italic = false; break;
    case TagKind::Underline: font.Underline = true; break;
    case TagKind::UnderlineOff: font.Underline = false; break;
    case TagKind::Font: font.Name = tag.Value; break;
    case TagKind::FontOff: font.Name = block.Name; break;
    // An unreadable colour is black: a stray text in a cell never aborts a printout.
    case TagKind::Color: font.Color = modDeclare::ColorValue(tag.Value); break;
    case TagKind::ColorOff: font.Color = block.Color; break;
    case TagKind::Size: font.Size = static_cast<float>(modDeclare::Val(tag.Value)); break;
    case TagKind::SizeOff: font.Size = block.Size; break;
    default: break;
    }
}

// Indents are written to the pending fields and announced by IndentChanged; LineLeft and
// LineRight, which the current line uses, are not touched here.
void ApplyLayout(const Tag& tag, zBlockState& state, const BlockFont& block)
{
    switch (tag.Kind) {
    case TagKind::Align:
        // An unknown word leaves the alignment as it was.
        if (tag.Value == QLatin1String("LEFT"))
            state.CurrentAlign = 0;
        else if (tag.Value == QLatin1String("CENTRE") || tag.Value == QLatin1String("CENTER"))
            state.CurrentAlign = 1;
        else if (tag.Value == QLatin1String("RIGHT"))
            state.CurrentAlign = 2;
        else if (tag.Value == QLatin1String("JUSTIFY"))
            state.CurrentAlign = 3;
        break;
    case TagKind::AlignOff: state.CurrentAlign = block.Alignment; break;
    case TagKind::LIndent:
        state.PendingLeft = IndentValue(tag.Value);
        state.IndentChanged = true;
        break;
    case TagKind::RIndent:
        state.PendingRight = IndentValue(tag.Value);
        state.IndentChanged = true;
        break;
    case TagKind::LIndentOff:
    case TagKind::TabOff:
        state.PendingLeft = 0;
        state.IndentChanged = true;
        break;
    case TagKind::RIndentOff:
        state.PendingRight = 0;
        state.IndentChanged = true;
        break;
    case TagKind::Force: state.IndentChanged = true; break;
    case TagKind::Tab: {
        // An unreadable position reads as 0.
        const QVariant pos = modDeclare::ParseTagAttribute(tag.Content, QStringLiteral("TAB"));
        // Only a float result counts as a position. A value of another type gives 0, so the tab
        // starts at the left edge.
        const float n = pos.typeId() == QMetaType::Float ? pos.toFloat() : 0.0f;
        state.PendingLeft = modDeclare::ToTwips(n);
        // Here the alignment is a number, unlike the words of the ALIGN= tag.
        state.CurrentAlign = modDeclare::ParseTagAttribute(tag.Content, QStringLiteral("ALIGN")).toInt();
        const QVariant w = modDeclare::ParseTagAttribute(tag.Content, QStringLiteral("WIDTH"));
        state.TabWidth = w.typeId() == QMetaType::Float ? modDeclare::ToTwips(w.toFloat()) : 0.0f;
        state.Tab = true;
        state.IndentChanged = true;
        break;
    }
    default: break;
    }
}

} // namespace zMarkup
