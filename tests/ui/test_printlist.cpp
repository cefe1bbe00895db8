/*
 * Checks the printouts of lists and grids from the call to the closed preview: a printing call
 * builds a document, a modal handler reads the preview and closes it, and the tests compare
 * blocks, template keys, orientation and page counts with values worked out by hand. The shared
 * fixture fixes the clock and the text metrics, so those values do not depend on the machine.
 * Message boxes go to a scripted responder, so a test can demand either silence or one exact text.
 * The hooks are shared by the whole process, so a test has to leave none of its own behind.
 */
#include "PagolyError.h"
#include "PrintTestSupport.h"
#include "controls/cGrid.h"
#include "layout/zITextMetrics.h"
#include "layout/zPrinterDevice.h"
#include "modEnvironment.h"
#include "modFileDialog.h"
#include "modMessage.h"
#include "modModal.h"
#include "model/modDeclare.h"
#include "model/zcDocument.h"
#include "model/zcFormatBlock.h"
#include "model/zcTextBlock.h"
#include "services/modServices.h"
#include "controls/Line3D.h"
#include "modControls.h"
#include "windows/frmChangeLog.h"
#include "windows/frmWait.h"
#include "windows/frmLogOperation.h"
#include "windows/frmPreview.h"
#include "windows/zcPrinter.h"
#include "zcUi.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A list window's list: code, a hidden key, description and a right-aligned
// amount; and the preview as the user gets it, through the program's seams.
// Characters are measured with round numbers (FixedMetrics), so page breaks
// can be counted by hand.
class ListPrinting : public PrintLibTest
{
protected:
    void SetUp() override
    {
        PrintLibTest::SetUp();
        // A fatal failure in the base's SetUp only returns from that function; without this check
        // the rest would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        UseFixedMetrics();
        // The date block is compared as text, "14/03/2026 09:30:05", so the time must stand still.
        modEnvironment::SetNow(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)));
        modServices::AttachPrintLibrary();

        list.setColumnCount(4);
        list.setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("ID"), QStringLiteral("Descrizione"),
                              QStringLiteral("Importo")});
        list.headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Width 0 is how these tests hide a column, so no minimum may raise it.
        list.header()->setMinimumSectionSize(0);
        // A stretched last section would take the view's spare width, and the amount column would
        // no longer have the 100 px the expected positions and page widths are computed from.
        list.header()->setStretchLastSection(false);
        SetWidths({120, 0, 300, 100}); // 520 px: 137.6 mm
    }
    // Undoes the hooks even when a test stopped halfway: the save-name hook, for one, captures a
    // local of its test by reference and must not be called once that test has ended. The base
    // goes last, the reverse of SetUp.
    void TearDown() override
    {
        zcUi::SetGetSaveFileName(nullptr);
        frmLogOperation::SetPrinter({});
        modControls::SetSeparatorMaker({});
        zPrinterDevice::SetInstalledPrinters(std::nullopt);
        zPrinterDevice::Current().ResetToDefault();
        modEnvironment::SetNow({});
        modModal::ClearHandlers();
        PrintLibTest::TearDown();
    }

    // Sets widths from the first column on; columns beyond the given values keep theirs. A 0 takes
    // the column out of the printout.
    void SetWidths(std::initializer_list<int> px)
    {
        int c = 0;
        for (int w : px)
            list.setColumnWidth(c++, w);
    }
    // Row 7 reads "A007", "7", "Articolo 7", "7,50". Numbering starts at 1 on each call, and the
    // tree owns the items because it is passed as their parent.
    void AddRows(int n)
    {
        for (int i = 1; i <= n; ++i)
            new QTreeWidgetItem(&list, {QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), QString::number(i),
                                        QStringLiteral("Articolo %1").arg(i), QStringLiteral("%1,50").arg(i)});
    }

    // Plain copies of what the preview held, so that a test can compare them after the window has
    // closed. The defaults, 0 pages and empty lists, come back unchanged if no preview opened.
    struct Shown
    {
        int pages = 0;
        QString total;
        qint32 orientation = 0;
        QSize page;
        QStringList blocks;    // "text@template", "+" when the next block stands beside it
        QStringList templates; // keys in order
    };
    // Prints and closes the preview as the user does; what the preview showed.
    Shown Print(const std::function<void()>& print)
    {
        Shown shown;
        // Has to be registered before print() runs, because the printing call opens the preview
        // itself and the handler plays the user's part in it.
        modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
            shown.pages = p.PageCount();
            shown.total = p.lblTotal->text();
            shown.page = p.ShownPage().size();
            zcPrinter& job = *p.Document();
            shown.orientation = job.Orientation();
            zcDocument& doc = *job.Document();
            // The library's collections count from 1, hence the inclusive bound.
            for (int i = 1; i <= doc.DocumentItems().Count(); ++i) {
                const auto b = doc.DocumentItems().ItemAs<zcTextBlock>(i);
                // Gives "Codice@lblHeader1+" for a block with a neighbour to its right and
                // "Importo@lblHeader4" for one that ends its line.
                shown.blocks << b->Text() + u'@' + b->Template() + (b->VAlignNextItem() ? QStringLiteral("+") : QString());
            }
            for (int i = 1; i <= doc.Templates().Count(); ++i)
                shown.templates << doc.Templates().KeyAt(i);
            Template(doc, QStringLiteral("lblDate")); // still there while the preview shows
            // Shares ownership, so the document outlives the preview and the tests can still look
            // up its templates.
            document = job.Document();
            p.cmdClose->click();
        });
        print();
        return shown;
    }
    // Throws on an unknown key instead of handing back null, so the test fails with the key named
    // rather than on a null dereference. The reference points into the document and must not be
    // used after it is gone.
    static zcFormatBlock& Template(zcDocument& doc, const QString& key)
    {
        const auto t = doc.Templates().ItemAs<zcFormatBlock>(key);
        if (!t)
            throw std::runtime_error("no template " + key.toStdString());
        return *t;
    }

    QTreeWidget list;
    // Records each box's prompt, title and style and answers from the queued replies; an empty
    // list of messages proves that the printout reported no error.
    modMessage::ScriptedResponder boxes;
    std::shared_ptr<zcDocument> document; // the last one previewed
};

