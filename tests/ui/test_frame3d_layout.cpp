/*
 * Renders a Frame3D and checks single pixels of the image, points of the widget's mask, the inside
 * rectangle in twips and the cursor. The tests set properties on the fixture's frame, take a
 * picture with Shot() and compare it with expected colours, exact pixels through ExpectProbes and
 * whole areas through Has. Inside a test the same frame serves one table row after another, so a
 * row starts from what the row before left set.
 */
#include "frame3dFixture.h"

#include <QBitmap>

namespace {

struct Probe {
    int x, y;
    quint32 colour;
};

// The type is a plain qint32 and not the enum, so the table can also hold numbers such as 20 and
// -1 that name no border.
struct BorderCase {
    qint32 type;
    std::vector<Probe> probes;
};

// W = 100, H = 60, CornerRadius 7, no caption, transparent fill.
const std::vector<BorderCase> BorderCases = {
    {Frame3D::bdrNone, {{0, 0, Back}, {50, 0, Back}, {99, 59, Back}, {0, 30, Back}}},
    // Etched: shadow rectangle 0..98, highlight rectangle 1..99.
    {Frame3D::bdrEtched, {{0, 0, Sh}, {0, 30, Sh}, {1, 30, Hi}, {98, 30, Sh}, {99, 30, Hi}, {50, 0, Sh}, {50, 1, Hi},
                          {50, 58, Sh}, {50, 59, Hi}, {0, 59, Back}, {99, 0, Back}, {99, 59, Hi}, {50, 30, Back}}},
    {Frame3D::bdrBump, {{0, 30, Hi}, {1, 30, Sh}, {98, 30, Hi}, {99, 30, Sh}, {50, 0, Hi}, {50, 59, Sh}}},
    // The shadow line stops one pixel short of the right and bottom edges ...
    {Frame3D::bdrShadowLine, {{0, 0, Sh}, {98, 30, Sh}, {99, 30, Back}, {50, 58, Sh}, {50, 59, Back}}},
    // ... the highlight line reaches them.
    {Frame3D::bdrHighlightLine, {{0, 0, Hi}, {99, 30, Hi}, {50, 59, Hi}, {98, 30, Back}}},
    // Lines leave out their end points, so the top-left corner keeps the back colour.
    {Frame3D::bdrRaised, {{0, 30, Hi}, {50, 0, Hi}, {99, 0, Hi}, {0, 59, Hi}, {99, 30, Sh}, {50, 59, Sh},
                          {99, 59, Sh}, {0, 0, Back}, {1, 30, Back}}},
    {Frame3D::bdrSunken, {{0, 30, Sh}, {50, 0, Sh}, {99, 30, Hi}, {50, 59, Hi}, {99, 59, Hi}, {99, 0, Back},
                          {0, 59, Back}, {0, 0, Back}}},
    {Frame3D::bdrEtchedRound, {{0, 0, Back}, {0, 30, Sh}, {1, 30, Hi}, {50, 0, Sh}, {50, 1, Hi}, {99, 30, Hi}}},
    {Frame3D::bdrBumpRound, {{0, 0, Back}, {0, 30, Hi}, {1, 30, Sh}, {50, 0, Hi}, {99, 30, Sh}}},
    {Frame3D::bdrShadowLineRound, {{0, 0, Back}, {0, 30, Sh}, {50, 0, Sh}, {99, 30, Sh}, {50, 59, Sh}}},
    {Frame3D::bdrHighlightLineRound, {{0, 0, Back}, {0, 30, Hi}, {50, 0, Hi}, {99, 30, Hi}, {50, 59, Hi}}},
    {Frame3D::bdrRaisedRound, {{0, 0, Back}, {0, 30, Hi}, {50, 0, Hi}, {99, 30, Sh}, {50, 59, Sh}, {99, 59, Back}}},
    {Frame3D::bdrSunkenRound, {{0, 0, Back}, {0, 30, Sh}, {50, 0, Sh}, {99, 30, Hi}, {50, 59, Hi}}},
    {Frame3D::bdrNoneRound, {{0, 0, Back}, {0, 30, Back}, {50, 0, Back}, {99, 59, Back}}},
    // Unknown types draw like bdrNone.
    {20, {{0, 30, Back}, {50, 0, Back}}},
    {-1, {{0, 30, Back}, {50, 0, Back}}},
};

void ExpectProbes(const QImage& img, const std::vector<Probe>& probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(Bgr(img.pixelColor(p.x, p.y)), p.colour) << "at " << p.x << "," << p.y;
}

// Searches an area for one pixel of exactly this colour, for arcs whose precise pixels a test
// should not pin down. QRect's bottom() and right() still belong to the rectangle, hence <=:
// QRect(92, 52, 8, 8) ends at 99, 59.
bool Has(const QImage& img, QRect area, quint32 colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Bgr(img.pixelColor(x, y)) == colour)
                return true;
    return false;
}

} // namespace

