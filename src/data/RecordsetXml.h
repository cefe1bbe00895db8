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
QByteArray Write(Recordset& rs);
// Writes the file whole or not at all: a failure leaves any file of that name as it was.
void Save(Recordset& rs, const QString& path);

// A disconnected recordset (rows editable in memory, no connection) with its
// shape name and chapters. A text that is not a saved recordset, or one cut
// short, is refused with error DataError::BadFile and nothing is returned.
RecordsetPtr Read(const QByteArray& xml, const QString& origin = QString());
RecordsetPtr Open(const QString& path);

} // namespace RecordsetXml
