/*
 * Checks the values behind Frame3D: those after first placement, how setters treat numbers out of
 * range, the PropertyChanged signal, and saving to and restoring from a property bag. Errors take
 * two routes. A setter throws TorvikError to its caller, while UserControl_InitProperties and
 * UserControl_ReadProperties report a failing step in a message and a log line and go on, which
 * the tests read through boxes and LogLines(). The round trip writes one frame into a
 * cMemoryPropertyBag, reads it into a second frame and compares the two.
 */
#include "frame3dFixture.h"

#include "TorvikError.h"
#include "controls/cMemoryPropertyBag.h"

#include <QPainter>
#include <QSignalSpy>

namespace {

// The keys in the order UserControl_WriteProperties writes them. The list is compared as a whole,
// so a new saved property needs its entry at the matching place; the restore test walks the same
// list and then covers the new key too.
const QStringList SavedKeys = {
    "BorderType", "BevelWidth", "BevelInner", "Caption3D", "CaptionAlignment", "CaptionLocation", "BackColor",
    "CornerDiameter", "FillColor", "FillStyle", "DrawStyle", "FloodPercent", "FloodShowPct", "FloodType",
    "FloodColor", "FillGradient", "MousePointer", "MouseIcon", "Picture", "Border3DHighlight", "Border3DShadow",
    "Enabled", "CaptionMAlignment", "Font", "FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru",
    "FontUnderline", "ForeColor", "Caption", "UseMnemonic"};

// QPixmap has no equality operator, so the tests compare these squares through toImage().
QPixmap Square(QColor c)
{
    QPixmap p(4, 4);
    p.fill(c);
    return p;
}

} // namespace

