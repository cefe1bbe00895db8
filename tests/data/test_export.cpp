/*
 * Checks the export of a list window to an Excel workbook, from naming the sheet and typing the
 * cells to writing and opening the file and reporting trouble. The plain tests call ListWorkbook
 * directly with texts and sort kinds. The fixture tests fill a small tree widget, hand it to the
 * export or write a sheet built by hand, and read saved files back with WorkbookReader. What
 * happens outside the file shows in two records: opened holds the paths passed on for opening,
 * boxes the messages shown.
 */
#include "DataError.h"
#include "ListWorkbook.h"
#include "WorkbookReader.h"
#include "modDDIC.h"
#include "modMessage.h"
#include "modShell.h"
#include "ScopedExport.h"
#include "TestDatabase.h"
#include "TorvikError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test starts with a fresh list of three rows. The names opened, openWorks and dir come in
// through the ScopedExport base.
class Export : public ::testing::Test, protected ScopedExport
{
protected:
    void SetUp() override
    {
        list.setColumnCount(6);
        list.setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Data doc."), QStringLiteral("Importo"),
                              QStringLiteral("ID"), QStringLiteral("Note"), QStringLiteral("Q.tà")});
        // The sort kinds as the cell conversion reads them: 0 keeps text, 2 gives numbers, 3 gives
        // dates. With -1 the role is left unset, so the ID column has no kind at all.
        const int kinds[] = {0, 3, 2, -1, 0, 2};
        for (int c = 0; c < 6; ++c)
            if (kinds[c] >= 0)
                list.headerItem()->setData(c, modDDIC::ListSortKindRole, kinds[c]);
        list.header()->setMinimumSectionSize(0);
        list.setColumnWidth(3, 0); // hidden by its width, as the list windows hide key columns
        // The texts cover a code with leading zeros, a blank date, a date with a time, Italian and
        // point decimals, a quantity that is no number, and a note with characters that XML must
        // escape.
        const char* rows[][6] = {
            {"00123", "12/03/2025", "1.234,56", "77", "prima riga", "2"},
            {"A-7", "", "-0,5", "78", "", "n.d."},
            {"Z", "01/01/2024 08:30", "1000", "79", "con \"virgolette\" & <segni>", "1234.5"},
        };
        for (const auto& r : rows) {
            auto* item = new QTreeWidgetItem(&list);
            for (int c = 0; c < 6; ++c)
                item->setText(c, QString::fromUtf8(r[c]));
        }
    }

    QTreeWidget list;
    modMessage::ScriptedResponder boxes;
};

} // namespace

