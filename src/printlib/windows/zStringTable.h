#pragma once

#include "PagolyExport.h"

#include <QString>

// The library's string table, compiled in: the language rows from number 100
// and the caption sets of the windows from number 1000.
namespace zStringTable {

// The text of a number; a number the table does not hold fails with the resource error.
PAGOLY_EXPORT QString Load(int number);
PAGOLY_EXPORT bool Has(int number);

} // namespace zStringTable
