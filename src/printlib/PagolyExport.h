#pragma once

#include <QtCore/qglobal.h>

// The library exports only what its clients and its tests reach; everything
// else stays hidden (the target builds with hidden visibility).
#if defined(PAGOLY_LIBRARY)
#define PAGOLY_EXPORT Q_DECL_EXPORT
#else
#define PAGOLY_EXPORT Q_DECL_IMPORT
#endif
