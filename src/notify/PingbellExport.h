#pragma once

#include <QtCore/qglobal.h>

// The library builds with hidden symbols; only what carries this macro is
// visible to a host program.
#if defined(PINGBELL_LIBRARY)
#  define PINGBELL_EXPORT Q_DECL_EXPORT
#else
#  define PINGBELL_EXPORT Q_DECL_IMPORT
#endif
