/*
 * Checks the document model against the layout: units and margins, blocks and their templates,
 * images, header slots, repagination flags, and tables built from column templates. The fixtures
 * install fixed metrics, so expected heights follow from simple sums: a 10-point line is 240
 * twips. Adding or changing content marks the shared layout values as stale, and a call to Pages
 * lays the document out again and clears the mark. The table tests build on a printable width of
 * exactly 190 millimetres.
 */
#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"

using modDeclare::Layout;

namespace {

int LibraryNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PagolyError& e) {
        // Falls back to the plain number when the error has no library number, so that 0 can stand
        // for a call that raised nothing.
        return e.LibraryNumber() ? e.LibraryNumber() : e.Number();
    }
    return 0;
}

// A picture of the given size in hundredths of a millimetre (a pixel is ten of them).
QImage Picture(int widthHimetric, int heightHimetric)
{
    // 10000 dots per metre make a pixel 0.1 mm wide, so 5000 gives 500 pixels, or 50 mm. The
    // integer division drops a remainder below ten.
    QImage img(widthHimetric / 10, heightHimetric / 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    return img;
}

class Document : public PrintLibTest
{
protected:
    void SetUp() override
    {
        PrintLibTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // looked for here before going on.
        if (HasFatalFailure())
            return;
        // Must follow the base SetUp, which clears the metrics.
        UseFixedMetrics();
    }
};

} // namespace

TEST_F(Document, NewDocumentAndUnits)
{
    zcDocument doc;
    EXPECT_EQ(doc.ScaleMode(), eTwip);
    EXPECT_FLOAT_EQ(doc.MarginLeft(), 567);
    EXPECT_EQ(doc.PageSize(), eA4size);
    EXPECT_EQ(doc.Pages(), 1);
    // The default margin of 567 twips is one centimetre: 567 / 56.7 = 10 millimetres and 567 /
    // 1440 = 0.39375 inch. Changing the scale converts what is read, not the margin itself.
    for (auto [scale, value] : {std::pair{eCentimetre, 1.0f}, std::pair{eMillimetre, 10.0f}, std::pair{eInch, 0.39375f}}) {
        doc.SetScaleMode(scale);
        EXPECT_FLOAT_EQ(doc.MarginLeft(), value);
    }
    doc.SetScaleMode(eCentimetre);
    doc.SetMarginLeft(2);
    EXPECT_FLOAT_EQ(doc.MarginTwips(0), 1134);
    const float w = zPrinterDevice::Current().ScaleWidth();
    // The left margin is now 2 x 567 = 1134 twips and the right one still 567; the rest of the
    // printable width is divided by 567 to give centimetres.
    EXPECT_FLOAT_EQ(doc.AvailableWidth(), (w - 1134 - 567) / 567);
}

TEST_F(Document, AddTextBlockNeedsItsTemplate)
{
    zcDocument doc;
    doc.AddTemplateBlock("Arial", 10, "T", false, false, false, 0, eLeft, 0, 0, 0, true);
    EXPECT_EQ(LibraryNumberOf([&] { doc.AddTextBlock("x", "Missing"); }), 29101);
    EXPECT_EQ(doc.DocumentItems().Count(), 0);
    // This longer call accepts the missing template and adds the block; the error then comes from
    // Pages further down.
    doc.AddTextBlock("x", "Missing", false, true, false, "", {}, {}, false, false);
    EXPECT_EQ(doc.DocumentItems().Count(), 1);
    // The template's side-by-side flag is copied when the block is added, not later.
    doc.AddTextBlock("y", "T");
    // Block "y" already took the flag from the template, so clearing it here must leave the block
    // side by side.
    doc.Templates().ItemAs<zcFormatBlock>("T")->SetVAlignNextItem(false);
    auto tb = doc.DocumentItems().RecentText();
    EXPECT_TRUE(tb->VAlignNextItem());
    EXPECT_EQ(tb->BorderStyle(), fbsUseTemplate);
    EXPECT_TRUE(tb->UseTemplateKeepNext());
    // A missing template fails the layout with the same error, and the layout is tried again.
    EXPECT_EQ(LibraryNumberOf([&] { doc.Pages(); }), 29101);
    // The failed layout leaves the flag set, so the next Pages call does not take the document for
    // paginated.
    EXPECT_TRUE(Layout().Repaginate);
}

