#pragma once

#include "PagolyExport.h"

#include <QByteArray>
#include <QString>

// Windows-1252, the 8-bit code page the document file and the HTML page are
// written in. Characters outside it are written as "?".
namespace zCodePage {

PAGOLY_EXPORT QByteArray ToCp1252(const QString& text);
PAGOLY_EXPORT QString FromCp1252(const QByteArray& bytes);

} // namespace zCodePage
