/*
 * Flows a document's items onto pages, records where each page starts, and draws chosen pages from
 * that record. Paginate runs RunPage without a surface, page by page, feeding each page's Next
 * into the following one; PrintPages runs the same RunPage with a surface, so both make the same
 * break decisions. RunPage leaves text to pPrintBlock, which places it line by line and reports
 * where it had to stop. Header, footer and body heights travel through the shared Layout() object
 * and must be set before RunPage is called. Positions are in twips, while item, character and line
 * indexes are 1-based.
 */
#include "layout/zPageWalker.h"

#include "PagolyError.h"
#include "layout/zMarkup.h"
#include "layout/zPrinterDevice.h"
#include "layout/zSurface.h"
#include "layout/zTextScanner.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"

#include <QCoreApplication>
#include <algorithm>

using modDeclare::Layout;
using modDeclare::RoundHalfEven;

namespace {

float Round(float v)
{
    return static_cast<float>(RoundHalfEven(v));
}

// The cast gives null for an object that is not a zcDocItem, which then asks for no page break.
zeTextNewPageEnum NewPageOf(zcObject* o)
{
    auto* item = dynamic_cast<zcDocItem*>(o);
    return item ? item->NewPage() : None_np;
}

// Marks the document as being laid out for the life of the object.
class LayoutGuard
{
public:
    explicit LayoutGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // Paginate can leave through the overflow exception. Clearing the flag here keeps later calls
    // from returning early as if a layout were still running.
    ~LayoutGuard() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

zPageWalker::zPageWalker(zcDocument& doc) : m_doc(doc) {}

void zPageWalker::KeepEventsFlowing()
{
    // A time slice for timers and painting; user input waits, so nothing can
    // close or change the document under the layout.
    if (m_slice.isValid() && m_slice.elapsed() < 50)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events have run, so the time their handlers take does not count towards
    // the next 50 ms.
    m_slice.restart();
}

qint16 zPageWalker::Paginate()
{
    auto& l = Layout();
    if (!l.Repaginate && !l.PageSizeChanged)
        return m_doc.m_pageCount;
    // KeepEventsFlowing can run a handler that asks for the page count again. That inner call gets
    // the number of pages reached so far instead of starting a second layout over the same items.
    if (m_doc.m_layingOut)
        return m_doc.m_pageCount;
    LayoutGuard guard(m_doc.m_layingOut);
    if (l.PageSizeChanged)
        m_doc.MarkAllChanged();
    m_recording = true;
    m_slice.invalidate(); // the first item already lets pending events run

    m_doc.ClearPageTable();
    m_doc.PlaceAbsoluteItems();
    m_doc.ReadPrinterArea();
    qint32 page = 1;
    PageStart start;
    m_doc.SetPageInfo(1, 1, 0, 0, false);

    // Tells whether being the last page would pick another header or footer. If both slots are the
    // same, the extra run can be skipped.
    auto lastDiffers = [this](qint16 p) {
        return m_doc.HeaderSlotForPage(p, true, false) != m_doc.HeaderSlotForPage(p, false, false) ||
               m_doc.FooterSlotForPage(p, true, false) != m_doc.FooterSlotForPage(p, false, false);
    };
    while (true) {
        if (page > 32767)
            throw PagolyError::Overflow(QStringLiteral("Pagoly"));
        const auto p = static_cast<qint16>(page);
        m_doc.m_pageCount = p;
        if (static_cast<size_t>(page) >= m_doc.m_pages.size())
            m_doc.m_pages.resize(static_cast<size_t>(page) + 1);
        // The heights have to be set first, because RunPage derives its body area from them. A
        // forceBreak of 0 forces nothing, as item indexes start at 1.
        auto run = [&](bool last, qint32 forceBreak) {
            m_doc.HeadFootHeights(p, last, false);
            return RunPage(p, start, nullptr, forceBreak);
        };
        PageOutcome r = run(false, 0);
        bool lastHeadFoot = false;
        if (r.FlowEnded && lastDiffers(p)) {
            // The last page shows the last page's header and footer when the rest fits
            // with them; otherwise its last unit moves to a page of its own.
            PageOutcome r2 = run(true, 0);
            if (r2.FlowEnded) {
                r = r2;
                lastHeadFoot = true;
            } else if (r.LastUnitStart > start.Item) {
                // The trial run has overwritten the positions stored in the blocks and the heights
                // in Layout(), so the page is run again with its ordinary header and footer. The
                // forced break moves the last unit to the next page.
                r = run(false, r.LastUnitStart);
            } else {
                // The last unit is all this page holds, so moving it would leave the page empty.
                // Repeating the first run restores the positions the trial run overwrote.
                r = run(false, 0);
            }
        }
        zPageInfo& info = m_doc.m_pages[static_cast<size_t>(page)];
        // The heights are stored with the page so that PrintPages can replay it with the same body
        // area.
        info.HeadFootKnown = true;
        info.LastHeadFoot = lastHeadFoot;
        if (!lastHeadFoot)
            m_doc.HeadFootHeights(p, false, false);
        info.HeaderHeight = l.HeaderHeight;
        info.FooterHeight = l.FooterHeight;
        info.BodyHeight = l.BodyHeight;
        if (r.FlowEnded)
            break;
        const PageStart& n = r.Next;
        if (n.Item == start.Item && n.CharIndex == start.CharIndex && n.LineIndex == start.LineIndex)
            break; // no progress is possible: never loop
        ++page;
        start = n;
        m_doc.SetPageInfo(static_cast<qint16>(std::min(page, 32767)), n.Item, n.CharIndex, n.LineIndex, n.Keep,
                          n.PendingLeft, n.PendingRight, n.CurrentAlign);
        KeepEventsFlowing();
    }
    m_doc.m_pageCount = static_cast<qint16>(page);
    l.Repaginate = false;
    l.PageSizeChanged = false;
    return m_doc.m_pageCount;
}

// Draws the pages from first to last, paginating beforehand if the layout is out of date. A first
// below 1 is raised to 1, and an empty range draws nothing.
void zPageWalker::PrintPages(zSurface& surface, qint16 first, qint16 last)
{
    auto& l = Layout();
    if (l.Repaginate || l.PageSizeChanged)
        Paginate();
    m_recording = false;
    if (first < 1)
        first = 1;
    if (last < first)
        return;
    m_doc.ReadPrinterArea();
    const zcDocument::LaidOutPage found = m_doc.FindLaidOutPage(first);
    PageStart start;
    qint32 page = 1;
    if (found.Found) {
        page = found.Page;
        const zPageInfo info = m_doc.GetPageInfo(found.Page);
        start = PageStart{found.FirstItem, found.CharIndex, found.LineIndex, found.Keep,
                          info.PendingLeft, info.PendingRight, info.CurrentAlign};
    }
    const qint32 n = m_doc.DocumentItems().Count();
    // The counter is wider than qint16, so going past a last page of 32767 ends the loop instead
    // of wrapping around.
    while (page <= last) {
        const auto p = static_cast<qint16>(page);
        const bool inTable = static_cast<size_t>(page) < m_doc.m_pages.size();
        const zPageInfo info = inTable ? m_doc.m_pages[static_cast<size_t>(page)] : zPageInfo{};
        m_doc.HeadFootHeights(p, info.HeadFootKnown && info.LastHeadFoot, false);
        if (info.HeadFootKnown) {
            // Replay the page exactly as it was laid out.
            l.HeaderHeight = info.HeaderHeight;
            l.FooterHeight = info.FooterHeight;
            l.BodyHeight = info.BodyHeight;
        }
        qint32 force = 0;
        if (static_cast<size_t>(page + 1) < m_doc.m_pages.size()) {
            const zPageInfo& next = m_doc.m_pages[static_cast<size_t>(page + 1)];
            // If the next page starts with a whole item, the break is forced in front of it. This
            // repeats a last unit moved by Paginate, and it stops before any part of that item,
            // such as its border, is drawn.
            if (next.LaidOut && next.CharIndex == 0 && next.LineIndex == 0)
                force = next.FirstItem;
        }
        // Pages between the known starting point and first are run without a surface, just to find
        // where the following page starts.
        const bool draw = page >= first;
        // Beyond the last page the start lies behind the last item. Such a page still gets its
        // absolute items, header and footer, but no flow.
        if (page > m_doc.m_pageCount)
            start = PageStart{n + 1};
        const PageOutcome r = RunPage(p, start, draw ? &surface : nullptr, force);
        if (draw)
            surface.NewPage();
        start = r.FlowEnded ? PageStart{n + 1} : r.Next;
        ++page;
        // A recorded start takes precedence over the one RunPage has just returned, so the printed
        // pages follow the page table.
        if (static_cast<size_t>(page) < m_doc.m_pages.size()) {
            const zPageInfo& rec = m_doc.m_pages[static_cast<size_t>(page)];
            if (rec.LaidOut)
                start = PageStart{rec.FirstItem, rec.CharIndex, rec.LineIndex, rec.Keep,
                                  rec.PendingLeft, rec.PendingRight, rec.CurrentAlign};
        }
    }
}

// Lays out one page from start and returns either the start of the next page or FlowEnded. A null
// surface measures without drawing. Breaks are decided in front of an item for page breaks, rows
// and keep groups, and inside an item by pPrintBlock. A nonzero forceBreakBefore ends the page in
// front of that item.
zPageWalker::PageOutcome zPageWalker::RunPage(qint16 page, const PageStart& start, zSurface* surface,
                                              qint32 forceBreakBefore)
{
    auto& l = Layout();
    const bool draw = surface != nullptr;
    const float mt = l.MarginTop;
    const float bh = l.BodyHeight;
    const float bodyTop = mt + l.HeaderHeight;
    const float pageBottom = l.PageHeight - l.MarginBottom - l.FooterHeight;
    zcolDocItems& items = m_doc.DocumentItems();
    const qint32 n = items.Count();

    if (draw) {
        surface->BeginPage(page);
        if (m_doc.AbsoluteItems().Count() > 0)
            DrawAbsolutes(*surface, page);
        DrawHeadFoot(*surface, page, true);
    }

    float y = bodyTop;
    bool prevKeeps = start.Keep;
    bool prevInRow = false;
    float rowTop = 0;
    float rowHeight = 0;
    qint32 chainStart = 0;
    PageOutcome out;
    out.LastUnitStart = start.Item;
    auto cur = [&] { return y - bodyTop; };
    // Every early end of the page goes through here, so the footer is drawn on each of them. A
    // charIndex and lineIndex of 0 mean that the item moves whole; a block cut in the middle also
    // hands over its indents and alignment.
    auto breakAt = [&](qint32 item, qint32 charIndex, qint16 lineIndex, bool keep, const zcFormatBlock* b) {
        out.Next = PageStart{item, charIndex, lineIndex, keep};
        if (b) {
            out.Next.PendingLeft = modDeclare::RoundToLong(b->MarkupIndentLeft());
            out.Next.PendingRight = modDeclare::RoundToLong(b->MarkupIndentRight());
            out.Next.CurrentAlign = b->CurrentAlign();
        }
        if (draw)
            DrawHeadFoot(*surface, page, false);
        return out;
    };
    // Remembers where the last inseparable unit of the page begins. If items 5 and 6 keep with the
    // next one, chainStart is 5 and the unit at item 7 still starts at 5. A chain that came over
    // from the previous page has chainStart 0 and counts from the page's first item.
    auto noteUnit = [&](qint32 i) { out.LastUnitStart = prevKeeps ? (chainStart > 0 ? chainStart : start.Item) : i; };

    // A continued page first lays out the heading rows it repeats; they never
    // break, and the page's own flow starts below them as at the top of a page.
    const zcDocument::RepeatedRows repeat =
        start.Item <= n ? m_doc.RepeatedRowsFor(start.Item) : zcDocument::RepeatedRows{};
    const qint32 repeatCount = repeat.First > 0 ? repeat.Last - repeat.First + 1 : 0;
    float flowTop = bodyTop;
    // One counter covers the repeated heading rows and then the flow. With headings 3 to 4 and a
    // start at item 9, k = 0, 1, 2, 3 visits items 3, 4, 9 and 10.
    for (qint32 k = 0;; ++k) {
        const bool repeating = k < repeatCount;
        const qint32 i = repeating ? repeat.First + k : start.Item + (k - repeatCount);
        if (i > n)
            break;
        // The headings are done. Their row and keep state is dropped so that the first flow item
        // is not taken for a neighbour of the last heading, and the top of the flow moves below
        // them.
        if (k == repeatCount && repeatCount > 0) {
            flowTop = y;
            prevInRow = false;
            prevKeeps = start.Keep;
            chainStart = 0;
        }
        // Nothing moves away from the top of a page: there it stays and overflows.
        auto mayBreak = [&] { return !repeating && y > flowTop; };
        zcObject* o = items.At(i);
        const bool continuing = !repeating && i == start.Item && (start.CharIndex > 0 || start.LineIndex > 0);
        // The page's first item is exempt from these breaks. Breaking in front of it would return
        // the same start again, and the layout would make no progress.
        if (!continuing && !repeating && i != start.Item) {
            if (i == forceBreakBefore)
                return breakAt(i, 0, 0, prevKeeps, nullptr);
            // A page that already starts at this item needs no break before it.
            if (NewPageOf(o) & Before_np)
                return breakAt(i, 0, 0, false, nullptr);
        }

        if (auto* img = dynamic_cast<zcImage*>(o)) {
            m_doc.MeasureItem(i);
            const bool keep = img->KeepWithNext();
            const bool row = img->VAlignNextItem();
            float h = img->TopTwip() + img->HeightTwip();
            // Further cells of a row go back to its top and take its height. With rowTop 2000 and
            // rowHeight 600, each cell starts at 2000 and leaves y at 2600, so the item after the
            // row begins below its tallest cell.
            if (prevInRow) {
                y = rowTop;
                h = rowHeight;
            } else {
                if (!repeating)
                    noteUnit(i);
                if (row) {
                    rowHeight = m_doc.RowHeight(i);
                    h = rowHeight;
                    rowTop = y;
                    // The whole row is tested at its first cell. Later cells are not tested, so
                    // the row is never torn apart.
                    if (mayBreak() && static_cast<float>(rowHeight + cur()) > bh)
                        return breakAt(i, 0, 0, true, nullptr);
                } else if (!keep || prevKeeps) {
                    if (mayBreak() && static_cast<float>(h + cur()) > bh)
                        return breakAt(i, 0, 0, keep, nullptr);
                } else {
                    // The first item of a keep chain tests the height of the whole group, so that
                    // the group moves together if it does not fit. Later members test their own
                    // height, which lets a group taller than the page break inside.
                    chainStart = i;
                    if (!repeating)
                        out.LastUnitStart = i;
                    if (mayBreak() && static_cast<float>(m_doc.KeepGroupHeight(i) + cur()) > bh)
                        return breakAt(i, 0, 0, true, nullptr);
                }
            }
            if (draw)
                pPrintImage(*img, *surface, y + img->TopTwip());
            y += h;
            prevInRow = row;
            prevKeeps = keep;
            // The break names the following item. After the last item this is n + 1, and the next
            // page then ends at once without any flow.
            if (!repeating && (img->NewPage() & After_np))
                return breakAt(i + 1, 0, 0, keep, nullptr);
            if (m_recording)
                KeepEventsFlowing();
            continue;
        }

        auto* tb = dynamic_cast<zcTextBlock*>(o);
        auto* fb = dynamic_cast<zcFormatBlock*>(o);
        if (!tb && !fb)
            continue;
        zcFormatBlock& block = tb ? m_doc.TemplateOf(*tb) : *fb;
        m_doc.MeasureItem(i);
        const bool keep = m_doc.ItemKeeps(i);
        const bool row = tb ? tb->VAlignNextItem() : fb->VAlignNextItem();
        const bool inRow = prevInRow || row;
        float h = tb ? tb->HeightTwip() : fb->HeightTwip();
        // A continued block starts at the top of the flow and belongs to no row, so it needs none
        // of these tests. A block that opens neither a row nor a keep chain is not tested either:
        // pPrintBlock finds out line by line how much of it fits.
        if (!continuing) {
            if (prevInRow) {
                y = rowTop;
                h = rowHeight;
            } else {
                if (!repeating)
                    noteUnit(i);
                if (row) {
                    rowTop = y;
                    rowHeight = m_doc.RowHeight(i);
                    h = rowHeight;
                    if (mayBreak() && static_cast<float>(rowHeight + cur()) > bh)
                        return breakAt(i, 0, 0, true, nullptr);
                } else if (keep && !prevKeeps) {
                    chainStart = i;
                    if (!repeating)
                        out.LastUnitStart = i;
                    if (mayBreak() && static_cast<float>(m_doc.KeepGroupHeight(i) + cur()) > bh)
                        return breakAt(i, 0, 0, true, nullptr);
                }
            }
        }
        if (tb) {
            // A text block is laid out through its template, loaded with its text and measurement.
            block.SetTemplateText(tb->Text());
            block.SetTemplateBorderStyle(tb->BorderStyle());
            block.SetMeasured(tb->LineHeights(), static_cast<qint16>(std::min(tb->LineCount(), 32767)),
                              tb->HeightTwip(), tb->CellHeight());
        }
        if (continuing) {
            // What is left, with the margin and top line the block repeats on every page.
            h = pRemainingHeight(block, start.LineIndex) + block.BorderMarginTwip();
            if (block.ShowBorder() && (block.EffectiveBorderStyle() & fbsTop))
                h += zPrinterDevice::Current().TwipsPerPixelY() * static_cast<float>(block.BorderLine());
        }
        const float left = l.MarginLeft + block.IndentLeftTwip();
        const float right = l.PageWidth - l.MarginRight - block.IndentRightTwip();
        const float top = y;
        // Rows never split: a row taller than the body overflows the page it starts on.
        const float bottom = inRow ? y + h : (static_cast<float>(h + cur()) > bh ? pageBottom : y + h);
        const float positionStart = cur();
        qint16 lines = continuing ? start.LineIndex : 0;
        // Returns 0 when the block is finished, otherwise the 1-based index of the first character
        // that found no room. The last argument lets a block at the top of the flow place at least
        // one line, without which an oversized line would move on from page to page.
        const qint32 result = pPrintBlock(block, surface, continuing ? start.CharIndex : 0, lines, left, right, top,
                                          bottom, draw, TextFlow_pt, !inRow && y <= flowTop);
        // Row cells and repeated headings do not continue on another page, so their result is
        // ignored.
        if (result > 0 && !inRow && !repeating) {
            if (result <= 1 && lines == 0)
                return breakAt(i, 0, 0, keep, nullptr); // moves whole to the next page
            // A continued block keeps the start page and position recorded where it began.
            if (m_recording && !continuing) {
                block.SetStartPage(page);
                block.SetPositionStart(positionStart);
            }
            return breakAt(i, result, lines, keep, &block);
        }
        if (m_recording && !inRow && !repeating) {
            if (!continuing) {
                block.SetStartPage(page);
                block.SetPositionStart(positionStart);
            }
            block.SetEndPage(page);
            block.SetPositionEnd(positionStart + h);
        }
        y += h;
        prevInRow = row;
        prevKeeps = keep;
        if (!repeating && (NewPageOf(o) & After_np))
            return breakAt(i + 1, 0, 0, keep, nullptr);
        if (m_recording)
            KeepEventsFlowing();
    }
    // All items are placed. The start behind the last item keeps a later page from laying out any
    // of them again.
    out.FlowEnded = true;
    out.Next = PageStart{n + 1};
    if (draw)
        DrawHeadFoot(*surface, page, false);
    return out;
}

float zPageWalker::pRemainingHeight(const zcFormatBlock& block, qint16 line) const
{
    float h = 0;
    for (int k = line + 1; k <= block.LineCount(); ++k)
        h += block.LineHeight(k);
    return h;
}

// Draws the list stored under page 0 on whatever page is given, and then the page's own list.
// Entries are 1-based indexes into the absolute items, and those out of range are skipped.
void zPageWalker::DrawAbsolutes(zSurface& surface, qint16 page)
{
    auto& l = Layout();
    zcolDocItems& abs = m_doc.AbsoluteItems();
    auto drawList = [&](const QList<QPair<qint32, qint32>>& list) {
        for (const auto& entry : list) {
            if (entry.first < 1 || entry.first > abs.Count())
                continue;
            zcObject* o = abs.At(entry.first);
            if (auto* img = dynamic_cast<zcImage*>(o)) {
                pPrintImage(*img, surface, img->TopOffset() + img->TopTwip() + l.MarginTop);
            } else if (auto* b = dynamic_cast<zcFormatBlock*>(o)) {
                b->GetSize();
                const float left = l.MarginLeft + b->IndentLeftTwip();
                const float right = l.PageWidth - l.MarginRight - b->IndentRightTwip();
                const float top = b->TopTwip() + l.MarginTop + b->TopOffset();
                const float room = l.PageHeight - top;
                // The bottom margin is the fallback. If the maximum height fits between top and
                // the paper's edge it is used, otherwise the measured height if that fits. With a
                // room of 5000 and a maximum of 3000, the bottom is top + 3000.
                float bottom = l.PageHeight - l.MarginBottom;
                if (b->MaxHeightTwip() > 0 && room >= b->MaxHeightTwip())
                    bottom = top + b->MaxHeightTwip();
                else if (room >= b->HeightTwip())
                    bottom = top + b->HeightTwip();
                qint16 lines = 0;
                // The result is ignored: an absolute block does not continue on another page.
                pPrintBlock(*b, &surface, 0, lines, left, right, top, bottom, true, TextFlow_pt);
            }
        }
    };
    drawList(m_doc.GetPageInfo(0).AbsoluteItems);
    if (page >= 1 && page <= m_doc.PageTableSize())
        drawList(m_doc.GetPageInfo(page).AbsoluteItems);
}

void zPageWalker::DrawHeadFoot(zSurface& surface, qint16 page, bool header)
{
    auto& l = Layout();
    zcFormatBlock* b = header ? m_doc.HeaderBlockForPage(page) : m_doc.FooterBlockForPage(page);
    if (!b)
        return;
    b->GetSize();
    const float left = l.MarginLeft + b->IndentLeftTwip();
    const float right = l.PageWidth - l.MarginRight - b->IndentRightTwip();
    // A header hangs from the top margin and a footer stands on the bottom margin. On a page 15840
    // high with a margin of 1440, a footer of 500 runs from 13900 to 14400.
    const float top = header ? l.MarginTop : l.PageHeight - b->HeightTwip() - l.MarginBottom;
    const float bottom = header ? l.MarginTop + b->HeightTwip() : l.PageHeight - l.MarginBottom;
    qint16 lines = 0;
    pPrintBlock(*b, &surface, 0, lines, left, right, top, bottom, true, header ? Header_pt : Footer_pt);
}

// Lays out a block from character start between top and bottom, drawing it if asked. It returns 0
// when the text is finished, or the index of the first character of the line that did not fit.
// lineCounter is advanced by the lines placed. The fit test does not depend on draw, so measuring
// and printing cut at the same place.
qint32 zPageWalker::pPrintBlock(zcFormatBlock& block, zSurface* surface, qint32 start, qint16& lineCounter,
                                float left, float right, float top, float bottom, bool draw, qint32 printType,
                                bool forceFirstLine)
{
    zPrinterDevice& printer = zPrinterDevice::Current();
    zITextMetrics& metrics = printer.Metrics();
    draw = draw && surface;
    // Both sides of the fit test are rounded to whole twips. A line that needs 1200.3 still fits
    // into 1200.2, so float noise cannot push it to the next page.
    const float limitHeight = Round(bottom - top);
    float y = top;
    float used = 0;
    const bool fresh = start <= 1;
    // The space above belongs to the beginning of a block and is not repeated after a cut. For an
    // absolute block DrawAbsolutes has already added it to top.
    if (!block.Absolute() && fresh) {
        used = block.TopTwip();
        y += used;
    }
    block.ResetLayoutState();
    const QString& text = block.DrawnText(printType == Header_pt || printType == Footer_pt);
    const zMarkup::BlockFont own = block.OwnFont();
    zFontState font;
    font.Name = block.FontName();
    font.Size = block.FontSize();
    font.Bold = block.FontBold();
    font.Italic = block.FontItalic();
    font.Underline = block.FontUnderline();
    font.Color = block.FontColor();
    zMarkup::zBlockState& state = block.State();
    if (start > 1) {
        // Fonts, colours, alignment and indents as they stand where the block was cut.
        for (int pos = 1; pos < start && pos <= text.size();) {
            if (text[pos - 1] == QLatin1Char('<')) {
                const zMarkup::Tag tag = zMarkup::Read(text, pos);
                if (tag.Kind != zMarkup::TagKind::None) {
                    state.Tab = false;
                    zMarkup::ApplyFont(tag, font, own);
                    zMarkup::ApplyLayout(tag, state, own);
                    pos = tag.End + 1;
                    continue;
                }
            }
            ++pos;
        }
        // The tags in front of the cut have had their effect. Their indents become those of the
        // first line here, and the signal is cleared so that it is not acted on a second time.
        state.IndentChanged = false;
        state.LineLeft = state.PendingLeft;
        state.LineRight = state.PendingRight;
    }

    const qint32 style = block.EffectiveBorderStyle();
    // The border is drawn at the outer edges, so they are kept before the border and margin narrow
    // the text area.
    const float left0 = left;
    const float right0 = right;
    if (block.ShowBorder()) {
        if (style & fbsTop) {
            const float d = printer.TwipsPerPixelY() * static_cast<float>(block.BorderLine());
            y += d;
            used += d;
        }
        if (style & fbsLeft)
            left += printer.TwipsPerPixelX() * static_cast<float>(block.BorderLine());
        if (style & fbsRight)
            right -= printer.TwipsPerPixelX() * static_cast<float>(block.BorderLine());
    }
    const float margin = block.BorderMarginTwip();
    y += margin;
    used += margin;
    left += margin;
    right -= margin;
    const float base = block.BaseTextWidth(style);
    // With no width for text nothing can be placed. Returning 0 reports the block as finished, so
    // the page flow goes on to the next item.
    if (!(base > 0))
        return 0;

    if (draw && block.ShowBorder()) {
        const float width = Round(right0 - left0) - (fresh ? 0.0f : state.LineLeft + state.LineRight);
        float boxTop = top;
        float boxHeight = 0;
        if (block.Absolute()) {
            boxHeight = block.CellHeight();
        } else if (!fresh) {
            boxHeight = Round(bottom - top); // the rest of the block on this page
        } else {
            boxTop = top + block.TopTwip();
            boxHeight = Round(bottom - top) - block.TopTwip();
        }
        boxHeight = std::max(boxHeight, Round(block.LineHeight(1)));
        // Drawn before the text, because the shading would otherwise cover it.
        pDrawBorder(*surface, boxTop, left0, width, boxHeight, block.BorderLine(), block.BorderColor(),
                    block.BorderShading(), style);
    }

    zTextScanner scanner(text, metrics, state, own, base);
    scanner.Start(start, font);
    int linesHere = 0;
    zLineSegment seg;
    while (scanner.Next(seg)) {
        // The first line at the top of an empty body always goes on the page, overflowing it.
        if (Round(used + seg.Tallest) > limitHeight && !(forceFirstLine && linesHere == 0))
            return seg.Start;
        if (draw)
            PlaceSegment(*surface, block, text, seg, left, right, y);
        // A segment that ends in an indent change shares its line with the next one, so neither
        // the height nor the line count moves on.
        if (!seg.IndentChange) {
            const float dy = seg.Tallest + block.LineSpacingTwip();
            used += dy;
            y += dy;
            ++lineCounter;
            ++linesHere;
        }
    }
    // Reached when the text is finished. A block that is cut returns earlier and gets this rule on
    // the page where it ends.
    if (draw && block.Underline() > 0) {
        const int kept = surface->DrawWidth;
        surface->DrawWidth = block.Underline();
        surface->Line(left, bottom, left + base, bottom, block.BorderColor());
        surface->DrawWidth = kept;
    }
    return 0;
}

void zPageWalker::PlaceSegment(zSurface& surface, zcFormatBlock& block, const QString& text, const zLineSegment& seg,
                               float left, float right, float y)
{
    zITextMetrics& metrics = zPrinterDevice::Current().Metrics();
    surface.Font = seg.StartFont;
    // Drawn at the realised size, which is also the size the metrics measure with.
    surface.Font.Size = metrics.RealizedSize(seg.StartFont);
    float x = left + seg.LineLeft;
    float spaceExtra = 0;
    float charExtra = 0;
    switch (seg.Mode) {
    case eCentre:
        // In a tab segment LineLeft is the point the text is centred on. Otherwise the text is
        // centred in the line: a limit of 9000 and a width of 3000 start it 3000 to the right of
        // the line's left edge.
        x = seg.TabSegment ? left + seg.LineLeft - seg.Width / 2 : (seg.Limit - seg.Width) / 2 + left + seg.LineLeft;
        break;
    case eRight:
        x = seg.TabSegment ? left + seg.LineLeft - seg.Width : right - seg.LineRight - seg.Width;
        break;
    case eJustify:
        // Lines ended by a break of their own stay left-aligned.
        if (seg.LastBreak != eLine) {
            const int blanks = seg.Blanks;
            const float spare = seg.Limit - seg.Width;
            const float blank = metrics.CharWidth(surface.Font, u' ');
            // The spare width goes to the blanks alone as long as none grows by more than three
            // blank widths.
            if (blanks > 0 && static_cast<float>(modDeclare::RoundToLong(spare) / blanks) <= 3 * blank) {
                spaceExtra = spare / static_cast<float>(blanks);
            } else {
                // Otherwise characters are spread too, and a blank takes three shares. For 11
                // characters with one blank and 600 to spare, d is 10 + 2 = 12 and a share is 50:
                // nine gaps of 50 and one of 150 make 600. The last character needs no gap, hence
                // the - 1.
                const int d = seg.TrimmedLength - 1 + 2 * blanks;
                if (d > 0) {
                    charExtra = spare / static_cast<float>(d);
                    spaceExtra = 3 * charExtra;
                }
            }
        }
        break;
    default:
        break;
    }
    surface.CurrentX = x;
    surface.CurrentY = y;
    pPrintLine(surface, block, text, seg.Start, seg.End, spaceExtra, charExtra);
    if (block.UnderlineAll() > 0) {
        const int kept = surface.DrawWidth;
        surface.DrawWidth = block.UnderlineAll();
        const float ly = y + seg.Tallest;
        // The rule spans the whole line limit, however short the text is.
        surface.Line(left + seg.LineLeft, ly, left + seg.LineLeft + seg.Limit, ly, block.BorderColor());
        surface.DrawWidth = kept;
    }
    surface.CurrentY = y;
}

// Draws the characters from one index to another and applies the font tags met on the way to the
// surface's font, so a style can change within a line.
void zPageWalker::pPrintLine(zSurface& surface, const zcFormatBlock& block, const QString& text, qint32 from,
                             qint32 to, float spaceExtra, float charExtra)
{
    zITextMetrics& metrics = zPrinterDevice::Current().Metrics();
    const zMarkup::BlockFont own = block.OwnFont();
    to = std::min<qint32>(to, static_cast<qint32>(text.size()));
    for (qint32 idx = std::max(from, 1); idx <= to; ++idx) {
        const char16_t c = text[idx - 1].unicode();
        if (c == u'<') {
            const zMarkup::Tag tag = zMarkup::Read(text, idx);
            if (tag.Kind != zMarkup::TagKind::None) {
                zMarkup::ApplyFont(tag, surface.Font, own);
                // ApplyFont stores the size the tag asks for, so it has to be realised again
                // before the next character is measured and drawn.
                surface.Font.Size = metrics.RealizedSize(surface.Font);
                // The loop's own increment then moves on to the character behind the ">".
                idx = tag.End;
                continue;
            }
        }
        if (c == u'\r' || c == u'\n')
            continue;
        // The next position is computed from the metrics before drawing and set afterwards, so the
        // advance follows the measured widths whatever DrawChar does to the current position.
        const float x = surface.CurrentX + metrics.CharWidth(surface.Font, c);
        const float y = surface.CurrentY;
        surface.DrawChar(c);
        surface.CurrentX = x + (c == u' ' ? spaceExtra : charExtra);
        surface.CurrentY = y;
    }
}

// Fills the box unless shading is -1, then draws the sides chosen in style over it. The surface's
// pen width and position are put back at the end, so the caller can go on from where it was.
void zPageWalker::pDrawBorder(zSurface& surface, float top, float left, float width, float height, qint16 lineWidth,
                              qint32 color, qint32 shading, qint32 style)
{
    const float px = surface.TwipsPerPixelY();
    const float keptX = surface.CurrentX;
    const float keptY = surface.CurrentY;
    const int keptWidth = surface.DrawWidth;
    if (shading != -1) {
        surface.DrawWidth = 1;
        surface.FillBox(left, top + px, width, height - px, shading);
    }
    if (lineWidth > 0) {
        surface.DrawWidth = lineWidth;
        if (style & fbsTop)
            surface.Line(left, top, left + width, top, color);
        if (style & fbsBottom)
            surface.Line(left, top + height, left + width, top + height, color);
        if (style & fbsLeft)
            surface.Line(left, top, left, top + height, color);
        if (style & fbsRight)
            surface.Line(left + width, top, left + width, top + height, color);
    }
    surface.DrawWidth = keptWidth;
    surface.CurrentX = keptX;
    surface.CurrentY = keptY;
}

// Places a picture and its border with y as the top of the box. The alignment decides two left
// edges: x for the picture itself, and boxLeft for the frame around it.
void zPageWalker::pPrintImage(zcImage& image, zSurface& surface, float y)
{
    auto& l = Layout();
    const float availableWidth = l.PrintableWidth;
    float pictureWidth = image.InnerWidthTwip();
    float pictureHeight = image.InnerHeightTwip();
    float boxWidth = image.OuterWidth();
    float boxHeight = image.HeightTwip();
    float x = 0;
    float boxLeft = 0;
    switch (image.Alignment()) {
    case eCentre:
        x = (availableWidth - image.LeftTwip() - pictureWidth) / 2 + l.MarginLeft + image.LeftTwip();
        boxLeft = x - image.InsetLeft();
        break;
    case eRight:
        // The left inset also serves as the distance between the picture and the right edge of its
        // box.
        x = l.PageWidth - l.MarginRight - pictureWidth - image.InsetLeft();
        boxLeft = l.PageWidth - l.MarginRight - boxWidth;
        break;
    case eJustify: {
        x = image.LeftTwip() + l.MarginLeft + image.InsetLeft();
        boxLeft = l.MarginLeft;
        // The frame is what the box adds around the picture and keeps its width when the picture
        // is stretched. With 9000 available, no left offset, an inner width of 3000 and an outer
        // width of 3200, the frame is 200 and the picture becomes 8800 wide. With a fixed aspect
        // ratio a height of 1500 grows to 4400.
        const float frame = boxWidth - image.InnerWidthTwip();
        pictureWidth = availableWidth - image.LeftTwip() - frame;
        // Stretched to the width, the height grows in the picture's own proportion.
        if (image.AspectRatio() && image.InnerWidthTwip() > 0) {
            pictureHeight = pictureWidth / image.InnerWidthTwip() * image.InnerHeightTwip();
            boxHeight = boxHeight - image.InnerHeightTwip() + pictureHeight;
        }
        boxWidth = pictureWidth + frame;
        break;
    }
    default:
        x = image.LeftTwip() + l.MarginLeft + image.InsetLeft();
        boxLeft = image.LeftTwip() + l.MarginLeft;
        break;
    }
    if (image.ShowBorder())
        pDrawBorder(surface, y, boxLeft, boxWidth, boxHeight, image.BorderLine(), image.BorderColor(),
                    image.BorderShading(), image.BorderStyle());
    surface.PaintPicture(image.Picture(), x, y + image.InsetTop(), pictureWidth, pictureHeight);
}
