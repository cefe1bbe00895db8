#include "PrintTestSupport.h"
#include "layout/zPageWalker.h"
#include "layout/zPrinterDevice.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using modDeclare::Layout;

namespace {

// A surface that only notes the pages it is given, into a log the test keeps.
class PageLog : public RecordingSurface
{
public:
    explicit PageLog(std::shared_ptr<QList<int>> log) : m_log(std::move(log)) {}
    void BeginPage(int p) override
    {
        RecordingSurface::BeginPage(p);
        m_log->append(p);
    }

private:
    std::shared_ptr<QList<int>> m_log;
};

class Printer : public PrintLibTest
{
protected:
    void SetUp() override
    {
        PrintLibTest::SetUp();
        if (HasFatalFailure())
            return;
        log = std::make_shared<QList<int>>();
        zPrinterDevice::SetSurfaceFactory([l = log] { return std::make_unique<PageLog>(l); });
    }
    void Fill(zcPrinter& job, int pages)
    {
        FillPages(*job.Document(), pages);
    }
    std::shared_ptr<QList<int>> log;
};

QString Tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(Printer, LanguageRows)
{
    zcPrinter job; // the program runs in Italian
    EXPECT_EQ(job.Language(), llItalian);
    EXPECT_EQ(job.LanguageName(), "Italian");
    EXPECT_EQ(job.CaptionBase(), 2000);
    EXPECT_FALSE(job.RightToLeft());
    struct Case {
        qint32 set;
        qint32 reads;
        const char* name;
        int base;
        bool rtl;
        int charset;
    };
    for (const Case& c : {Case{8, 0, "Default", 1200, false, 0}, Case{llHebrew, 13, "Hebrew", 1800, true, 177},
                          Case{llPolish, 21, "Polish", 2400, false, 238}, Case{llCzech, 5, "Czech", 2800, false, 238},
                          Case{llEuskara, 45, "Euskara", 3200, false, 0}, Case{llEnglish, 9, "English", 1200, false, 0}}) {
        job.SetLanguage(c.set);
        EXPECT_EQ(job.Language(), c.reads) << c.name;
        EXPECT_EQ(job.LanguageName(), c.name);
        EXPECT_EQ(job.CaptionBase(), c.base) << c.name;
        EXPECT_EQ(job.RightToLeft(), c.rtl) << c.name;
        EXPECT_EQ(job.CaptionCharset(), c.charset) << c.name;
    }
}

TEST_F(Printer, NewJob)
{
    zcPrinter job;
    EXPECT_EQ(job.PrintOptions(), 3);
    EXPECT_EQ(job.PreviewState(), -1);
    EXPECT_EQ(job.Orientation(), zPortrait);
    EXPECT_TRUE(job.OrientOkay());
    EXPECT_TRUE(job.CanSwitchOrientation());
    EXPECT_EQ(job.PrinterIndex(), 0); // the virtual printer, alone in the list
    EXPECT_FALSE(Layout().Repaginate);
    EXPECT_FALSE(Layout().TempPath.isEmpty());
    job.Document()->AddFormatBlock("x", "Arial", 10);
    auto old = job.Document();
    job.ResetItems();
    EXPECT_NE(job.Document(), old);
    EXPECT_EQ(job.Document()->DocumentItems().Count(), 0);
}

TEST_F(Printer, PageRangesCopiesAndCollation)
{
    struct Case {
        zPrintDocArgs args;
        QList<int> pages;
    };
    const QList<Case> cases = {
        {{}, {1, 2, 3}},
        {{3, 2}, {3}},
        {{0, 0}, {1, 2, 3}},
        {{1, 2, 3, false}, {1, 1, 1, 2, 2, 2}},
        {{1, 2, 3, true}, {1, 2, 1, 2, 1, 2}},
        {{0, 0, 0}, {1, 2, 3}},
        {{0, 0, -5}, {1, 2, 3}},
        // Pages that do not exist are not printed.
        {{2, 99}, {2, 3}},
        {{-3, 1}, {1}},
        {{7, 9}, {}},
    };
    zcPrinter job;
    Fill(job, 3);
    for (Case c : cases) {
        log->clear();
        job.PrintDoc(c.args);
        EXPECT_EQ(*log, c.pages) << c.args.StartPage << "-" << c.args.EndPage << " x" << c.args.Copies;
        EXPECT_GE(c.args.Copies, 1);
    }
    log->clear();
    job.PrintDoc();
    EXPECT_EQ(*log, (QList<int>{1, 2, 3}));
}

TEST_F(Printer, PrintDocSwitchesToTheChosenPrinter)
{
    zPrinterDevice::SetInstalledPrinters(QList<zPrinterEntry>{{"Laser", "", true, 300}, {"Inkjet", "", true, 600}});
    zPrinterDevice::Current().Select(1);
    zcPrinter job;
    EXPECT_EQ(job.PrinterIndex(), 1);
    Fill(job, 2);
    job.PrintDoc(); // the printer at position 0
    EXPECT_EQ(job.PrinterIndex(), 0);
    EXPECT_EQ(zPrinterDevice::Current().DeviceName(), "Laser");
    EXPECT_FLOAT_EQ(zPrinterDevice::Current().TwipsPerPixelX(), 4.8f);
    EXPECT_EQ(*log, (QList<int>{1, 2}));
    EXPECT_EQ(zPrinterDevice::Current().Printers().last().DeviceName, "PDF"); // the virtual printer comes last
}

// Turning the sheet measures every block again for the new width.
TEST_F(Printer, OrientationTurnsTheSheet)
{
    zcPrinter job;
    auto doc = job.Document();
    const float portrait = doc->AvailableWidth();
    doc->AddFormatBlock("x", "Arial", 10);
    doc->Pages();
    job.SetOrientation(zLandscape);
    EXPECT_EQ(job.Orientation(), zLandscape);
    EXPECT_TRUE(Layout().PageSizeChanged);
    EXPECT_GT(Layout().PrintableWidth, modDeclare::ToTwips(portrait) + 4000);
    EXPECT_GT(doc->AvailableWidth(), portrait);
    job.SetOrientation(7); // a value the printer does not have changes nothing there
    EXPECT_GT(zPrinterDevice::Current().ScaleWidth(), zPrinterDevice::Current().ScaleHeight());
    job.SetOrientation(zPortrait);
}

// A list printout of 30 pages on the virtual printer: the PDF holds as many
// pages as the layout counted, with their headers and page numbers.
TEST_F(Printer, ThirtyPagesToPdf)
{
    if (Tool("pdfinfo").isEmpty() || Tool("pdftotext").isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    zPrinterDevice::SetSurfaceFactory(nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    zPrinterDevice::SetOutputFileName(pdf);

    zcPrinter job;
    auto doc = job.Document();
    doc->Reset();
    doc->SetPageSize(eA4size);
    doc->SetScaleMode(eMillimetre);
    doc->SetMarginBottom(10);
    doc->SetMarginTop(10);
    doc->SetMarginLeft(5);
    doc->SetMarginRight(5);
    doc->SetHeaderContent(Standard_hf, "Elenco articoli", "Arial", 12, true);
    doc->SetHeader(Standard_hf, true);
    doc->SetFooterContent(Standard_hf, "Pagina #PageNumber# di #PageTotal#", "Arial", 8, false, false, false, 0, eRight);
    doc->SetFooter(Standard_hf, true);
    for (int c = 1; c <= 4; ++c) {
        doc->AddTemplateBlock("Arial", 10, QStringLiteral("lblValue%1").arg(c), false, false, false, 0, eLeft,
                              (c - 1) * 45, 0, 45, c < 4);
    }
    int rows = 0;
    while (doc->Pages() <= 30) {
        for (int k = 0; k < 500; ++k, ++rows)
            for (int c = 1; c <= 4; ++c)
                doc->AddTextBlock(QStringLiteral("R%1C%2").arg(rows).arg(c), QStringLiteral("lblValue%1").arg(c));
    }
    // Exactly 30 pages: the rows from the first one of page 31 on go.
    const qint32 first31 = doc->GetPageInfo(31).FirstItem;
    while (doc->DocumentItems().Count() >= first31)
        doc->DocumentItems().Remove(doc->DocumentItems().Count());
    rows = (first31 - 1) / 4;
    modDeclare::SetRepaginate();
    ASSERT_EQ(doc->Pages(), 30);
    job.PrintDoc();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(RunTool(Tool("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+30\\n")));
    const QString text = RunTool(Tool("pdftotext"), {"-layout", pdf, "-"});
    EXPECT_EQ(text.count("Elenco articoli"), 30);
    for (int p : {1, 2, 15, 30})
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di 30").arg(p))) << p;
    EXPECT_TRUE(text.contains("R0C1"));
    EXPECT_TRUE(text.contains(QStringLiteral("R%1C4").arg(rows - 1)));
    // Page 2 starts where page 1 ended.
    const QString page2 = RunTool(Tool("pdftotext"), {"-f", "2", "-l", "2", "-layout", pdf, "-"});
    const QString page1 = RunTool(Tool("pdftotext"), {"-f", "1", "-l", "1", "-layout", pdf, "-"});
    int lastOn1 = -1;
    for (auto it = QRegularExpression("R(\\d+)C4").globalMatch(page1); it.hasNext();)
        lastOn1 = it.next().captured(1).toInt();
    ASSERT_GE(lastOn1, 0);
    EXPECT_TRUE(page2.contains(QStringLiteral("R%1C1").arg(lastOn1 + 1))) << lastOn1;
}

// With the real printer metrics, what the measuring pass counts is what is drawn.
TEST_F(Printer, RealMetricsMeasureWhatIsDrawn)
{
    zcPrinter job;
    auto doc = job.Document();
    doc->AddTemplateBlock("Arial", 10, "P", false, false, false, 0, eJustify, 1000, 3000);
    const QString text = QStringLiteral(
        "Il presente documento riporta gli articoli a magazzino con le giacenze, i lotti e le "
        "ubicazioni di ciascun deposito; le quantità sono espresse nell'unità di misura di base. <B>Attenzione</B>: "
        "gli articoli in esaurimento sono evidenziati in <COLOR=#FF0000>rosso</COLOR>.");
    doc->AddTextBlock(text, "P", false, true, false, "", {}, {}, true);
    auto tb = doc->DocumentItems().RecentText();
    EXPECT_GT(tb->LineCount(), 2);
    RecordingSurface s;
    zPageWalker walker(*doc);
    doc->Pages();
    walker.PrintPages(s, 1, 1);
    QList<float> ys;
    for (const auto& g : s.glyphs)
        if (!ys.contains(g.y))
            ys.append(g.y);
    EXPECT_EQ(ys.size(), tb->LineCount());
    for (const auto& g : s.glyphs)
        EXPECT_LT(g.x, Layout().PageWidth - Layout().MarginRight - 3000 + 1);

    // The preview picture is drawn at the screen's resolution.
    QImage page;
    job.RenderPreviewPage(page, 1);
    EXPECT_EQ(page.width(), qRound(Layout().PageWidth / 15));
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 50);
}

TEST_F(Printer, UnreadableMarkupNeverFailsAPrintout)
{
    zcPrinter job;
    auto doc = job.Document();
    doc->AddFormatBlock("<color=rosso>testo</color> <TAB=abc>x <SIZE=>y", "Arial", 10);
    EXPECT_EQ(doc->Pages(), 1);
    job.PrintDoc();
    EXPECT_EQ(*log, (QList<int>{1}));
}

// A file to save is proposed in the user's documents folder, or in their
// home folder while they have none.
TEST_F(Printer, FilesAreProposedInTheDocumentsFolderOrAtHome)
{
    const QDir home = QDir::home();
    ASSERT_FALSE(home.exists(QStringLiteral("Documents")));
    EXPECT_EQ(zcUi::DocumentsFolder(), home.path());
    ASSERT_TRUE(home.mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(zcUi::DocumentsFolder(), home.filePath(QStringLiteral("Documents")));
    ASSERT_TRUE(home.rmdir(QStringLiteral("Documents")));
}

// The file proposed is named by the document's title, as users look for it,
// and is a name every file system takes: a title ending in a blank ("Stampa
// Fattura "), a date with slashes or a partner's name with a colon or quotes
// make no path and no refused name; without a title, not the library's name.
TEST(PrinterFileName, TheTitleMadeASafeFileName)
{
    const struct { QString title, file; } cases[] = {
        {"Listino", "Listino.pdf"},
        {"Stampa Fattura ", "Stampa Fattura.pdf"},
        {"", "Stampa.pdf"},
        {" \t ", "Stampa.pdf"},
        {"Ordini 12/2026", "Ordini 12-2026.pdf"},
        {"..\\..\\etc/passwd", "-..-etc-passwd.pdf"},
        {"Prima nota di cassa di: Rossi \"<S.r.l.>\"", "Prima nota di cassa di Rossi S.r.l.pdf"},
        {"Che cosa?*|", "Che cosa.pdf"},
        {"Riga\tuno\ndue", "Riga uno due.pdf"},
        {"...", "Stampa.pdf"},
        {"CON", "Stampa CON.pdf"},
        {"lpt1", "Stampa lpt1.pdf"},
        {QString(200, u'a'), QString(120, u'a') + ".pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zPrinterDevice::ProposedFileName(c.title), c.file) << c.title.toStdString();
}

// The virtual printer asks where to write when printing starts; no name, no printing.
TEST_F(Printer, VirtualPrinterAsksForTheFile)
{
    zPrinterDevice::SetSurfaceFactory(nullptr);
    QTemporaryDir dir;
    QStringList asked;
    QString answer = dir.filePath("chosen.pdf");
    zcUi::SetGetSaveFileName([&](const QString&, const QString& suggested, const QString& filter) {
        asked << suggested << filter;
        return answer;
    });
    zcPrinter job;
    job.Document()->SetAppName("Listino");
    job.Document()->AddFormatBlock("x", "Arial", 10);
    job.PrintDoc();
    // In the user's documents folder, not the one the program runs in.
    EXPECT_EQ(asked, (QStringList{QDir(zcUi::DocumentsFolder()).filePath("Listino.pdf"), "PDF (*.pdf)"}));
    EXPECT_TRUE(QFile::exists(answer));
    answer.clear();
    QFile::remove(dir.filePath("chosen.pdf"));
    job.PrintDoc();
    EXPECT_FALSE(QFile::exists(dir.filePath("chosen.pdf")));
    zcUi::SetGetSaveFileName(nullptr);
}
