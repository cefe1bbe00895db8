#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// A list as the workbook export writes it: the visible columns with their
// titles and sort kinds, and the rows as the list shows them (texts).
struct ListSheet
{
    struct Column
    {
        QString title;
        int sortKind = 0;
        // What the cells are (ListWorkbook::CellKind); -1: as the sort kind says.
        int cellKind = -1;
    };
    std::vector<Column> columns;
    std::vector<QStringList> rows;
};

// Writes a list into a new .xlsx workbook of one sheet: a bold, bordered,
// coloured header row, then one row per list row. A column of sort kind 0 is
// text, of kind 3 a date shown "dd/mm/yyyy", of any other kind a number; a cell
// whose text is no date or number stays text, an empty one stays blank. A
// column may declare what its cells are apart from how it sorts: a document
// number ("12.2026") sorts as a number and is written as text, an amount is
// written as a number in the amount format. The columns are as wide as their
// longest text.
namespace ListWorkbook {

enum SortKind { SortText = 0, SortNumber = 2, SortDate = 3 };
// CellNumber in the general format, CellAmount in AmountFormat.
enum CellKind { CellText = 0, CellNumber = 1, CellAmount = 2, CellDate = 3 };
inline const char* const AmountFormat = "#,##0.00";

// The rows a sheet holds, its heading row included.
inline constexpr int MaxRows = 1048576;

// A cell as it is written: a value and the number format it is shown with.
struct Cell
{
    QVariant value;       // Empty: blank; a QString, a double, a QDate or a QDateTime
    QString numberFormat; // empty: the general one (dates: "dd/mm/yyyy")
};

// One sheet of a workbook: bold, bordered heading rows filled with a colour,
// then the rows, each column as wide as given.
struct Sheet
{
    QString name;
    QStringList headers;
    quint32 headerFill = 0xC0C0C0; // 0xRRGGBB
    std::vector<std::vector<Cell>> rows;
    std::vector<double> widths; // in characters, by column; missing: the default width
    // Further heading rows under the first, in its look (a pivot's column
    // levels); the rows follow the last of them.
    std::vector<QStringList> moreHeaders;
};

// The sheet named after the title: ":" removed, "\ / ? * [ ]" turned into "_",
// cut to 30 characters; "Lista" when nothing is left.
QString SheetName(const QString& title);

// The value a list text gives in a column of that sort kind: a QString, a
// double, a QDate or QDateTime, or Empty for a blank cell.
QVariant CellValue(const QString& text, int sortKind);
// The cell a list text gives in a column of that sort kind and cell kind (-1: none declared).
Cell ListCell(const QString& text, int sortKind, int cellKind);

// A number as the lists show it (the Italian way, or plainly "1234.5").
std::optional<double> ReadNumber(const QString& text);

// The sheet the list export writes for a list.
Sheet FromList(const ListSheet& list, const QString& sheetName);

// Throw a TorvikError (DataError::FileAccess) when the workbook cannot be
// written, DataError::InvalidArgument for a name no sheet may have.
void Write(const ListSheet& list, const QString& sheetName, const QString& path);
void WriteBook(const std::vector<Sheet>& sheets, const QString& path);

} // namespace ListWorkbook
