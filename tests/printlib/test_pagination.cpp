#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcImage.h"
#include "model/zcTextBlock.h"

#include <QTimer>

using modDeclare::Layout;

namespace {

// Documents whose body holds exactly 40 lines of 240 twips.
class Pagination : public PrintLibTest
{
protected:
    void SetUp() override
    {
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        UseFixedMetrics();
        doc = std::make_unique<zcDocument>();
        SetBody(9600);
    }
    void SetBody(float body)
    {
        doc->SetMarginTop(567);
        doc->SetMarginBottom(zPrinterDevice::Current().ScaleHeight() - 567 - body);
    }
    // A flow block of the given lines ("L1" ... "Ln"), without margin.
    std::shared_ptr<zcFormatBlock> Block(int lines, const QString& name = "L", zeTextNewPageEnum np = None_np,
                                         bool keep = false, bool beside = false)
    {
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << name + QString::number(i);
        doc->AddFormatBlock(text.join("\r\n"), "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, beside, false,
                            keep);
        auto b = doc->DocumentItems().RecentFormat();
        b->SetBorderMargin(0);
        b->SetNewPage(np);
        return b;
    }
    // Draws pages first to last and keeps what was drawn.
    RecordingSurface Draw(qint16 first, qint16 last)
    {
        RecordingSurface s;
        zPageWalker(*doc).PrintPages(s, first, last);
        return s;
    }
    std::unique_ptr<zcDocument> doc;
};

} // namespace

TEST_F(Pagination, EmptyDocumentHasOnePage)
{
    EXPECT_EQ(doc->Pages(), 1);
    EXPECT_FALSE(Layout().Repaginate);
}

TEST_F(Pagination, BreaksBeforeAndAfter)
{
    struct Case {
        zeTextNewPageEnum a, b, c;
        int pages;
    };
    for (const Case& c : {Case{Before_np, None_np, None_np, 1}, Case{None_np, None_np, After_np, 2},
                          Case{After_np, Before_np, None_np, 2}, Case{Both_np, Both_np, None_np, 3},
                          Case{None_np, Before_np, Before_np, 3}}) {
        doc->Reset();
        SetBody(9600);
        Block(1, "A", c.a);
        Block(1, "B", c.b);
        Block(1, "C", c.c);
        EXPECT_EQ(doc->Pages(), c.pages) << c.a << c.b << c.c;
        // Drawing gives the same pages, none empty that pagination did not count.
        const RecordingSurface s = Draw(1, doc->Pages());
        EXPECT_EQ(s.pagesBegun.size(), c.pages);
        QString all;
        for (int p = 1; p <= c.pages; ++p)
            all += s.PageText(p).remove(QLatin1Char('\n'));
        EXPECT_EQ(all, "A1B1C1") << c.a << c.b << c.c;
    }
    // The empty page after a last item that breaks after itself has no record.
    doc->Reset();
    SetBody(9600);
    Block(1, "A", After_np);
    EXPECT_EQ(doc->Pages(), 2);
    EXPECT_FALSE(doc->GetPageInfo(2).LaidOut);
}

// Printing a range must not shift pages: an item that breaks before itself at
// the top of a page does not add an empty page in front of it.
TEST_F(Pagination, RangeStartsOnTheRecordedPage)
{
    Block(1, "A", After_np);
    Block(1, "B", Before_np);
    Block(1, "C");
    ASSERT_EQ(doc->Pages(), 2);
    RecordingSurface s = Draw(1, 2);
    EXPECT_EQ(s.pagesBegun, (QList<int>{1, 2}));
    EXPECT_EQ(s.PageText(2), "B1\nC1");
    s = Draw(2, 2);
    EXPECT_EQ(s.pagesBegun, (QList<int>{2}));
    EXPECT_EQ(s.PageText(2), "B1\nC1");
}

TEST_F(Pagination, SplitBlockOverThreePages)
{
    auto b = Block(100);
    ASSERT_EQ(doc->Pages(), 3);
    EXPECT_EQ(b->StartPage(), 1);
    EXPECT_EQ(b->EndPage(), 3);
    EXPECT_FLOAT_EQ(b->PositionEnd(), 20 * 240);
    // The one engine records the pages where the block goes on, so drawing can start there.
    for (int p : {2, 3}) {
        const zPageInfo info = doc->GetPageInfo(p);
        EXPECT_TRUE(info.LaidOut);
        EXPECT_EQ(info.FirstItem, 1);
        EXPECT_EQ(info.LineIndex, 40 * (p - 1));
        EXPECT_GT(info.CharIndex, 0);
    }
    const RecordingSurface s = Draw(2, 2);
    EXPECT_TRUE(s.PageText(2).startsWith("L41\nL42"));
    EXPECT_TRUE(s.PageText(2).endsWith("L80"));
}