TEST_F(ListPrinting, TheListIsPrintedUnderTheDateAndTitleOneLineARow)
{
    AddRows(2);
    const Shown s = Print([&] { modServices::PrintList(&list, QStringLiteral("Elenco articoli")); });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    EXPECT_EQ(s.pages, 1);
    EXPECT_EQ(s.orientation, zPortrait);
    // Blocks stand in printing order: date, title, headers, then row by row. The last visible
    // column has no "+", and that is what starts a new line after it.
    EXPECT_EQ(s.blocks, (QStringList{
                            "14/03/2026 09:30:05@lblDate", "Elenco articoli@lblTitle",
                            "Codice@lblHeader1+", "Descrizione@lblHeader3+", "Importo@lblHeader4",
                            "A001@lblValue1+", "Articolo 1@lblValue3+", "1,50@lblValue4",
                            "A002@lblValue1+", "Articolo 2@lblValue3+", "2,50@lblValue4",
                        }));
    // The hidden column's number is missing from the keys.
    EXPECT_EQ(s.templates, (QStringList{"lblDate", "lblTitle", "lblHeader1", "lblValue1", "lblHeader3", "lblValue3",
                                        "lblHeader4", "lblValue4"}));

    zcDocument& doc = *document;
    EXPECT_EQ(doc.PageSize(), eA4size);
    EXPECT_EQ(doc.ScaleMode(), eMillimetre);
    EXPECT_FLOAT_EQ(doc.MarginTop(), 10);
    EXPECT_FLOAT_EQ(doc.MarginBottom(), 10);
    EXPECT_FLOAT_EQ(doc.MarginLeft(), 5);
    EXPECT_FLOAT_EQ(doc.MarginRight(), 5);
    const zcFormatBlock& date = Template(doc, QStringLiteral("lblDate"));
    EXPECT_EQ(date.FontName(), QStringLiteral("Arial"));
    EXPECT_FLOAT_EQ(date.FontSize(), 8);
    EXPECT_FLOAT_EQ(date.Width(), 40);
    EXPECT_FALSE(date.ShowBorder());
    const zcFormatBlock& title = Template(doc, QStringLiteral("lblTitle"));
    EXPECT_TRUE(title.FontBold());
    EXPECT_FLOAT_EQ(title.FontSize(), 14);
    EXPECT_EQ(title.Alignment(), eCentre);
    EXPECT_FLOAT_EQ(title.IndentLeft(), 10);
    EXPECT_FLOAT_EQ(title.Width(), 150);

    // Columns side by side at their screen width (15 twips a pixel).
    const double mm = 15 / (1440.0 / 25.4);
    // One pixel is 15 / 56.69 = 0.2646 mm, so column 3 starts at 120 px = 31.75 mm and column 4 at
    // 120 + 300 = 420 px = 111.125 mm. The hidden column adds nothing to the offsets.
    struct Column { const char* key; double x; double w; zePrinterAlign align; };
    const Column columns[] = {{"1", 0, 120 * mm, eLeft}, {"3", 120 * mm, 300 * mm, eLeft}, {"4", 420 * mm, 100 * mm, eRight}};
    for (const Column& c : columns) {
        const zcFormatBlock& h = Template(doc, QStringLiteral("lblHeader") + QLatin1String(c.key));
        const zcFormatBlock& v = Template(doc, QStringLiteral("lblValue") + QLatin1String(c.key));
        // (The library keeps a framed block's width inside its frame.)
        EXPECT_NEAR(h.IndentLeft(), c.x, 0.01) << c.key;
        EXPECT_NEAR(v.IndentLeft(), c.x, 0.01) << c.key;
        EXPECT_NEAR(v.Width(), c.w, 0.01) << c.key;
        EXPECT_EQ(h.Alignment(), c.align) << c.key;
        EXPECT_EQ(v.Alignment(), c.align) << c.key;
        // The last column's templates carry the side-by-side flag too; only the blocks printed
        // from them, listed above without "+", have it off.
        EXPECT_TRUE(h.FontBold() && h.ShowBorder() && h.VAlignNextItem()) << c.key;
        EXPECT_EQ(h.BorderStyle(), fbsAll);
        EXPECT_EQ(h.BorderLine(), 1);
        EXPECT_EQ(h.BorderShading(), 0xFFFFFF);
        EXPECT_FLOAT_EQ(h.BorderMargin(), 1);
        EXPECT_FALSE(v.FontBold() || v.ShowBorder()) << c.key;
        EXPECT_TRUE(v.VAlignNextItem()) << c.key;
    }
}