TEST_F(Document, FormatBlockWidthAndAbsoluteItems)
{
    zcDocument doc;
    doc.SetScaleMode(eMillimetre);
    doc.AddFormatBlock("x", "Arial", 10, false, false, false, 0, eLeft, 5, 0, 175);
    auto b = doc.DocumentItems().RecentFormat();
    EXPECT_FLOAT_EQ(b->Width(), 175);
    // The right indent is what remains after the left indent and the width: 5 + 175 = 180
    // millimetres.
    EXPECT_NEAR(b->IndentRight(), doc.AvailableWidth() - 180, 1e-3);
    EXPECT_EQ(b->ItemType(), FormatBlock_dot);
    doc.AddFormatBlock("abs", "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, true, true);
    EXPECT_EQ(doc.AbsoluteItems().Count(), 1);
    // The block was added with the side-by-side flag on, but an absolute item does not keep it. It
    // also goes to its own collection, not into the flow.
    EXPECT_FALSE(doc.AbsoluteItems().ItemAs<zcFormatBlock>(1)->VAlignNextItem());
    EXPECT_TRUE(doc.AbsoluteItems().ItemAs<zcFormatBlock>(1)->Absolute());
}

TEST_F(Document, ImagesAndTheBank)
{
    zcDocument doc;
    doc.AddBankImage("logo", Picture(5000, 2500));
    EXPECT_EQ(doc.BankImages().Count(), 1);
    // Bank keys ignore case, so "LOGO" collides with "logo" and the bank stays at one picture.
    EXPECT_NE(LibraryNumberOf([&] { doc.AddBankImage("LOGO", Picture(100, 100)); }), 0);
    EXPECT_EQ(doc.BankImages().Count(), 1);
    EXPECT_NE(LibraryNumberOf([&] { doc.AddImage(false, QImage(), "", "nologo"); }), 0);
    // The unknown bank key is refused before anything is added to the flow.
    EXPECT_EQ(doc.DocumentItems().Count(), 0);
    doc.AddImage(false, QImage(), "", "Logo");
    auto img = doc.DocumentItems().RecentImage();
    EXPECT_TRUE(img->UseImageBank());
    // 5000 hundredths of a millimetre are 50 mm, and 50 x 56.7 = 2835 twips; the height of 25 mm
    // gives 1417.5.
    EXPECT_FLOAT_EQ(img->InnerWidthTwip(), 2835);
    EXPECT_FLOAT_EQ(img->InnerHeightTwip(), 1417.5f);
    EXPECT_FALSE(img->ItemChanged());
}

TEST_F(Document, ImageSizesAndFrame)
{
    zcImage img;
    img.SetPicture(Picture(5000, 2500));
    EXPECT_FLOAT_EQ(img.Width(), 2835);
    EXPECT_FLOAT_EQ(img.Height(), 1417.5f);
    img.SetAspectRatio(true);
    img.SetWidth(1000);
    // The picture is twice as wide as high, so a width of 1000 brings the height to 500.
    EXPECT_FLOAT_EQ(img.Height(), 500);
    img.SetAspectRatio(false);
    img.SetWidth(2000);
    // With the ratio off, the new width leaves the height where the last scaling put it.
    EXPECT_FLOAT_EQ(img.Height(), 500);

    img.SetWidth(1000);
    img.SetBorderMargin(60);
    // The margin counts on both sides: 1000 + 2 x 60 = 1120 wide and 500 + 120 = 620 high.
    EXPECT_FLOAT_EQ(img.OuterWidth(), 1120);
    EXPECT_FLOAT_EQ(img.HeightTwip(), 620);
    img.SetShowBorder(true);
    img.SetBorderLine(2); // two pixels of 2.4 twips on each side
    // The border adds 2 x 2 x 2.4 = 9.6 twips in each direction.
    EXPECT_FLOAT_EQ(img.OuterWidth(), 1129.6f);
    EXPECT_FLOAT_EQ(img.HeightTwip(), 629.6f);
    img.ResetSize();
    EXPECT_FLOAT_EQ(img.Width(), 2835);
    EXPECT_FLOAT_EQ(img.OuterWidth(), 1129.6f); // until the next frame change

    zcImage abs;
    // Absolute has to be set first here: the page break and the side-by-side flag set after it are
    // then ignored.
    abs.SetAbsolute(true);
    abs.SetNewPage(Before_np);
    abs.SetVAlignNextItem(true);
    EXPECT_EQ(abs.NewPage(), None_np);
    EXPECT_FALSE(abs.VAlignNextItem());
}

TEST_F(Document, TextBlockMeasuredThroughItsTemplate)
{
    zcDocument doc;
    doc.AddTemplateBlock("Arial", 10, "T");
    auto tpl = doc.Templates().ItemAs<zcFormatBlock>("T");
    tpl->SetTop(120);
    tpl->SetBorderMargin(30);
    doc.AddTextBlock("x", "T", false, true, false, "", {}, {}, true);
    auto tb = doc.DocumentItems().RecentText();
    // The template's Top of 120 plus one line of 240 gives 360, and the margin of 30 above and
    // below adds 60. No Pages call is needed, since the block was measured while being added.
    EXPECT_FLOAT_EQ(tb->HeightTwip(), 360 + 60);
    // The cell height leaves out Top, hence 300 and not 420.
    EXPECT_FLOAT_EQ(tb->CellHeight(), 240 + 60);
    EXPECT_EQ(tb->TemplateRevision(), tpl->TemplateRevision());
    EXPECT_FALSE(tb->ItemChanged());

    // Its own border style replaces the template's sides for it alone.
    tpl->SetShowBorder(true);
    tpl->SetBorderLine(1);
    tpl->SetBorderStyle(fbsAll);
    tb->SetBorderStyle(fbsTop);
    doc.MeasureTextBlock(*tb, *tpl);
    // Height grows only by horizontal sides: one pixel of 2.4 twips for the top alone, and 4.8
    // below for top and bottom together.
    EXPECT_FLOAT_EQ(tb->HeightTwip(), 420 + 2.4f);
    tb->SetBorderStyle(fbsUseTemplate);
    doc.MeasureTextBlock(*tb, *tpl);
    EXPECT_FLOAT_EQ(tb->HeightTwip(), 420 + 4.8f);
    // Measuring with the block's own style must not leave that style behind in the template, which
    // other blocks may share.
    EXPECT_EQ(tpl->BorderStyle(), fbsAll);
}

TEST_F(Document, TemplateChangesMeasureTextBlocksAgain)
{
    zcDocument doc;
    doc.AddTemplateBlock("Arial", 10, "T");
    doc.AddTextBlock("abc", "T");
    doc.Pages();
    auto tb = doc.DocumentItems().RecentText();
    auto tpl = doc.Templates().ItemAs<zcFormatBlock>("T");
    EXPECT_FLOAT_EQ(tb->HeightTwip(), 240 + 4.8f);
    tpl->SetFontColor(255);
    doc.Pages();
    EXPECT_EQ(tb->TemplateRevision(), tpl->TemplateRevision());
    tpl->SetFontSize(20);
    // The differing revision marks the block as measured against an older state of the template.
    // Pages measures it again and brings the two level; the line height doubles from 240 to 480
    // with the font size.
    EXPECT_NE(tb->TemplateRevision(), tpl->TemplateRevision());
    doc.Pages();
    EXPECT_FLOAT_EQ(tb->HeightTwip(), 480 + 4.8f);
}

TEST_F(Document, HeaderSlots)
{
    zcDocument doc;
    doc.SetHeader(Standard_hf, true);
    doc.SetHeader(FirstPage_hf, true);
    // The special slots win over the standard one for their page, provided they are switched on.
    EXPECT_EQ(doc.HeaderSlotForPage(1, false, false), FirstPage_hf);
    EXPECT_EQ(doc.HeaderSlotForPage(2, false, false), Standard_hf);
    doc.SetHeader(OddPage_hf, true);
    doc.SetHeader(EvenPage_hf, true);
    // Once the odd and even slots are on, page 2 no longer falls back to the standard one.
    EXPECT_EQ(doc.HeaderSlotForPage(2, false, false), EvenPage_hf);
    EXPECT_EQ(doc.HeaderSlotForPage(3, false, false), OddPage_hf);
    doc.SetHeader(LastPage_hf, true);
    // On page 1 the first-page slot beats the last-page slot; on page 3 the last-page slot beats
    // the odd one.
    EXPECT_EQ(doc.HeaderSlotForPage(1, true, false), FirstPage_hf);
    EXPECT_EQ(doc.HeaderSlotForPage(3, true, false), LastPage_hf);
    doc.SetHeader(FirstPage_hf, false);
    EXPECT_EQ(doc.HeaderSlotForPage(1, true, true), LastPage_hf); // a one-page document
    // No footer was switched on, so there is no slot to draw and the answer is -1.
    EXPECT_EQ(doc.FooterSlotForPage(1, true, true), -1);
    // Slots outside the range are refused, but the switch raises a different number from the calls
    // that reach for the content.
    EXPECT_EQ(LibraryNumberOf([&] { doc.SetHeader(5, true); }), 9);
    EXPECT_EQ(LibraryNumberOf([&] { doc.Header(5); }), 29101);
    EXPECT_EQ(LibraryNumberOf([&] { doc.SetFooterContent(-1, "x", "Arial", 10); }), 29101);
}

TEST_F(Document, HeaderCopyCopiesContentNotTheSwitch)
{
    zcDocument doc;
    doc.SetHeaderContent(Standard_hf, "Titolo", "Times", 14, true, false, false, 255, eCentre, 100, 200);
    doc.Header(Standard_hf)->SetTop(300);
    doc.HeaderCopy(Standard_hf, FirstPage_hf);
    auto first = doc.Header(FirstPage_hf);
    EXPECT_EQ(first->Text(), "Titolo");
    EXPECT_EQ(first->FontName(), "Times");
    EXPECT_FLOAT_EQ(first->FontSize(), 14);
    EXPECT_TRUE(first->FontBold());
    EXPECT_EQ(first->FontColor(), 255);
    EXPECT_EQ(first->Alignment(), eCentre);
    EXPECT_FLOAT_EQ(first->IndentLeft(), 100);
    EXPECT_FLOAT_EQ(first->Top(), 0); // Top is not copied
    // With one argument SetHeader reads the switch. Copying the content leaves the target slot off
    // until it is switched on.
    EXPECT_FALSE(doc.SetHeader(FirstPage_hf));
    EXPECT_TRUE(first->HasPlaceholders());
}

TEST_F(Document, LayoutFlags)
{
    zcDocument doc;
    doc.AddTemplateBlock("Arial", 10, "T");
    doc.Pages();
    EXPECT_FALSE(Layout().Repaginate);
    doc.SetPageSize(eA4size); // the same size touches nothing
    EXPECT_FALSE(Layout().Repaginate);
    EXPECT_FALSE(Layout().PageSizeChanged);
    const auto changes = std::vector<std::function<void()>>{
        [&] { doc.SetMarginTop(600); },
        [&] { doc.AddTextBlock("x", "T"); },
        [&] { doc.DocumentItems().RecentText()->SetNewPage(Before_np); },
        [&] { doc.SetPageSize(eA3size); },
    };
    // Pages clears the flag before each change, so a flag found set afterwards comes from that
    // change alone. The order matters: the third change needs the text block added by the second.
    for (const auto& change : changes) {
        doc.Pages();
        EXPECT_FALSE(Layout().Repaginate);
        change();
        EXPECT_TRUE(Layout().Repaginate);
    }
    EXPECT_TRUE(Layout().PageSizeChanged);
    // A3 is 420 mm high, about 23800 twips, while A4 has about 16800, so 20000 tells them apart.
    EXPECT_GT(zPrinterDevice::Current().ScaleHeight(), 20000); // A3
}

TEST_F(Document, ResetEmptiesEverything)
{
    zcDocument doc;
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginLeft(20);
    doc.AddTemplateBlock("Arial", 10, "T");
    doc.AddTextBlock("x", "T");
    doc.AddBankImage("b", Picture(100, 100));
    doc.SetAppName("app");
    doc.Reset();
    EXPECT_EQ(doc.DocumentItems().Count(), 0);
    EXPECT_EQ(doc.Templates().Count(), 0);
    EXPECT_EQ(doc.BankImages().Count(), 0);
    EXPECT_EQ(doc.ScaleMode(), eTwip);
    EXPECT_FLOAT_EQ(doc.MarginLeft(), 567);
    EXPECT_EQ(doc.AppName(), "");
    // The header slots exist again after the reset, with their default font, so they can be used
    // without being filled first.
    EXPECT_EQ(doc.Header(0)->FontName(), "Arial");
}

// Margins set after Reset must be those the blocks share the width of: a
// column created after them fills exactly what is left of the printable width.
TEST_F(Document, MarginsRefreshThePrintableWidth)
{
    zcDocument doc;
    doc.Reset();
    doc.SetScaleMode(eMillimetre);
    doc.SetMarginBottom(10);
    doc.SetMarginTop(10);
    doc.SetMarginLeft(5);
    doc.SetMarginRight(5);
    doc.AddTemplateBlock("Arial", 10, "lblHeader1", true, false, false, 0, eLeft, 0, 0, 40, true);
    auto tpl = doc.Templates().ItemAs<zcFormatBlock>("lblHeader1");
    // 5 mm are 283.5 twips on each side, and 56.7 twips make a millimetre. A width left over from
    // before the margin calls would make the sum below miss this value.
    const float printable = (zPrinterDevice::Current().ScaleWidth() - 2 * 283.5f) / 56.7f;
    EXPECT_NEAR(tpl->IndentLeft() + tpl->Width() + tpl->IndentRight(), printable, 1e-3);
}

namespace {

class Tables : public Document
{
protected:
    // A document whose printable width is 190 millimetres.
    void SetUp() override
    {
        Document::SetUp();
        if (HasFatalFailure())
            return;
        doc = std::make_unique<zcDocument>();
        doc->SetScaleMode(eMillimetre);
        doc->SetMarginLeft(10);
        // The printer's width in millimetres less 200 leaves the right margin: 10 on the left, 190
        // for content, the rest on the right. The column widths expected below all rest on that
        // 190.
        doc->SetMarginRight(zPrinterDevice::Current().ScaleWidth() / 56.7f - 200);
        ASSERT_NEAR(doc->AvailableWidth(), 190, 1e-3);
    }
    std::shared_ptr<zcFormatBlock> Col(int j) { return doc->Templates().ItemAs<zcFormatBlock>(QStringLiteral("Col%1").arg(j)); }
    std::unique_ptr<zcDocument> doc;
};

} // namespace

TEST_F(Tables, CreateColumnsSharesTheWidthByRatios)
{
    EXPECT_FALSE(doc->CreateColumns(3, "Col", true, "Arial", 10, eLeft, 0, 0, ccrNone, 2, {1, 2, 1}).isValid());
    ASSERT_EQ(doc->Templates().Count(), 3);
    // Two gaps of 2 leave 186 of the 190, shared 1:2:1 as 46.5, 93 and 46.5. The indents add up
    // the columns and gaps before: 46.5 + 2 = 48.5, then 48.5 + 93 + 2 = 143.5.
    const float widths[] = {46.5f, 93, 46.5f};
    const float indents[] = {0, 48.5f, 143.5f};
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(Col(j)->Width(), widths[j - 1], 1e-3);
        EXPECT_NEAR(Col(j)->IndentLeft(), indents[j - 1], 1e-3);
        EXPECT_EQ(Col(j)->ItemType(), TemplateBlock_dot);
        // The last column is not side by side with what follows, which ends the row.
        EXPECT_EQ(Col(j)->VAlignNextItem(), j < 3);
        EXPECT_FALSE(Col(j)->ShowBorder());
    }
}

