#pragma once

#include "PagolyExport.h"
#include "layout/zFontState.h"
#include "layout/zITextMetrics.h"
#include "layout/zMarkup.h"
#include "model/zEnums.h"

#include <QString>

// One line segment of a block's text: a whole line, or the part of a line up
// to a tag that changed an indent (the line then goes on at the same height).
struct PAGOLY_EXPORT zLineSegment {
    int Start = 1;     // 1-based index of its first character
    int End = 0;       // 1-based index of its last character (Start - 1 when empty)
    int NextStart = 1; // where the next segment starts
    float Width = 0;   // width of its text on the printer
    float Tallest = 0; // tallest character (carried over an indent change)
    zePrinterChar LastBreak = eNone;
    bool IndentChange = false; // the line goes on after this segment
    bool TextEnded = false;
    int Blanks = 0;        // blanks inside the line text, outer blanks trimmed
    int TrimmedLength = 0; // visible characters, outer blanks trimmed
    float LineLeft = 0;    // indents and width limit in force for this segment
    float LineRight = 0;
    float Limit = 0;
    qint32 Mode = 0;       // alignment the segment is placed with
    bool TabSegment = false;
    zFontState StartFont;  // the font in force at Start
    float MaxWord = 0;     // widest word ended by a break or the line's end in this segment
};

// Cuts a block's text into lines at blanks, dashes and line breaks, with the
// printer's metrics; measuring and drawing both read their lines from it.
class PAGOLY_EXPORT zTextScanner
{
public:
    zTextScanner(const QString& text, zITextMetrics& metrics, zMarkup::zBlockState& state, const zMarkup::BlockFont& block,
                 float baseWidth);

    // Starts at a 1-based index (0 counts as 1) with the font in force there.
    void Start(int index, const zFontState& font);
    // The next segment; false when the text has ended.
    bool Next(zLineSegment& seg);

    const zFontState& Font() const { return m_font; }
    float Limit() const { return m_limit; }
    float BaseWidth() const { return m_base; }

private:
    void ApplyTag(const zMarkup::Tag& tag);

    const QString& m_text;
    zITextMetrics& m_metrics;
    zMarkup::zBlockState& m_state;
    zMarkup::BlockFont m_block;
    float m_base;

    int m_idx = 1;
    int m_lineStart = 1;
    int m_breakPos = 0;
    int m_nextStart = 1;
    bool m_ended = false;
    // What the line text holds, counted: characters, blanks, outer blanks.
    struct LineCount {
        int chars = 0;
        int blanks = 0;
        int leading = 0;
        int trailing = 0;
        bool visible = false;
    };
    void AddWord(int length);
    void AddChar(char16_t c);
    LineCount m_line;
    int m_wordLength = 0;
    float m_lineWidth = 0;
    float m_wordWidth = 0;
    float m_tallest = 0;
    float m_maxWord = 0;
    zePrinterChar m_lastBreak = eNone;
    zFontState m_font;
    zFontState m_fontAtBreak;
    zFontState m_segFont;
    float m_lineLeft = 0;
    float m_lineRight = 0;
    float m_limit = 0;
    qint32 m_mode = 0;
    bool m_tabSeg = false;
};
