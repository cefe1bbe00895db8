/*
 * Keeps a document's content and page set-up and answers the questions about heights, rows and
 * headers that laying out its pages raises. Flow items, absolute items, templates, header and
 * footer blocks and bank images sit in separate collections, read by key or by 1-based position.
 * Margins are held in twips and mirrored in the process-wide Layout(), which ReadPrinterArea
 * brings in line with this document. Changes to content or margins raise the shared Repaginate
 * flag in many of the methods, and Pages hands the page count to zPageWalker. What is known of
 * each page stands in a table indexed by page number.
 */
#include "model/zcDocument.h"

#include "PagolyError.h"
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"

#include <algorithm>

using modDeclare::FromTwips;
using modDeclare::Layout;
using modDeclare::ToTwips;

zcDocument::zcDocument()
{
    Initialise();
}

zcDocument::~zcDocument() = default;

void zcDocument::Initialise()
{
    // Saved here and put back at the end, so that setting up the document leaves the flag as it
    // was, whatever the calls in between do to it.
    const bool repaginate = Layout().Repaginate;
    Layout().ScaleMode = eTwip;
    m_pageSize = zPrinterDevice::Current().PaperSize();
    // 567 twips are one centimetre by the factor in modDeclare.
    m_marginLeft = m_marginRight = m_marginTop = m_marginBottom = 567;
    m_pageCount = 1;
    ReadPrinterArea();
    // Each block is held twice: in an array for access by page type, and in m_headFoot, which
    // MarkAllChanged walks.
    auto makeBlock = [this](const QString& key) {
        auto block = std::make_shared<zcFormatBlock>();
        block->SetFontName(QStringLiteral("Arial"));
        block->SetFontSize(10);
        block->SetHasPlaceholders(true);
        block->SetKey(key);
        m_headFoot.Add(block, key);
        return block;
    };
    for (int t = 0; t < 5; ++t)
        m_footers[t] = makeBlock(QStringLiteral("Foot%1").arg(t));
    for (int t = 0; t < 5; ++t)
        m_headers[t] = makeBlock(QStringLiteral("Head%1").arg(t));
    m_headerOn.fill(false);
    m_footerOn.fill(false);
    ClearPageTable();
    Layout().Repaginate = repaginate;
}

void zcDocument::ClearPageTable()
{
    // Pages count from 1, so entry 0 belongs to no printed page; it keeps the table from being
    // empty, which GetPageInfo relies on for its fallback.
    m_pages.assign(1, zPageInfo{});
}

void zcDocument::Reset()
{
    // Everything is emptied before Initialise, which adds ten new header and footer blocks under
    // the keys Foot0 to Head4; the old ones must not stay beside them. Margins, scale unit and
    // page count return to their starting values there too.
    m_items.Clear();
    m_absolute.Clear();
    m_templates.Clear();
    m_headFoot.Clear();
    m_bank.Clear();
    m_headers = {};
    m_footers = {};
    m_appName.clear();
    m_repeated.clear();
    Initialise();
}

zcFormatBlock& zcDocument::TemplateOf(const zcTextBlock& textBlock)
{
    // The cache is asked with the collection's current generation number, the same kind of number
    // it is stored with below.
    if (zcFormatBlock* cached = textBlock.CachedTemplate(m_templates.Generation()))
        return *cached;
    const QString& key = textBlock.Template();
    qint32 p = 0;
    // A numeric key is a 1-based position, not a name: "3" means the third template, even if
    // another one carries the key "3".
    if (modDeclare::IsNumeric(key))
        p = modDeclare::RoundToLong(modDeclare::ToNumber(key));
    else
        p = m_templates.FindKey(key);
    // Positions and the result of FindKey pass the same range check, so At is called only with a
    // valid position.
    if (p < 1 || p > m_templates.Count())
        throw PagolyErrors::NotFound();
    auto* block = dynamic_cast<zcFormatBlock*>(m_templates.At(p));
    if (!block)
        throw PagolyErrors::NotFound();
    textBlock.CacheTemplate(block, m_templates.Generation());
    return *block;
}

void zcDocument::AddTextBlock(const QString& Text, const QVariant& TemplateKey, bool KeepWithNext,
                              bool bUseTemplateKeepNext, bool bVAlignNextItem, const QString& sKey,
                              const QVariant& BeforeObject, const QVariant& AfterObject, bool CalculateSize,
                              bool bUseTemplateVAlign)
{
    auto tb = std::make_shared<zcTextBlock>();
    tb->SetKey(sKey);
    tb->SetText(Text);
    tb->SetKeepWithNext(KeepWithNext);
    tb->SetUseTemplateKeepNext(bUseTemplateKeepNext);
    std::shared_ptr<zcFormatBlock> tpl;
    // The template is looked up here only when its alignment or its measuring is needed. Otherwise
    // just the key is stored, and a key without a template is noticed only when TemplateOf
    // resolves it.
    if (bUseTemplateVAlign || CalculateSize) {
        tpl = m_templates.ItemAs<zcFormatBlock>(TemplateKey);
        if (!tpl)
            throw PagolyErrors::NotFound();
    }
    tb->SetVAlignNextItem(bUseTemplateVAlign ? tpl->VAlignNextItem() : bVAlignNextItem);
    tb->SetTemplate(TemplateKey.toString());
    tb->SetBorderStyle(fbsUseTemplate);
    // Measuring comes after the text and border style are set, because both are handed to the
    // template.
    if (CalculateSize)
        MeasureTextBlock(*tb, *tpl);
    m_items.Add(tb, sKey, BeforeObject, AfterObject);
}