TEST_F(ListPrinting, TheOrientationFollowsTheWidthOfTheVisibleColumns)
{
    // 180 mm are 680.3 px: the nearest widths either side of it.
    struct Case { std::initializer_list<int> widths; qint32 orientation; };
    // 300 + 300 + 80 = 680 px are 179.92 mm and stay upright; one pixel more makes 180.18 mm and
    // turns the sheet.
    const Case cases[] = {
        {{300, 0, 300, 80}, zPortrait},
        {{300, 0, 300, 81}, zLandscape},
        {{300, 900, 300, 80}, zLandscape}, // a shown key column counts
        {{1200, 0, 1200, 600}, zLandscape},
    };
    for (const Case& c : cases) {
        SetWidths(c.widths);
        const Shown s = Print([&] { modServices::PrintList(&list, QStringLiteral("Lista")); });
        EXPECT_EQ(s.orientation, c.orientation) << *c.widths.begin() << "+" << *(c.widths.end() - 1);
        // Checks the sheet the preview draws as well as the job's setting, since the two could
        // disagree.
        EXPECT_EQ(s.page.width() > s.page.height(), c.orientation == zLandscape);
    }
    // Wider than the sheet: placed as measured, never shrunk to fit.
    const double mm = 15 / (1440.0 / 25.4);
    // The document is still the one from the last case: column 3 starts after 1200 px, which is
    // 317.5 mm and already past the 297 mm of a landscape A4 sheet.
    EXPECT_NEAR(Template(*document, QStringLiteral("lblValue3")).IndentLeft(), 1200 * mm, 0.01);
    EXPECT_NEAR(Template(*document, QStringLiteral("lblValue4")).IndentLeft(), 2400 * mm, 0.01);
}

TEST_F(ListPrinting, AnEmptyListPrintsItsHeadersAndAListWithoutColumnsItsTitle)
{
    Shown s = Print([&] { modServices::PrintList(&list, QStringLiteral("Vuota")); });
    EXPECT_EQ(s.blocks, (QStringList{"14/03/2026 09:30:05@lblDate", "Vuota@lblTitle", "Codice@lblHeader1+",
                                     "Descrizione@lblHeader3+", "Importo@lblHeader4"}));
    // The row is there to show that rows print nothing either once no column is visible; not even
    // templates are made for the columns.
    AddRows(1);
    SetWidths({0, 0, 0, 0});
    s = Print([&] { modServices::PrintList(&list, QStringLiteral("Vuota")); });
    EXPECT_EQ(s.blocks, (QStringList{"14/03/2026 09:30:05@lblDate", "Vuota@lblTitle"}));
    EXPECT_EQ(s.templates, (QStringList{"lblDate", "lblTitle"}));
}

