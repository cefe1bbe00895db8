#pragma once

#include "PagolyExport.h"

#include <QByteArray>
#include <QString>

// The library's own byte compression ("zCx"): runs of four or more equal
// bytes become (marker, count, value) triples and frequent byte pairs become
// single codes, both taken from byte values the data does not use.
namespace modDeclare {

PAGOLY_EXPORT QByteArray PackBytes(const QByteArray& data);
// Data that does not begin with "zCx" is returned as it is; corrupt data fails with an error.
PAGOLY_EXPORT QByteArray UnpackBytes(const QByteArray& data);

// The same over files; source and destination may be the same file. A failure
// leaves the source as it was.
PAGOLY_EXPORT void PackDocumentFile(const QString& source, const QString& destination);
PAGOLY_EXPORT void UnpackDocumentFile(const QString& source, const QString& destination);

} // namespace modDeclare
