/*
 * Declares a document item that keeps its formatting beside the results of its last measurement.
 * Public length setters take the scale unit and convert it, while internal ones such as
 * SetHeightTwip and SetPositionStart store twips as given, so the two kinds must not be mixed up.
 * GetSize refreshes the line heights, height and cell height once the block is marked changed, and
 * SetMeasured can load such results from outside. A template and a block with page fields each
 * keep a second text beside m_text, and DrawnText chooses between them.
 */
#pragma once

#include "PagolyExport.h"
#include "layout/zMarkup.h"
#include "model/zcObject.h"

#include <QString>
#include <QVector>

// A block with formatting of its own: a formatted item of the flow or of a
// fixed place, a template that lends its formatting to text blocks, or a
// header or footer block whose text holds page fields. It measures itself.
// Lengths are held in twips and read and written in the library's scale unit.
class PAGOLY_EXPORT zcFormatBlock : public zcDocItem
{
public:
    zcFormatBlock();

    // Public members in slot order.
    void SetColumnSpan(qint32 value);
    qint32 ColumnSpan() const { return m_columnSpan; }
    // Lets a caller notice that a template's formatting changed by comparing numbers; every other
    // item type reports 0, although its own counter still runs.
    qint32 TemplateRevision() const;
    bool VAlignNextItem() const override { return m_vAlignNextItem; }
    void SetVAlignNextItem(bool value);
    bool ItemChanged() const override { return m_itemChanged; }
    bool KeepWithNext() const override { return m_keepWithNext; }
    void SetKeepWithNext(bool value) { m_keepWithNext = value; }
    zeDocumentObjectTypeEnum ItemType() const override { return m_itemType; }
    QString Key() const override { return m_key; }
    float MaxHeight() const;
    void SetMaxHeight(float value);
    float LineSpacing() const;
    void SetLineSpacing(float value);
    qint16 Underline() const { return m_underline; }
    void SetUnderline(qint16 value) { m_underline = value; }
    qint16 UnderlineAll() const { return m_underlineAll; }
    void SetUnderlineAll(qint16 value);
    float PositionStart() const;
    float PositionEnd() const;
    qint16 StartPage() const { return m_startPage; }
    qint16 EndPage() const { return m_endPage; }
    zeTextNewPageEnum NewPage() const override { return m_newPage; }
    void SetNewPage(zeTextNewPageEnum value);
    bool ShowBorder() const { return m_showBorder; }
    void SetShowBorder(bool value);
    qint32 BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(qint32 value);
    float BorderMargin() const;
    void SetBorderMargin(float value);
    qint16 BorderLine() const { return m_borderLine; }
    void SetBorderLine(qint16 value);
    qint32 BorderShading() const { return m_borderShading; }
    void SetBorderShading(qint32 value) { m_borderShading = value; }
    qint32 BorderColor() const { return m_borderColor; }
    void SetBorderColor(qint32 value) { m_borderColor = value; }
    qint16 AbsPage() const { return m_absPage; }
    void SetAbsPage(qint16 value) { m_absPage = value; }
    bool Absolute() const { return m_absolute; }
    float Top() const;
    void SetTop(float value);
    float Height() const;
    // As GetSize leaves it, this includes the space above for a block in the flow; CellHeight
    // leaves that space out.
    float HeightTwip() const { return m_heightTwip; }
    float Width() const;
    void SetWidth(float value);
    // Measures the block when it changed; the scale argument is accepted and not used.
    void GetSize(qint32 ScaleMode = 0);
    void SetAlignment(zePrinterAlign value) { m_alignment = value; }
    zePrinterAlign Alignment() const { return m_alignment; }
    void SetIndentLeft(float value);
    float IndentLeft() const;
    void SetIndentRight(float value);
    float IndentRight() const;
    void SetFontName(const QString& value);
    QString FontName() const { return m_fontName; }
    void SetFontSize(float value);
    float FontSize() const { return m_fontSize; }
    void SetFontColor(qint32 value) { m_fontColor = value; }
    qint32 FontColor() const { return m_fontColor; }
    void SetFontBold(bool value);
    bool FontBold() const { return m_fontBold; }
    void SetFontItalic(bool value);
    bool FontItalic() const { return m_fontItalic; }
    void SetFontUnderline(bool value);
    bool FontUnderline() const { return m_fontUnderline; }
    void SetText(const QString& value);
    QString Text() const;

