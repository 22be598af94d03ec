#include "TempProgramDir.h"

#include "AppPaths.h"

TempProgramDir::TempProgramDir() : m_dir(QDir::tempPath() + QStringLiteral("/pelto-test-XXXXXX")) {
    AppPaths::setBaseDir(m_dir.path());
}

TempProgramDir::~TempProgramDir() {
    AppPaths::setBaseDir(QString());
}