TEST_F(ListPrinting, AListOf300RowsFillsItsPages)
{
    AddRows(300);
    // An A4 sheet less 10 mm above and below: 15,704 twips. Every block is
    // its lines plus twice its border margin (1 mm, 56.7 twips), framed or
    // not: a row 353.4 twips, the date 305.4, the title 449.4, the header row
    // a little more with its ruled lines. Portrait: 44 rows to a page, 41 on the
    // first: 41 + 6 x 44 >= 300 gives 7 pages. Landscape (11,906 - 1,134 =
    // 10,772 twips): 30 rows to a page, 27 on the first: 27 + 10 x 30 gives 11.
    struct Case { std::initializer_list<int> widths; qint32 orientation; int pages; };
    // The widths add up to 520 px (137.6 mm, portrait) and 800 px (211.7 mm, landscape), one case
    // on each side of the 180 mm limit.
    for (const Case& c : {Case{{120, 0, 300, 100}, zPortrait, 7}, Case{{300, 0, 400, 100}, zLandscape, 11}}) {
        SetWidths(c.widths);
        const Shown s = Print([&] { modServices::PrintList(&list, QStringLiteral("Articoli")); });
        EXPECT_EQ(s.orientation, c.orientation);
        EXPECT_EQ(s.pages, c.pages);
        EXPECT_EQ(s.total, QStringLiteral(" / %1").arg(c.pages));
        // Date and title, three headers, and three blocks for each row: 905 on 7 pages and on 11
        // alike, so the headers are in the document once and are not repeated for each page.
        EXPECT_EQ(s.blocks.size(), 2 + 3 + 300 * 3);
        EXPECT_EQ(s.blocks.mid(2, 3), (QStringList{"Codice@lblHeader1+", "Descrizione@lblHeader3+", "Importo@lblHeader4"}));
        EXPECT_EQ(s.blocks.last(), QStringLiteral("300,50@lblValue4"));
    }
}

TEST_F(ListPrinting, AGridPrintsItsVisibleColumnsAndAllItsRows)
{
    cGrid grid;
    // Alignment codes of a grid: 0 left, 1 centre, 2 right; any other prints left.
    grid.AddColumn(QStringLiteral("CODE"), QStringLiteral("Codice"), 0, 100, true);
    // Hidden by its flag while keeping a width of 80, unlike the list's key column, which is
    // hidden by width 0. The width must not count in the positions either.
    grid.AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), 2, 80, false);
    grid.AddColumn(QStringLiteral("UM"), QStringLiteral("UM"), 1, 50, true);
    grid.AddColumn(QStringLiteral("PRICE"), QStringLiteral("Prezzo"), 2, 90, true);
    grid.AddColumn(QStringLiteral("NOTE"), QStringLiteral("Note"), 3, 200, true);
    for (int r = 1; r <= 2; ++r) {
        grid.AddRow();
        grid.SetCellText(r, 1, QStringLiteral("A%1").arg(r));
        grid.SetCellText(r, 2, QString::number(r));
        grid.SetCellText(r, 3, QStringLiteral("PZ"));
        // Column 5 is left unset on purpose: an empty cell still prints its block, seen below as
        // "@lblValue5", so the line keeps its full set of columns.
        grid.SetCellText(r, 4, QStringLiteral("%1,00").arg(r * 10));
    }
    grid.SetRowVisible(2, false); // a grid prints every row

    const Shown s = Print([&] { modServices::PrintGrid(&grid, QStringLiteral("Listino")); });
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    EXPECT_EQ(s.blocks, (QStringList{"14/03/2026 09:30:05@lblDate", "Listino@lblTitle", "Codice@lblHeader1+",
                                     "UM@lblHeader3+", "Prezzo@lblHeader4+", "Note@lblHeader5",
                                     "A1@lblValue1+", "PZ@lblValue3+", "10,00@lblValue4+", "@lblValue5",
                                     "A2@lblValue1+", "PZ@lblValue3+", "20,00@lblValue4+", "@lblValue5"}));
    const zePrinterAlign aligns[] = {eLeft, eCentre, eRight, eLeft};
    const char* keys[] = {"1", "3", "4", "5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Template(*document, QStringLiteral("lblHeader") + QLatin1String(keys[i])).Alignment(), aligns[i]) << keys[i];
        EXPECT_EQ(Template(*document, QStringLiteral("lblValue") + QLatin1String(keys[i])).Alignment(), aligns[i]) << keys[i];
    }
    const double mm = 15 / (1440.0 / 25.4);
    // 100 + 50 + 90 = 240 px = 63.5 mm; with the hidden 80 px counted in, it would be 84.7 mm.
    EXPECT_NEAR(Template(*document, QStringLiteral("lblValue5")).IndentLeft(), 240 * mm, 0.01);
    EXPECT_EQ(s.orientation, zPortrait);
}

