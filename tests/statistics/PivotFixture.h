#pragma once

#include "PivotCube.h"
#include "PivotLayout.h"
#include "PivotResult.h"
#include "Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class clsDB;

// About twenty invoice lines: a customer (text, with a null and a NullName),
// a year (number), a date wrapped by month, an amount summed, a quantity
// averaged (with a null) and a price weight-averaged over a weight column.
namespace pivotfx {

struct Row
{
    QVariant cli;
    int anno;
    QDate dt;
    const char* imp;
    const char* qta; // nullptr: null
    const char* prz;
    const char* peso;
};

const std::vector<Row>& Rows();

// The definition on a cube: CLI rows, ANNO columns, DT (month) in the dimensions bar.
void Define(PivotCube& cube, int type = fttTable, const QString& source = QStringLiteral("TSTATFX"));
// The fixture as a fabricated recordset.
RecordsetPtr MakeRecordset();
// The fixture as the table TSTATFX and the view VSTATFX over it.
void CreateTables(clsDB& db);

// The grid as text: one line per row, its row headings then its cells, "|" between.
QStringList Grid(const PivotResult& r);
QStringList ColumnHeadings(const PivotResult& r, int level);

} // namespace pivotfx
