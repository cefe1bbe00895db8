/*
 * Checks the two ways a Frame3D fills its surface: a colour gradient and a flood bar that shows a
 * percentage. The tests set properties, render the frame to an image and compare single pixels,
 * chosen mostly at the first and last pixel of a fill and just beyond. GradientTest removes the
 * border and draws the gradient again over the finished frame, while FloodTest uses a size that
 * makes one percent equal one pixel. The last test tells a partial repaint from a full redraw by a
 * marker pixel that only a full redraw wipes out.
 */
#include "frame3dFixture.h"

#include <QPainter>

namespace {
// These three read the same with red and blue exchanged, so the byte order of the colour values
// cannot affect them.
constexpr quint32 Black = 0x00000000, White = 0x00FFFFFF, Marker = 0x00FF00FF;

// Red alone is enough, since the three channels are equal along a black to white gradient.
int Grey(const QImage& img, int x, int y) { return img.pixelColor(x, y).red(); }
} // namespace

// A black to white gradient over a borderless frame, called again over the
// finished drawing so that its first line shows too.
class GradientTest : public Frame3DTest
{
protected:
    QImage Gradient(qint32 kind)
    {
        // Without a border the outermost pixels belong to the gradient and can be checked too.
        frame->SetBorderType(Frame3D::bdrNone);
        frame->SetFillColor(Black);
        frame->SetBackColor(White);
        frame->SetFillGradient(kind);
        frame->DrawGradiant();
        return Shot();
    }
};

TEST_F(GradientTest, HorizontalRunsFromFillToBackColour)
{
    const QImage img = Gradient(Frame3D::grdHorizontal);
    // 100 pixels less the radius 7: 94 lines, x = 0 to 93.
    EXPECT_EQ(Bgr(img.pixelColor(0, 30)), Black);
    EXPECT_NEAR(Grey(img, 46, 30), 126, 1);
    EXPECT_LT(Grey(img, 92, 30), 255);
    EXPECT_EQ(Bgr(img.pixelColor(93, 30)), White);
    // Columns 94 to 99 get no line and show the back colour.
    EXPECT_EQ(Bgr(img.pixelColor(97, 30)), White);
    // The colour changes along x only.
    EXPECT_EQ(img.pixelColor(46, 1), img.pixelColor(46, 58));
}

TEST_F(GradientTest, VerticalRunsDownwards)
{
    const QImage img = Gradient(Frame3D::grdVertical);
    EXPECT_EQ(Bgr(img.pixelColor(50, 0)), Black);
    EXPECT_LT(Grey(img, 50, 52), 255);
    EXPECT_EQ(Bgr(img.pixelColor(50, 53)), White); // 60 - 7
    EXPECT_EQ(img.pixelColor(1, 20), img.pixelColor(98, 20));
}

