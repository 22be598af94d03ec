#pragma once

#include <QString>

// The Qt platform of a child program that a test starts: it shows no window on the desktop,
// offscreen, or Qt's minimal platform on Windows (the cross SDK carries no offscreen plug-in).
inline QString childPlatform() {
#ifdef Q_OS_WIN
    return QStringLiteral("minimal");
#else
    return QStringLiteral("offscreen");
#endif
}