void zcDocument::AddBankImage(const QString& sKey, const QImage& PictureFromObject, const QString& LoadFileName)
{
    // Tested before anything is loaded, so a duplicate key throws without reading the file or
    // changing the bank.
    if (m_bank.Exists(sKey))
        throw PagolyError::DuplicateKey(QStringLiteral("Pagoly"));
    auto bank = std::make_shared<zcImageBank>();
    bank->SetKey(sKey);
    // A picture wins over a file name; with neither, the entry is added without a picture being
    // set.
    if (PictureFromObject.isNull() && !LoadFileName.isEmpty())
        bank->LoadImage(LoadFileName);
    else if (!PictureFromObject.isNull())
        bank->SetPicture(PictureFromObject);
    m_bank.Add(bank, sKey);
}

void zcDocument::AddImage(bool bAbsolute, const QImage& PictureFromObject, const QString& LoadFileName,
                          const QString& ImageBankKey, bool bVAlignNextItem, const QString& sKey,
                          const QVariant& BeforeObject, const QVariant& AfterObject)
{
    auto img = std::make_shared<zcImage>();
    img->SetKey(sKey);
    img->SetAbsolute(bAbsolute);
    // The first source given wins: the picture, then the file, then the bank key. With none of
    // them the image is added without a picture.
    if (!PictureFromObject.isNull()) {
        img->SetBankPicture(PictureFromObject);
    } else if (!LoadFileName.isEmpty()) {
        img->LoadImage(LoadFileName);
    } else if (!ImageBankKey.isEmpty()) {
        const auto bank = m_bank.Item(ImageBankKey);
        // The key is kept beside the picture, so that MeasureItem and PlaceAbsoluteItems can fetch
        // the picture from the bank again once the image is marked changed.
        img->SetImageBankKey(ImageBankKey);
        img->SetBankPicture(bank->Picture());
    }
    img->SetVAlignNextItem(bVAlignNextItem);
    // An absolute item goes to its own collection, and BeforeObject and AfterObject then have no
    // effect.
    if (bAbsolute)
        m_absolute.Add(img, sKey);
    else
        m_items.Add(img, sKey, BeforeObject, AfterObject);
    modDeclare::SetRepaginate();
}

void zcDocument::AddFormatBlock(const QString& Text, const QString& FontName, float FontSize, bool FontBold,
                                bool FontItalic, bool FontUnderline, qint32 FontColor, zePrinterAlign Align,
                                float IndentLeft, float IndentRight, float Width, bool bVAlignNextItem, bool bAbsolute,
                                bool KeepWithNext, const QString& sKey, const QVariant& BeforeObject,
                                const QVariant& AfterObject, bool CalculateSize)
{
    auto block = std::make_shared<zcFormatBlock>();
    block->SetIsTemplateCopy(false);
    block->SetItemType(FormatBlock_dot);
    block->SetText(Text);
    block->SetFontName(FontName);
    block->SetFontSize(FontSize);
    block->SetFontBold(FontBold);
    block->SetFontItalic(FontItalic);
    block->SetFontUnderline(FontUnderline);
    block->SetFontColor(FontColor);
    block->SetAlignment(Align);
    block->SetIndentLeft(IndentLeft);
    block->SetIndentRight(IndentRight);
    block->SetWidth(Width);
    block->SetKeepWithNext(KeepWithNext);
    block->SetKey(sKey);
    block->SetAbsolute(bAbsolute);
    block->SetVAlignNextItem(bVAlignNextItem);
    // Comes after all setters, as the size depends on the text, font, indents and width given
    // above.
    if (CalculateSize)
        block->GetSize();
    if (bAbsolute)
        m_absolute.Add(block, sKey);
    else
        m_items.Add(block, sKey, BeforeObject, AfterObject);
    modDeclare::SetRepaginate();
}

