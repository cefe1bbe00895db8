/*
 * Checks where a Frame3D puts its caption and how the labels and border lines around it follow.
 * CaptionPositions runs a table of settings against position formulas, while the other tests
 * compare label geometry or read pixels from a rendered image. Three labels work together: the
 * caption itself, a copy shifted by one pixel for the relief, and a blank strip that hides the
 * border line behind the text. The fixed coordinates assume a frame of 100 by 60 pixels.
 */
#include "frame3dFixture.h"

#include <functional>

namespace {

// Expected caption position from the frame size (W, H) and the caption size (w, h).
using Place = std::function<QPointF(float W, float H, float w, float h)>;

// One row of the table. The numbers are plain integers, so a row can also hold a value outside the
// enumerations, such as border type 20.
struct CaptionCase {
    const char* name;
    qint32 border, location, bevel, alignment;
    // A function and not a fixed point, because the caption's size depends on the font and is
    // known only when the test runs.
    Place expected;
};

// CornerRadius 7; the bevel cases use BevelWidth 5.
const std::vector<CaptionCase> CaptionCases = {
    {"etched on border, top left: margin 6", Frame3D::bdrEtched, 1, 0, Frame3D::capTopLeft,
     [](float, float, float, float) { return QPointF(6, 1); }},
    {"etched inside, top left: margin 3", Frame3D::bdrEtched, 0, 0, Frame3D::capTopLeft,
     [](float, float, float, float) { return QPointF(3, 1); }},
    {"rounded on border, top right: radius + 3", Frame3D::bdrEtchedRound, 1, 0, Frame3D::capTopRight,
     [](float W, float, float w, float) { return QPointF(W - w - 10, 1); }},
    {"rounded inside, bottom right: the radius", Frame3D::bdrSunkenRound, 0, 0, Frame3D::capBottomRight,
     [](float W, float H, float w, float h) { return QPointF(W - w - 7, H - h - 3); }},
    {"no border, bottom left: margin 1", Frame3D::bdrNone, 0, 0, Frame3D::capBottomLeft,
     [](float, float H, float, float h) { return QPointF(1, H - h - 3); }},
    {"unknown border: margin 1", 20, 1, 0, Frame3D::capTopLeft,
     [](float, float, float, float) { return QPointF(1, 1); }},
    {"top centre", Frame3D::bdrBump, 0, 0, Frame3D::capTopCenter,
     [](float W, float, float w, float) { return QPointF((W - w) / 2, 1); }},
    {"bottom centre", Frame3D::bdrBump, 0, 0, Frame3D::capBottomCenter,
     [](float W, float H, float w, float h) { return QPointF((W - w) / 2, H - h - 3); }},
    {"middle left ignores the margin", Frame3D::bdrSunkenRound, 1, 0, Frame3D::capMiddleLeft,
     [](float, float H, float, float h) { return QPointF(3, (H - h) / 2); }},
    {"middle right ignores the margin", Frame3D::bdrEtched, 1, 0, Frame3D::capMiddleRight,
     [](float W, float H, float w, float h) { return QPointF(W - w - 3, (H - h) / 2); }},
    {"bevel: middle left moves in by the bevel", Frame3D::bdrEtched, 0, Frame3D::bevInset, Frame3D::capMiddleLeft,
     [](float, float H, float, float h) { return QPointF(3 + 5, (H - 10 - h) / 2 + 5); }},
    {"bevel: centred inside the bevel", Frame3D::bdrEtched, 0, Frame3D::bevRaised, Frame3D::capMiddleCenter,
     [](float W, float H, float w, float h) { return QPointF((W - 10 - w) / 2 + 5, (H - 10 - h) / 2 + 5); }},
    {"bevel: bottom right", Frame3D::bdrEtched, 0, Frame3D::bevShadowLine, Frame3D::capBottomRight,
     [](float W, float H, float w, float h) { return QPointF(W - 10 - w - 3 + 5, H - 10 - h - 3 + 5); }},
};

} // namespace

