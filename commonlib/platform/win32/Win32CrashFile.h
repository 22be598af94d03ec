// The crash file of the Windows backend. The first unhandled exception (or abort()) of the process
// starts the notice process, writes a minidump, calls back and ends the process at once; nothing
// of it needs the crashed process's windows or message loop. A watchdog thread, made when the
// writer is installed, ends the process when all that takes longer than the time limit (a dump
// writer that hangs on a lock the crash left held), and a fault while a crash is handled ends the
// process on the spot. The notice is shown by a process of its own: this executable started anew
// with the notice arguments, which showCrashNoticeIfAsked() recognises at the start of main.
// Internal to the Windows backend.
#pragma once

#include "../System.h"

#include <string>

namespace platform {
namespace win32 {

bool installCrashFile(const std::string& folder, CrashCallback afterWrite);
void setCrashNotice(const std::string& title, const std::string& text);
void setCrashTimeLimit(int ms);
bool showCrashNoticeIfAsked();

// The limit unless one is set: a minidump of the whole program takes seconds under Wine.
constexpr int kDefaultCrashTimeLimitMs = 60000;
// The first argument of the notice process.
constexpr wchar_t kCrashNoticeArgument[] = L"--crash-notice";

} // namespace win32
} // namespace platform
