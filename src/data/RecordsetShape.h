#pragma once

#include "Recordset.h"

#include <QString>
#include <QStringList>

#include <optional>

// The two data-shape commands the program sends through clsDB::GetRS, without
// a general parser of the shape language:
//   SHAPE {select} AS name
//   SHAPE {select} AS name APPEND ({select} AS child RELATE [a] TO [b], ...) AS chapter
// The first is a flat rowset that carries its shape name; the second gives each
// row of the top rowset a chapter field (the last field) holding the rows of
// the child select whose fields b equal the row's fields a.
namespace RecordsetShape {

struct Command
{
    QString sql;  // the top rowset's select
    QString name; // its shape name
    QString childSql;
    QString childName;
    QStringList relateParent; // fields of the top rowset ...
    QStringList relateChild;  // ... equal to these of the child rows
    QString chapterName;

    bool HasChild() const { return !childSql.isEmpty(); }
};

// nullopt when the text is not a data-shape command; a SHAPE text outside the
// two forms is refused (InvalidArgument).
std::optional<Command> Parse(const QString& text);

// A read-only copy of the rows parent shows, with the chapter field appended:
// for each row, the child rows (in child's order) related to it. Texts relate
// as the database compares them (case and trailing blanks ignored); a Null
// never relates.
RecordsetPtr Relate(Recordset& parent, Recordset& child, const Command& shape);

} // namespace RecordsetShape
