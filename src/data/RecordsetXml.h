#pragma once

#include "Recordset.h"

#include <QByteArray>
#include <QString>

// Recordsets saved to and opened from files (".tbk") in the published XML
// persistence format of recordsets: an "xml" root with the namespaces s (XDR
// schema), dt (data types), rs (rowset) and z (#RowsetSchema); the schema
// declares the row element with one AttributeType per field (name, rs:number,
// an s:datatype with dt:type, dt:maxLength, rs:dbtype, rs:precision, rs:scale)
// and the shape name in rs:ReshapeName; rs:data holds one z:row per row, a
// field as an attribute, a Null field as a missing attribute. A chapter field
// is a nested ElementType, and each child row an element of that name inside
// its parent's z:row, so one file holds the top rowset and its children.
namespace RecordsetXml {

// The rows the recordset shows (its filter and sort), with their chapters;
// the recordset's cursor does not move. An empty set gives the schema alone.
// A column declared not nullable that holds a Null is written as nullable.
QByteArray Write(Recordset& rs);
// Writes the file whole or not at all: a failure leaves any file of that name as it was.
void Save(Recordset& rs, const QString& path);

// A disconnected recordset (rows editable in memory, no connection) with its
// shape name and chapters. The file is read whole or refused: a text that is
// not a saved recordset, one cut short, one with an element the schema does
// not declare there (rows in another namespace, child rows of no chapter),
// a dt:type the format lacks, or a row missing the value of a column declared
// not nullable is refused with error DataError::BadFile, naming line and
// column, and nothing is returned.
RecordsetPtr Read(const QByteArray& xml, const QString& origin = QString());
RecordsetPtr Open(const QString& path);

} // namespace RecordsetXml