TEST_F(Tables, RatiosFromAnyValues)
{
    doc->CreateColumns(3, "A", true, "Arial", 10, eLeft, 0, 0, ccrNone, 0, {2});
    // Missing ratios count as 1, so {2} reads as 2:1:1 and the first column gets half of 190.
    EXPECT_NEAR(doc->Templates().ItemAs<zcFormatBlock>("A1")->Width(), 95, 1e-3);
    EXPECT_NEAR(doc->Templates().ItemAs<zcFormatBlock>("A2")->Width(), 47.5, 1e-3);
    doc->CreateColumns(3, "B", true, "Arial", 10, eLeft, 0, 0, ccrNone, 0, {"x", 0, 1.5});
    // Text and zero count as 1 and 1.5 rounds to 2, giving 1:1:2: the third column gets 95 and the
    // others 47.5.
    EXPECT_NEAR(doc->Templates().ItemAs<zcFormatBlock>("B3")->Width(), 95, 1e-3);
    EXPECT_NEAR(doc->Templates().ItemAs<zcFormatBlock>("B1")->Width(), 47.5, 1e-3);
    EXPECT_NE(LibraryNumberOf([&] { doc->CreateColumns(0, "C", true, "Arial", 10, eLeft, 0, 0, ccrNone, 0, {}); }), 0);
    EXPECT_FALSE(doc->Templates().KeyExists("C1"));
}