TEST_F(Pagination, BlockThatDoesNotStartMovesWhole)
{
    Block(40);
    Block(2, "N");
    ASSERT_EQ(doc->Pages(), 2);
    const zPageInfo info = doc->GetPageInfo(2);
    EXPECT_EQ(info.FirstItem, 2);
    EXPECT_EQ(info.CharIndex, 0);
    EXPECT_FALSE(info.Keep);
}

TEST_F(Pagination, RowsMoveTogether)
{
    Block(39);
    Block(1, "A", None_np, false, true);
    Block(2, "B", None_np, false, true);
    Block(1, "C");
    Block(1, "D");
    ASSERT_EQ(doc->Pages(), 2);
    const zPageInfo info = doc->GetPageInfo(2);
    EXPECT_EQ(info.FirstItem, 2);
    EXPECT_TRUE(info.Keep);
    const RecordingSurface s = Draw(2, 2);
    float ya = -1, yb = -1, yc = -1, yd = -1;
    for (const auto& g : s.glyphs) {
        if (g.c == 'A') ya = g.y;
        if (g.c == 'B' && yb < 0) yb = g.y;
        if (g.c == 'C') yc = g.y;
        if (g.c == 'D') yd = g.y;
    }
    EXPECT_FLOAT_EQ(ya, yb);
    EXPECT_FLOAT_EQ(ya, yc);
    EXPECT_FLOAT_EQ(yd, ya + 480); // below the tallest cell
}

// A row taller than the body stays at the top of its page and overflows it;
// the last row of the document does so too, without an empty page in front.
TEST_F(Pagination, RowsTallerThanTheBody)
{
    Block(50, "A", None_np, false, true);
    Block(1, "B");
    Block(1, "C");
    EXPECT_EQ(doc->Pages(), 2);

    doc->Reset();
    SetBody(9600);
    Block(1, "X");
    Block(50, "A", None_np, false, true);
    Block(1, "B")->SetIndentLeft(3000);
    EXPECT_EQ(doc->Pages(), 2);
    const RecordingSurface s = Draw(1, 2);
    EXPECT_TRUE(s.PageText(2).startsWith("A1B1\nA2"));
}

TEST_F(Pagination, KeepChains)
{
    for (auto [filler, pages] : {std::pair{36, 2}, std::pair{30, 1}}) {
        doc->Reset();
        SetBody(9600);
        Block(filler);
        Block(2, "A", None_np, true);
        Block(2, "B", None_np, true);
        Block(2, "C");
        EXPECT_EQ(doc->Pages(), pages) << filler;
        if (pages == 2) {
            EXPECT_EQ(doc->GetPageInfo(2).FirstItem, 2);
            EXPECT_TRUE(doc->GetPageInfo(2).Keep);
        }
    }
    // A chain taller than the body at the top of a page starts there: no empty page.
    doc->Reset();
    SetBody(9600);
    Block(30, "A", None_np, true);
    Block(30, "B");
    EXPECT_EQ(doc->Pages(), 2);
}

TEST_F(Pagination, LastPageHeaderAndFooter)
{
    doc->SetFooterContent(Standard_hf, "ordinary", "Arial", 10);
    doc->SetFooterContent(LastPage_hf, "last\r\nlast\r\nlast", "Arial", 10);
    doc->Footer(Standard_hf)->SetBorderMargin(0);
    doc->Footer(LastPage_hf)->SetBorderMargin(0);
    doc->SetFooter(Standard_hf, true);
    doc->SetFooter(LastPage_hf, true);
    // The rest fits with the last page's footer: it shows there.
    Block(3);
    ASSERT_EQ(doc->Pages(), 1);
    EXPECT_TRUE(doc->GetPageInfo(1).LastHeadFoot);
    EXPECT_TRUE(Draw(1, 1).PageText(1).endsWith("last\nlast\nlast"));

    // Too tall with it: the last item moves to a page of its own, which shows it.
    doc->DocumentItems().Clear();
    Block(30, "A");
    Block(8, "B");
    ASSERT_EQ(doc->Pages(), 2);
    RecordingSurface s = Draw(1, 2);
    EXPECT_TRUE(s.PageText(1).endsWith("A30\nordinary"));
    EXPECT_TRUE(s.PageText(2).startsWith("B1"));
    EXPECT_TRUE(s.PageText(2).endsWith("last"));

    // An item taller than the body the last footer leaves keeps the ordinary footer.
    doc->DocumentItems().Clear();
    Block(39);
    ASSERT_EQ(doc->Pages(), 1);
    EXPECT_FALSE(doc->GetPageInfo(1).LastHeadFoot);
    EXPECT_TRUE(Draw(1, 1).PageText(1).endsWith("L39\nordinary"));
}

