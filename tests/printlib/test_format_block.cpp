/*
 * Checks how text blocks are measured and how they are drawn, using fixed character sizes so that
 * expected values can be worked out by hand. The first group sets properties on a block, calls
 * GetSize and reads back line counts, widths and heights. The second group runs the same kind of
 * block through the page walker into a recording surface and looks at the glyph positions. Both
 * depend on the shared Layout(), whose printable width must be 10000 before a block's width is
 * derived from its indents.
 */
#include "PrintTestSupport.h"
#include "layout/zPageWalker.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"

using modDeclare::Layout;

namespace {

class FormatBlock : public PrintLibTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // tested here before going on.
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        UseFixedMetrics();
        Layout().PrintableWidth = 10000;
    }
    // A 10-point block (characters 100 wide, lines 240 high) without margin.
    std::unique_ptr<zcFormatBlock> Block(const QString& text, float width = 10000)
    {
        auto b = std::make_unique<zcFormatBlock>();
        b->SetFontName("Arial");
        b->SetFontSize(10);
        b->SetBorderMargin(0);
        b->SetIndentLeft(0);
        // The width is not set directly: it is what the indents leave of the printable width. A
        // width of 600 gives a right indent of 9400, and 10000 - 0 - 9400 = 600.
        b->SetIndentRight(10000 - width);
        b->SetText(text);
        return b;
    }
};

} // namespace

TEST_F(FormatBlock, NewBlockAndIgnoredWidths)
{
    zcFormatBlock b;
    EXPECT_FALSE(b.ItemChanged());
    b.GetSize();
    EXPECT_FLOAT_EQ(b.Height(), 0);
    EXPECT_FLOAT_EQ(b.BorderMargin(), 2.4f); // the printer's twips per pixel
    EXPECT_EQ(b.BorderStyle(), fbsAll);
    EXPECT_EQ(b.BorderShading(), -1);
    // Zero and negative widths must be dropped without marking the block as changed.
    for (float w : {0.0f, -1.0f}) {
        b.SetWidth(w);
        EXPECT_FALSE(b.ItemChanged());
        EXPECT_FLOAT_EQ(b.Width(), 0);
    }
}

TEST_F(FormatBlock, WidthRule)
{
    zcFormatBlock b;
    b.SetIndentLeft(1000);
    // With a left indent of 1000 only 9000 remain, so 9500 is cut to 9000 and the right indent
    // becomes 0. The 5000 below fits, and the right indent takes up the rest: 10000 - 1000 - 5000
    // = 4000.
    b.SetWidth(9500);
    EXPECT_FLOAT_EQ(b.Width(), 9000);
    EXPECT_FLOAT_EQ(b.IndentRight(), 0);
    b.SetWidth(5000);
    EXPECT_FLOAT_EQ(b.IndentRight(), 4000);
    b.SetIndentRight(3000); // indents recompute the width
    EXPECT_FLOAT_EQ(b.Width(), 6000);
}

TEST_F(FormatBlock, LengthsInTheScaleUnit)
{
    zcFormatBlock b;
    Layout().ScaleMode = eCentimetre;
    b.SetTop(1);
    EXPECT_FLOAT_EQ(b.TopTwip(), 567);
    EXPECT_FLOAT_EQ(b.Top(), 1);
    Layout().ScaleMode = eMillimetre;
    b.SetTop(10);
    EXPECT_FLOAT_EQ(b.TopTwip(), 567);
    // A scale mode without a conversion gives 0 twips instead of keeping the 567 set before.
    Layout().ScaleMode = 3;
    b.SetTop(10);
    EXPECT_FLOAT_EQ(b.TopTwip(), 0);
    EXPECT_FLOAT_EQ(b.IndentLeft(), 0);
}

