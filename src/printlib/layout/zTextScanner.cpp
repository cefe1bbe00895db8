/*
 * Cuts a text into line segments, one for each call of Next: characters are measured one by one,
 * gathered into a pending word, and the word joins the line at a blank, a dash or a line end. Tags
 * met on the way change the font and the shared block state at once, and a changed indent closes
 * the segment early. Start has to run before the first Next, because it takes the indents and the
 * width limit from the block state. What was read beyond a break stays in the members and opens
 * the following segment.
 */
#include "layout/zTextScanner.h"

#include <algorithm>

zTextScanner::zTextScanner(const QString& text, zITextMetrics& metrics, zMarkup::zBlockState& state,
                           const zMarkup::BlockFont& block, float baseWidth)
    : m_text(text), m_metrics(metrics), m_state(state), m_block(block), m_base(baseWidth)
{
}

// The indents are copied out of the block state, so the limit stays fixed until Next puts pending
// indents in force.
void zTextScanner::Start(int index, const zFontState& font)
{
    m_idx = std::max(index, 1);
    m_lineStart = m_idx;
    m_nextStart = m_idx;
    m_breakPos = 0;
    // An empty text has size 0 while the index is at least 1, so Next then yields no segment at
    // all.
    m_ended = m_idx > m_text.size();
    m_line = LineCount{};
    m_wordLength = 0;
    m_lineWidth = m_wordWidth = m_tallest = m_maxWord = 0;
    m_lastBreak = eNone;
    m_font = m_fontAtBreak = m_segFont = font;
    m_lineLeft = m_state.LineLeft;
    m_lineRight = m_state.LineRight;
    m_limit = m_base - m_lineLeft - m_lineRight;
    m_mode = m_state.CurrentAlign;
    m_tabSeg = false;
}

void zTextScanner::ApplyTag(const zMarkup::Tag& tag)
{
    // Cleared first, so that a value left by an earlier tag does not count when Next reads it at
    // an indent change.
    m_state.Tab = false;
    zMarkup::ApplyFont(tag, m_font, m_block);
    zMarkup::ApplyLayout(tag, m_state, m_block);
}

void zTextScanner::AddWord(int length)
{
    // Words hold no blanks, so a word of any length makes the line visible and ends the run of
    // trailing blanks.
    if (length <= 0)
        return;
    m_line.chars += length;
    m_line.visible = true;
    m_line.trailing = 0;
}

void zTextScanner::AddChar(char16_t c)
{
    ++m_line.chars;
    // Blanks before anything visible are leading, later ones trailing until something visible
    // follows. A line broken by overflow after "  a b " counts 6 characters, 4 blanks, 2 leading
    // and 1 trailing, so Next reports 3 characters and 1 inner blank.
    if (c == u' ') {
        ++m_line.blanks;
        if (m_line.visible)
            ++m_line.trailing;
        else
            ++m_line.leading;
    } else {
        m_line.visible = true;
        m_line.trailing = 0;
    }
}