void zcDocument::AddTemplateBlock(const QString& FontName, float FontSize, const QString& sKey, bool FontBold,
                                  bool FontItalic, bool FontUnderline, qint32 FontColor, zePrinterAlign Align,
                                  float IndentLeft, float IndentRight, float Width, bool bVAlignNextItem,
                                  bool KeepWithNext)
{
    auto block = std::make_shared<zcFormatBlock>();
    block->SetIsTemplateCopy(true);
    block->SetItemType(TemplateBlock_dot);
    block->SetFontName(FontName);
    block->SetFontSize(FontSize);
    block->SetFontBold(FontBold);
    block->SetFontItalic(FontItalic);
    block->SetFontUnderline(FontUnderline);
    block->SetFontColor(FontColor);
    block->SetAlignment(Align);
    block->SetIndentLeft(IndentLeft);
    block->SetIndentRight(IndentRight);
    block->SetWidth(Width);
    block->SetVAlignNextItem(bVAlignNextItem);
    block->SetKeepWithNext(KeepWithNext);
    block->SetKey(sKey);
    // Templates stay out of the flow; text blocks reach them by key or position through
    // TemplateOf.
    m_templates.Add(block, sKey);
    modDeclare::SetRepaginate();
}

void zcDocument::MeasureTextBlock(zcTextBlock& textBlock, zcFormatBlock& templateBlock)
{
    // The template does the measuring and holds the results, so they are copied into the text
    // block at once, before the same template measures another one.
    templateBlock.MeasureText(textBlock.Text(), textBlock.BorderStyle());
    QVector<float> lines;
    templateBlock.GetLineHeights(lines);
    textBlock.SetLineHeights(lines);
    textBlock.SetLineCount(templateBlock.LineCount());
    textBlock.SetLeadingTwip(templateBlock.TopTwip());
    textBlock.SetMeasuredHeight(templateBlock.HeightTwip());
    textBlock.SetCellHeight(templateBlock.CellHeight());
    textBlock.SetTotalLineWidth(templateBlock.TotalLineWidth());
    textBlock.SetMaxWordWidth(templateBlock.MaxWordWidth());
    // MeasureItem compares this number with the template's own and measures again when they
    // differ.
    textBlock.SetTemplateRevision(templateBlock.TemplateRevision());
}

void zcDocument::ReadPrinterArea()
{
    zPrinterDevice& printer = zPrinterDevice::Current();
    auto& l = Layout();
    l.PageWidth = printer.ScaleWidth();
    l.PageHeight = printer.ScaleHeight();
    // Layout() is shared by all documents, so another one may have left its margins there; these
    // lines put this document's back. A page 11906 wide with margins of 567 on both sides leaves
    // 10772.
    l.MarginLeft = m_marginLeft;
    l.MarginRight = m_marginRight;
    l.MarginTop = m_marginTop;
    l.MarginBottom = m_marginBottom;
    l.PrintableWidth = l.PageWidth - l.MarginLeft - l.MarginRight;
    l.PrintableHeight = l.PageHeight - l.MarginTop - l.MarginBottom;
}

float zcDocument::AvailableWidth()
{
    // Refreshed first, so the answer rests on this document's margins and the current printer; it
    // is given in the current scale unit, not in twips.
    ReadPrinterArea();
    return FromTwips(Layout().PrintableWidth);
}

float zcDocument::AvailableHeight()
{
    ReadPrinterArea();
    return FromTwips(Layout().PrintableHeight);
}

float zcDocument::MarginTwips(int side) const
{
    // 0 is left, 1 right and 2 top; any other number gives the bottom margin.
    switch (side) {
    case 0: return m_marginLeft;
    case 1: return m_marginRight;
    case 2: return m_marginTop;
    default: return m_marginBottom;
    }
}

void zcDocument::SetMarginTwips(float left, float right, float top, float bottom)
{
    // These values are already twips and are not converted, unlike those of SetMarginLeft and its
    // siblings. The printable area is worked out once, after all four are in place.
    m_marginLeft = left;
    m_marginRight = right;
    m_marginTop = top;
    m_marginBottom = bottom;
    ReadPrinterArea();
    modDeclare::SetRepaginate();
}

// Margin setters refresh the printable area, so blocks created afterwards
// share out the width that will really be printed.
void zcDocument::SetMargin(float& margin, float modDeclare::zLayoutValues::*layoutMargin, float value)
{
    // The value comes in the current scale unit: with centimetres, 2 is stored as 1134.
    margin = ToTwips(value);
    Layout().*layoutMargin = margin;
    modDeclare::SetRepaginate();
    // ReadPrinterArea copies all four margins from the members into Layout(), so the member has to
    // be written before this call or the old value would come back.
    ReadPrinterArea();
}

void zcDocument::SetMarginBottom(float value)
{
    SetMargin(m_marginBottom, &modDeclare::zLayoutValues::MarginBottom, value);
}

float zcDocument::MarginBottom() const
{
    return FromTwips(m_marginBottom);
}

void zcDocument::SetMarginTop(float value)
{
    SetMargin(m_marginTop, &modDeclare::zLayoutValues::MarginTop, value);
}

float zcDocument::MarginTop() const
{
    return FromTwips(m_marginTop);
}

void zcDocument::SetMarginRight(float value)
{
    SetMargin(m_marginRight, &modDeclare::zLayoutValues::MarginRight, value);
}

