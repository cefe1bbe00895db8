#include "windows/modFrame.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
} // namespace

TEST(Frame, GradientRunsFromColourOneToOneStepBeforeColourTwo)
{
    QImage img(120, 30, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    modFrame::DrawGradient(p, 10, 2, 110, 24, QColor(19, 29, 47), QColor(204, 213, 219), true);
    p.end();
    EXPECT_EQ(At(img, 10, 2), Rgb(19, 29, 47));
    EXPECT_EQ(At(img, 10, 23), Rgb(19, 29, 47));
    EXPECT_EQ(At(img, 10, 24), Rgb(0, 0, 0)); // the end point is not drawn
    // n = 100: d = (19 - 204) / 100 = -1.85, so the last column is 204 - 1.85 = 202.15 -> 202.
    EXPECT_EQ(At(img, 109, 10), Rgb(202, 211, 217));
    EXPECT_EQ(At(img, 110, 10), Rgb(0, 0, 0));
    // Half to even: n = 4 from 0 to 10 gives 2.5 -> 2 at i = 1 and 7.5 -> 8 at i = 3.
    QImage half(8, 2, QImage::Format_RGB32);
    half.fill(Qt::black);
    QPainter q(&half);
    modFrame::DrawGradient(q, 0, 0, 4, 2, QColor(0, 0, 0), QColor(10, 10, 10), true);
    q.end();
    EXPECT_EQ(At(half, 3, 0), Rgb(8, 8, 8));
    EXPECT_EQ(At(half, 1, 0), Rgb(2, 2, 2));

    QImage none(20, 20, QImage::Format_RGB32);
    none.fill(Qt::black);
    QPainter z(&none);
    modFrame::DrawGradient(z, 5, 0, 5, 20, QColor(255, 0, 0), QColor(0, 255, 0), true); // zero width
    z.end();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(At(none, x, y), Rgb(0, 0, 0));
}

TEST(Frame, CaptionColoursActiveAndInactive)
{
    cFramedForm form;
    form.resize(300, 200);
    modFrame::SetFormFrame(&form);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    form.show();
    modFrame::DrawTitleBar(&form, 1, QStringLiteral("Aggiornamento"), true);
    QImage active = form.grab().toImage();
    EXPECT_EQ(At(active, 2, 22), Rgb(19, 29, 47));
    // n = 293: one step from (204, 213, 219) is (203.37, 212.37, 218.41).
    EXPECT_EQ(At(active, 300 - 6, 22), Rgb(203, 212, 218));
    EXPECT_EQ(At(active, 300 - 5, 22), At(active, 300 - 4, 22)); // right of the bar: not drawn
    modFrame::DrawTitleBar(&form, 0, QStringLiteral("Aggiornamento"), false);
    QImage inactive = form.grab().toImage();
    EXPECT_EQ(At(inactive, 2, 22), Rgb(129, 129, 129));
    // The drawn image stays: a repaint shows the same.
    form.repaint();
    EXPECT_EQ(At(form.grab().toImage(), 2, 22), Rgb(129, 129, 129));
    EXPECT_EQ(QPixmap(QStringLiteral(":/updater/glyphs206.png")).size(), QSize(34, 16));
}
