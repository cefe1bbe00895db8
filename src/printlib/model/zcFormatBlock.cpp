/*
 * Holds a block's formatting in twips and turns its text into line heights, a total height and a
 * cell height. Many setters run through Changed, which raises m_itemChanged and asks for
 * repagination; GetSize measures only while that flag is up. A template is measured with a text
 * lent to it by MeasureText. A block with page fields is measured on the result of
 * ExpandPlaceholders, so that call has to come before GetSize. Text metrics and pixel sizes come
 * from the current printer, so the results hold for that device.
 */
#include "model/zcFormatBlock.h"

#include "layout/zPrinterDevice.h"
#include "layout/zTextScanner.h"
#include "model/modDeclare.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

using modDeclare::FromTwips;
using modDeclare::Layout;
using modDeclare::ToTwips;

// The default margin is one device pixel in twips. It is read once, so a later change of printer
// leaves it as it is.
zcFormatBlock::zcFormatBlock() : m_borderMargin(zPrinterDevice::Current().TwipsPerPixelX()) {}

// The argument is true for a formatting change and false for SetText, so new text alone does not
// raise the revision.
void zcFormatBlock::Changed(bool revision)
{
    m_itemChanged = true;
    modDeclare::SetRepaginate();
    if (revision)
        ++m_revision;
}

void zcFormatBlock::SetColumnSpan(qint32 value)
{
    // Zero and negative spans are ignored, which keeps the span at 1 or more.
    if (value > 0)
        m_columnSpan = value;
}

qint32 zcFormatBlock::TemplateRevision() const
{
    return m_itemType == TemplateBlock_dot ? m_revision : 0;
}

void zcFormatBlock::SetVAlignNextItem(bool value)
{
    // A block in a fixed place stores false whatever is asked; SetAbsolute(true) likewise drops an
    // earlier request.
    m_vAlignNextItem = m_absolute ? false : value;
}

float zcFormatBlock::MaxHeight() const
{
    return FromTwips(m_maxHeight);
}

void zcFormatBlock::SetMaxHeight(float value)
{
    m_maxHeight = ToTwips(value);
    modDeclare::SetRepaginate();
}

float zcFormatBlock::LineSpacing() const
{
    return FromTwips(m_lineSpacing);
}

void zcFormatBlock::SetLineSpacing(float value)
{
    m_lineSpacing = ToTwips(value);
    Changed(true);
}

void zcFormatBlock::SetUnderlineAll(qint16 value)
{
    m_underlineAll = value;
    m_itemChanged = true;
    ++m_revision;
}

float zcFormatBlock::PositionStart() const
{
    return FromTwips(m_positionStart);
}

float zcFormatBlock::PositionEnd() const
{
    return FromTwips(m_positionEnd);
}

void zcFormatBlock::SetNewPage(zeTextNewPageEnum value)
{
    m_newPage = value;
    modDeclare::SetRepaginate();
}

// The border narrows the text and adds its lines to the height: the block is measured again.
void zcFormatBlock::SetShowBorder(bool value)
{
    // Setting the same value again neither raises the revision nor causes a new measurement.
    if (value == m_showBorder)
        return;
    m_showBorder = value;
    Changed(true);
}

void zcFormatBlock::SetBorderStyle(qint32 value)
{
    m_borderStyle = value;
    Changed(true);
}

float zcFormatBlock::BorderMargin() const
{
    return FromTwips(m_borderMargin);
}

void zcFormatBlock::SetBorderMargin(float value)
{
    m_borderMargin = ToTwips(value);
    Changed(true);
}

void zcFormatBlock::SetBorderLine(qint16 value)
{
    m_borderLine = value;
    m_itemChanged = true;
    ++m_revision;
}

float zcFormatBlock::Top() const
{
    return FromTwips(m_top);
}

// The space above counts in the height of a block in the flow, so it has to be measured again.
void zcFormatBlock::SetTop(float value)
{
    m_top = ToTwips(value);
    Changed(true);
}

float zcFormatBlock::Height() const
{
    return FromTwips(m_heightTwip);
}

float zcFormatBlock::Width() const
{
    return FromTwips(m_width);
}

// Fits the width between the left indent and the printable edge and lets the right indent take the
// rest. With 9000 printable and a left indent of 1000, a width of 5000 gives a right indent of
// 3000; a width of 8500 would reach 9500, so it becomes 8000 with a right indent of 0.
void zcFormatBlock::SetWidth(float value)
{
    const float w = ToTwips(value);
    // The negated test turns away NaN as well as zero and negative widths.
    if (!(w > 0))
        return;
    const float p = Layout().PrintableWidth;
    m_width = w;
    if (static_cast<float>(w + m_indentLeft) > p) {
        m_width = p - m_indentLeft;
        m_indentRight = 0;
    } else {
        m_indentRight = p - m_indentLeft - w;
    }
    Changed(true);
}