TEST_F(FormatBlock, LinesAndHeights)
{
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    // Empty text still counts as one line, and a line break at the very end opens no further line:
    // one trailing break gives 1 line, two give 2. CR, LF and CRLF each count as a single break.
    for (const Case& c : {Case{"", 10000, 1}, Case{"abc\r\n", 10000, 1}, Case{"abc\r\n\r\n", 10000, 2},
                          Case{"a\rb\nc", 10000, 3}, Case{"ABCDEFGHIJKLMNO", 1000, 2}, Case{"aaa bbbbb", 600, 2},
                          Case{"word<FORCE>", 10000, 1}}) {
        auto b = Block(QString::fromUtf8(c.text), c.width);
        b->GetSize();
        EXPECT_EQ(b->LineCount(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(b->HeightTwip(), 240.0f * c.lines) << c.text;
        EXPECT_FALSE(b->ItemChanged());
    }
    // A word wider than the width breaks where a character no longer fits.
    auto wide = Block("ABCDEFGHIJKLMNO", 1000);
    wide->GetSize();
    // The total is the width before wrapping, 15 characters of 100, although the block takes two
    // lines.
    EXPECT_EQ(wide->TotalLineWidth(), 1500);
}

TEST_F(FormatBlock, TopMarginsAndCellHeight)
{
    auto b = Block("x");
    b->SetBorderMargin(30);
    b->SetTop(200);
    b->GetSize();
    // The height includes the top offset: 200 + 240 for the line + 30 of margin on both sides. The
    // cell height below leaves the 200 out.
    EXPECT_FLOAT_EQ(b->HeightTwip(), 440 + 60);
    EXPECT_FLOAT_EQ(b->CellHeight(), 240 + 60);
    EXPECT_FLOAT_EQ(b->LineHeight(1), 240 + 60);

    auto abs = Block("one\r\ntwo\r\nthree");
    abs->SetAbsolute(true);
    abs->SetMaxHeight(1000);
    abs->GetSize();
    // For this absolute block the cell height is the maximum height, while the measured height
    // remains 3 lines of 240.
    EXPECT_FLOAT_EQ(abs->CellHeight(), 1000);
    EXPECT_FLOAT_EQ(abs->HeightTwip(), 720);
}

TEST_F(FormatBlock, BorderLinesAddToTheHeightNotTheWidth)
{
    auto b = Block("x");
    b->SetBorderMargin(10);
    b->SetShowBorder(true);
    b->SetBorderStyle(fbsTopBottom);
    b->SetBorderLine(2);
    b->GetSize();
    const float px = 2 * 2.4f; // two printer pixels
    EXPECT_FLOAT_EQ(b->HeightTwip(), 240 + 2 * px + 20);
    EXPECT_FLOAT_EQ(b->LineHeight(1), 240 + 2 * px + 10 + 10);
    EXPECT_FLOAT_EQ(b->BaseTextWidth(b->BorderStyle()), 10000 - 20);
    b->SetBorderStyle(fbsAll);
    // With a border on all sides, the two vertical lines also take width: 10000 - 20 - 9.6 =
    // 9970.4, rounded to 9970. The top and bottom style above loses only the margins.
    EXPECT_FLOAT_EQ(b->BaseTextWidth(b->BorderStyle()), static_cast<float>(qRound(10000 - 20 - 2 * px)));
}

TEST_F(FormatBlock, RevisionsAndChanges)
{
    zcFormatBlock item;
    item.SetFontSize(12);
    item.SetTop(1);
    // The revision stays 0 here because this block is not a template copy, even though its font
    // size and top were set.
    EXPECT_EQ(item.TemplateRevision(), 0);
    zcFormatBlock tpl;
    tpl.SetItemType(TemplateBlock_dot);
    tpl.SetIsTemplateCopy(true);
    tpl.SetFontSize(12);
    tpl.SetBorderLine(1);
    tpl.SetFontColor(255); // colour does not change a measurement
    tpl.SetAlignment(eRight);
    EXPECT_EQ(tpl.TemplateRevision(), 2);
    tpl.SetText("ignored");
    EXPECT_EQ(tpl.Text(), "");
}

TEST_F(FormatBlock, PageFieldsIgnoreCase)
{
    auto b = Block("Pagina #PageNumber# di #pagetotal# - #APPNAME#");
    b->SetHasPlaceholders(true);
    b->ExpandPlaceholders(3, 12, "Torvik");
    EXPECT_EQ(b->ExpandedText(), "Pagina 3 di 12 - Torvik");
}

// A header that gains a line when its fields are filled in must be measured again.
TEST_F(FormatBlock, ExpandedFieldsAreMeasuredAgain)
{
    auto b = Block("#pagenumber#");
    b->SetHasPlaceholders(true);
    b->ExpandPlaceholders(1, 1, "");
    b->GetSize();
    EXPECT_FLOAT_EQ(b->HeightTwip(), 240);
    b->SetText("#pagenumber#\r\n#appname#");
    b->GetSize(); // measured before its fields are filled in
    b->ExpandPlaceholders(1, 1, "x");
    // The GetSize just before has already measured the new text, so filling in the fields has to
    // mark the block as changed again.
    EXPECT_TRUE(b->ItemChanged());
    b->GetSize();
    EXPECT_FLOAT_EQ(b->HeightTwip(), 480);
}

// What the measuring pass counts must be what the renderer draws: words in angle
// brackets that are no tag take their width, and "/TAB" is a tag for both.
TEST_F(FormatBlock, MeasuringReadsTagsAsTheRendererDoes)
{
    auto b = Block("a<b e c>d", 600);
    b->GetSize();
    EXPECT_EQ(b->LineCount(), 2);         // 9 characters of 100 do not fit in 600
    EXPECT_EQ(b->TotalLineWidth(), 900);
    auto tab = Block("ab</TAB>cd");
    tab->GetSize();
    EXPECT_EQ(tab->LineCount(), 1);
    EXPECT_EQ(tab->TotalLineWidth(), 200); // the run after the tag is the line counted
    auto bold = Block("<B>xy</B>z");
    bold->GetSize();
    EXPECT_EQ(bold->TotalLineWidth(), 300);
}

TEST_F(FormatBlock, NoRoomLeavesTheBlockUnmeasured)
{
    auto b = Block("text");
    b->GetSize();
    // The left indent uses up the whole printable width. GetSize then keeps the earlier line count
    // and height and leaves the change mark set, so these are still the values of the first call.
    b->SetIndentLeft(10000);
    b->GetSize();
    EXPECT_TRUE(b->ItemChanged());
    EXPECT_EQ(b->LineCount(), 1);
    EXPECT_FLOAT_EQ(b->HeightTwip(), 240);
}

namespace {

// Adds drawing to the measuring fixture. Lay resets the line counter but not the surface, so a
// test that lays out several blocks must replace the surface in between, or glyphs of earlier
// blocks are counted too.
class TextLayout : public FormatBlock
{
protected:
    // Lays a block out in a rectangle from (0, 0) of the given width, drawing.
    qint32 Lay(zcFormatBlock& b, float width, float height = 10000)
    {
        zcDocument doc;
        // Layout() is shared, so the printable width is set again once the document exists and
        // before the walker is used.
        Layout().PrintableWidth = 10000;
        zPageWalker walker(doc);
        lines = 0;
        // The result is 0 when the whole block was placed, otherwise the 1-based index of the
        // first character left over. The line counter is passed in and comes back increased by the
        // lines placed.
        return walker.pPrintBlock(b, &surface, 0, lines, 0, width, 0, height, true, TextFlow_pt);
    }
    // x positions of the glyphs of one line (y).
    QList<float> Xs(float y) const
    {
        QList<float> xs;
        for (const auto& g : surface.glyphs)
            if (g.y == y)
                xs.append(g.x);
        return xs;
    }
    QString Line(float y) const
    {
        QString s;
        for (const auto& g : surface.glyphs)
            if (g.y == y)
                s += g.c;
        return s;
    }
    RecordingSurface surface;
    qint16 lines = 0;
};

} // namespace

TEST_F(TextLayout, BreaksAtBlanksDashesAndLineBreaks)
{
    struct Case {
        const char* text;
        float width;
        QStringList lines;
    };
    // A blank or dash stays at the end of the line it breaks. In "xx aaa-bb" the dash would be the
    // seventh character in a width of six, so the break falls back to the blank. A word without a
    // break point is cut at the width.
    const QList<Case> cases = {
        {"ab", 1000, {"ab"}},
        {"aaa bbbbb", 600, {"aaa ", "bbbbb"}},
        {"aaa-bbbb", 500, {"aaa-", "bbbb"}},
        {"xx aaa-bb", 600, {"xx ", "aaa-bb"}},
        {"abcdefgh", 400, {"abcd", "efgh"}},
        {"abcde", 400, {"abcde"}}, // the last character stays on its line
        {"a\r\nb", 1000, {"a", "b"}},
        {"a\rb", 1000, {"a", "b"}},
        {"a\nb", 1000, {"a", "b"}},
        {"a<b e c>d", 2000, {"a<b e c>d"}},
    };
    for (const Case& c : cases) {
        surface = RecordingSurface();
        auto b = Block(QString::fromUtf8(c.text), c.width);
        EXPECT_EQ(Lay(*b, c.width), 0) << c.text;
        EXPECT_EQ(lines, c.lines.size()) << c.text;
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(Line(240.0f * i), c.lines[i]) << c.text;
    }
}

TEST_F(TextLayout, EmptyLineBetweenBreaksIsOneLineHigh)
{
    auto b = Block("a\r\n\r\nb");
    Lay(*b, 1000);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(Line(480), "b");
}

TEST_F(TextLayout, Alignment)
{
    // The text is 300 wide in 1000, so 700 are spare: none, half or all of it goes before the
    // first glyph.
    for (auto [align, x] : {std::pair{eLeft, 0.0f}, std::pair{eCentre, 350.0f}, std::pair{eRight, 700.0f}}) {
        surface = RecordingSurface();
        auto b = Block("abc", 1000);
        b->SetAlignment(align);
        Lay(*b, 1000);
        EXPECT_FLOAT_EQ(Xs(0).value(0), x) << align;
    }
}

TEST_F(TextLayout, JustifiedLinesAreStretched)
{
    auto b = Block("aa bb cc dd ee", 1000);
    // The first line is "aa bb cc " with its trailing blank, 900 wide. That last blank counts
    // towards the width but is not one of the two stretched.
    b->SetAlignment(eJustify);
    Lay(*b, 1000);
    // 100 spare twips over two blanks: each blank 50 wider.
    EXPECT_EQ(Xs(0), (QList<float>{0, 100, 200, 350, 450, 550, 700, 800, 900}));
    EXPECT_EQ(Xs(240), (QList<float>{0, 100, 200, 300, 400})); // the last line stays as it is

    surface = RecordingSurface();
    auto wide = Block("a b cccccccccc", 1000);
    wide->SetAlignment(eJustify);
    Lay(*wide, 1000);
    // 600 spare over one blank exceeds three blanks: 150 per character, 450 after the blank.
    EXPECT_EQ(Xs(0), (QList<float>{0, 250, 800, 1050}));
}

TEST_F(TextLayout, TabStopAlignsAgainstItsPosition)
{
    auto b = Block("word<TAB=3000 ALIGN=RIGHT>42", 5000);
    Lay(*b, 5000);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Line(0), "word42");
    const QList<float> xs = Xs(0);
    ASSERT_EQ(xs.size(), 6);
    // The position is the left edge of the "2", so its width of 100 is added. "42" is 200 wide and
    // starts at 2800.
    EXPECT_FLOAT_EQ(xs[5] + 100, 3000); // the number ends at the tab position
}

TEST_F(TextLayout, TagsChangeTheDrawnFont)
{
    auto b = Block("<b>x</B>y<FONT=courier>z</font>w");
    Lay(*b, 5000);
    ASSERT_EQ(surface.glyphs.size(), 4);
    EXPECT_TRUE(surface.glyphs[0].font.Bold);
    EXPECT_FALSE(surface.glyphs[1].font.Bold);
    // The name given in the tag arrives in upper case, and the closing tag brings back the block's
    // own font name unchanged.
    EXPECT_EQ(surface.glyphs[2].font.Name, "COURIER");
    EXPECT_EQ(surface.glyphs[3].font.Name, "Arial");
}

TEST_F(TextLayout, RectangleLowerThanTheFirstLine)
{
    auto b = Block("abc");
    // A line of 240 does not fit in a height of 100, so nothing is drawn and the index returned is
    // 1, the start of the text.
    EXPECT_EQ(Lay(*b, 1000, 100), 1);
    EXPECT_TRUE(surface.glyphs.isEmpty());
}

TEST_F(TextLayout, CutBlockGoesOnWithTheStateOfTheCut)
{
    auto b = Block("<COLOR=255><ALIGN=RIGHT>aa\r\nbb\r\ncc", 1000);
    // The two tags take 11 + 13 characters, and "aa" and "bb" with their breaks take 4 each. That
    // makes 32, so "cc" starts at 33, counting from 1.
    EXPECT_EQ(Lay(*b, 1000, 480), 33); // "cc" starts at index 33
    EXPECT_EQ(lines, 2);
    surface = RecordingSurface();
    zcDocument doc;
    Layout().PrintableWidth = 10000;
    // This walker is new and starts behind both tags, so colour and alignment cannot come from the
    // first walker or from the text still to be drawn.
    zPageWalker walker(doc);
    // The count goes on from the two lines already placed, which is why it ends at 3.
    qint16 count = 2;
    EXPECT_EQ(walker.pPrintBlock(*b, &surface, 33, count, 0, 1000, 0, 1000, true, TextFlow_pt), 0);
    ASSERT_EQ(surface.glyphs.size(), 2);
    EXPECT_EQ(surface.glyphs[0].font.Color, 255);
    // Two characters of 100 against the right edge at 1000 start at 800.
    EXPECT_FLOAT_EQ(surface.glyphs[0].x, 800); // still right-aligned
    EXPECT_EQ(count, 3);
}