float zcDocument::MarginRight() const
{
    return FromTwips(m_marginRight);
}

void zcDocument::SetMarginLeft(float value)
{
    SetMargin(m_marginLeft, &modDeclare::zLayoutValues::MarginLeft, value);
}

float zcDocument::MarginLeft() const
{
    return FromTwips(m_marginLeft);
}

void zcDocument::SetScaleMode(qint32 value)
{
    // The unit holds for the whole process. Stored twips do not change, only their conversion: a
    // margin of 567 reads as 567 in twips and as 1 in centimetres.
    Layout().ScaleMode = value;
}

qint32 zcDocument::ScaleMode() const
{
    return Layout().ScaleMode;
}

void zcDocument::SetPageSize(qint32 value)
{
    // Setting the same size again does not force a new layout.
    if (value == m_pageSize)
        return;
    auto& l = Layout();
    l.Repaginate = true;
    l.PageSizeChanged = true;
    m_pageSize = value;
    zPrinterDevice& printer = zPrinterDevice::Current();
    // The printer has to take the new paper before its width and height are read, or the old page
    // would be measured.
    printer.SetPaperSize(static_cast<qint16>(value));
    l.PageWidth = printer.ScaleWidth();
    l.PageHeight = printer.ScaleHeight();
    l.PrintableWidth = l.PageWidth - l.MarginLeft - l.MarginRight;
    l.PrintableHeight = l.PageHeight - l.MarginTop - l.MarginBottom;
}

qint16 zcDocument::Pages()
{
    return zPageWalker(*this).Paginate();
}

void zcDocument::CheckPageType(qint32 pageType) const
{
    // Page types index the five-element header and footer arrays directly, so this check has to
    // come before any such access.
    if (pageType < 0 || pageType > 4)
        throw PagolyErrors::NotFound();
}

void zcDocument::SetContent(zcFormatBlock& block, const QString& Text, const QString& FontName, float FontSize,
                            bool FontBold, bool FontItalic, bool FontUnderline, qint32 FontColor, zePrinterAlign Align,
                            float IndentLeft, float IndentRight, float Width)
{
    // Fills in text, font, alignment, indents and width; borders and line spacing stay as they
    // are. It does not switch the header or footer on, which SetHeader and SetFooter do.
    block.SetText(Text);
    block.SetFontName(FontName);
    block.SetFontSize(FontSize);
    block.SetFontBold(FontBold);
    block.SetFontItalic(FontItalic);
    block.SetFontUnderline(FontUnderline);
    block.SetFontColor(FontColor);
    block.SetAlignment(Align);
    block.SetIndentLeft(IndentLeft);
    block.SetIndentRight(IndentRight);
    block.SetWidth(Width);
    modDeclare::SetRepaginate();
}

void zcDocument::SetHeaderContent(qint32 PageType, const QString& Text, const QString& FontName, float FontSize,
                                  bool FontBold, bool FontItalic, bool FontUnderline, qint32 FontColor,
                                  zePrinterAlign Align, float IndentLeft, float IndentRight, float Width)
{
    CheckPageType(PageType);
    SetContent(*m_headers[PageType], Text, FontName, FontSize, FontBold, FontItalic, FontUnderline, FontColor, Align,
               IndentLeft, IndentRight, Width);
}

void zcDocument::SetFooterContent(qint32 PageType, const QString& Text, const QString& FontName, float FontSize,
                                  bool FontBold, bool FontItalic, bool FontUnderline, qint32 FontColor,
                                  zePrinterAlign Align, float IndentLeft, float IndentRight, float Width)
{
    CheckPageType(PageType);
    SetContent(*m_footers[PageType], Text, FontName, FontSize, FontBold, FontItalic, FontUnderline, FontColor, Align,
               IndentLeft, IndentRight, Width);
}

namespace {

void CopyHeadFoot(const zcFormatBlock& from, zcFormatBlock& to)
{
    // A fixed list of properties is copied. Width, border style, border margin and line spacing
    // are not among them; CopyBlock adds those, while HeaderCopy and FooterCopy leave them alone.
    // A new property has to be added by hand.
    to.SetText(from.Text());
    to.SetFontUnderline(from.FontUnderline());
    to.SetFontItalic(from.FontItalic());
    to.SetFontBold(from.FontBold());
    to.SetFontColor(from.FontColor());
    to.SetFontSize(from.FontSize());
    to.SetFontName(from.FontName());
    to.SetIndentRight(from.IndentRight());
    to.SetIndentLeft(from.IndentLeft());
    to.SetAlignment(from.Alignment());
    to.SetBorderColor(from.BorderColor());
    to.SetBorderShading(from.BorderShading());
    to.SetBorderLine(from.BorderLine());
    to.SetShowBorder(from.ShowBorder());
}

} // namespace

