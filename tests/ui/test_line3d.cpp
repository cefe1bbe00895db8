/*
 * Checks the Line3D control on a visible host widget by reading back its size and comparing the
 * pixels it draws with the expected colours. The fixture builds a new line with its default
 * properties for each test, and Place gives it plain colours, a kind and a drawn size, from which
 * the control works out its direction and thickness. Other tests record the change notifications,
 * try the range of DrawStyle, and carry the properties through an in-memory bag.
 */
#include "TorvikError.h"
#include "controls/Line3D.h"
#include "controls/cMemoryPropertyBag.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr quint32 Hi = 0x0000FF00; // green
constexpr quint32 Sh = 0x000000FF; // red

// The low byte is red, the next green and the third blue, so 0x000000FF becomes qRgb(255, 0, 0).
// The top byte is dropped, so system colours such as 0x80000014 have to be compared through the
// palette instead.
QRgb Rgb(quint32 bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

class Line3DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.resize(400, 400);
        // The host owns the line as its parent, so the raw pointer needs no delete.
        line = new Line3D(&host);
        line->UserControl_InitProperties();
        host.show();
    }

    // A line in plain colours, given its size as the designer drew it.
    void Place(int w, int h, qint32 type)
    {
        line->SetBorder3DHighlight(Hi);
        line->SetBorder3DShadow(Sh);
        line->SetLineType(type);
        // The size goes in last. In a loop of cases the line still has the shrunken size of the
        // case before, and this call supplies the new drawn size that decides the direction.
        line->setGeometry(10, 10, w, h);
    }

    // Every pixel of one row (or column) of the grabbed line.
    static bool AllAlong(const QImage& img, bool across, int at, QRgb colour)
    {
        const int n = across ? img.width() : img.height();
        for (int i = 0; i < n; ++i)
            if ((across ? img.pixel(i, at) : img.pixel(at, i)) != colour)
                return false;
        return true;
    }

    QWidget host;
    Line3D* line = nullptr;
};

} // namespace