bool zTextScanner::Next(zLineSegment& seg)
{
    if (m_ended)
        return false;
    const int n = static_cast<int>(m_text.size());
    zePrinterChar kind = eNone;
    int lineEnd = 0;
    zFontState nextFont;
    char16_t breakChar = 0;

    while (true) {
        if (m_idx > n) {
            // Nothing left after the last completed line.
            m_ended = true;
            return false;
        }
        kind = eNone;
        const char16_t c = m_text[m_idx - 1].unicode();
        const int here = m_idx;
        float cw = 0;
        bool isTag = false;
        if (c == u'<') {
            const zMarkup::Tag tag = zMarkup::Read(m_text, m_idx);
            if (tag.Kind != zMarkup::TagKind::None) {
                ApplyTag(tag);
                // The shared increment below steps past tag.End.
                m_idx = tag.End;
                isTag = true;
            }
        }
        if (!isTag) {
            switch (c) {
            case u' ':
                kind = eSpace;
                // A blank is not tested against the limit, so it may stand beyond the right edge
                // instead of opening a new line.
                m_breakPos = m_idx;
                break;
            case u'-':
                cw = m_metrics.CharWidth(m_font, c);
                m_tallest = std::max(m_tallest, m_metrics.TextHeight(m_font));
                if (cw + m_lineWidth + m_wordWidth > m_limit) {
                    kind = eOops;
                } else {
                    kind = eDash;
                    m_breakPos = m_idx;
                }
                break;
            case u'\n':
                kind = eLine;
                m_breakPos = m_idx;
                break;
            case u'\r':
                m_breakPos = m_idx;
                // With a 1-based index, m_text[m_idx] is the character after the return; a line
                // feed there is swallowed, so the pair makes one line end instead of two.
                if (m_idx < n && m_text[m_idx] == QLatin1Char('\n'))
                    ++m_idx;
                kind = eLine;
                break;
            default:
                cw = m_metrics.CharWidth(m_font, c);
                m_tallest = std::max(m_tallest, m_metrics.TextHeight(m_font));
                if (cw + m_lineWidth + m_wordWidth > m_limit) {
                    kind = eOops;
                } else {
                    ++m_wordLength;
                    m_wordWidth += cw;
                }
                break;
            }
        }
        ++m_idx;
        if (m_state.IndentChanged || m_idx > n) {
            kind = eLine;
            // One past the last character read, so that lineEnd, one less, still takes that
            // character in.
            m_breakPos = m_idx;
        }
        if (kind == eNone)
            continue;
        if (kind == eSpace || kind == eDash) {
            if (kind == eSpace)
                cw = m_metrics.CharWidth(m_font, c);
            AddWord(m_wordLength);
            AddChar(c);
            m_lineWidth += m_wordWidth + cw;
            m_maxWord = std::max(m_maxWord, m_wordWidth);
            m_wordLength = 0;
            m_wordWidth = 0;
            m_lastBreak = kind;
            m_nextStart = m_idx;
            // Tags inside the next word may change m_font before that word overflows; the next
            // segment then starts back at this break and needs the font from here.
            m_fontAtBreak = m_font;
            continue;
        }
        if (kind == eLine) {
            AddWord(m_wordLength);
            // A line with no measured character still gets the height of the current font.
            if (m_tallest == 0)
                m_tallest = m_metrics.TextHeight(m_font);
            m_lineWidth += m_wordWidth;
            m_maxWord = std::max(m_maxWord, m_wordWidth);
            m_wordLength = 0;
            m_wordWidth = 0;
            m_lastBreak = eLine;
            lineEnd = m_breakPos - 1;
            m_nextStart = m_idx;
            nextFont = m_font;
            break;
        }
        // eOops: the character no longer fits.
        breakChar = c;
        if (m_lastBreak == eSpace || m_lastBreak == eDash) {
            // The word so far and the overflowing character move to the next line.
            ++m_wordLength;
            m_wordWidth += cw;
            // The blank or dash at the break stays on this line; m_nextStart already points just
            // behind it.
            lineEnd = m_breakPos;
            nextFont = m_fontAtBreak;
        } else {
            // A word wider than the line is cut before the overflowing character.
            m_line = LineCount{};
            AddWord(m_wordLength);
            m_lineWidth = m_wordWidth;
            // If the character at index 8 overflows, this segment ends at 7 and the next starts at
            // 8, with that character already counted as a word of one.
            lineEnd = here - 1;
            m_nextStart = here;
            m_wordLength = 1;
            m_wordWidth = cw;
            nextFont = m_font;
        }
        break;
    }

    seg.Start = m_lineStart;
    seg.End = lineEnd;
    seg.NextStart = m_nextStart;
    seg.Width = m_lineWidth;
    seg.Tallest = m_tallest;
    seg.LastBreak = kind == eOops ? m_lastBreak : eLine;
    seg.IndentChange = kind == eLine && m_state.IndentChanged;
    seg.TextEnded = kind == eLine && m_idx > n;
    seg.TrimmedLength = m_line.visible ? m_line.chars - m_line.leading - m_line.trailing : 0;
    seg.Blanks = m_line.visible ? m_line.blanks - m_line.leading - m_line.trailing : 0;
    seg.LineLeft = m_lineLeft;
    seg.LineRight = m_lineRight;
    seg.Limit = m_limit;
    // A tab segment keeps the alignment that held when it began; any other takes the one in force
    // at its end, so a tag within the line still counts.
    seg.Mode = m_tabSeg ? m_mode : m_state.CurrentAlign;
    seg.TabSegment = m_tabSeg;
    seg.StartFont = m_segFont;
    seg.MaxWord = m_maxWord;
    (void)breakChar;

    // Ready for the next segment.
    if (seg.IndentChange) {
        // The pending indents take over only now, after seg has received the old ones.
        m_state.LineLeft = m_lineLeft = m_state.PendingLeft;
        m_state.LineRight = m_lineRight = m_state.PendingRight;
        m_tabSeg = m_state.Tab;
        m_state.IndentChanged = false;
        m_state.TabWidth = 0;
        m_mode = m_state.CurrentAlign;
        m_limit = m_base - m_lineLeft - m_lineRight;
        // The line goes on: its height so far carries over.
    } else {
        m_tallest = 0;
    }
    m_lineStart = m_nextStart;
    m_line = LineCount{};
    m_segFont = nextFont;
    // m_wordLength and m_wordWidth are not reset here: after an overflow they hold the characters
    // already read for the next line.
    m_lineWidth = 0;
    m_lastBreak = eNone;
    m_maxWord = 0;
    if (seg.TextEnded)
        m_ended = true;
    return true;
}
