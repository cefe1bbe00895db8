#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class clsDB;

// The line handling of the two bank-register imports: the bank list
// ("TabAbi.txt") into MBNK1, the branch list ("TabAbiCab.txt") into MBNK2.
// Files are Windows-1252 text with CR LF and TAB-separated fields, taken as
// they stand. A new code is added, a known one gets the texts of the file.
namespace modBankImport {

enum class Kind { Banks, Branches };

// The header line's test: "AbiCode" first; the branch list also names
// "CabCode" after its first character.
bool HeaderOk(Kind kind, const QString& header);

// The lines of a file, decoded; throws a TorvikError (DataError::FileAccess)
// when the file cannot be read.
QStringList ReadLines(const QString& path);

// What was wrong with a line: nothing of it is written.
struct BadLine
{
    int lineNumber; // in the file, the header being line 1
    QString reason;
};

struct Result
{
    int imported = 0;
    QList<BadLine> bad;
};

// The fields of a line checked before anything of it is written; the empty
// text when the line can go in, else the reason.
QString CheckLine(Kind kind, const QStringList& fields);

// Writes the lines after the header (lines[0] is the header) in one
// transaction, committed at the end. Empty lines are passed over. Banks: the
// first bad line ends the import (the lines before it are committed), and the
// error is thrown. Branches: a bad line is listed and skipped.
Result ImportLines(clsDB& db, Kind kind, const QStringList& lines);

} // namespace modBankImport
