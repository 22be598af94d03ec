#pragma once

#include <QtCore/qglobal.h>

#if defined(KVCOMMONLIB_LIBRARY)
#define KVCOMMONLIB_EXPORT Q_DECL_EXPORT
#else
#define KVCOMMONLIB_EXPORT Q_DECL_IMPORT
#endif