void zcDocument::HeaderCopy(qint32 FromItem, qint32 ToItem)
{
    // Both types are checked before anything is copied, so a wrong target leaves the blocks
    // untouched. Whether a header is switched on is not copied.
    CheckPageType(FromItem);
    CheckPageType(ToItem);
    CopyHeadFoot(*m_headers[FromItem], *m_headers[ToItem]);
    modDeclare::SetRepaginate();
}

void zcDocument::FooterCopy(qint32 FromItem, qint32 ToItem)
{
    CheckPageType(FromItem);
    CheckPageType(ToItem);
    CopyHeadFoot(*m_footers[FromItem], *m_footers[ToItem]);
    modDeclare::SetRepaginate();
}

void zcDocument::CopyBlock(const zcFormatBlock& from, zcFormatBlock& to)
{
    CopyHeadFoot(from, to);
    to.SetBorderStyle(from.BorderStyle());
    to.SetBorderMargin(from.BorderMargin());
    to.SetLineSpacing(from.LineSpacing());
    to.SetTop(from.Top());
    to.SetUnderline(from.Underline());
    to.SetUnderlineAll(from.UnderlineAll());
    // A width of 0 or less in the source leaves the target's width as it is.
    if (from.Width() > 0)
        to.SetWidth(from.Width());
}

std::shared_ptr<zcFormatBlock> zcDocument::Footer(qint32 PageType) const
{
    CheckPageType(PageType);
    // This is the document's own block, not a copy: changes made through it act on the document,
    // and the flag for a new layout is not raised here.
    return m_footers[PageType];
}

void zcDocument::SetFooterBlock(qint32 PageType, const zcFormatBlock& block)
{
    CheckPageType(PageType);
    modDeclare::SetRepaginate();
    // The values are copied into the existing block, so pointers handed out earlier by Footer
    // still lead to the block in use.
    CopyBlock(block, *m_footers[PageType]);
}

std::shared_ptr<zcFormatBlock> zcDocument::Header(qint32 PageType) const
{
    CheckPageType(PageType);
    return m_headers[PageType];
}

void zcDocument::SetHeaderBlock(qint32 PageType, const zcFormatBlock& block)
{
    CheckPageType(PageType);
    modDeclare::SetRepaginate();
    CopyBlock(block, *m_headers[PageType]);
}

bool zcDocument::SetFooter(qint32 PageType) const
{
    // The switches report a wrong page type as a subscript error, while the content functions
    // report it as not found through CheckPageType; callers that catch one of them do not see the
    // other.
    if (PageType < 0 || PageType > 4)
        throw PagolyError::SubscriptOutOfRange(QStringLiteral("Pagoly"));
    return m_footerOn[PageType];
}

void zcDocument::SetFooter(qint32 PageType, bool value)
{
    if (PageType < 0 || PageType > 4)
        throw PagolyError::SubscriptOutOfRange(QStringLiteral("Pagoly"));
    m_footerOn[PageType] = value;
    // The block is measured as soon as it is switched on.
    if (value)
        m_footers[PageType]->GetSize();
    modDeclare::SetRepaginate();
}

bool zcDocument::SetHeader(qint32 PageType) const
{
    if (PageType < 0 || PageType > 4)
        throw PagolyError::SubscriptOutOfRange(QStringLiteral("Pagoly"));
    return m_headerOn[PageType];
}

void zcDocument::SetHeader(qint32 PageType, bool value)
{
    if (PageType < 0 || PageType > 4)
        throw PagolyError::SubscriptOutOfRange(QStringLiteral("Pagoly"));
    m_headerOn[PageType] = value;
    if (value)
        m_headers[PageType]->GetSize();
    modDeclare::SetRepaginate();
}

namespace {

qint32 SlotFor(const std::array<bool, 5>& on, qint16 page, bool mayBeLast, bool checkCount, qint16 count)
{
    // Later tests overrule earlier ones, so their order sets the rank: first page, last page, odd
    // or even, then standard, and -1 when none applies. With standard, odd and first switched on,
    // page 1 gets the first, page 2 the standard and page 3 the odd slot.
    qint32 slot = on[Standard_hf] ? Standard_hf : -1;
    if (page % 2 == 1 && on[OddPage_hf])
        slot = OddPage_hf;
    if (page % 2 == 0 && on[EvenPage_hf])
        slot = EvenPage_hf;
    // Without checkCount the caller's mayBeLast decides alone; with it, the page must also equal
    // the page count.
    if (on[LastPage_hf] && mayBeLast && (!checkCount || page == count))
        slot = LastPage_hf;
    if (on[FirstPage_hf] && page == 1)
        slot = FirstPage_hf;
    return slot;
}

} // namespace

qint32 zcDocument::HeaderSlotForPage(qint16 page, bool mayBeLast, bool checkCount) const
{
    return SlotFor(m_headerOn, page, mayBeLast, checkCount, m_pageCount);
}

