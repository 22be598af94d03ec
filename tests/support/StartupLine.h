#pragma once

// The line the program logs once at start-up, with this system's device version: Windows' version
// number there, the kernel's version elsewhere. Header only.

#include <QString>
#include <QSysInfo>

inline QString expectedStartupLine() {
#ifdef Q_OS_WIN
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QString deviceVersion = QString::number(static_cast<int>(QSysInfo::windowsVersion()));
    QT_WARNING_POP
#else
    const QString deviceVersion = QSysInfo::kernelVersion();
#endif
    return QStringLiteral("启动程序:设备版本信息=%1；程序版本信息=V3.1.2").arg(deviceVersion);
}