    // Library-internal.
    void SetItemType(zeDocumentObjectTypeEnum value) { m_itemType = value; }
    void SetKey(const QString& key) override { m_key = key; }
    // Turning this on also clears the alignment with the next item; turning it off marks the block
    // changed, because its height then has to include the space above.
    void SetAbsolute(bool value);
    void SetHeightTwip(float value) { m_heightTwip = value; }
    float CellHeight() const { return m_cellHeight; }
    void SetCellHeight(float value) { m_cellHeight = value; }
    qint16 LineCount() const { return m_lineCount; }
    void SetLineCount(qint16 value) { m_lineCount = value; }
    // Lines count from 1. Index 0 holds the filler, and an index outside the list returns 0.
    float LineHeight(int index) const;
    void GetLineHeights(QVector<float>& out) const { out = m_lineHeights; }
    void SetLineHeights(const QVector<float>& list) { m_lineHeights = list; }
    // Each line's width is rounded to a whole number before it is added.
    qint32 TotalLineWidth() const { return m_totalLineWidth; }
    // The longest word met in the last measurement, including words in segments that did not end a
    // line.
    float MaxWordWidth() const { return m_maxWordWidth; }
    void MeasureText(const QString& text, qint32 borderStyle);
    bool IsTemplateCopy() const { return m_isTemplate; }
    void SetIsTemplateCopy(bool value);
    // Changes only what Text and DrawnText return for a template. It does not mark the block
    // changed; MeasureText is the way to measure such a text.
    void SetTemplateText(const QString& value) { m_templateText = value; }
    // fbsUseTemplate is resolved here, at the time of the call, so a later SetBorderStyle does not
    // reach the stored value.
    void SetTemplateBorderStyle(qint32 value) { m_templateBorderStyle = value == fbsUseTemplate ? m_borderStyle : value; }
    qint32 EffectiveBorderStyle() const { return m_isTemplate ? m_templateBorderStyle : m_borderStyle; }
    bool HasPlaceholders() const { return m_hasPlaceholders; }
    void SetHasPlaceholders(bool value) { m_hasPlaceholders = value; }
    // Call this before GetSize for each page: it marks the block changed only when the expanded
    // text differs from the last one.
    void ExpandPlaceholders(qint16 page, qint16 total, const QString& applicationName);
    const QString& ExpandedText() const { return m_expandedText; }
    // Takes twips, whereas PositionStart returns the scale unit.
    void SetPositionStart(float twips) { m_positionStart = twips; }
    void SetPositionEnd(float twips) { m_positionEnd = twips; }
    void SetStartPage(qint16 value) { m_startPage = value; }
    void SetEndPage(qint16 value) { m_endPage = value; }
    float TopOffset() const { return m_topOffset; }
    void SetTopOffset(float value) { m_topOffset = value; }
    float FormHeight() const { return m_formHeight; }
    void SetFormHeight(float value) { m_formHeight = value; }
    // This and the markup accessors below read and write m_state. GetSize, once it measures, and
    // ResetLayoutState start that state afresh, so values set earlier are lost.
    qint32 CurrentAlign() const { return m_state.CurrentAlign; }
    void SetCurrentAlign(qint32 value) { m_state.CurrentAlign = value; }
    float MarkupIndentLeft() const { return m_state.PendingLeft; }
    void SetMarkupIndentLeft(float value) { m_state.PendingLeft = value; }
    float MarkupIndentRight() const { return m_state.PendingRight; }
    void SetMarkupIndentRight(float value) { m_state.PendingRight = value; }
    float LineLeft() const { return m_state.LineLeft; }
    void SetLineLeft(float value) { m_state.LineLeft = value; }
    float LineRight() const { return m_state.LineRight; }
    void SetLineRight(float value) { m_state.LineRight = value; }
    float TopTwip() const { return m_top; }
    float IndentLeftTwip() const { return m_indentLeft; }
    float IndentRightTwip() const { return m_indentRight; }
    float BorderMarginTwip() const { return m_borderMargin; }
    float LineSpacingTwip() const { return m_lineSpacing; }
    float MaxHeightTwip() const { return m_maxHeight; }
    float WidthTwip() const { return m_width; }