TEST(ListWorkbook, SheetNamesFollowTheTitle)
{
    // A colon disappears while the other forbidden characters become underscores, outer
    // apostrophes go, and the result holds at most 30 characters. A title with nothing left after
    // that, such as ":" or blanks, gives "Lista".
    const struct { const char* title; const char* sheet; } cases[] = {
        {"Lista articoli", "Lista articoli"},
        {"Ordini: aperti", "Ordini aperti"},
        {"a/b\\c?d*e", "a_b_c_d_e"},
        {"Movimenti di magazzino per articolo e deposito", "Movimenti di magazzino per art"},
        {"123456789012345678901234567890:X", "123456789012345678901234567890"}, // ":" goes before the cut
        {"", "Lista"},
        {":", "Lista"},
        {"   ", "Lista"},
        {"Distinta [A100]", "Distinta _A100_"},        // brackets are no sheet-name characters either
        {"'Situazione'", "Situazione"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListWorkbook::SheetName(QString::fromUtf8(c.title)), QString::fromUtf8(c.sheet)) << c.title;
}

TEST(ListWorkbook, CellsTakeTheirColumnsSortKind)
{
    using ListWorkbook::CellValue;
    EXPECT_EQ(CellValue(QStringLiteral("00123"), 0), QVariant(QStringLiteral("00123")));
    EXPECT_EQ(CellValue(QStringLiteral("12/03/2025"), 3), QVariant(QDate(2025, 3, 12)));
    // The time part decides the type: with it the value is a QDateTime, without it a QDate, and
    // the two do not compare equal as variants.
    EXPECT_EQ(CellValue(QStringLiteral("12/03/2025 10:20"), 3), QVariant(QDateTime(QDate(2025, 3, 12), QTime(10, 20))));
    EXPECT_EQ(CellValue(QStringLiteral("non una data"), 3), QVariant(QStringLiteral("non una data")));
    EXPECT_EQ(CellValue(QStringLiteral("1.234,56"), 2), QVariant(1234.56));
    EXPECT_EQ(CellValue(QStringLiteral("1.234"), 2), QVariant(1234.0)); // the Italian group separator
    EXPECT_EQ(CellValue(QStringLiteral("-0,5"), 1), QVariant(-0.5));
    // Here the point is a decimal one: a group has three digits, and a single digit follows it.
    EXPECT_EQ(CellValue(QStringLiteral("1234.5"), 2), QVariant(1234.5));
    EXPECT_EQ(CellValue(QStringLiteral("n.d."), 2), QVariant(QStringLiteral("n.d.")));
    EXPECT_FALSE(CellValue(QStringLiteral("  "), 2).isValid());
}

TEST_F(Export, TheWorkbookHoldsTheVisibleColumnsWithTypedCells)
{
    modDDIC::ExportListToExcel(&list, QStringLiteral("Elenco: documenti/2025"));
    EXPECT_TRUE(boxes.Messages().isEmpty()) << boxes.Prompts().join(u'\n').toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).dir().path(), modDDIC::ExportFolder());
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx")));

    const std::vector<WorkbookSheet> book = WorkbookReader::Read(opened[0]);
    ASSERT_EQ(book.size(), 1u);
    const WorkbookSheet& s = book[0];
    EXPECT_EQ(s.name, QStringLiteral("Elenco documenti_2025"));
    ASSERT_EQ(s.RowCount(), 4);
    ASSERT_EQ(s.ColumnCount(), 5); // "ID" has width 0 and stays out
    const QStringList titles{QStringLiteral("Codice"), QStringLiteral("Data doc."), QStringLiteral("Importo"),
                             QStringLiteral("Note"), QStringLiteral("Q.tà")};
    // Indexes are those of the sheet from here on: with ID left out, Note moves from tree column 4
    // to 3 and Q.tà from 5 to 4. Row 0 holds the titles, so tree row 0 is sheet row 1.
    for (int c = 0; c < 5; ++c) {
        const WorkbookCell& h = s.Cell(0, c);
        EXPECT_EQ(h.value, QVariant(titles[c]));
        EXPECT_TRUE(h.bold && h.bordered && h.filled) << c;
        EXPECT_EQ(h.fill, 0xC0C0C0u);
        EXPECT_GE(s.ColumnWidth(c), double(titles[c].size())) << c;
    }
    EXPECT_EQ(s.Value(1, 0), QVariant(QStringLiteral("00123")));
    EXPECT_EQ(s.Value(1, 1), QVariant(QDate(2025, 3, 12)));
    EXPECT_EQ(s.Cell(1, 1).numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(s.Value(1, 2), QVariant(1234.56));
    EXPECT_EQ(s.Value(1, 4), QVariant(2.0));
    EXPECT_FALSE(s.Value(2, 1).isValid()); // an empty date is a blank cell
    EXPECT_EQ(s.Value(2, 2), QVariant(-0.5));
    EXPECT_EQ(s.Value(2, 4), QVariant(QStringLiteral("n.d."))); // no number: stays text
    EXPECT_EQ(s.Value(3, 1), QVariant(QDateTime(QDate(2024, 1, 1), QTime(8, 30))));
    EXPECT_EQ(s.Value(3, 3), QVariant(QStringLiteral("con \"virgolette\" & <segni>")));
    // The note counts 3 + 1 + 12 + 1 + 1 + 1 + 7 = 26 characters, quotes and angle brackets
    // included.
    EXPECT_GE(s.ColumnWidth(3), 26.0); // fitted to the longest note

    // A second export of the same title goes to a new file.
    modDDIC::ExportListToExcel(&list, QStringLiteral("Elenco: documenti/2025"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
}

TEST_F(Export, AnEmptyTitleNamesTheSheetListaAndHiddenRowsStayOut)
{
    // Of three rows the second is hidden, so the header and two rows remain and "Z" moves up to
    // sheet row 2. Of six columns, Note is hidden and ID has no width, which leaves four.
    list.topLevelItem(1)->setHidden(true);
    list.setColumnHidden(4, true);
    modDDIC::ExportListToExcel(&list, QString());
    ASSERT_EQ(opened.size(), 1);
    const WorkbookSheet s = WorkbookReader::Read(opened[0]).at(0);
    EXPECT_EQ(s.name, QStringLiteral("Lista"));
    EXPECT_EQ(s.RowCount(), 3);
    EXPECT_EQ(s.ColumnCount(), 4);
    EXPECT_EQ(s.Value(2, 0), QVariant(QStringLiteral("Z")));
}

TEST_F(Export, AFailureShowsTheStandardBoxAndNeverReachesTheListWindow)
{
    // A folder that cannot be made: its parent is a file.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so making the folder fails whatever rights the user
    // has.
    modDDIC::SetExportFolder(QDir(dir.path()).filePath(QStringLiteral("file/export")));
    EXPECT_NO_THROW(modDDIC::ExportListToExcel(&list, QStringLiteral("Lista")));
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].title, QStringLiteral("TORVIK"));
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Errore 75 (Impossibile creare la cartella %1) nella procedura Modulo modDDIC->ExportListToExcel")
                  .arg(QDir(dir.path()).filePath(QStringLiteral("file/export"))));
    // The failure comes before the opening step, so the record of opened files is still empty and
    // the next export brings it to 1.
    EXPECT_TRUE(opened.isEmpty());

    // A workbook written but no program to open it: not an error, the user is told where it is.
    boxes.Clear();
    modDDIC::SetExportFolder(QDir(dir.path()).filePath(QStringLiteral("export")));
    openWorks = false;
    modDDIC::ExportListToExcel(&list, QStringLiteral("Lista"));
    ASSERT_EQ(opened.size(), 1);
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("export/Lista.xlsx"));
    EXPECT_EQ(opened[0], saved);
    ASSERT_EQ(boxes.Messages().size(), 1);
    EXPECT_EQ(boxes.Messages()[0].prompt,
              QStringLiteral("Nessun programma di questo computer apre le cartelle di lavoro Excel.\n"
                             "La cartella di lavoro è stata salvata in:\n")
                  + saved);
    EXPECT_EQ(boxes.Messages()[0].style, modMessage::OkOnly | modMessage::Information);
    EXPECT_EQ(boxes.Messages()[0].title, modMessage::UserTitle);
    EXPECT_EQ(WorkbookReader::Read(saved).at(0).RowCount(), 4); // the header and the three rows

    EXPECT_EQ(testdb::ErrorNumber([] { WorkbookReader::Read(QStringLiteral("/nonexistent/x.xlsx")); }), DataError::BadFile);
}

