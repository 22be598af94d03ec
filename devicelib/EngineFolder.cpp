#include "EngineFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString s_folder;
} // namespace

QString EngineFolder::path() {
    return s_folder.isEmpty() ? QCoreApplication::applicationDirPath() : s_folder;
}

void EngineFolder::set(const QString& folder) {
    s_folder = folder;
}

QString EngineFolder::library(const QString& name) {
    return QDir(path()).filePath(name);
}