TEST_F(Frame3DTest, CaptionPositions)
{
    frame->SetCaption(QStringLiteral("Prova"));
    // Matters only to the rows with a bevel: the caption is then placed in an area 10 pixels
    // smaller each way and shifted by 5.
    frame->SetBevelWidth(5);
    // One frame serves all rows and keeps its settings between them, so each pass has to set all
    // four values even where a row does not care about one.
    for (const CaptionCase& c : CaptionCases) {
        SCOPED_TRACE(c.name);
        frame->SetBorderType(c.border);
        frame->SetCaptionLocation(c.location);
        frame->SetBevelInner(c.bevel);
        frame->SetCaptionAlignment(c.alignment);
        // For a caption 40 wide, the rounded top right row gives x = 100 - 40 - 10 = 50, and the
        // bevelled bottom right row gives 100 - 10 - 40 - 3 + 5 = 52.
        const QPointF at = c.expected(100, 60, float(Caption()->width()), float(Caption()->height()));
        // Centring can give a half, such as (60 - 15) / 2 = 22.5, so the formula's result has to
        // become a whole pixel before the comparison.
        EXPECT_EQ(Caption()->pos(), QPoint(Even(at.x()), Even(at.y())));
    }
}

TEST_F(Frame3DTest, CaptionOnTheTopBorderMovesTheLineAndBlanksIt)
{
    frame->SetBorderType(Frame3D::bdrHighlightLine);
    frame->SetCaption(QStringLiteral("Titolo"));
    frame->SetCaptionLocation(Frame3D::locOnBorder);
    const int h = Caption()->height();
    // A caption 18 pixels high puts the line at y = 18 / 2.25 = 8, a little above the middle of
    // the text.
    const int line = Even(h / 2.25);
    const QImage img = Shot();
    // Column 95 lies to the right of the short caption, where the line is not covered. Background
    // at y = 0 shows that the line was moved and not drawn twice.
    EXPECT_EQ(Bgr(img.pixelColor(95, line)), Hi);
    EXPECT_EQ(Bgr(img.pixelColor(95, 0)), Back);
    ASSERT_FALSE(Blank()->isHidden());
    // The blank strip frames the caption by one pixel and hides the line behind it.
    EXPECT_EQ(Blank()->geometry(), Caption()->geometry().adjusted(-1, -1, 1, 1));
    // This column belongs to the strip's one-pixel margin, so no letter can colour it and only the
    // strip can have removed the line.
    EXPECT_EQ(Bgr(img.pixelColor(Caption()->x() - 1, line)), Back);
}

TEST_F(Frame3DTest, CaptionOnTheBottomBorderMovesTheBottomLine)
{
    frame->SetBorderType(Frame3D::bdrHighlightLine);
    frame->SetCaption(QStringLiteral("Titolo"));
    frame->SetCaptionLocation(Frame3D::locOnBorder);
    frame->SetCaptionAlignment(Frame3D::capBottomRight);
    // Mirrors the top case, less one because the last row is 59: a caption 18 high gives 60 - 8 -
    // 1 = 51. The caption sits at the right, so the line is read at x = 2.
    const int line = Even(60 - Caption()->height() / 2.25) - 1;
    const QImage img = Shot();
    EXPECT_EQ(Bgr(img.pixelColor(2, line)), Hi);
    EXPECT_EQ(Bgr(img.pixelColor(2, 59)), Back);
    EXPECT_FALSE(Blank()->isHidden());
}