void zcFormatBlock::SetIndentLeft(float value)
{
    m_indentLeft = ToTwips(value);
    m_width = Layout().PrintableWidth - m_indentLeft - m_indentRight;
    Changed(true);
}

float zcFormatBlock::IndentLeft() const
{
    return FromTwips(m_indentLeft);
}

void zcFormatBlock::SetIndentRight(float value)
{
    m_indentRight = ToTwips(value);
    m_width = Layout().PrintableWidth - m_indentLeft - m_indentRight;
    Changed(true);
}

float zcFormatBlock::IndentRight() const
{
    return FromTwips(m_indentRight);
}

void zcFormatBlock::SetFontName(const QString& value)
{
    m_fontName = value;
    Changed(true);
}

void zcFormatBlock::SetFontSize(float value)
{
    m_fontSize = value;
    Changed(true);
}

void zcFormatBlock::SetFontBold(bool value)
{
    m_fontBold = value;
    Changed(true);
}

void zcFormatBlock::SetFontItalic(bool value)
{
    m_fontItalic = value;
    Changed(true);
}

void zcFormatBlock::SetFontUnderline(bool value)
{
    m_fontUnderline = value;
    Changed(true);
}

void zcFormatBlock::SetText(const QString& value)
{
    // A template has no text of its own; its texts come from the text blocks it draws.
    if (m_isTemplate)
        return;
    m_text = value;
    Changed(false);
}

QString zcFormatBlock::Text() const
{
    return m_isTemplate ? m_templateText : m_text;
}

void zcFormatBlock::SetAbsolute(bool value)
{
    m_absolute = value;
    if (value)
        m_vAlignNextItem = false;
    modDeclare::SetRepaginate();
    if (!value)
        m_itemChanged = true;
}

float zcFormatBlock::LineHeight(int index) const
{
    if (index < 0 || index >= m_lineHeights.size())
        return 0;
    return m_lineHeights[index];
}

void zcFormatBlock::SetIsTemplateCopy(bool value)
{
    m_isTemplate = value;
    if (value) {
        // The block's own text is gone for good: passing false later does not bring it back.
        m_text.clear();
        m_itemChanged = true;
    }
}

// Works on a copy of m_text, so the field names survive and the next page can be expanded from
// them. "#pagenumber# / #pagetotal#" with 3 and 12 becomes "3 / 12".
void zcFormatBlock::ExpandPlaceholders(qint16 page, qint16 total, const QString& applicationName)
{
    const QLocale locale;
    // One clock reading serves all date and time fields, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    QString t = m_text;
    t.replace(QLatin1String("#pagenumber#"), QString::number(page), Qt::CaseInsensitive);
    t.replace(QLatin1String("#pagetotal#"), QString::number(total), Qt::CaseInsensitive);
    t.replace(QLatin1String("#longdate#"), locale.toString(now.date(), QLocale::LongFormat), Qt::CaseInsensitive);
    t.replace(QLatin1String("#shortdate#"), locale.toString(now.date(), QLocale::ShortFormat), Qt::CaseInsensitive);
    t.replace(QLatin1String("#longtime#"), locale.toString(now.time(), QLocale::LongFormat), Qt::CaseInsensitive);
    t.replace(QLatin1String("#shorttime#"), locale.toString(now.time(), QLocale::ShortFormat), Qt::CaseInsensitive);
    // The application name goes in last, so a field name inside it is not expanded.
    t.replace(QLatin1String("#appname#"), applicationName, Qt::CaseInsensitive);
    // A changed text must be measured again, or a longer header would overlap the body.
    if (t != m_expandedText) {
        m_expandedText = t;
        m_itemChanged = true;
    }
}

const QString& zcFormatBlock::DrawnText(bool expanded) const
{
    if (expanded && m_hasPlaceholders)
        return m_expandedText;
    return m_isTemplate ? m_templateText : m_text;
}

// With 9000 printable, indents of 500 each, a one-pixel line of 15 twips on both sides and a
// margin of 15, the result is 8000 - 30 - 30 = 7940. It can be zero or negative; GetSize checks
// for that.
float zcFormatBlock::BaseTextWidth(qint32 borderStyle) const
{
    float w = Layout().PrintableWidth - m_indentLeft - m_indentRight;
    if (m_showBorder) {
        const float line = zPrinterDevice::Current().TwipsPerPixelX() * static_cast<float>(m_borderLine);
        if (borderStyle & fbsLeft)
            w -= line;
        if (borderStyle & fbsRight)
            w -= line;
        w -= 2 * m_borderMargin;
    }
    return static_cast<float>(modDeclare::RoundHalfEven(w));
}