TEST_F(Pagination, HeadersAndFootersOnEveryPage)
{
    doc->SetHeaderContent(Standard_hf, "Pagina #PageNumber# di #PageTotal#", "Arial", 10);
    doc->Header(Standard_hf)->SetBorderMargin(0);
    doc->SetHeader(Standard_hf, true);
    doc->SetHeaderContent(FirstPage_hf, "first", "Arial", 10);
    doc->Header(FirstPage_hf)->SetBorderMargin(0);
    doc->SetHeader(FirstPage_hf, true);
    Block(100);
    ASSERT_EQ(doc->Pages(), 3); // 39 lines a page under a one-line header
    const RecordingSurface s = Draw(1, 3);
    EXPECT_TRUE(s.PageText(1).startsWith("first\nL1"));
    EXPECT_TRUE(s.PageText(2).startsWith("Pagina 2 di 3\nL40"));
    EXPECT_TRUE(s.PageText(3).startsWith("Pagina 3 di 3\nL79"));
}

// Header fields are measured once filled in: a header of two lines leaves a
// body two lines shorter.
TEST_F(Pagination, MultiLineHeaderIsMeasuredWithItsFields)
{
    doc->SetHeaderContent(Standard_hf, "#pagenumber#\r\n#appname#", "Arial", 10);
    doc->Header(Standard_hf)->SetBorderMargin(0);
    doc->SetHeader(Standard_hf, true);
    doc->SetAppName("Torvik");
    doc->ReadPrinterArea();
    doc->HeadFootHeights(1, false, false);
    EXPECT_FLOAT_EQ(Layout().HeaderHeight, 480);
    EXPECT_FLOAT_EQ(Layout().BodyHeight, 9120);
}