TEST_F(Line3DTest, ShrinksToItsThicknessAndDrawsTheKindsColours)
{
    struct Case { int w, h; qint32 type; QSize size; QList<quint32> lines; };
    // The lines run from the top down, or from the left for an upright line. Types 3 and -1 match
    // no named kind and draw like lnShadowLine.
    const QList<Case> cases = {
        {300, 40, Line3D::lnEtched, {300, 2}, {Sh, Hi}},
        {40, 300, Line3D::lnEtched, {2, 300}, {Sh, Hi}},
        {50, 50, Line3D::lnEtched, {50, 2}, {Sh, Hi}}, // square: across
        {300, 40, Line3D::lnBump, {300, 2}, {Hi, Sh}},
        {40, 300, Line3D::lnBump, {2, 300}, {Hi, Sh}},
        {300, 40, Line3D::lnShadowLine, {300, 1}, {Sh}},
        {300, 40, 3, {300, 1}, {Sh}},
        {40, 300, -1, {1, 300}, {Sh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " type " << c.type);
        Place(c.w, c.h, c.type);
        EXPECT_EQ(line->size(), c.size);
        const QImage img = line->grab().toImage();
        // Fatal on purpose: the pixel reads below need an image of exactly this size.
        ASSERT_EQ(img.size(), c.size);
        const bool across = c.size.height() <= 2 && c.size.width() > 2;
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(AllAlong(img, across, i, Rgb(c.lines[i]))) << "line " << i;
    }
}

TEST_F(Line3DTest, SnapsBackWhenStretchedAndKeepsItsLength)
{
    Place(300, 40, Line3D::lnEtched);
    line->resize(250, 60);
    EXPECT_EQ(line->size(), QSize(250, 2));
    line->SetLineType(Line3D::lnShadowLine);
    // The new kind alone refits the thickness from 2 to 1, without another resize.
    EXPECT_EQ(line->size(), QSize(250, 1));
}

TEST_F(Line3DTest, DefaultColoursAreTheSystemShadowAndHighlight)
{
    line->setGeometry(0, 0, 100, 20);
    const QImage img = line->grab().toImage();
    EXPECT_EQ(line->Border3DHighlight(), 0x80000014u);
    EXPECT_EQ(line->Border3DShadow(), 0x80000010u);
    EXPECT_EQ(img.pixel(50, 0), line->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixel(50, 1), line->palette().color(QPalette::Light).rgb());
}

TEST_F(Line3DTest, SettersNotifyUnderTheirNames)
{
    QSignalSpy changed(line, &cUserControl::PropertyChanged);
    line->SetBorder3DHighlight(Hi);
    line->SetBorder3DShadow(Sh);
    line->SetLineType(Line3D::lnBump);
    line->SetDrawStyle(2);
    QStringList keys;
    for (const auto& args : changed)
        keys << args.at(0).toString();
    // These are the property names, not the stored keys, which are 3DHighlight and 3DShadow.
    EXPECT_EQ(keys, (QStringList{"Border3DHighlight", "Border3DShadow", "LineType", "DrawStyle"}));
    EXPECT_EQ(line->DrawStyle(), 2);
}

TEST_F(Line3DTest, DrawStyleOutsideSixteenBitsOverflowsUnchanged)
{
    QSignalSpy changed(line, &cUserControl::PropertyChanged);
    try {
        // 40000 is above 32767, so the setter throws before it stores or notifies anything.
        line->SetDrawStyle(40000);
        FAIL() << "no overflow";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(line->DrawStyle(), 0);
    EXPECT_EQ(changed.count(), 0);
    line->SetDrawStyle(-32768);
    EXPECT_EQ(line->DrawStyle(), -32768);
}

TEST_F(Line3DTest, SavesThreeKeysAndRestoresWithDefaults)
{
    line->SetLineType(Line3D::lnBump);
    line->SetBorder3DShadow(Sh);
    line->SetDrawStyle(3);
    cMemoryPropertyBag bag;
    line->UserControl_WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), (QStringList{"LineType", "3DHighlight", "3DShadow"}));
    EXPECT_EQ(bag.ReadProperty("3DHighlight").typeId(), QMetaType::Int);
    // The bag holds a signed 32-bit number: the same bits read as -2147483628.
    EXPECT_EQ(bag.ReadProperty("3DHighlight").toInt(), qint32(0x80000014));
    EXPECT_EQ(bag.ReadProperty("3DShadow").toInt(), qint32(Sh));

    // Loaded again with its window: the line style is not kept.
    Line3D again(&host);
    again.UserControl_ReadProperties(bag);
    EXPECT_EQ(again.LineType(), Line3D::lnBump);
    EXPECT_EQ(again.Border3DShadow(), Sh);
    EXPECT_EQ(again.Border3DHighlight(), 0x80000014u);
    EXPECT_EQ(again.DrawStyle(), 0);

    // Window definitions hold the keys in lower case; absent ones give the defaults.
    cMemoryPropertyBag stored;
    stored.WriteProperty("linetype", 0);
    Line3D loaded(&host);
    // A colour other than the default, so the last check proves that an absent key resets it.
    loaded.SetBorder3DShadow(Sh);
    loaded.UserControl_ReadProperties(stored);
    EXPECT_EQ(loaded.LineType(), Line3D::lnShadowLine);
    EXPECT_EQ(loaded.Border3DHighlight(), 0x80000014u);
    EXPECT_EQ(loaded.Border3DShadow(), 0x80000010u);
}

TEST_F(Line3DTest, ABadStoredValueKeepsThePreviousOneSilently)
{
    cMemoryPropertyBag stored;
    stored.WriteProperty("LineType", "abc");
    stored.WriteProperty("3DShadow", 255);
    line->SetLineType(Line3D::lnBump);
    // Unlike an absent key, an unreadable one leaves LineType alone, and 3DShadow is still read.
    line->UserControl_ReadProperties(stored);
    EXPECT_EQ(line->LineType(), Line3D::lnBump);
    EXPECT_EQ(line->Border3DShadow(), 255u);
}
