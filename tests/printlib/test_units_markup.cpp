/*
 * Checks the number work of the print library (lengths in units and twips, colours, attribute
 * values, leading numbers) and the markup tags that carry such values. A tag is first read into a
 * kind, a value and an end, then applied twice, once to the font and once to the block's layout
 * state. The scale mode is shared state: setting it changes how lengths are read afterwards, in
 * documents and in tags alike.
 */
#include "PrintTestSupport.h"
#include "layout/zMarkup.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"

using namespace modDeclare;

using Units = PrintLibTest;

TEST_F(Units, ConversionTable)
{
    struct Case {
        qint32 scale;
        float value;
        float twips;
    };
    // The factors are 567 twips to the centimetre and 56.7 to the millimetre, so 10 mm must give
    // 567; the finer 566.93 would fail the float comparison. Scale numbers 2, 3, 4 and 8 convert
    // to 0, and the way back then starts from 0 twips.
    for (const Case& c : {Case{eTwip, 10, 10}, Case{eInch, 1, 1440}, Case{eMillimetre, 10, 567},
                          Case{eCentimetre, 2, 1134}, Case{2, 5, 0}, Case{3, 5, 0}, Case{4, 5, 0}, Case{8, 5, 0}}) {
        EXPECT_FLOAT_EQ(UnitToTwips(c.scale, c.value), c.twips) << c.scale;
        EXPECT_FLOAT_EQ(TwipsToUnit(c.scale, c.twips), c.twips == 0 ? 0 : c.value) << c.scale;
    }
    EXPECT_FLOAT_EQ(TwipsToUnit(eInch, 567), 0.39375f);
}

TEST_F(Units, ScaleModeIsSharedByEveryDocument)
{
    zcDocument a;
    a.SetScaleMode(eMillimetre);
    a.SetMarginLeft(10);
    EXPECT_FLOAT_EQ(a.MarginLeft(), 10);
    EXPECT_FLOAT_EQ(a.MarginTwips(0), 567);
    zcDocument b; // a new document switches every document back to twips
    EXPECT_EQ(a.ScaleMode(), eTwip);
    // The same 567 twips as before, now read in twips instead of as 10 mm.
    EXPECT_FLOAT_EQ(a.MarginLeft(), 567);
    a.SetScaleMode(3);
    // Scale 3 has no factor, so a margin of 2 is stored as 0 twips, and the left margin reads as 0
    // too.
    a.SetMarginTop(2);
    EXPECT_FLOAT_EQ(a.MarginTwips(2), 0);
    EXPECT_FLOAT_EQ(a.MarginLeft(), 0);
}