TEST_F(Pagination, AbsoluteItems)
{
    Block(50);
    doc->AddFormatBlock("five", "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, false, true);
    doc->AbsoluteItems().ItemAs<zcFormatBlock>(1)->SetAbsPage(5);
    doc->AddFormatBlock("never", "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, false, true);
    doc->AbsoluteItems().ItemAs<zcFormatBlock>(2)->SetAbsPage(-1);
    doc->AddFormatBlock("every", "Arial", 10, false, false, false, 0, eLeft, 0, 0, 0, false, true);
    doc->SetHeaderContent(Standard_hf, "head", "Arial", 10);
    doc->SetHeader(Standard_hf, true);
    EXPECT_EQ(doc->Pages(), 2);
    EXPECT_GE(doc->PageTableSize(), 5);
    EXPECT_EQ(doc->GetPageInfo(5).AbsoluteItems.size(), 1);
    EXPECT_EQ(doc->GetPageInfo(0).AbsoluteItems.size(), 1);
    const RecordingSurface s = Draw(1, 2);
    for (int p : {1, 2}) {
        const QList<RecordingSurface::Glyph> g = s.On(p);
        ASSERT_GE(g.size(), 9);
        QString first;
        for (int k = 0; k < 9; ++k)
            first += g[k].c;
        EXPECT_EQ(first, "everyhead"); // drawn before the header
    }
    for (const auto& g : s.glyphs)
        EXPECT_NE(g.c, 'n');
}

TEST_F(Pagination, LaysOutOnlyWhenOutOfDate)
{
    Block(50);
    ASSERT_EQ(doc->Pages(), 2);
    doc->SetPageInfo(2, 1, 5, 3, true); // a mark that a new layout would overwrite
    EXPECT_EQ(doc->Pages(), 2);
    EXPECT_TRUE(doc->GetPageInfo(2).Keep);
    doc->SetMarginLeft(600);
    EXPECT_EQ(doc->Pages(), 2);
    EXPECT_FALSE(doc->GetPageInfo(2).Keep);
}

// An image taller than the body at the top of a page stays there: the page
// is not left empty, and the drawing keeps to the page count.
TEST_F(Pagination, TallImageAtTheTopOfAPage)
{
    QImage tall(200, 2000, QImage::Format_RGB32); // 20000 hundredths of a millimetre high
    tall.fill(Qt::black);
    tall.setDotsPerMeterX(10000);
    tall.setDotsPerMeterY(10000);
    doc->AddImage(false, tall);
    Block(1, "X");
    ASSERT_EQ(doc->Pages(), 2);
    const RecordingSurface s = Draw(1, 2);
    ASSERT_EQ(s.pictures.size(), 1);
    EXPECT_EQ(s.PageText(2), "X1");
    EXPECT_EQ(s.PageText(1), "");
}

// A first line taller than the body is placed at the top of its page and the
// block goes on: the rest of the document is printed.
TEST_F(Pagination, LineTallerThanTheBody)
{
    SetBody(2000);
    doc->AddFormatBlock("A\r\nB", "Arial", 100);
    doc->DocumentItems().RecentFormat()->SetBorderMargin(0);
    Block(1, "end");
    ASSERT_EQ(doc->Pages(), 3);
    const RecordingSurface s = Draw(1, 3);
    EXPECT_EQ(s.PageText(1), "A");
    EXPECT_EQ(s.PageText(2), "B");
    EXPECT_EQ(s.PageText(3), "end1");
}

TEST_F(Pagination, PreviewOfOnePageDrawsOnlyThatPage)
{
    Block(400);
    ASSERT_EQ(doc->Pages(), 10);
    RecordingSurface s = Draw(5, 5);
    EXPECT_EQ(s.pagesBegun, (QList<int>{5}));
    EXPECT_TRUE(s.PageText(5).startsWith("L161"));
    s = Draw(3, 4);
    EXPECT_EQ(s.pagesBegun, (QList<int>{3, 4}));
    EXPECT_EQ(s.newPages, 2);
}

// Whatever the mix of rows, chains, breaks and split blocks, drawing every
// page shows every text exactly once and on the pages pagination counted.
TEST_F(Pagination, DrawingReplaysTheLayout)
{
    doc->AddTemplateBlock("Arial", 10, "c1", false, false, false, 0, eLeft, 0, 0, 3000, true, true);
    doc->AddTemplateBlock("Arial", 10, "c2", false, false, false, 0, eLeft, 3000, 0, 3000, false, true);
    doc->Templates().ItemAs<zcFormatBlock>("c1")->SetBorderMargin(0);
    doc->Templates().ItemAs<zcFormatBlock>("c2")->SetBorderMargin(0);
    QStringList expected;
    for (int r = 0; r < 60; ++r) {
        const QString a = QStringLiteral("a%1").arg(r);
        const QString b = QStringLiteral("b%1 long enough to wrap over lines of the column %1").arg(r);
        doc->AddTextBlock(a, "c1");
        doc->AddTextBlock(b, "c2", false, r % 7 != 0);
        expected << a << b;
        if (r % 11 == 5) {
            auto blk = Block(45, QStringLiteral("s%1_").arg(r), r % 2 ? Before_np : After_np);
            for (int i = 1; i <= 45; ++i)
                expected << QStringLiteral("s%1_%2").arg(r).arg(i);
        }
    }
    const qint16 pages = doc->Pages();
    ASSERT_GT(pages, 5);
    const RecordingSurface s = Draw(1, pages);
    EXPECT_EQ(s.pagesBegun.size(), pages);
    QString drawn;
    for (const auto& g : s.glyphs)
        drawn += g.c;
    QString wanted = expected.join(QString());
    wanted.remove(QLatin1Char(' '));
    drawn.remove(QLatin1Char(' '));
    EXPECT_EQ(drawn, wanted);
    // One page at a time gives the same as the whole run.
    for (int p = 1; p <= pages; ++p)
        EXPECT_EQ(Draw(static_cast<qint16>(p), static_cast<qint16>(p)).PageText(p), s.PageText(p)) << p;
}

// Pending timers run while a long document is laid out, and a layout asked
// for meanwhile gives the count reached instead of starting over.
TEST_F(Pagination, EventsRunDuringALongLayout)
{
    for (int i = 0; i < 4000; ++i)
        Block(3);
    int seen = -1;
    QTimer::singleShot(0, [&] { seen = doc->Pages(); });
    const qint16 pages = doc->Pages();
    EXPECT_EQ(pages, 300);
    EXPECT_GE(seen, 1);
    EXPECT_LT(seen, pages);
}

// Heading rows (a row of two cells) repeated above every continued page up to
// the last item they cover; a later section without them starts bare.
TEST_F(Pagination, RepeatedHeadingRows)
{
    Block(1, "H", None_np, false, true);
    Block(1, "I")->SetIndentLeft(3000);
    for (int k = 1; k <= 60; ++k)
        Block(1, QStringLiteral("R%1-").arg(k));
    doc->AddRepeatedRows(1, 2, doc->DocumentItems().Count());
    Block(50, "Z", Before_np);
    ASSERT_EQ(doc->Pages(), 4);
    EXPECT_EQ(doc->GetPageInfo(2).FirstItem, 2 + 40); // 39 rows under the headings on page 1
    const RecordingSurface s = Draw(1, 4);
    EXPECT_TRUE(s.PageText(1).startsWith("H1I1\nR1-1\n"));
    EXPECT_TRUE(s.PageText(1).endsWith("\nR39-1"));
    EXPECT_TRUE(s.PageText(2).startsWith("H1I1\nR40-1\n"));
    EXPECT_TRUE(s.PageText(2).endsWith("\nR60-1"));
    EXPECT_TRUE(s.PageText(3).startsWith("Z1\n"));
    EXPECT_TRUE(s.PageText(4).startsWith("Z41\n"));
    // A page drawn alone shows the same.
    EXPECT_EQ(Draw(2, 2).PageText(2), s.PageText(2));
}

// A block split over pages continues under the headings; rows that leave no
// room for anything after the headings still make progress, one a page.
TEST_F(Pagination, RepeatedRowsAboveContinuedAndTallItems)
{
    Block(1, "H", None_np, false, true);
    Block(1, "I")->SetIndentLeft(3000);
    Block(60, "L");
    doc->AddRepeatedRows(1, 2);
    ASSERT_EQ(doc->Pages(), 2);
    RecordingSurface s = Draw(1, 2);
    EXPECT_TRUE(s.PageText(2).startsWith("H1I1\nL40\n"));
    EXPECT_TRUE(s.PageText(2).endsWith("\nL60"));

    doc->Reset();
    SetBody(9600);
    Block(30, "H", None_np, false, true);
    Block(1, "I")->SetIndentLeft(3000);
    for (int k = 1; k <= 3; ++k) {
        Block(15, QStringLiteral("R%1-").arg(k), None_np, false, true);
        Block(1, "x");
    }
    doc->AddRepeatedRows(1, 2);
    ASSERT_EQ(doc->Pages(), 4); // the first row does not fit beside the headings on page 1
    s = Draw(1, 4);
    for (int p = 2; p <= 4; ++p) {
        EXPECT_TRUE(s.PageText(p).startsWith("H1I1\nH2")) << p;
        EXPECT_TRUE(s.PageText(p).contains(QStringLiteral("R%1-1").arg(p - 1))) << p;
        EXPECT_FALSE(s.PageText(p).contains(QStringLiteral("R%1-1").arg(p))) << p;
    }
}

TEST_F(Pagination, RepeatedRowsOutsideTheFlowAreRefused)
{
    Block(1, "A");
    Block(1, "B");
    Block(1, "C");
    struct Case {
        qint32 first, last, through;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{2, 1, 0}, Case{1, 4, 0}, Case{1, 2, 2}, Case{1, 2, 4}}) {
        try {
            doc->AddRepeatedRows(c.first, c.last, c.through);
            ADD_FAILURE() << c.first << c.last << c.through;
        } catch (const PagolyError& e) {
            EXPECT_EQ(e.Number(), 9);
        }
    }
    EXPECT_TRUE(doc->RepeatedRowsList().empty());
    // Removed items leave a range that repeats nothing.
    doc->AddRepeatedRows(2, 3);
    doc->DocumentItems().Clear();
    Block(50, "L");
    EXPECT_EQ(doc->Pages(), 2);
    EXPECT_TRUE(Draw(2, 2).PageText(2).startsWith("L41"));
}
