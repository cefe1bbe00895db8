#include "ScopedExport.h"
#include "WorkbookReader.h"
#include "controls/cGrid.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modShell.h"
#include "services/cGridWorkbook.h"
#include "services/modServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Grids exported as the user asks for them, written into a private export
// folder and "opened" by recording the path.
class GridExport : public ::testing::Test, protected ScopedExport
{
protected:
    // Columns by header and format word; "-" before a header hides the column.
    static void Columns(cGrid& grid, std::initializer_list<std::pair<const char*, const char*>> columns)
    {
        for (const auto& [header, format] : columns) {
            const QString h = QString::fromUtf8(header);
            const bool hidden = h.startsWith(u'-');
            grid.AddColumn(h, hidden ? h.mid(1) : h, 0, 80, !hidden);
            grid.horizontalHeaderItem(grid.Columns() - 1)->setData(modServices::GridFormatRole, QString::fromUtf8(format));
        }
    }
    static void Row(cGrid& grid, std::initializer_list<const char*> texts)
    {
        const int r = grid.AddRow();
        int c = 1;
        for (const char* t : texts)
            grid.SetCellText(r, c++, QString::fromUtf8(t));
    }
    std::vector<WorkbookSheet> ReadOpened()
    {
        if (opened.size() != 1) {
            ADD_FAILURE() << opened.size() << " workbooks opened";
            return {};
        }
        return WorkbookReader::Read(opened[0]);
    }

    modMessage::ScriptedResponder boxes;
};

TEST_F(GridExport, TheCellsFollowTheirColumnsFormatAndTheSheetReadsBack)
{
    cGrid grid;
    Columns(grid, {{"Codice", "Text"}, {"-ID", ""}, {"Quantità", "Numeric"}, {"Importo", "Standard"},
                   {"Scadenza", "Date"}, {"Note", ""}, {"Valuta", "Currency"}});
    Row(grid, {"00123", "1", "12,5 kg", "1.234,5", "12/03/2025", "00123", "1.234,5"});
    Row(grid, {"12/03/2025", "2", "3.75 pezzi", "", "da definire", "01/01/2024 08:30", "-0,5"});
    Row(grid, {"", "3", "abc", "n.d.", "", "=SOMMA(A1:A2)", "prima riga"});
    Row(grid, {"'A", "4", "", "-0,5", "", "", ""});

    const std::shared_ptr<cGridWorkbook> book = modServices::ExportGridToExcel(&grid, QStringLiteral("Debiti/Crediti"), true);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).dir().path(), modDDIC::ExportFolder());
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("Debiti_Crediti.xlsx"));
    EXPECT_EQ(book->ShownPath(), opened[0]);

    const std::vector<WorkbookSheet> sheets = ReadOpened();
    ASSERT_EQ(sheets.size(), 1u);
    const WorkbookSheet& s = sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("Debiti_Crediti"));
    EXPECT_EQ(s.RowCount(), 5);
    ASSERT_EQ(s.ColumnCount(), 6); // the hidden column leaves no gap
    const QStringList headers{"Codice", "Quantità", "Importo", "Scadenza", "Note", "Valuta"};
    for (int c = 0; c < 6; ++c) {
        const WorkbookCell& h = s.Cell(0, c);
        EXPECT_EQ(h.value, QVariant(headers[c]));
        EXPECT_TRUE(h.bold && h.bordered && h.filled) << c;
        EXPECT_EQ(h.fill, 0xFFFF99u) << c;
    }

    struct Case { int row; int col; QVariant value; const char* format; };
    const QVariant blank;
    const Case cases[] = {
        {1, 0, QStringLiteral("00123"), "General"},    // text keeps its zeros
        {1, 4, 123.0, "General"},                      // without a format the same digits are a number
        {2, 0, QStringLiteral("12/03/2025"), "General"}, // a text column holds no dates
        {4, 0, QStringLiteral("'A"), "General"},
        {3, 0, blank, ""}, // not written at all
        {1, 1, 12.0, "General"}, // the leading number, a comma ends it
        {2, 1, 3.75, "General"},
        {3, 1, 0.0, "General"},
        {4, 1, 0.0, "General"},
        {1, 2, 1234.5, "#,##0.00"}, // the Italian notation
        {4, 2, -0.5, "#,##0.00"},
        {2, 2, blank, ""},          // empty stays empty
        {3, 2, blank, "#,##0.00"},  // no number: the cell stays empty
        {1, 3, QDate(2025, 3, 12), "dd/mm/yyyy"},
        {2, 3, QStringLiteral("da definire"), "dd/mm/yyyy"},
        {3, 3, blank, "dd/mm/yyyy"},
        {2, 4, QDate(2024, 1, 1), "dd/mm/yyyy"}, // a date without a format; its time is dropped
        {3, 4, QStringLiteral("=SOMMA(A1:A2)"), "General"}, // never a formula
        {1, 5, 1234.5, "General"},  // an unknown format is no format
        {2, 5, -0.5, "General"},
        {3, 5, QStringLiteral("prima riga"), "General"},
    };
    for (const Case& c : cases) {
        const WorkbookCell& cell = s.Cell(c.row, c.col);
        EXPECT_EQ(cell.value, c.value) << "row " << c.row << " column " << c.col;
        EXPECT_EQ(cell.numberFormat, QString::fromLatin1(c.format)) << "row " << c.row << " column " << c.col;
        EXPECT_FALSE(cell.bold) << "row " << c.row << " column " << c.col;
    }

    // Fitted to what the cells show: the formula text is the widest note.
    for (int c = 0; c < 6; ++c)
        EXPECT_GE(s.ColumnWidth(c), double(headers[c].size())) << c;
    EXPECT_GT(s.ColumnWidth(4), s.ColumnWidth(0));
    EXPECT_GE(s.ColumnWidth(4), double(QStringLiteral("=SOMMA(A1:A2)").size()));
}