TEST_F(Frame3DTest, FirstPlacementValues)
{
    // A local frame with host as its parent is destroyed at the end of the test body and takes
    // itself off the host's child list, so the host does not delete it a second time.
    Frame3D fresh(&host);
    fresh.UserControl_InitProperties();
    EXPECT_EQ(fresh.BevelWidth(), 3);
    EXPECT_EQ(fresh.BorderType(), Frame3D::bdrEtched);
    // The host has no BackColor property here, so the colour comes from its palette, already
    // resolved, while the two bevel colours below keep their system index.
    EXPECT_EQ(fresh.BackColor(), Bgr(host.palette().color(host.backgroundRole())));
    EXPECT_EQ(fresh.Border3DHighlight(), 0x80000014u);
    EXPECT_EQ(fresh.Border3DShadow(), 0x80000010u);
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_EQ(fresh.FloodPercent(), 0);
    EXPECT_FALSE(fresh.FloodShowPct());
    EXPECT_EQ(fresh.FloodType(), Frame3D::fldHorizontal);
    EXPECT_EQ(fresh.FloodColor(), 0x00FFC19Fu);
    EXPECT_EQ(fresh.FillColor(), 0x00FFC19Fu);
    EXPECT_EQ(fresh.FillStyle(), 1);
    EXPECT_EQ(fresh.DrawStyle(), 0);
    EXPECT_EQ(fresh.CaptionLocation(), Frame3D::locInside);
    EXPECT_EQ(fresh.CornerRadius(), 7);
    EXPECT_FALSE(fresh.UseMnemonic());
    EXPECT_EQ(fresh.Caption(), QString());
    EXPECT_EQ(fresh.ForeColor(), 0x80000012u);
    EXPECT_EQ(fresh.BevelInner() | fresh.Caption3D() | fresh.CaptionAlignment() | fresh.FillGradient(), 0);
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

TEST_F(Frame3DTest, BackColourComesFromTheContainer)
{
    // A container that keeps its colour as a property (another frame, say) gives that value.
    Frame3D inner(frame);
    inner.UserControl_InitProperties();
    EXPECT_EQ(inner.BackColor(), Back);
    host.setProperty("BackColor", 0x8000000Fu);
    Frame3D onHost(&host);
    onHost.UserControl_InitProperties();
    EXPECT_EQ(onHost.BackColor(), 0x8000000Fu);
    // Setting an invalid QVariant removes a dynamic property, so the host is again without one.
    host.setProperty("BackColor", QVariant());
}

TEST_F(Frame3DTest, NoContainerLeavesTheBackColourBlackAndSaysSo)
{
    Frame3D alone;
    alone.UserControl_InitProperties();
    EXPECT_EQ(alone.BackColor(), 0u);
    EXPECT_EQ(alone.BorderType(), Frame3D::bdrEtched); // the other steps ran
    EXPECT_EQ(alone.CornerRadius(), 7);
    // ASSERT, since the next lines read element 0. A single message and a single log line show
    // that just one step failed.
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_TRUE(boxes.Messages()[0].prompt.startsWith(QStringLiteral("Error occured: 91\r\n")));
    EXPECT_TRUE(boxes.Messages()[0].prompt.endsWith(QStringLiteral("Function: UserControl_InitProperties")));
    EXPECT_EQ(LogLines().size(), 1);
}

TEST_F(Frame3DTest, SettersClampBevelWidthAndFloodPercent)
{
    // BevelWidth has a floor of 3, which also catches negative values, and 12 passes unchanged.
    // FloodPercent is held to 0 to 100, so 150 reads back as 100 and -5 as 0.
    struct { qint32 set, read; } bevel[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {12, 12}, {-4, 3}};
    for (const auto& c : bevel) {
        frame->SetBevelWidth(c.set);
        EXPECT_EQ(frame->BevelWidth(), c.read) << c.set;
    }
    struct { qint32 set, read; } flood[] = {{150, 100}, {-5, 0}, {0, 0}, {100, 100}, {37, 37}};
    for (const auto& c : flood) {
        frame->SetFloodPercent(c.set);
        EXPECT_EQ(frame->FloodPercent(), c.read) << c.set;
    }
}

TEST_F(Frame3DTest, EachSetterNotifiesUnderItsKeyAndRedrawsOrNot)
{
    // The key is the name expected in the signal, which for SetCornerRadius is CornerDiameter. The
    // redraws flag tells whether the setter repaints at once or leaves the picture as it was until
    // something else draws.
    struct Case {
        const char* key;
        std::function<void(Frame3D&)> set;
        bool redraws;
    };
    // Setting a value that is already there still counts: SetFont(f.Font()) and
    // SetFontName(f.FontName()) write back the current font, yet one signal and a redraw are
    // expected. A shortcut for unchanged values in those setters would break their rows.
    const std::vector<Case> cases = {
        {"BackColor", [](Frame3D& f) { f.SetBackColor(Back); }, true},
        {"BevelInner", [](Frame3D& f) { f.SetBevelInner(0); }, true},
        {"BevelWidth", [](Frame3D& f) { f.SetBevelWidth(4); }, true},
        {"BorderType", [](Frame3D& f) { f.SetBorderType(1); }, true},
        {"Border3DHighlight", [](Frame3D& f) { f.SetBorder3DHighlight(Hi); }, true},
        {"Border3DShadow", [](Frame3D& f) { f.SetBorder3DShadow(Sh); }, true},
        {"Caption", [](Frame3D& f) { f.SetCaption(QStringLiteral("x")); }, true},
        {"CaptionAlignment", [](Frame3D& f) { f.SetCaptionAlignment(0); }, true},
        {"CaptionMAlignment", [](Frame3D& f) { f.SetCaptionMAlignment(2); }, true},
        {"CaptionLocation", [](Frame3D& f) { f.SetCaptionLocation(0); }, true},
        {"Caption3D", [](Frame3D& f) { f.SetCaption3D(0); }, true},
        {"CornerDiameter", [](Frame3D& f) { f.SetCornerRadius(10); }, true},
        {"DrawStyle", [](Frame3D& f) { f.SetDrawStyle(0); }, true},
        {"Enabled", [](Frame3D& f) { f.SetEnabled(true); }, true},
        {"FillColor", [](Frame3D& f) { f.SetFillColor(1); }, true},
        {"FillGradient", [](Frame3D& f) { f.SetFillGradient(0); }, true},
        {"FillStyle", [](Frame3D& f) { f.SetFillStyle(1); }, true},
        {"FloodType", [](Frame3D& f) { f.SetFloodType(0); }, true},
        {"Font", [](Frame3D& f) { f.SetFont(f.Font()); }, true},
        {"FontBold", [](Frame3D& f) { f.SetFontBold(true); }, true},
        {"FontItalic", [](Frame3D& f) { f.SetFontItalic(true); }, true},
        {"FontName", [](Frame3D& f) { f.SetFontName(f.FontName()); }, true},
        {"FontSize", [](Frame3D& f) { f.SetFontSize(11); }, true},
        {"UseMnemonic", [](Frame3D& f) { f.SetUseMnemonic(true); }, true},
        {"FloodShowPct", [](Frame3D& f) { f.SetFloodShowPct(false); }, false},
        {"FloodColor", [](Frame3D& f) { f.SetFloodColor(Flood); }, false},
        {"FontUnderline", [](Frame3D& f) { f.SetFontUnderline(true); }, false},
        {"ForeColor", [](Frame3D& f) { f.SetForeColor(Sh); }, false},
        {"MousePointer", [](Frame3D& f) { f.SetMousePointer(11); }, false},
        {"MouseIcon", [](Frame3D& f) { f.SetMouseIcon(Square(Qt::red)); }, false},
        {"Picture", [](Frame3D& f) { f.SetPicture(Square(Qt::red)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        {
            // The inner block ends this painter before the setter runs, because a paint device
            // takes only one active painter at a time and a redraw needs the same surface.
            QPainter p(frame->hdc());
            p.fillRect(QRect(50, 30, 1, 1), QColor(255, 0, 255)); // gone after a redraw
        }
        QSignalSpy spy(frame, &Frame3D::PropertyChanged);
        c.set(*frame);
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].toString(), QLatin1String(c.key));
        // Both directions are checked: the magenta marker must be gone after a redrawing setter
        // and still there after the others, so a redraw added to SetForeColor, say, fails here as
        // well.
        EXPECT_EQ(Bgr(Shot().pixelColor(50, 30)) != 0x00FF00FFu, c.redraws);
    }
}

TEST_F(Frame3DTest, CornerRadiusKeepsTheDiameterAndOverflowsToTheCaller)
{
    QSignalSpy spy(frame, &Frame3D::PropertyChanged);
    try {
        // Twice 1 << 30 is 2147483648, one more than a qint32 can hold, so the diameter overflows
        // with error 6.
        frame->SetCornerRadius(1 << 30);
        FAIL() << "no overflow";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(frame->CornerRadius(), 1 << 30); // stored before the diameter failed
    // The signal comes only after the diameter has been worked out, so listeners hear nothing of a
    // radius that is already stored.
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(Frame3DTest, SixteenBitPropertiesOverflow)
{
    // The setters take a qint32 but accept only what fits in 16 bits, -32768 to 32767; 32768 and
    // -32769 are the first values past each end.
    const std::vector<std::pair<const char*, std::function<void(qint32)>>> setters = {
        {"DrawStyle", [&](qint32 v) { frame->SetDrawStyle(v); }},
        {"FillStyle", [&](qint32 v) { frame->SetFillStyle(v); }},
        {"MousePointer", [&](qint32 v) { frame->SetMousePointer(v); }},
        {"CaptionMAlignment", [&](qint32 v) { frame->SetCaptionMAlignment(v); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        EXPECT_THROW(set(32768), TorvikError);
        EXPECT_THROW(set(-32769), TorvikError);
        EXPECT_NO_THROW(set(-32768));
        EXPECT_NO_THROW(set(0));
    }
    EXPECT_EQ(frame->DrawStyle(), 0);
}

TEST_F(Frame3DTest, LabelsFollowCaptionFontAndColours)
{
    // The caption is held by two labels, Caption() and its relief copy Shadow(). Text, font and
    // alignment have to reach both, or the two drift apart.
    frame->SetCaption(QStringLiteral("&Salva"));
    EXPECT_EQ(Shadow()->text(), QStringLiteral("&Salva"));
    frame->SetFontSize(9);
    EXPECT_EQ(Caption()->font().pointSizeF(), 9.0);
    EXPECT_EQ(Shadow()->font().pointSizeF(), 9.0);
    frame->SetFontBold(true);
    EXPECT_TRUE(Shadow()->font().bold());
    frame->SetCaptionMAlignment(1);
    EXPECT_TRUE(Shadow()->alignment() & Qt::AlignRight);
    EXPECT_EQ(frame->CaptionMAlignment(), 1);
    // The caption's colour is its own; the relief copy keeps the highlight.
    frame->SetForeColor(Sh);
    EXPECT_EQ(Bgr(Caption()->palette().color(QPalette::WindowText)), Sh);
    EXPECT_EQ(Bgr(Shadow()->palette().color(QPalette::WindowText)), Hi);
    frame->SetBorder3DHighlight(Flood);
    EXPECT_EQ(Bgr(Shadow()->palette().color(QPalette::WindowText)), Flood);
    EXPECT_EQ(Bgr(Caption()->palette().color(QPalette::WindowText)), Sh);
    // A label font of 8.25 points reads 8 and is kept as 8.25.
    QFont f = frame->Font();
    f.setPointSizeF(8.25);
    frame->SetFont(f);
    // FontSize() gives whole points, so it cannot show whether the fraction survived; the saved
    // value can, as it is written as a float.
    EXPECT_EQ(frame->FontSize(), 8);
    cMemoryPropertyBag bag;
    frame->UserControl_WriteProperties(bag);
    EXPECT_FLOAT_EQ(bag.ReadProperty(QStringLiteral("FontSize")).toFloat(), 8.25f);
}

TEST_F(Frame3DTest, SaveWritesEveryKeyInOrderWithItsType)
{
    cMemoryPropertyBag bag;
    frame->UserControl_WriteProperties(bag);
    EXPECT_EQ(bag.Keys(), SavedKeys);
    const std::pair<const char*, int> types[] = {
        {"BorderType", QMetaType::Int},     {"FillStyle", QMetaType::Short},     {"DrawStyle", QMetaType::Short},
        {"FloodShowPct", QMetaType::Bool},  {"MousePointer", QMetaType::Short},  {"MouseIcon", QMetaType::QPixmap},
        {"Picture", QMetaType::QPixmap},    {"Enabled", QMetaType::Bool},        {"CaptionMAlignment", QMetaType::Short},
        {"Font", QMetaType::QFont},         {"FontName", QMetaType::QString},    {"FontSize", QMetaType::Float},
        {"ForeColor", QMetaType::Int},      {"Caption", QMetaType::QString},     {"UseMnemonic", QMetaType::Bool}};
    // A check of the value alone would not notice a Short saved as an Int, since both convert to
    // the same number.
    for (const auto& [key, type] : types)
        EXPECT_EQ(bag.ReadProperty(QLatin1String(key)).typeId(), type) << key;
    // The radius goes under the diameter's key; colours keep their system bit.
    frame->SetCornerRadius(10);
    frame->SetBorder3DHighlight(0x80000014);
    frame->UserControl_WriteProperties(bag);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("CornerDiameter")).toInt(), 10);
    // 0x80000014 is saved as the negative int -2147483628; the cast back to quint32 gives the same
    // bits again.
    EXPECT_EQ(quint32(bag.ReadProperty(QStringLiteral("Border3DHighlight")).toInt()), 0x80000014u);
}

TEST_F(Frame3DTest, SaveThenRestoreGivesBackEveryProperty)
{
    // Values such as 5 for BevelWidth and 9 for the radius differ from the defaults 3 and 7, so a
    // key that gets lost shows up. FloodShowPct is not switched on here, because a restore with it
    // on puts the percentage in the caption's place.
    frame->SetBorderType(Frame3D::bdrSunkenRound);
    frame->SetBevelWidth(5);
    frame->SetBevelInner(Frame3D::bevRaised);
    frame->SetCaption3D(Frame3D::c3DRaised);
    frame->SetCaptionAlignment(Frame3D::capBottomCenter);
    frame->SetCaptionLocation(Frame3D::locOnBorder);
    frame->SetCornerRadius(9);
    frame->SetFillColor(0x00123456);
    frame->SetFillStyle(0);
    frame->SetDrawStyle(2);
    frame->SetFloodPercent(30);
    frame->SetFloodType(1);
    frame->SetFloodColor(Flood);
    frame->SetFillGradient(Frame3D::grdVertical);
    frame->SetMousePointer(99);
    frame->SetMouseIcon(Square(Qt::green));
    frame->SetPicture(Square(Qt::red));
    frame->SetEnabled(false);
    frame->SetCaptionMAlignment(2);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(10.5);
    font.setStrikeOut(true);
    // SetFont replaces the whole font, so it comes before the bold, italic and underline setters;
    // called after them it would undo their work.
    frame->SetFont(font);
    frame->SetFontBold(true);
    frame->SetFontItalic(true);
    frame->SetFontUnderline(true);
    frame->SetForeColor(0x00010203);
    frame->SetCaption(QStringLiteral("&Dati"));
    frame->SetUseMnemonic(true);
    cMemoryPropertyBag saved;
    frame->UserControl_WriteProperties(saved);

    Frame3D back(&host);
    back.UserControl_ReadProperties(saved);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(back.BorderType(), Frame3D::bdrSunkenRound);
    EXPECT_EQ(back.BevelWidth(), 5);
    EXPECT_EQ(back.BevelInner(), Frame3D::bevRaised);
    EXPECT_EQ(back.Caption3D(), Frame3D::c3DRaised);
    EXPECT_EQ(back.CaptionAlignment(), Frame3D::capBottomCenter);
    EXPECT_EQ(back.CaptionLocation(), Frame3D::locOnBorder);
    EXPECT_EQ(back.BackColor(), Back);
    EXPECT_EQ(back.CornerRadius(), 9);
    EXPECT_EQ(back.FillColor(), 0x00123456u);
    EXPECT_EQ(back.FillStyle(), 0);
    EXPECT_EQ(back.DrawStyle(), 2);
    EXPECT_EQ(back.FloodPercent(), 30);
    EXPECT_EQ(back.FloodType(), 1);
    EXPECT_EQ(back.FloodColor(), Flood);
    EXPECT_EQ(back.FillGradient(), Frame3D::grdVertical);
    EXPECT_EQ(back.MousePointer(), 99);
    EXPECT_EQ(back.MouseIcon().toImage(), Square(Qt::green).toImage());
    EXPECT_EQ(back.Picture().toImage(), Square(Qt::red).toImage());
    EXPECT_EQ(back.Border3DHighlight(), Hi);
    EXPECT_EQ(back.Border3DShadow(), Sh);
    EXPECT_FALSE(back.Enabled());
    EXPECT_EQ(back.CaptionMAlignment(), 2);
    EXPECT_EQ(back.FontName(), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(back.Font().pointSizeF(), 10.5);
    EXPECT_TRUE(back.Font().strikeOut());
    EXPECT_TRUE(back.FontBold());
    EXPECT_TRUE(back.FontItalic());
    EXPECT_TRUE(back.FontUnderline());
    EXPECT_EQ(back.ForeColor(), 0x00010203u);
    EXPECT_EQ(back.Caption(), QStringLiteral("&Dati"));
    EXPECT_TRUE(back.UseMnemonic());
    // The relief copy follows the caption and takes the highlight colour.
    QLabel* shadow = back.findChild<QLabel*>(QStringLiteral("lblCaptionShadow"));
    EXPECT_EQ(shadow->text(), QStringLiteral("&Dati"));
    EXPECT_EQ(shadow->font(), back.Font());
    // QLabel turns an ampersand into an access key only when it has a buddy, so a buddy on the
    // copy is the sign that UseMnemonic reached it.
    EXPECT_NE(shadow->buddy(), nullptr);
    EXPECT_TRUE(shadow->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(Bgr(shadow->palette().color(QPalette::WindowText)), Hi);

    // Saving the restored frame once more compares the stored forms key by key, which also covers
    // keys without a getter check above, such as FloodShowPct and FontSize.
    cMemoryPropertyBag again;
    back.UserControl_WriteProperties(again);
    for (const QString& key : SavedKeys) {
        if (key == QLatin1String("MouseIcon") || key == QLatin1String("Picture"))
            continue; // pictures compared above
        EXPECT_EQ(again.ReadProperty(key), saved.ReadProperty(key)) << qPrintable(key);
    }
}

TEST_F(Frame3DTest, RestoreWithoutKeysTakesTheDefaults)
{
    host.setProperty("BackColor", 0x00C0C0C0u);
    Frame3D loaded(&host);
    // Taken before the restore, so it is the font the labels were built with.
    const QFont labelFont = loaded.Font();
    loaded.UserControl_ReadProperties(cMemoryPropertyBag());
    // The frame took the container's colour while restoring; removing the property afterwards must
    // not change the frame's own value, checked below.
    host.setProperty("BackColor", QVariant());
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_EQ(loaded.BorderType(), Frame3D::bdrEtched);
    EXPECT_EQ(loaded.BevelWidth(), 3);
    EXPECT_TRUE(loaded.Enabled());
    EXPECT_EQ(loaded.CornerRadius(), 7);
    EXPECT_EQ(loaded.Border3DHighlight(), 0x80000014u);
    EXPECT_EQ(loaded.Border3DShadow(), 0x80000010u);
    EXPECT_EQ(loaded.BackColor(), 0x00C0C0C0u);
    EXPECT_EQ(loaded.FillColor(), 0x00FFC19Fu);
    EXPECT_EQ(loaded.FloodColor(), 0x00FFC19Fu);
    EXPECT_EQ(loaded.Font(), labelFont);
    EXPECT_EQ(loaded.Caption(), QString());
    // The labels' own access-key setting stays: on, unlike after first placement.
    EXPECT_TRUE(loaded.UseMnemonic());
}

TEST_F(Frame3DTest, RestoreMatchesKeysWithoutCaseAndShowsThePercentage)
{
    cMemoryPropertyBag bag;
    bag.WriteProperty(QStringLiteral("bordertype"), 12);
    bag.WriteProperty(QStringLiteral("FLOODPERCENT"), 40);
    bag.WriteProperty(QStringLiteral("FloodShowPct"), true);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("ignorato"));
    bag.WriteProperty(QStringLiteral("BevelWidth"), 1); // not clamped on restore
    bag.WriteProperty(QStringLiteral("Border3DHighlight"), qint32(Sh));
    Frame3D loaded(&host);
    loaded.UserControl_ReadProperties(bag);
    EXPECT_EQ(loaded.BorderType(), 12);
    EXPECT_EQ(loaded.BevelWidth(), 1);
    // With FloodShowPct on, the 40 of FloodPercent becomes the caption on both labels and the
    // stored text is dropped.
    EXPECT_EQ(loaded.Caption(), QStringLiteral("40%"));
    QLabel* shadow = loaded.findChild<QLabel*>(QStringLiteral("lblCaptionShadow"));
    EXPECT_EQ(shadow->text(), QStringLiteral("40%"));
    EXPECT_EQ(Bgr(shadow->palette().color(QPalette::WindowText)), Sh);
}

TEST_F(Frame3DTest, ABadStoredValueCostsOnlyItsOwnStep)
{
    cMemoryPropertyBag bag;
    // Text that is no number gives error 13, and 70000 is above the 32767 that fits in 16 bits and
    // gives error 6. Each ends just its own step, so BevelInner still arrives as 2.
    bag.WriteProperty(QStringLiteral("BorderType"), QStringLiteral("doppio"));
    bag.WriteProperty(QStringLiteral("FillStyle"), 70000);
    bag.WriteProperty(QStringLiteral("BevelInner"), 2);
    Frame3D loaded(&host);
    loaded.UserControl_ReadProperties(bag);
    EXPECT_EQ(loaded.BorderType(), 0); // kept its value from before
    EXPECT_EQ(loaded.FillStyle(), 1);
    EXPECT_EQ(loaded.BevelInner(), 2);
    ASSERT_EQ(boxes.Messages().size(), 2);
    // Compared in full once, which fixes the layout: number, description, module and function,
    // separated by CRLF. The messages come in the order the steps ran, BorderType before
    // FillStyle.
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Error occured: 13\r\nDescription: Tipo non corrispondente\r\nModule: Frame3D\r\n"
                             "Function: UserControl_ReadProperties"));
    EXPECT_TRUE(boxes.Messages()[1].prompt.startsWith(QStringLiteral("Error occured: 6\r\nDescription: Overflow\r\n")));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Critical);
    EXPECT_EQ(LogLines().size(), 2);
}
