#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// One cell of a workbook as it was read: its value and the look a heading has.
struct WorkbookCell
{
    QVariant value;       // Empty for a blank cell; QString, double, bool, QDate or QDateTime
    QString numberFormat; // the format code ("General" when none is set)
    bool bold = false;
    bool bordered = false; // a line on every side
    bool filled = false;   // a solid fill ...
    quint32 fill = 0;      // ... of this colour, 0xRRGGBB
};

struct WorkbookSheet
{
    QString name;
    std::vector<std::vector<WorkbookCell>> rows; // from 0, as far as the sheet has cells
    std::vector<double> columnWidths;            // in characters; 0 where none is set

    int RowCount() const { return int(rows.size()); }
    int ColumnCount() const;
    // A blank cell outside the rows read.
    const WorkbookCell& Cell(int row, int column) const;
    QVariant Value(int row, int column) const { return Cell(row, column).value; }
    double ColumnWidth(int column) const;
};

// Reads the sheets of an .xlsx workbook (the values of its cells, with dates
// recognised by their number format). A file that is not a workbook is refused
// with error DataError::BadFile.
namespace WorkbookReader {

std::vector<WorkbookSheet> Read(const QString& path);

} // namespace WorkbookReader