TEST_F(Frame3DTest, BorderLinesStayWhenTheCaptionIsNotOnThem)
{
    // Each row breaks one condition for moving the line: a text, a place on the border, the top or
    // bottom row, no bevel, and a border type whose line can move.
    struct { const char* name; QString caption; qint32 location, alignment, bevel, border; } cases[] = {
        {"empty caption", QString(), 1, Frame3D::capTopLeft, 0, Frame3D::bdrHighlightLine},
        {"caption inside", QStringLiteral("Titolo"), 0, Frame3D::capTopLeft, 0, Frame3D::bdrHighlightLine},
        {"middle row", QStringLiteral("Titolo"), 1, Frame3D::capMiddleCenter, 0, Frame3D::bdrHighlightLine},
        {"with a bevel", QStringLiteral("Titolo"), 1, Frame3D::capTopLeft, Frame3D::bevInset, Frame3D::bdrHighlightLine},
        // Edges that run along the control's own edges never move.
        {"raised edge", QStringLiteral("Titolo"), 1, Frame3D::capTopCenter, 0, Frame3D::bdrRaised},
        {"sunken round edge", QStringLiteral("Titolo"), 1, Frame3D::capTopCenter, 0, Frame3D::bdrSunkenRound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetCaption(c.caption);
        frame->SetCaptionLocation(c.location);
        frame->SetCaptionAlignment(c.alignment);
        frame->SetBevelInner(c.bevel);
        frame->SetBorderType(c.border);
        // The top line must still be at y = 0. With the caption at top centre a visible strip
        // would reach that row and cover this pixel. The sunken round border starts with the
        // shadow colour, the others with the highlight.
        EXPECT_EQ(Bgr(Shot().pixelColor(50, 0)), c.border == Frame3D::bdrSunkenRound ? Sh : Hi);
        EXPECT_TRUE(Blank()->isHidden());
    }
}

TEST_F(Frame3DTest, CaptionRelief)
{
    frame->SetCaption(QStringLiteral("Rilievo"));
    frame->SetCaption3D(Frame3D::c3DInset);
    EXPECT_FALSE(Shadow()->isHidden());
    EXPECT_EQ(Shadow()->pos(), Caption()->pos() + QPoint(1, 1));
    EXPECT_EQ(Shadow()->text(), QStringLiteral("Rilievo"));
    frame->SetCaption3D(Frame3D::c3DRaised);
    EXPECT_EQ(Shadow()->pos(), Caption()->pos() - QPoint(1, 1));
    // A value above 2 leaves the copy as the last redraw left it.
    frame->SetCaption3D(3);
    const QPoint left = Shadow()->pos();
    frame->SetCaptionAlignment(Frame3D::capBottomRight);
    EXPECT_FALSE(Shadow()->isHidden());
    EXPECT_EQ(Shadow()->pos(), left);
    // Proves that the caption really moved, so the copy's unchanged position is not a coincidence.
    EXPECT_NE(Caption()->pos() - QPoint(1, 1), left);
    frame->SetCaption3D(Frame3D::c3DNone);
    EXPECT_TRUE(Shadow()->isHidden());
    // The copy was hidden by the previous setting and stays so: 3 keeps visibility as well as
    // position.
    frame->SetCaption3D(3);
    EXPECT_TRUE(Shadow()->isHidden());
}

TEST_F(Frame3DTest, NothingMovesWithoutACaptionOrWithAnUnknownAlignment)
{
    frame->SetCaption(QStringLiteral("Prova"));
    frame->SetCaptionAlignment(Frame3D::capBottomRight);
    const QPoint placed = Caption()->pos();
    frame->SetCaptionAlignment(9);
    EXPECT_EQ(Caption()->pos(), placed);
    frame->SetCaption(QString());
    // A valid alignment that would move a caption with text to the opposite corner; the empty text
    // alone prevents it.
    frame->SetCaptionAlignment(Frame3D::capTopLeft);
    EXPECT_EQ(Caption()->pos(), placed);
}

TEST_F(Frame3DTest, BlankStripFramesTheCaptionAlsoWhileHidden)
{
    frame->SetCaption(QStringLiteral("Prova"));
    frame->SetCaptionAlignment(Frame3D::capMiddleCenter);
    EXPECT_TRUE(Blank()->isHidden());
    EXPECT_EQ(Blank()->geometry(), Caption()->geometry().adjusted(-1, -1, 1, 1));
}