TEST_F(Export, AWorkbookThatCannotBeWrittenOrReadIsAClearError)
{
    ListSheet sheet;
    sheet.columns.push_back({QStringLiteral("Codice"), 0});
    sheet.rows.push_back({QStringLiteral("A")});
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("manca/lista.xlsx"));
    try {
        ListWorkbook::Write(sheet, QStringLiteral("Lista"), missing);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const TorvikError& e) {
        EXPECT_EQ(e.Number(), DataError::FileAccess);
        EXPECT_EQ(e.Description(),
                  QStringLiteral("Impossibile scrivere la cartella di lavoro %1: la cartella non esiste o non è scrivibile").arg(missing));
    }
    // A workbook cut short is refused by the reader, not half read.
    const QString good = QDir(dir.path()).filePath(QStringLiteral("lista.xlsx"));
    ListWorkbook::Write(sheet, QStringLiteral("Lista"), good);
    // The whole file reads well first, so the error further down can be put down to the cut.
    EXPECT_EQ(WorkbookReader::Read(good).at(0).Value(1, 0), QVariant(QStringLiteral("A")));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray bytes = f.readAll();
    // Shrinking the file below the current position also moves the position back to 0, so the half
    // is written from the start. An .xlsx file is a zip archive with its directory at the end,
    // which the first half lacks.
    f.resize(0);
    f.write(bytes.left(bytes.size() / 2));
    f.close();
    EXPECT_EQ(testdb::ErrorNumber([&] { WorkbookReader::Read(good); }), DataError::BadFile);
}