TEST_F(Tables, FirstRowStyle)
{
    doc->CreateColumns(3, "Col", true, "Arial", 10, eLeft, 0, 0, ccrFirstRow, 0, {});
    for (int j = 1; j <= 3; ++j) {
        EXPECT_TRUE(Col(j)->FontBold());
        EXPECT_TRUE(Col(j)->ShowBorder());
        EXPECT_EQ(Col(j)->BorderLine(), 1);
        EXPECT_EQ(Col(j)->BorderColor(), 0);
        EXPECT_EQ(Col(j)->BorderStyle(), fbsAll);
        // The row keeps with the next through its last column only.
        EXPECT_EQ(Col(j)->KeepWithNext(), j == 3);
    }
    // With the third argument false the columns become blocks in the flow instead of templates. A
    // last row does not keep with what follows.
    doc->CreateColumns(2, "Flow", false, "Arial", 10, eLeft, 0, 0, ccrLastRow, 0, {});
    EXPECT_EQ(doc->DocumentItems().Count(), 2);
    EXPECT_FALSE(doc->DocumentItems().ItemAs<zcFormatBlock>("Flow2")->KeepWithNext());
}

TEST_F(Tables, InsertRow)
{
    doc->CreateColumns(3, "Col", true, "Arial", 10, eLeft, 0, 0, ccrMiddleRow, 0, {});
    doc->InsertRow("Col", "R1", false, {"a", "b", 3});
    zcolDocItems& items = doc->DocumentItems();
    ASSERT_EQ(items.Count(), 3);
    // An item's key is the column template's key followed by the row key, and the number 3 is
    // stored as text.
    EXPECT_EQ(items.ItemAs<zcTextBlock>("Col3R1")->Text(), "3");
    EXPECT_TRUE(items.ItemAs<zcTextBlock>("Col1R1")->VAlignNextItem());
    EXPECT_TRUE(items.ItemAs<zcTextBlock>("Col2R1")->VAlignNextItem());
    EXPECT_FALSE(items.ItemAs<zcTextBlock>("Col3R1")->VAlignNextItem());
    // The text block holds no keep flag of its own here; ItemKeeps finds it in template Col3.
    EXPECT_TRUE(doc->ItemKeeps(3)); // through the last column's template

    doc->InsertRow("Col", "", true, {"x", "y"});
    ASSERT_EQ(items.Count(), 5);
    // Two values fill the first two columns only, so item 5 is the second cell of this row. An
    // empty row key leaves the cells without keys instead of giving them the column's.
    auto second = items.ItemAs<zcTextBlock>(5);
    EXPECT_EQ(second->Key(), "");
    EXPECT_TRUE(second->VAlignNextItem());
    EXPECT_FALSE(second->UseTemplateKeepNext());
    EXPECT_FALSE(second->KeepWithNext());

    try {
        doc->InsertRow("Nope", "", false, {"x"});
        ADD_FAILURE();
    } catch (const PagolyError& e) {
        EXPECT_EQ(e.LibraryNumber(), 29996);
        EXPECT_EQ(e.Source(), "Pagoly");
        // The message names the full key that was looked up, the prefix plus column number 1.
        EXPECT_EQ(e.Description(), "The Template Key (Nope1) does not exist in the Template Collection.");
    }
    // A row without values adds nothing and raises no error.
    doc->InsertRow("Col", "", false, {});
    EXPECT_EQ(items.Count(), 5);
}