qint32 zcDocument::FooterSlotForPage(qint16 page, bool mayBeLast, bool checkCount) const
{
    return SlotFor(m_footerOn, page, mayBeLast, checkCount, m_pageCount);
}

zeHeadFootShowEnum zcDocument::HeadFootHeights(qint16 page, bool mayBeLast, bool checkCount)
{
    auto& l = Layout();
    // Zeroed first, so a page without header or footer does not keep the heights of the page
    // measured before.
    l.HeaderHeight = 0;
    l.FooterHeight = 0;
    const qint32 head = HeaderSlotForPage(page, mayBeLast, checkCount);
    const qint32 foot = FooterSlotForPage(page, mayBeLast, checkCount);
    if (head >= 0) {
        zcFormatBlock& b = *m_headers[head];
        // Expanded before measuring, because the text put in for a placeholder can change where
        // lines break and so the height.
        b.ExpandPlaceholders(page, m_pageCount, m_appName);
        b.GetSize();
        l.HeaderHeight = b.HeightTwip();
    }
    if (foot >= 0) {
        zcFormatBlock& b = *m_footers[foot];
        b.ExpandPlaceholders(page, m_pageCount, m_appName);
        b.GetSize();
        l.FooterHeight = b.HeightTwip();
    }
    // What header and footer leave of the printable height: 15704 less 500 and 300 gives 14904.
    // PrintableHeight is taken as it stands in Layout(), so it has to be up to date before this
    // call.
    l.BodyHeight = static_cast<float>(modDeclare::RoundHalfEven(l.PrintableHeight - l.HeaderHeight - l.FooterHeight));
    // The sum matches zeHeadFootShowEnum: 1 for a header, 2 for a footer, 3 for both.
    return static_cast<zeHeadFootShowEnum>((head >= 0 ? 1 : 0) + (foot >= 0 ? 2 : 0));
}

zcFormatBlock* zcDocument::HeaderBlockForPage(qint16 page)
{
    // Entry 0 and pages beyond the table count as unknown and get a default entry.
    const zPageInfo info = page >= 1 && page < static_cast<qint16>(m_pages.size()) ? m_pages[page] : zPageInfo{};
    // Where the table has recorded whether this page took the last-page slot, that decision is
    // used again; otherwise the page is compared with the page count.
    const qint32 slot = info.HeadFootKnown ? HeaderSlotForPage(page, info.LastHeadFoot, false)
                                           : HeaderSlotForPage(page, true, true);
    if (slot < 0)
        return nullptr;
    // One block serves every page of its slot, so its placeholders are filled in anew for the page
    // asked for. The pointer returned stays owned by the document.
    m_headers[slot]->ExpandPlaceholders(page, m_pageCount, m_appName);
    return m_headers[slot].get();
}

zcFormatBlock* zcDocument::FooterBlockForPage(qint16 page)
{
    const zPageInfo info = page >= 1 && page < static_cast<qint16>(m_pages.size()) ? m_pages[page] : zPageInfo{};
    // Header and footer are chosen separately, so a page can pair a first-page header with a
    // standard footer.
    const qint32 slot = info.HeadFootKnown ? FooterSlotForPage(page, info.LastHeadFoot, false)
                                           : FooterSlotForPage(page, true, true);
    if (slot < 0)
        return nullptr;
    m_footers[slot]->ExpandPlaceholders(page, m_pageCount, m_appName);
    return m_footers[slot].get();
}

void zcDocument::SetPageInfo(qint16 page, qint32 firstItem, qint32 charIndex, qint16 lineIndex, bool keep,
                             qint32 pendingLeft, qint32 pendingRight, qint32 currentAlign)
{
    if (page < 0)
        return;
    // The table grows to the page asked for, and this happens before the item is checked: a
    // firstItem beyond the flow can leave a new entry that is not marked as laid out.
    if (static_cast<size_t>(page) >= m_pages.size())
        m_pages.resize(static_cast<size_t>(page) + 1);
    if (firstItem > m_items.Count())
        return;
    zPageInfo& p = m_pages[static_cast<size_t>(page)];
    // FindLaidOutPage looks for this mark, so entries made only to fill the table up to a higher
    // page are passed over.
    p.LaidOut = true;
    p.FirstItem = firstItem;
    // Positions start at 1; below that no item is looked up and the type is set to 0.
    const auto* item = firstItem >= 1 ? dynamic_cast<const zcDocItem*>(m_items.At(firstItem)) : nullptr;
    p.FirstItemType = item ? item->ItemType() : 0;
    p.Keep = keep;
    p.LineIndex = lineIndex;
    p.CharIndex = charIndex;
    p.PendingLeft = pendingLeft;
    p.PendingRight = pendingRight;
    p.CurrentAlign = currentAlign;
}

zPageInfo zcDocument::GetPageInfo(qint16 page) const
{
    // A page outside the table gets a copy of entry 0, which is there because the table is never
    // left empty.
    if (page < 0 || static_cast<size_t>(page) >= m_pages.size())
        return m_pages[0];
    return m_pages[static_cast<size_t>(page)];
}

