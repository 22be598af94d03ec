#include "AppInfo.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initCompiledResources() {
    Q_INIT_RESOURCE(resources);
}

void initAppResources() {
    initCompiledResources();
}
