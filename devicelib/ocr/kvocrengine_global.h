#pragma once

#include <QtCore/qglobal.h>

#if defined(KVOCRENGINE_LIBRARY)
#define KVOCRENGINE_EXPORT Q_DECL_EXPORT
#else
#define KVOCRENGINE_EXPORT Q_DECL_IMPORT
#endif