TEST_F(Frame3DTest, GradientEdgeCases)
{
    frame->SetBorderType(Frame3D::bdrNone);
    frame->SetFillGradient(Frame3D::grdHorizontal);
    // The last line's index is the width less the radius: 100 - 100 = 0 leaves one line, 100 - 150
    // = -50 leaves none.
    struct { const char* name; quint32 fill, back; qint32 radius; QColor at0, at1; } cases[] = {
        {"equal colours", Flood, Flood, 7, QColor(255, 255, 0), QColor(255, 255, 0)},
        {"system colour as the start", 0x8000000F, White, 7, frame->palette().color(QPalette::Button), QColor()},
        // n = 0: one line in the fill colour; a negative n: none.
        {"one line", Black, White, 100, QColor(0, 0, 0), QColor(255, 255, 255)},
        {"no line", Black, White, 150, QColor(255, 255, 255), QColor(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetFillColor(c.fill);
        frame->SetBackColor(c.back);
        frame->SetCornerRadius(c.radius);
        frame->DrawGradiant();
        const QImage img = Shot();
        EXPECT_EQ(img.pixelColor(0, 30), c.at0);
        // An invalid colour marks a row that expects nothing at x = 1, where the shade depends on
        // the palette.
        if (c.at1.isValid()) {
            EXPECT_EQ(img.pixelColor(1, 30), c.at1);
        }
    }
    frame->SetFillGradient(3); // unknown: no gradient
    frame->SetFillColor(Black);
    frame->SetCornerRadius(7);
    // White is left over from the last row. A gradient would give a dark grey here, about 255 * 10
    // / 93 = 27.
    EXPECT_EQ(Bgr(Shot().pixelColor(10, 30)), White);
}

class FloodTest : public Frame3DTest
{
protected:
    void SetUp() override
    {
        Frame3DTest::SetUp();
        if (HasFatalFailure())
            return;
        // One border pixel on each side leaves 100 by 60 for the bar, so a horizontal percentage
        // is also a number of pixels.
        frame->setGeometry(10, 10, 102, 62);
        frame->SetFloodColor(Flood);
    }
    // Renders the frame anew on each call, so a check sees the effect of the setter just before
    // it.
    quint32 At(int x, int y) const { return Bgr(Shot().pixelColor(x, y)); }
};

TEST_F(FloodTest, HorizontalBarFollowsThePercentage)
{
    frame->SetFloodPercent(50);
    EXPECT_EQ(At(1, 30), Flood);
    EXPECT_EQ(At(50, 30), Flood); // (102 - 2) * 50% = 50 pixels from x = 1
    EXPECT_EQ(At(51, 30), Back);
    EXPECT_EQ(At(20, 1), Flood);
    EXPECT_EQ(At(20, 60), Flood);
    EXPECT_EQ(At(20, 0), Sh);
    frame->SetFloodPercent(100);
    EXPECT_EQ(At(100, 30), Flood);
    EXPECT_EQ(At(101, 30), Hi);
    frame->SetFloodPercent(0);
    // The etched border's inner light line, which the bar covers as soon as it has any width.
    EXPECT_EQ(At(1, 30), Hi);
    EXPECT_EQ(At(50, 30), Back);
}

TEST_F(FloodTest, VerticalBarRisesFromTheBottom)
{
    frame->SetFloodType(5); // any value but 0 is vertical
    frame->SetFloodPercent(50);
    EXPECT_EQ(At(50, 60), Flood);
    // Half of 60 rows is 30, so the bar covers y = 31 to 60.
    EXPECT_EQ(At(50, 31), Flood);
    EXPECT_EQ(At(50, 3), Back);
    frame->SetFloodPercent(100);
    EXPECT_EQ(At(50, 1), Flood);
    EXPECT_EQ(At(50, 0), Sh);
    EXPECT_EQ(At(100, 30), Flood);
}

TEST_F(FloodTest, BevelAndBorderCaptionMoveTheBarIn)
{
    frame->SetBevelInner(Frame3D::bevRaised);
    frame->SetFloodPercent(100);
    // BevelWidth 3: 4 pixels in on every side.
    EXPECT_EQ(At(4, 30), Flood);
    EXPECT_EQ(At(3, 30), Hi);
    EXPECT_EQ(At(97, 30), Flood);
    EXPECT_EQ(At(98, 30), Sh);
    EXPECT_EQ(At(50, 4), Flood);
    EXPECT_EQ(At(50, 57), Flood);

    frame->SetBevelInner(Frame3D::bevNone);
    frame->SetCaption(QStringLiteral("Avanzamento"));
    frame->SetCaptionLocation(Frame3D::locOnBorder);
    // A caption 18 high gives 18 / 2.25 + 1 = 9, one pixel below the moved line. The bar keeps
    // this distance at the left and right as well, here from x = 9 to 92.
    const int inset = Even(Caption()->height() / 2.25 + 1);
    EXPECT_EQ(At(Caption()->x() + Caption()->width() + 5, inset), Flood);
    EXPECT_EQ(At(Caption()->x() + Caption()->width() + 5, inset - 1), Sh); // the moved top line
    EXPECT_EQ(At(inset, 40), Flood);
    EXPECT_NE(At(inset - 1, 40), Flood);
    EXPECT_EQ(At(101 - inset, 40), Flood);
    EXPECT_NE(At(102 - inset, 40), Flood);
}

TEST_F(FloodTest, PercentCaption)
{
    frame->SetFloodShowPct(true);
    EXPECT_EQ(frame->Caption(), QStringLiteral("0%"));
    EXPECT_EQ(At(50, 30), Back); // 0%: no bar
    frame->SetFloodPercent(45);
    EXPECT_EQ(Caption()->text(), QStringLiteral("45%"));
    EXPECT_EQ(Shadow()->text(), QStringLiteral("45%"));
    EXPECT_EQ(Caption()->pos(), QPoint(3, 1)); // placed as the caption inside an etched border
    // A caption set meanwhile gives way to the percentage at the next repaint of the bar.
    frame->SetCaption(QStringLiteral("Testo"));
    frame->SetFloodPercent(60);
    EXPECT_EQ(frame->Caption(), QStringLiteral("60%"));
    frame->SetFloodShowPct(false);
    // Switching the percentage off empties the caption; the "Testo" set earlier does not come
    // back.
    EXPECT_EQ(frame->Caption(), QString());
    EXPECT_EQ(Shadow()->text(), QString());
}

TEST_F(FloodTest, GrowingBarIsPaintedOverShrinkingOneRedrawn)
{
    // Paints one pixel directly on the frame's drawing surface, to the right of all the bars used
    // here. The painter ends with the lambda, before the frame draws again.
    const auto mark = [&] {
        QPainter p(frame->hdc());
        p.fillRect(QRect(90, 30, 1, 1), QColor(255, 0, 255));
    };
    frame->SetFloodPercent(40);
    mark();
    frame->SetFloodPercent(60);
    EXPECT_EQ(At(60, 30), Flood);
    EXPECT_EQ(At(90, 30), Marker); // no full redraw
    frame->SetFloodPercent(40);
    EXPECT_EQ(At(90, 30), Back);
    // Column 55 lay inside the 60% bar, so background here shows that the surplus part was
    // removed.
    EXPECT_EQ(At(55, 30), Back);
    EXPECT_EQ(At(40, 30), Flood);
    mark();
    frame->SetFloodPercent(40); // the same value redraws as well
    EXPECT_EQ(At(90, 30), Back);
    // A new bar colour repaints the bar only.
    mark();
    frame->SetFloodColor(Hi);
    EXPECT_EQ(At(20, 30), Hi);
    EXPECT_EQ(At(90, 30), Marker);
}
