#pragma once

#include "Recordset.h"

#include <QVariant>

#include <vector>

// A fabricated recordset opened with all its rows at once, for lists of
// thousands of rows built in memory: the fields of shape (a fabricated set,
// its fields declared), the rows in cells one after the other, a value for
// every field of each, taken as SetValue takes it; an invalid QVariant
// leaves its field Empty, as a field AddNew made and nothing set. The new
// set stands on its first row; a refused value throws and makes no set.
RecordsetPtr FabricatedWithRows(const Recordset& shape, const std::vector<QVariant>& cells);
// The same, taking the cells: a value already of its field's type (and
// width) is moved in as it stands.
RecordsetPtr FabricatedWithRows(const Recordset& shape, std::vector<QVariant>&& cells);