zcDocument::LaidOutPage zcDocument::FindLaidOutPage(qint16 page) const
{
    LaidOutPage r;
    const qint16 last = static_cast<qint16>(m_pages.size() - 1);
    // Walks back to the nearest page laid out so far: asked for page 9 when pages 1 to 4 are laid
    // out, it gives page 4. Entry 0 is not considered, and if nothing is found the default result
    // is returned.
    for (qint16 p = std::min(page, last); p >= 1; --p) {
        const zPageInfo& info = m_pages[static_cast<size_t>(p)];
        if (info.LaidOut) {
            r.Found = true;
            r.Page = p;
            r.FirstItem = info.FirstItem;
            r.Kind = info.FirstItemType;
            r.CharIndex = info.CharIndex;
            r.LineIndex = info.LineIndex;
            r.Keep = info.Keep;
            return r;
        }
    }
    return r;
}

void zcDocument::PlaceAbsoluteItems()
{
    for (qint32 k = 1; k <= m_absolute.Count(); ++k) {
        auto* item = dynamic_cast<zcDocItem*>(m_absolute.At(k));
        if (!item)
            continue;
        qint16 p = 0;
        if (auto* b = dynamic_cast<zcFormatBlock*>(item))
            p = b->AbsPage();
        else if (auto* img = dynamic_cast<zcImage*>(item))
            p = img->AbsPage();
        // A negative page keeps the item off all pages.
        if (p < 0)
            continue;
        if (static_cast<size_t>(p) >= m_pages.size())
            m_pages.resize(static_cast<size_t>(p) + 1);
        // Entries are appended and the lists are not emptied here, so running this twice without
        // ClearPageTable in between would list each item twice.
        m_pages[static_cast<size_t>(p)].AbsoluteItems.append({k, item->ItemType()});
        if (auto* b = dynamic_cast<zcFormatBlock*>(item)) {
            b->GetSize();
        } else if (auto* img = dynamic_cast<zcImage*>(item)) {
            // The bank is asked again only for an image that is marked changed and uses it.
            if (img->ItemChanged() && img->UseImageBank())
                img->SetBankPicture(m_bank.Item(img->ImageBankKey())->Picture());
        }
    }
}

float zcDocument::MeasureItem(qint32 index)
{
    zcObject* o = m_items.At(index);
    if (auto* img = dynamic_cast<zcImage*>(o)) {
        if (img->ItemChanged() && img->UseImageBank())
            img->SetBankPicture(m_bank.Item(img->ImageBankKey())->Picture());
        // The distance above the image counts as part of its height in the flow.
        return img->TopTwip() + img->HeightTwip();
    }
    if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
        zcFormatBlock& tpl = TemplateOf(*tb);
        // A text block keeps its measures until its own content or its template's revision
        // changes, so measuring the flow again costs little when nothing has changed.
        if (tb->ItemChanged() || tb->TemplateRevision() != tpl.TemplateRevision())
            MeasureTextBlock(*tb, tpl);
        return tb->HeightTwip();
    }
    if (auto* b = dynamic_cast<zcFormatBlock*>(o)) {
        b->GetSize();
        return b->HeightTwip();
    }
    // An object of any other type takes no room in the flow.
    return 0;
}

bool zcDocument::ItemKeeps(qint32 index)
{
    zcObject* o = m_items.At(index);
    // A text block can leave this choice to its template, in which case one change there applies
    // to all blocks that do so.
    if (auto* tb = dynamic_cast<zcTextBlock*>(o))
        return tb->UseTemplateKeepNext() ? TemplateOf(*tb).KeepWithNext() : tb->KeepWithNext();
    if (auto* item = dynamic_cast<zcDocItem*>(o))
        return item->KeepWithNext();
    return false;
}

namespace {

bool VAlignOf(zcObject* o)
{
    auto* item = dynamic_cast<zcDocItem*>(o);
    // A null pointer or an object that is no document item counts as not aligned, which ends a
    // row.
    return item && item->VAlignNextItem();
}

void SetCellHeightOf(zcObject* o, float h)
{
    // Cell height is set through each class's own setter; objects of other types are left alone.
    if (auto* img = dynamic_cast<zcImage*>(o))
        img->SetCellHeight(h);
    else if (auto* tb = dynamic_cast<zcTextBlock*>(o))
        tb->SetCellHeight(h);
    else if (auto* b = dynamic_cast<zcFormatBlock*>(o))
        b->SetCellHeight(h);
}

float CellHeightOf(zcObject* o)
{
    if (auto* img = dynamic_cast<zcImage*>(o))
        return img->CellHeight();
    if (auto* tb = dynamic_cast<zcTextBlock*>(o))
        return tb->CellHeight();
    if (auto* b = dynamic_cast<zcFormatBlock*>(o))
        return b->CellHeight();
    return 0;
}

} // namespace

