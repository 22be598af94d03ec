#include "SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace updater {
namespace SafePath {

namespace {

// Windows keeps these names for devices in every folder, with any extension; the superscript
// digits one to three count as digits there.
bool isDeviceName(const QString& step) {
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|CONIN\\$|CONOUT\\$|(COM|LPT)[0-9\u00B9\u00B2\u00B3])$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString base = step.section(QLatin1Char('.'), 0, 0).trimmed();
    return device.match(base).hasMatch();
}

bool isSafeStep(const QString& step) {
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"|?*\\x00-\\x1f]"));
    if (step == QLatin1String(".") || step == QLatin1String(".."))
        return false;
    if (step.endsWith(QLatin1Char('.')) || step.endsWith(QLatin1Char(' ')))
        return false;
    return !forbidden.match(step).hasMatch() && !isDeviceName(step);
}

} // namespace

QString relative(const QString& name) {
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.trimmed().isEmpty() || path.startsWith(QLatin1Char('/')))
        return QString();
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return QString();
    for (const QString& step : steps) {
        if (!isSafeStep(step))
            return QString();
    }
    return steps.join(QLatin1Char('/'));
}

bool parentInside(const QString& folder, const QString& relative) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || relative.isEmpty())
        return false;
    QString parent = QFileInfo(QDir(folder).filePath(relative)).path();
    // The nearest folder on the way that exists; the steps after it are made later, as folders.
    while (!QFileInfo::exists(parent)) {
        const QString up = QFileInfo(parent).path();
        if (up == parent)
            return false;
        parent = up;
    }
    const QFileInfo existing(parent);
    if (!existing.isDir())
        return false;
    const QString resolved = existing.canonicalFilePath();
    return resolved == root || resolved.startsWith(root + QLatin1Char('/'));
}

} // namespace SafePath
} // namespace updater