TEST_F(ListPrinting, FailuresAreReportedWithTheListsPlace)
{
    // The list printout stops: no preview.
    modModal::ScopedHandler<frmPreview> never([](frmPreview&) { FAIL() << "the preview opened"; });
    modServices::PrintList(nullptr, QStringLiteral("Lista"));
    const QString notSet = QStringLiteral("Errore 91 (Variabile oggetto o variabile del blocco With non impostata) "
                                          "nella procedura Modulo modServices->PrintList");
    // Fatal on a mismatch, because the next line reads the first message and needs one to be
    // there.
    ASSERT_EQ(boxes.Prompts(), QStringList{notSet});
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));

    // The grid printout goes on with its next step and still shows the date and the title.
    boxes.Clear();
    // Print registers its own preview handler while the failing one above is still in scope; the
    // newer one has to answer, or this preview would count as a failure.
    const Shown s = Print([&] { modServices::PrintGrid(nullptr, QStringLiteral("Listino")); });
    // Exactly one prompt although the printout carries on, with the same text as the list's,
    // procedure name included.
    EXPECT_EQ(boxes.Prompts(), QStringList{notSet});
    EXPECT_EQ(s.blocks, (QStringList{"14/03/2026 09:30:05@lblDate", "Listino@lblTitle"}));

    // The library's own errors keep their number, source and description.
    boxes.Clear();
    try {
        throw PagolyErrors::NotFound();
    } catch (...) {
        // Called inside the catch block because it receives only the place: the error itself has
        // to come from the exception being handled at that moment.
        modServices::ReportPrintError(QStringLiteral("Modulo modServices->PrintList"));
    }
    // The sum does not fit a signed 32-bit number, so the prompt shows it as negative:
    // -2147192403.
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore %1 (Index or Key not found in collection) nella "
                                                          "procedura Modulo modServices->PrintList")
                                               .arg(qint32(0x80040000u + 29101u))});
}

// Printed to PDF from the preview, a list is proposed under its title, not
// under the print library's name; a grid the same.
TEST_F(ListPrinting, APdfOfAListOrGridIsProposedUnderItsTitle)
{
    AddRows(1);
    // A plain table instead of a cGrid; PrintGrid accepts both.
    QTableWidget grid(1, 1);
    grid.setHorizontalHeaderLabels({QStringLiteral("Prezzo")});
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1,00")));
    const QList<zPrinterEntry> printers = zPrinterDevice::Current().Printers();
    const auto pdf = std::find_if(printers.cbegin(), printers.cend(), [](const zPrinterEntry& e) { return e.PrintsToFile; });
    // Without a printer that prints to file, the iterator would be the end and the index taken
    // from it below would name no printer.
    ASSERT_NE(pdf, printers.cend());
    QStringList proposed;
    zcUi::SetGetSaveFileName([&](const QString&, const QString& suggested, const QString&) {
        proposed << QFileInfo(suggested).fileName();
        return QString(); // declined: nothing is written
    });
    // One handler serves both printouts. It prints before it clicks close, and the names are
    // collected in the order of the two calls below.
    modModal::ScopedHandler<frmPreview> preview([&](frmPreview& p) {
        zPrintDocArgs args;
        args.PrinterNumber = qint16(pdf - printers.cbegin());
        p.Document()->PrintDoc(args);
        p.cmdClose->click();
    });
    modServices::PrintList(&list, QStringLiteral("Lista Materiali"));
    modServices::PrintGrid(&grid, QStringLiteral("Listino 2026/1"));
    // The slash in "Listino 2026/1" has to be replaced before the name is proposed: left in, it
    // would read as a folder and fileName() would give only "1.pdf".
    EXPECT_EQ(proposed, (QStringList{"Lista Materiali.pdf", "Listino 2026-1.pdf"}));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
}

