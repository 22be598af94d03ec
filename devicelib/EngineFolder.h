#pragma once

#include "kvdevicelib_global.h"

#include <QString>

// Where the engine libraries that the program opens when first needed (KvMediaEngine,
// KvOcrEngine) are looked for: the program's folder, unless tests set another.
namespace EngineFolder {

KVDEVICELIB_EXPORT QString path();
// An empty folder goes back to the program's folder.
KVDEVICELIB_EXPORT void set(const QString& folder);
// The engine library name (without prefix or suffix) in path(), as QLibrary takes it.
KVDEVICELIB_EXPORT QString library(const QString& name);

} // namespace EngineFolder
