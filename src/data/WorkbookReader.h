#pragma once

#include "TorvikError.h"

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

// A workbook refused: DataError::BadFile, with the plain reason ("supera la
// dimensione massima di 64 MB", "la parte xl/workbook.xml è danneggiata")
// beside the full text.
class WorkbookRefusal : public TorvikError
{
public:
    WorkbookRefusal(const QString& fileName, const QString& reason);
    const QString& Reason() const { return m_reason; }

private:
    QString m_reason;
};

// What a reading may take from a file, so that a hostile one is refused in
// little time and memory. The byte caps are checked against what a part
// declares before any of it is inflated, and no part is inflated past what it
// declares; the rows and cells are counted while a sheet is read. Any cap
// passed refuses the workbook with a reason that names it. Cells outside the
// window are skipped.
struct WorkbookLimits
{
    qint64 maxFileBytes = 64LL << 20;
    qint64 maxPartBytes = 32LL << 20;   // one part read, inflated
    qint64 maxTotalBytes = 32LL << 20;  // all parts read, inflated
    int maxRows = 1048576;              // rows one sheet has, whatever their numbers
    // Cells held by all sheets read, the blanks before each row's last cell
    // and the rows before each sheet's last row counted as cells; also the
    // most texts the shared texts may hold.
    qint64 maxCells = 1000000;
    int lastRow = 1048575;   // from 0
    int lastColumn = 16383;  // from 0
};

// Reads the sheets of an .xlsx workbook (the values of its cells, with dates
// recognised by their number format). A file that is not a workbook, or one
// that exceeds the limits, is refused with a WorkbookRefusal. No part may
// carry a document type declaration, so no entity is ever expanded.
namespace WorkbookReader {

std::vector<WorkbookSheet> Read(const QString& path, const WorkbookLimits& limits = {});
// The first worksheet by position only (chart sheets are no worksheets).
WorkbookSheet ReadFirstWorksheet(const QString& path, const WorkbookLimits& limits = {});

// The reasons of the caps, for a reader of another kind of workbook.
QString FileTooLarge(const WorkbookLimits& limits);
QString TooManyRows(const WorkbookLimits& limits, const QString& sheet);
QString TooManyCells(const WorkbookLimits& limits, const QString& sheet);

} // namespace WorkbookReader