float zcDocument::RowHeight(qint32 first)
{
    const qint32 n = m_items.Count();
    qint32 last = first;
    // A row is a run of items that align the next one, plus the item after the run: if items 4 and
    // 5 do and item 6 does not, the row is 4 to 6.
    while (last < n && VAlignOf(m_items.At(last)))
        ++last;
    float height = 0;
    qint32 tallest = first;
    for (qint32 j = first; j <= last; ++j) {
        const float h = MeasureItem(j);
        // Only a greater height replaces the tallest, so among equals the first one counts.
        if (h > height) {
            height = h;
            tallest = j;
        }
    }
    // Read after all items are measured, because measuring a text block sets its cell height
    // again.
    const float cell = CellHeightOf(m_items.At(tallest));
    // True only when the flow ends while the row still asks for another item. In the row 4 to 6,
    // items 4 and 5 get the shared cell height and 6 keeps its own; if the flow ended at 5, both
    // would get it.
    const bool toEnd = VAlignOf(m_items.At(last));
    for (qint32 j = first; j <= last; ++j)
        if (j < last || toEnd)
            SetCellHeightOf(m_items.At(j), cell);
    return height;
}

bool zcDocument::IsLastRow(qint32 first) const
{
    const qint32 n = m_items.Count();
    qint32 j = first;
    // Follows the row the same way as RowHeight, so the two have to agree on what makes a row. A
    // start beyond the last item also counts as the last row.
    while (j < n && VAlignOf(m_items.At(j)))
        ++j;
    return j >= n;
}

void zcDocument::AddRepeatedRows(qint32 first, qint32 last, qint32 through)
{
    const qint32 n = m_items.Count();
    // The rows first to last must lie within the flow, and through must come after them, with 0
    // standing for the end of the flow. In a flow of 10 items, 1, 2, 8 is accepted while 1, 2, 2
    // throws.
    if (first < 1 || last < first || last > n || (through != 0 && (through <= last || through > n)))
        throw PagolyError::SubscriptOutOfRange(QStringLiteral("Pagoly"));
    m_repeated.push_back({first, last, through});
    modDeclare::SetRepaginate();
}

void zcDocument::ClearRepeatedRows()
{
    m_repeated.clear();
    modDeclare::SetRepaginate();
}

zcDocument::RepeatedRows zcDocument::RepeatedRowsFor(qint32 start) const
{
    const qint32 n = m_items.Count();
    // Searched from the newest to the oldest, so where ranges overlap the one added last wins.
    for (auto r = m_repeated.rbegin(); r != m_repeated.rend(); ++r) {
        // A range the flow no longer holds (items removed since) repeats nothing.
        if (r->Last > n)
            continue;
        // Rows 1 to 2 repeated through 8 apply to a start at 3 to 8, but not at 1 or 2, where the
        // rows themselves stand, nor at 9.
        if (start > r->Last && start <= (r->Through == 0 ? n : r->Through))
            return *r;
    }
    return {};
}

float zcDocument::KeepGroupHeight(qint32 first)
{
    float total = 0;
    bool goOn = true;
    bool previousInRow = false;
    for (qint32 j = first; goOn && j <= m_items.Count(); ++j) {
        const bool row = VAlignOf(m_items.At(j));
        // The first item that does not keep with the next ends the group but still counts: 300
        // that keeps, followed by 500 that does not, gives 800.
        goOn = ItemKeeps(j);
        // A row counts once, with the height of its tallest item, so the items after its first one
        // add nothing.
        if (!previousInRow) {
            if (row) {
                total += RowHeight(j);
                // A row must not be torn apart, so the walk goes on inside it whatever its items
                // say. The row's last item does not align the next one, and its own setting
                // decides whether the group continues.
                goOn = true;
            } else {
                total += MeasureItem(j);
            }
        } else if (row) {
            goOn = true;
        }
        previousInRow = row;
    }
    return total;
}

void zcDocument::MarkAllChanged()
{
    auto mark = [](zcObject* o) {
        if (auto* img = dynamic_cast<zcImage*>(o)) {
            // Only images that use the bank are marked, as their picture is the one fetched again.
            if (img->UseImageBank())
                img->MarkChanged();
        } else if (auto* tb = dynamic_cast<zcTextBlock*>(o)) {
            tb->MarkChanged();
        } else if (auto* b = dynamic_cast<zcFormatBlock*>(o)) {
            b->MarkChanged();
        }
    };
    for (qint32 i = 1; i <= m_items.Count(); ++i)
        mark(m_items.At(i));
    for (qint32 i = 1; i <= m_absolute.Count(); ++i)
        mark(m_absolute.At(i));
    // The header and footer blocks are reached through their collection, whether switched on or
    // not. Templates are not marked here; the text blocks that use them are.
    for (qint32 i = 1; i <= m_headFoot.Count(); ++i)
        mark(m_headFoot.At(i));
}