    // The text drawn: expanded fields for header and footer blocks, the
    // text block's text for a template, else the block's own text.
    const QString& DrawnText(bool expanded) const;
    // The width the text is broken to: the block's share of the printable
    // width less its border lines and margins when it shows a border.
    float BaseTextWidth(qint32 borderStyle) const;
    // The tag state and the block's own font as the renderer starts from them.
    zMarkup::zBlockState& State() { return m_state; }
    // Carries name, size, color and alignment only; GetSize passes bold, italic and underline
    // separately in its zFontState.
    zMarkup::BlockFont OwnFont() const;
    // Puts the tag state back to its defaults and then sets the current alignment to the block's
    // own, since a default state does not know it.
    void ResetLayoutState();
    // Lets the page walk load a text block's measurement without side effects.
    void SetMeasured(const QVector<float>& lines, qint16 count, float height, float cell);
    // Makes the next GetSize measure, without asking for repagination or raising the revision.
    void MarkChanged() { m_itemChanged = true; }

private:
    void Changed(bool revision);

    qint32 m_columnSpan = 1;
    qint32 m_revision = 0;
    bool m_vAlignNextItem = false;
    // True while the measured values are out of date. It starts false, so GetSize does nothing on
    // a new block until something raises it.
    bool m_itemChanged = false;
    bool m_keepWithNext = false;
    zeDocumentObjectTypeEnum m_itemType = FormatBlock_dot;
    QString m_key;
    float m_maxHeight = 0;
    float m_lineSpacing = 0;
    qint16 m_underline = 0;
    qint16 m_underlineAll = 0;
    float m_positionStart = 0;
    float m_positionEnd = 0;
    qint16 m_startPage = 0;
    qint16 m_endPage = 0;
    zeTextNewPageEnum m_newPage = None_np;
    bool m_showBorder = false;
    qint32 m_borderStyle = fbsAll;
    // The constructor's initializer takes the place of this zero.
    float m_borderMargin = 0;
    // Counted in device pixels, not twips; it is multiplied by the printer's twips per pixel
    // wherever a length is needed.
    qint16 m_borderLine = 0;
    qint32 m_borderShading = -1;
    qint32 m_borderColor = 0;
    qint16 m_absPage = 0;
    bool m_absolute = false;
    float m_top = 0;
    float m_heightTwip = 0;
    // Follows from the indents or SetWidth, but GetSize may widen it to the longest line or set it
    // to the wrapping limit.
    float m_width = 0;
    zePrinterAlign m_alignment = eLeft;
    float m_indentLeft = 0;
    float m_indentRight = 0;
    QString m_fontName;
    float m_fontSize = 0;
    qint32 m_fontColor = 0;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    bool m_fontUnderline = false;
    // Empty in a template except while MeasureText runs. With page fields it keeps the field
    // names, not their values.
    QString m_text;

    bool m_isTemplate = false;
    QString m_templateText;
    qint32 m_templateBorderStyle = fbsAll;
    bool m_hasPlaceholders = false;
    // Kept between pages as the value the next expansion is compared with.
    QString m_expandedText;
    float m_cellHeight = 0;
    qint16 m_lineCount = 0;
    // After a completed measurement the entries add up to the height less any space above that was
    // counted, because margins and border lines are folded into the first and last lines.
    QVector<float> m_lineHeights{0.0f};
    qint32 m_totalLineWidth = 0;
    float m_maxWordWidth = 0;
    float m_topOffset = 0;
    float m_formHeight = 0;
    zMarkup::zBlockState m_state;
};
