#pragma once

#include <QtCore/qglobal.h>

#if defined(KVDEVICELIB_LIBRARY)
#define KVDEVICELIB_EXPORT Q_DECL_EXPORT
#else
#define KVDEVICELIB_EXPORT Q_DECL_IMPORT
#endif