TEST_F(ListPrinting, ASelectedRowIsCheckedBeforeActing)
{
    AddRows(2);
    // Rows without a selection are an ordinary answer, false and no box; only the null list
    // further down is reported as an error.
    EXPECT_FALSE(modServices::CheckLVSel(&list));
    list.topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(modServices::CheckLVSel(&list));
    EXPECT_TRUE(boxes.Messages().isEmpty());
    EXPECT_FALSE(modServices::CheckLVSel(nullptr));
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 91 (Variabile oggetto o variabile del blocco With "
                                                          "non impostata) nella procedura Modulo modServices->CheckLVSel")});
}

TEST_F(ListPrinting, TheLibrarysBoxesWindowsAndQuestionsAreTheProgramsOwn)
{
    // The reply must be queued first, since MsgBox returns it at once.
    boxes.Queue(modMessage::No);
    EXPECT_EQ(zcUi::MsgBox(QStringLiteral("Sovrascrivere?"), zcUi::YesNo | zcUi::Question), zcUi::No);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt, QStringLiteral("Sovrascrivere?"));
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::YesNo | modMessage::Question);
    // A box the library raises keeps the library's title, while the printing errors tested earlier
    // carry the program's.
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("Pagoly"));

    QStringList asked;
    // TearDown does not reset this hook and the lambda refers to a local, so the previous asker is
    // kept and put back below. The checks in between are non-fatal, so that step is reached even
    // when they fail.
    const auto previous = modFileDialog::SetSaveAsker([&](const QString& caption, const QString& suggested, const QString& filter) {
        asked << caption << suggested << filter;
        return QStringLiteral("/tmp/stampa.pdf");
    });
    EXPECT_EQ(zcUi::GetSaveFileName(QStringLiteral("PDF"), QStringLiteral("Lista.pdf"), QStringLiteral("PDF (*.pdf)")),
              QStringLiteral("/tmp/stampa.pdf"));
    EXPECT_EQ(asked, (QStringList{"PDF", "Lista.pdf", "PDF (*.pdf)"}));
    modFileDialog::SetSaveAsker(previous);

    // The operation log prints its lines under its heading.
    frmLogOperation log;
    // Asks isHidden() and not isVisible(): the log window is never shown, so a child of it is not
    // visible even when nothing has hidden it.
    EXPECT_FALSE(log.cmdPrint->isHidden());
    log.Label1->setText(QStringLiteral("Aggiornamento database"));
    log.AddLine(QStringLiteral("Tabella MSTOR creata"), frmLogOperation::PicSuccess, QStringLiteral("OK"));
    log.AddLine(QStringLiteral("Vista LSTOCK creata"), frmLogOperation::PicSuccess, QStringLiteral("OK"));
    const Shown s = Print([&] { QTest::mouseClick(log.cmdPrint, Qt::LeftButton); });
    EXPECT_EQ(modModal::ShownCount("frmPreview"), 1);
    // Block 0 is the date. The title is the text of Label1, block 3 is the second header, and
    // blocks 4 and 5 are the first log line.
    EXPECT_EQ(s.blocks.mid(1, 2), (QStringList{"Aggiornamento database@lblTitle", "Messaggio@lblHeader1+"}));
    EXPECT_EQ(s.blocks.mid(4, 2), (QStringList{"Tabella MSTOR creata@lblValue1+", "OK@lblValue2"}));
}

} // namespace

TEST_F(ListPrinting, TheCoresWindowsGetTheEtchedLine)
{
    frmWait wait;
    frmChangeLog log;
    for (QWidget* line : {wait.hLine2, log.hLine1, log.hLine2}) {
        auto* l3 = qobject_cast<Line3D*>(line);
        // The cast gives null for a line of any other class, and the fatal check stops the test
        // before LineType() is called on it.
        ASSERT_NE(l3, nullptr) << line->objectName().toStdString();
        EXPECT_EQ(l3->LineType(), Line3D::lnEtched);
    }
    EXPECT_EQ(log.hLine1->objectName(), QStringLiteral("hLine1"));
}