TEST_F(Frame3DTest, EveryBorderTypeDrawsItsEdges)
{
    // bdrNoneRound comes after bdrSunkenRound, whose shadow lay on 0, 30 and 50, 0. Its probes
    // want the back colour there, so they fail if SetBorderType leaves old lines standing.
    for (const BorderCase& c : BorderCases) {
        SCOPED_TRACE(c.type);
        frame->SetBorderType(c.type);
        ExpectProbes(Shot(), c.probes);
    }
}

TEST_F(Frame3DTest, RoundedCornersAreDrawnInTheirCornerColour)
{
    const QRect topLeft(0, 0, 8, 8), bottomRight(92, 52, 8, 8);
    struct { qint32 type; quint32 first, last; } cases[] = {
        {Frame3D::bdrRaisedRound, Hi, Sh}, {Frame3D::bdrSunkenRound, Sh, Hi}, {Frame3D::bdrShadowLineRound, Sh, Sh}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        frame->SetBorderType(c.type);
        const QImage img = Shot();
        EXPECT_TRUE(Has(img, topLeft, c.first));
        EXPECT_TRUE(Has(img, bottomRight, c.last));
    }
}

TEST_F(Frame3DTest, WindowRegionFollowsTheBorderType)
{
    // QWidget::mask() is an empty region when no mask is set, and an empty region contains no
    // point. The rows with 0, 0 in their first list therefore require the square types to set a
    // mask as well.
    struct { qint32 type; std::vector<QPoint> in, out; } cases[] = {
        {Frame3D::bdrEtched, {{0, 0}, {99, 59}}, {}},
        {Frame3D::bdrSunken, {{0, 0}, {99, 59}}, {}},
        {Frame3D::bdrEtchedRound, {{50, 0}, {0, 30}, {99, 59 - 7}}, {{0, 0}, {99, 59}, {0, 59}}},
        {Frame3D::bdrRaisedRound, {{50, 0}, {3, 3}}, {{0, 0}}},
        // The rounded "none" cuts away the top row and the left column.
        {Frame3D::bdrNoneRound, {{1, 30}, {50, 1}, {99, 30}, {50, 59}}, {{0, 30}, {50, 0}, {1, 1}}},
        {42, {{0, 0}, {99, 59}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        frame->SetBorderType(c.type);
        const QRegion mask = frame->mask();
        for (const QPoint& p : c.in)
            EXPECT_TRUE(mask.contains(p)) << p.x() << "," << p.y();
        for (const QPoint& p : c.out)
            EXPECT_FALSE(mask.contains(p)) << p.x() << "," << p.y();
    }
}

TEST_F(Frame3DTest, CornerRadiusSetsTheCornerEllipse)
{
    // Point 1, 3 tells the two radii apart. Taking its middle as 1.5, 3.5 and the arc as a quarter
    // circle, it lies about 6.5 from the centre 7, 7 and so inside radius 7, but about 10.7 from
    // the centre 10, 10 and so outside radius 10.
    frame->SetBorderType(Frame3D::bdrEtchedRound);
    EXPECT_TRUE(frame->mask().contains(QPoint(1, 3))); // radius 7
    frame->SetCornerRadius(10);
    EXPECT_FALSE(frame->mask().contains(QPoint(1, 3)));
    // Radius 0: square corners, and the bevel of a rounded type draws no arcs.
    frame->SetCornerRadius(0);
    EXPECT_TRUE(frame->mask().contains(QPoint(0, 0)));
    EXPECT_EQ(Bgr(Shot().pixelColor(0, 0)), Sh);
    // The bevel's own corner pixel is 3, 3; without arcs its straight lines must still meet there.
    frame->SetBevelInner(Frame3D::bevInset);
    EXPECT_EQ(Bgr(Shot().pixelColor(3, 3)), Sh);
}

TEST_F(Frame3DTest, InnerBevelKinds)
{
    // BevelWidth 3 inside an etched border: the bevel runs 3 pixels in from the edges.
    struct { qint32 bevel; std::vector<Probe> probes; } cases[] = {
        {Frame3D::bevInset, {{50, 3, Sh}, {3, 30, Sh}, {96, 30, Hi}, {50, 56, Hi}, {50, 4, Back}, {2, 30, Back}}},
        {Frame3D::bevRaised, {{50, 3, Hi}, {3, 30, Hi}, {96, 30, Sh}, {50, 56, Sh}}},
        {Frame3D::bevShadowLine, {{50, 3, Sh}, {3, 30, Sh}, {96, 30, Sh}, {50, 56, Sh}, {97, 30, Back}}},
        {Frame3D::bevHighlightLine, {{50, 3, Hi}, {3, 30, Hi}, {96, 30, Hi}, {50, 56, Hi}}},
        {7, {{50, 3, Back}, {3, 30, Back}, {96, 30, Back}}},
    };
    // The unknown bevel 7 comes last, after the highlight line, so its probes also show that the
    // earlier bevel was wiped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bevel);
        frame->SetBevelInner(c.bevel);
        ExpectProbes(Shot(), c.probes);
    }
}

TEST_F(Frame3DTest, RoundedBevelFollowsTheCorners)
{
    frame->SetBorderType(Frame3D::bdrEtchedRound);
    frame->SetBevelInner(Frame3D::bevInset);
    const QImage img = Shot();
    // The bevel's left edge is at 3 and the radius is 7, so the top line begins at 3 + 7 = 10; at
    // 5 the arc already runs lower.
    EXPECT_EQ(Bgr(img.pixelColor(10, 3)), Sh); // the straight part starts after the radius
    EXPECT_EQ(Bgr(img.pixelColor(5, 3)), Back);
    EXPECT_TRUE(Has(img, QRect(3, 3, 8, 8), Sh));
    EXPECT_TRUE(Has(img, QRect(89, 49, 8, 8), Hi));
}

TEST_F(Frame3DTest, InsideRectangleInTwips)
{
    // Twips per pixel: 1440 twips make an inch, so 96 dpi gives 15. The table counts pixels: bevel
    // width 5 expects a height of 60 - 10 - 2 = 48, which is 720 twips at that resolution, and a
    // left edge of 5 + 1 = 6.
    const int px = 1440 / frame->logicalDpiX(), py = 1440 / frame->logicalDpiY();
    struct { qint32 border, bevel, width; int height, widthPx, left, top; } cases[] = {
        {Frame3D::bdrEtched, 0, 3, 56, 96, 2, 2},
        {Frame3D::bdrBumpRound, 0, 3, 56, 96, 2, 2},
        {Frame3D::bdrShadowLine, 0, 3, 58, 98, 1, 1},
        {Frame3D::bdrNone, 0, 3, 58, 98, 1, 1},
        // With a bevel the bevel width decides, whatever the border.
        {Frame3D::bdrEtched, Frame3D::bevInset, 5, 60 - 10 - 2, 100 - 10 - 2, 6, 6},
        {Frame3D::bdrNone, 9, 4, 60 - 8 - 2, 100 - 8 - 2, 5, 5}, // draws nothing, still insets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.border << "/" << c.bevel);
        frame->SetBorderType(c.border);
        frame->SetBevelInner(c.bevel);
        // The width is 3 in the rows without a bevel, yet their results differ by border, because
        // BevelWidth counts only when BevelInner is not 0.
        frame->SetBevelWidth(c.width);
        EXPECT_EQ(frame->InsideHeight(), c.height * py);
        EXPECT_EQ(frame->InsideWidth(), c.widthPx * px);
        EXPECT_EQ(frame->InsideLeft(), c.left * px);
        EXPECT_EQ(frame->InsideTop(), c.top * py);
    }
}

TEST_F(Frame3DTest, SolidFillPaintsTheInsideOfTheBorder)
{
    frame->SetFillColor(Flood);
    EXPECT_EQ(Bgr(Shot().pixelColor(50, 30)), Back); // transparent fill style by default
    // Style 0 is the solid fill, and only now does the FillColor set above show. The shadow at 0,
    // 30 must survive it.
    frame->SetFillStyle(0);
    const QImage img = Shot();
    EXPECT_EQ(Bgr(img.pixelColor(50, 30)), Flood);
    EXPECT_EQ(Bgr(img.pixelColor(0, 30)), Sh);
}

TEST_F(Frame3DTest, TransparentDrawStyleHidesTheOutlines)
{
    // Under the etched border these two pixels are otherwise shadow and highlight, as in
    // BorderCases.
    frame->SetDrawStyle(5);
    const QImage img = Shot();
    EXPECT_EQ(Bgr(img.pixelColor(0, 30)), Back);
    EXPECT_EQ(Bgr(img.pixelColor(99, 30)), Back);
}

TEST_F(Frame3DTest, SystemColoursResolveThroughThePalette)
{
    frame->SetBorderType(Frame3D::bdrShadowLine);
    frame->SetBorder3DShadow(0x80000010); // button shadow
    frame->SetBackColor(0x8000000F);      // button face
    const QImage img = Shot();
    // Compared with palette roles and not with fixed colours, so the result does not hang on the
    // desktop theme.
    EXPECT_EQ(Bgr(img.pixelColor(0, 30)), Bgr(frame->palette().color(QPalette::Dark)));
    EXPECT_EQ(Bgr(img.pixelColor(50, 30)), Bgr(frame->palette().color(QPalette::Button)));
}

TEST_F(Frame3DTest, ResizingRedraws)
{
    frame->SetBorderType(Frame3D::bdrHighlightLine);
    frame->resize(150, 80);
    const QImage img = Shot();
    ASSERT_EQ(img.size(), QSize(150, 80));
    EXPECT_EQ(Bgr(img.pixelColor(149, 40)), Hi);
    EXPECT_EQ(Bgr(img.pixelColor(75, 79)), Hi);
    // The mask has to grow too: Qt clips a widget to its mask, so with the old one the new strip
    // would stay invisible.
    EXPECT_TRUE(frame->mask().contains(QPoint(149, 79)));
}

TEST_F(Frame3DTest, PictureLiesUnderTheDrawingFromTheNextRedraw)
{
    QPixmap picture(20, 20);
    picture.fill(QColor(255, 0, 255));
    frame->SetBorderType(Frame3D::bdrNone);
    frame->SetPicture(picture);
    EXPECT_EQ(Bgr(Shot().pixelColor(5, 5)), Back); // no redraw of its own
    frame->SetBevelInner(Frame3D::bevShadowLine);
    const QImage img = Shot();
    EXPECT_EQ(Bgr(img.pixelColor(5, 5)), 0x00FF00FFu);
    EXPECT_EQ(Bgr(img.pixelColor(3, 10)), Sh); // drawn over it
    // The picture is 20 by 20, so 25, 25 shows that it is neither repeated nor stretched.
    EXPECT_EQ(Bgr(img.pixelColor(25, 25)), Back);
}

TEST_F(Frame3DTest, MousePointerShapes)
{
    frame->SetMousePointer(11);
    EXPECT_EQ(frame->cursor().shape(), Qt::WaitCursor);
    QPixmap icon(16, 16);
    icon.fill(Qt::black);
    frame->SetMouseIcon(icon);
    frame->SetMousePointer(99); // the picture of MouseIcon
    EXPECT_EQ(frame->cursor().shape(), Qt::BitmapCursor);
    frame->SetMousePointer(0);
    // Pointer 0 must drop the frame's own cursor: Qt clears WA_SetCursor on unsetCursor(), whereas
    // an arrow set explicitly would leave it on.
    EXPECT_FALSE(frame->testAttribute(Qt::WA_SetCursor));
}
