#include "AppInfo.h"

// Generated from the list of resources/*.qrc (AppResources.cpp.in).
void initCompiledResources();

void initAppResources() {
    initCompiledResources();
}