TEST_F(GridExport, SeveralGridsGoIntoOneWorkbookShownByTheLastCall)
{
    cGrid schedule;
    Columns(schedule, {{"Scadenza", "Date"}, {"Importo", "Standard"}});
    Row(schedule, {"31/01/2026", "100"});
    cGrid balances;
    Columns(balances, {{"Cliente", ""}, {"Saldo", "Standard"}});
    cGrid portfolio;
    Columns(portfolio, {{"Effetto", "Text"}});
    Row(portfolio, {"RB-001"});

    std::shared_ptr<cGridWorkbook> book = modServices::ExportGridToExcel(&schedule, QStringLiteral("Scadenziario"), false);
    EXPECT_EQ(modServices::ExportGridToExcel(&balances, QStringLiteral("Debiti/Crediti"), false, book), book);
    EXPECT_TRUE(opened.isEmpty()); // nothing is shown before it is asked for
    EXPECT_EQ(modServices::ExportGridToExcel(&portfolio, QStringLiteral("Portafoglio"), false, book), book);
    // A name the workbook has already, or none at all.
    modServices::ExportGridToExcel(&portfolio, QStringLiteral("portafoglio"), false, book);
    modServices::ExportGridToExcel(&portfolio, QString(), true, book);

    const std::vector<WorkbookSheet> sheets = ReadOpened();
    QStringList names;
    for (const WorkbookSheet& s : sheets)
        names << s.name;
    EXPECT_EQ(names, (QStringList{"Scadenziario", "Debiti_Crediti", "Portafoglio", "Foglio1", "Lista"}));
    ASSERT_EQ(sheets.size(), 5u);
    EXPECT_EQ(sheets[0].Value(1, 0), QVariant(QDate(2026, 1, 31)));
    EXPECT_EQ(sheets[0].Value(1, 1), QVariant(100.0));
    EXPECT_EQ(sheets[1].RowCount(), 1); // no rows: the header row alone
    EXPECT_EQ(sheets[1].Value(0, 1), QVariant(QStringLiteral("Saldo")));
    EXPECT_EQ(sheets[2].Value(1, 0), QVariant(QStringLiteral("RB-001")));
    EXPECT_EQ(QFileInfo(opened[0]).fileName(), QStringLiteral("Scadenziario.xlsx"));
}

TEST_F(GridExport, AWorkbookThatCannotBeWrittenOrOpenedIsReported)
{
    cGrid grid;
    Columns(grid, {{"Codice", "Text"}});
    Row(grid, {"A"});

    // A folder that cannot be made: its parent is a file.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = QDir(dir.path()).filePath(QStringLiteral("file/export"));
    modDDIC::SetExportFolder(blocked);
    std::shared_ptr<cGridWorkbook> book = modServices::ExportGridToExcel(&grid, QStringLiteral("Lista"), true);
    EXPECT_EQ(boxes.Prompts(), QStringList{QStringLiteral("Errore 75 (Impossibile creare la cartella %1) nella procedura "
                                                          "Modulo modServices->ExportGridToExcel").arg(blocked)});
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_NE(book, nullptr); // the sheet stays in the workbook
    EXPECT_EQ(book->SheetCount(), 1);

    // Written, but no program to open it: the box says where it was saved.
    boxes.Clear();
    modDDIC::SetExportFolder(QDir(dir.path()).filePath(QStringLiteral("export")));
    openWorks = false;
    modServices::ExportGridToExcel(&grid, QStringLiteral("Lista"), true);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(boxes.Prompts(), QStringList{modDDIC::SavedWorkbookNotice(opened[0])});
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_TRUE(QFile::exists(opened[0]));

    // A missing grid gives an empty sheet, as every read of it fails.
    boxes.Clear();
    openWorks = true;
    opened.clear();
    modServices::ExportGridToExcel(nullptr, QStringLiteral("Vuoto"), true);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    const std::vector<WorkbookSheet> sheets = ReadOpened();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Vuoto"));
    EXPECT_EQ(sheets[0].RowCount(), 0);
}

} // namespace