TEST_F(Units, ColoursAndAttributes)
{
    // A colour number keeps red in its lowest byte, so #FF0000 is 255 and 0x123456 is written
    // #563412. Text without the # or without six digits reads as 0, which is black.
    EXPECT_EQ(HtmlToColor("#00ff00"), 65280);
    EXPECT_EQ(HtmlToColor("#FF0000"), 255);
    EXPECT_EQ(HtmlToColor("#F00"), 0);
    EXPECT_EQ(HtmlToColor("FF0000"), 0);
    EXPECT_EQ(ColorToHtml(255), "#FF0000");
    EXPECT_EQ(ColorToHtml(0x123456), "#563412");
    EXPECT_EQ(ParseAttributeValue("COLOR=#FF0000").toString(), "255");
    EXPECT_EQ(ParseAttributeValue("SIZE=").toString(), "");
    // Without an equals sign there is no value, and the result is an invalid variant.
    EXPECT_FALSE(ParseAttributeValue("SIZE").isValid());
    // Alignment words come back as numbers, 1 for CENTER and 2 for RIGHT; a missing attribute
    // reads as 0.
    EXPECT_EQ(ParseTagAttribute("TAB=2000 ALIGN=RIGHT WIDTH=5", "ALIGN").toInt(), 2);
    EXPECT_EQ(ParseTagAttribute("TAB=2000 ALIGN=CENTER", "ALIGN").toInt(), 1);
    EXPECT_EQ(ParseTagAttribute("TAB=2000", "ALIGN").toInt(), 0);
    EXPECT_FLOAT_EQ(ParseTagAttribute("TAB=2000 ALIGN=RIGHT", "TAB").toFloat(), 2000);
    EXPECT_FLOAT_EQ(ParseTagAttribute("TAB=1", "WIDTH").toFloat(), 0);
    EXPECT_EQ(ParseTagAttribute("TAB=XY", "TAB").toString(), "XY");
    // The highest byte comes first, and the four bytes are signed: ff ff ff fe is -2.
    EXPECT_EQ(LongToBytes(0x01020304), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(BytesToLong(QByteArray("\xff\xff\xff\xfe", 4)), -2);
}

TEST_F(Units, ValReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(" 12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(Val("abc"), 0);
    // The &H prefix switches to hexadecimal: FF0000 is 255 * 65536 = 16711680.
    EXPECT_DOUBLE_EQ(Val("&HFF0000"), 16711680);
    EXPECT_DOUBLE_EQ(Val("-3"), -3);
    EXPECT_DOUBLE_EQ(Val("1e2x"), 100);
}

using Markup = PrintLibTest;

namespace {

zMarkup::Tag TagOf(const QString& text)
{
    // Reading starts at position 1, the first character, so End equals the length of a recognised
    // tag: 3 for <b>.
    return zMarkup::Read(text, 1);
}

} // namespace

TEST_F(Markup, RecognisedTags)
{
    using K = zMarkup::TagKind;
    struct Case {
        const char* text;
        K kind;
        int end;
    };
    // Case does not matter, and <forceful> still counts as Force. An unknown name, a blank after
    // the bracket or a missing closing bracket gives None with End 0.
    for (const Case& c : {Case{"<b>x", K::Bold, 3}, Case{"</B>", K::BoldOff, 4}, Case{"<font=arial>", K::Font, 12},
                          Case{"<COLOR=#FF0000>", K::Color, 15}, Case{"<forceful>", K::Force, 10},
                          Case{"<tab=2 align=right>", K::Tab, 19}, Case{"</tab>", K::TabOff, 6},
                          Case{"<a b c>", K::None, 0}, Case{"<ab>", K::None, 0}, Case{"</x>", K::None, 0},
                          Case{"< b>", K::None, 0}, Case{"<b", K::None, 0}}) {
        const zMarkup::Tag t = TagOf(QString::fromUtf8(c.text));
        EXPECT_EQ(t.Kind, c.kind) << c.text;
        EXPECT_EQ(t.End, c.end) << c.text;
    }
    EXPECT_EQ(TagOf("<font=arial>").Value, "ARIAL"); // values are upper-cased
}

TEST_F(Markup, TagEffects)
{
    zMarkup::BlockFont block{"Arial", 10, 77, eCentre};
    zFontState f{"Arial", 10, false, false, false, 77};
    zMarkup::zBlockState st;
    // Both appliers get each tag, so a tag may change the font, the layout state or both.
    auto apply = [&](const char* t) {
        const zMarkup::Tag tag = TagOf(QString::fromUtf8(t));
        zMarkup::ApplyFont(tag, f, block);
        zMarkup::ApplyLayout(tag, st, block);
    };
    apply("<COLOR=#FF0000>");
    EXPECT_EQ(f.Color, 255);
    // The &H form is taken as the colour number itself, without the swap of red and blue that the
    // # form gets.
    apply("<COLOR=&HFF0000>");
    EXPECT_EQ(f.Color, 0xFF0000);
    apply("<COLOR=#FFF>");
    EXPECT_EQ(f.Color, 0);
    // Unreadable colours read as black instead of failing the printout.
    for (const char* t : {"<COLOR=rosso>", "<COLOR=>"}) {
        // Starting from 5 shows that the 0 comes from the tag and is not left over.
        f.Color = 5;
        apply(t);
        EXPECT_EQ(f.Color, 0) << t;
    }
    // A closing tag goes back to the block's own value, here colour 77, not to the value before
    // the opening tag.
    apply("</COLOR>");
    EXPECT_EQ(f.Color, 77);
    apply("<SIZE=14pt>");
    EXPECT_FLOAT_EQ(f.Size, 14);
    apply("</SIZE>");
    EXPECT_FLOAT_EQ(f.Size, 10);
    apply("<ALIGN=RIGHT>");
    EXPECT_EQ(st.CurrentAlign, eRight);
    apply("<ALIGN=SIDEWAYS>");
    EXPECT_EQ(st.CurrentAlign, eRight);
    apply("</ALIGN>");
    EXPECT_EQ(st.CurrentAlign, eCentre);
    EXPECT_FALSE(st.IndentChanged);

    // Tag positions are read in the current scale mode: 2 cm becomes 2 * 567 = 1134 twips.
    Layout().ScaleMode = eCentimetre;
    apply("<TAB=2 ALIGN=RIGHT>");
    EXPECT_FLOAT_EQ(st.PendingLeft, 1134);
    EXPECT_EQ(st.CurrentAlign, eRight);
    EXPECT_TRUE(st.Tab);
    EXPECT_TRUE(st.IndentChanged);
    apply("<TAB=abc>"); // an unreadable position reads as 0
    EXPECT_FLOAT_EQ(st.PendingLeft, 0);
    apply("<RINDENT=1>");
    EXPECT_FLOAT_EQ(st.PendingRight, 567);
    apply("</TAB>");
    EXPECT_FLOAT_EQ(st.PendingLeft, 0);
}

// There is no symbol font here: its check boxes are drawn with a font that has them.
TEST_F(Markup, SymbolFontCheckBoxes)
{
    // The name is in capitals, as a font tag delivers it.
    const zFontState wingdings{"WINGDINGS", 10};
    EXPECT_EQ(zFonts::MapChar(wingdings, 254), u'\u2612');
    EXPECT_EQ(zFonts::MapChar(wingdings, 111), u'\u2610');
    EXPECT_EQ(zFonts::MapChar(zFontState{"Arial", 10}, 254), 254);
    EXPECT_EQ(zFonts::ToQFont(wingdings, 10).family(), "DejaVu Sans");
}