zMarkup::BlockFont zcFormatBlock::OwnFont() const
{
    return zMarkup::BlockFont{m_fontName, m_fontSize, m_fontColor, m_alignment};
}

void zcFormatBlock::ResetLayoutState()
{
    m_state = zMarkup::zBlockState{};
    m_state.CurrentAlign = m_alignment;
}

void zcFormatBlock::SetMeasured(const QVector<float>& lines, qint16 count, float height, float cell)
{
    m_lineHeights = lines;
    m_lineCount = count;
    m_heightTwip = height;
    m_cellHeight = cell;
}

// Borrows the block for one measurement: the text and border style are put in, GetSize runs, and
// both are taken out again. The results stay behind in the block for the caller to read.
void zcFormatBlock::MeasureText(const QString& text, qint32 borderStyle)
{
    m_text = text;
    const qint32 kept = m_borderStyle;
    const bool replace = borderStyle != fbsUseTemplate;
    if (replace)
        m_borderStyle = borderStyle;
    m_itemChanged = true;
    GetSize();
    m_text.clear();
    if (replace)
        m_borderStyle = kept;
}

void zcFormatBlock::GetSize(qint32)
{
    if (!m_itemChanged)
        return;
    zPrinterDevice& printer = zPrinterDevice::Current();
    zITextMetrics& metrics = printer.Metrics();
    zFontState font;
    font.Name = m_fontName;
    font.Size = m_fontSize;
    font.Bold = m_fontBold;
    font.Italic = m_fontItalic;
    font.Underline = m_fontUnderline;
    font.Color = m_fontColor;
    m_totalLineWidth = 0;
    m_maxWordWidth = 0;
    const float baseLine = metrics.TextHeight(font) + m_lineSpacing;
    const float w0 = BaseTextWidth(m_borderStyle);
    const QString& text = m_hasPlaceholders ? m_expandedText : m_text;

    m_lineHeights = QVector<float>{0.0f};
    if (!(w0 > 0)) {
        // No room for text: the old heights stand and the block stays out of date.
        m_lineHeights.append(0.0f);
        m_lineCount = 1;
        return;
    }

    // In the flow the running height starts with the space above; in a fixed place it starts at
    // zero.
    float y = m_absolute ? 0.0f : m_top;
    int n = 0;
    ResetLayoutState();
    zTextScanner scanner(text, metrics, m_state, OwnFont(), w0);
    scanner.Start(1, font);
    zLineSegment seg;
    while (scanner.Next(seg)) {
        m_maxWordWidth = std::max(m_maxWordWidth, seg.MaxWord);
        if (seg.IndentChange)
            continue; // the line goes on: nothing is counted yet
        ++n;
        m_width = std::max(m_width, seg.Width);
        m_totalLineWidth += modDeclare::RoundToLong(seg.Width);
        m_lineHeights.append(seg.Tallest + m_lineSpacing);
        y += seg.Tallest + m_lineSpacing;
    }
    // Text of several lines takes the full limit as its width; a single line keeps its own width
    // unless that is over the limit.
    if (n > 1 || m_width > scanner.Limit())
        m_width = scanner.Limit();

    if (m_showBorder && n > 0) {
        const float line = printer.TwipsPerPixelY() * static_cast<float>(m_borderLine);
        if (m_borderStyle & fbsTop) {
            m_lineHeights[1] += line;
            y += line;
        }
        if (m_borderStyle & fbsBottom) {
            m_lineHeights[n] += line;
            y += line;
        }
    }
    if (n == 0) {
        // Every run was closed by a tag, or the text is empty: one line of the base height,
        // below the block's space above like any other line.
        m_lineHeights = QVector<float>{0.0f, baseLine};
        y += baseLine;
        n = 1;
    }
    y += 2 * m_borderMargin;
    // With a single line both margins land on the same entry: a line of 240 with a margin of 15
    // becomes 270.
    m_lineHeights[1] += m_borderMargin;
    m_lineHeights[n] += m_borderMargin;

    m_heightTwip = y;
    // A maximum height replaces the measured one for a block in a fixed place; in the flow the
    // space above is taken off again.
    m_cellHeight = m_absolute ? (m_maxHeight > 0 ? m_maxHeight : y) : y - m_top;
    // The count is capped to fit qint16, while m_lineHeights keeps an entry for every line.
    m_lineCount = static_cast<qint16>(std::min(n, 32767));
    m_itemChanged = false;
    printer.Font() = scanner.Font();
    // Tag state left from measuring must not carry over into the next use of the block.
    m_state = zMarkup::zBlockState{};
    m_state.CurrentAlign = m_alignment;
}
