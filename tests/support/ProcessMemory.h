#pragma once

#include <QFile>
#include <QList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
// The memory counters (psapi) as kernel32 has them.
#include <psapi.h>
#else
#include <unistd.h>
#endif

namespace processmemory {

// The memory this process holds now, in bytes: its resident set (on Windows its working set);
// -1 when it cannot be read.
inline qint64 residentBytes() {
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return -1;
    return qint64(counters.WorkingSetSize);
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    const qint64 pages = fields.value(1).toLongLong(&ok);
    return ok ? pages * qint64(sysconf(_SC_PAGESIZE)) : -1;
#endif
}

} // namespace processmemory
