#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// A list as the workbook export writes it: the visible columns with their
// titles and sort kinds, and the rows as the list shows them (texts).
struct ListSheet
{
    struct Column
    {
        QString title;
        int sortKind = 0;
    };
    std::vector<Column> columns;
    std::vector<QStringList> rows;
};

// Writes a list into a new .xlsx workbook of one sheet: a bold, bordered,
// coloured header row, then one row per list row. A column of sort kind 0 is
// text, of kind 3 a date shown "dd/mm/yyyy", of any other kind a number; a cell
// whose text is no date or number stays text, an empty one stays blank. The
// columns are as wide as their longest text.
namespace ListWorkbook {

enum SortKind { SortText = 0, SortNumber = 2, SortDate = 3 };

// The sheet named after the title: ":" removed, "\ / ? * [ ]" turned into "_",
// cut to 30 characters; "Lista" when nothing is left.
QString SheetName(const QString& title);

// The value a list text gives in a column of that sort kind: a QString, a
// double, a QDate or QDateTime, or Empty for a blank cell.
QVariant CellValue(const QString& text, int sortKind);

// Throws a TorvikError (DataError::FileAccess) when the workbook cannot be written.
void Write(const ListSheet& list, const QString& sheetName, const QString& path);

} // namespace ListWorkbook
