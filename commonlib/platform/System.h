// The operating system as the program needs it: processes, elevation, the autostart entry, the
// hardware facts of the device code, the crash-dump writer and a hidden command runner.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One running process. exePath is the full path of its executable file (UTF-8), empty when the
// system does not tell it (another user's process, for example); exeName is the file name alone.
// owner is the account the process runs under (Windows: the SID of its token's user as text;
// Linux: the decimal user id), empty when the system does not tell it.
struct ProcessInfo {
    std::int64_t pid = 0;
    std::string exeName;
    std::string exePath;
    std::string owner;
};

// One network interface in the system's order.
struct NetworkAdapter {
    std::string name;                          // human-readable name
    std::vector<std::uint8_t> hardwareAddress; // empty when the interface has none
    bool up = false;
    bool loopback = false;
};

// The four registers of the cpuid instruction.
struct CpuIdRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// Outcome of a hidden command.
struct CommandResult {
    bool started = false;  // the program could be started
    bool finished = false; // it ended within the time allowed (otherwise it was ended)
    int exitCode = -1;     // its exit code when it finished normally and the code is known
    std::string standardOutput;
};

// Called once, on the crashing thread, after the crash file was written (written false when it
// could not be), with the file's path. On Linux this runs inside a signal handler: only
// async-signal-safe work there (no allocation, no locks).
using CrashCallback = std::function<void(const char* dumpFile, bool written)>;

class KVPLATFORM_EXPORT System {
public:
    virtual ~System();

    virtual std::int64_t currentProcessId() = 0;
    // Full path of this process's executable, empty when unknown.
    virtual std::string currentExecutablePath() = 0;
    // Every process the system lists, in its order; false when the list cannot be read.
    virtual bool processes(std::vector<ProcessInfo>& out) = 0;
    // Whether the listed process runs the same executable file as this process. Files are
    // compared, not path texts: on Windows the same file on the same volume, or else the same
    // long path (8.3 names expanded) in any case; on Linux the same device and inode, and a
    // process whose executable was replaced after it started (listed as "(deleted)") when the
    // path it started from now holds this process's executable. False when it cannot be told.
    virtual bool runsSameExecutable(const ProcessInfo& process) = 0;
    // Ends the process at once (the Windows "TASKKILL /PID n /F"); false for an id of 0 or less
    // and when the system refuses. Never runs a shell.
    virtual bool endProcess(std::int64_t pid) = 0;

    // Whether this process runs with administrator rights.
    virtual bool isElevated() = 0;

    // Writes (on) or removes (off) the per-user autostart entry named entryName that starts
    // programPath (a full path, quoted by the backend as its format needs). Removing an entry
    // that does not exist changes nothing and succeeds. False for an empty or unsafe name (one
    // with a path separator or starting with "."), and when the entry cannot be written.
    virtual bool setAutoStart(const std::string& entryName, const std::string& programPath, bool on) = 0;
    // Whether the entry exists.
    virtual bool hasAutoStart(const std::string& entryName) = 0;

    // Runs cpuid with the leaf (EAX) and sub-leaf (ECX); false when the processor has no such
    // instruction, out is then all zero.
    virtual bool cpuid(std::uint32_t leaf, std::uint32_t subLeaf, CpuIdRegisters& out) = 0;
    // The network interfaces in the system's order.
    virtual std::vector<NetworkAdapter> networkAdapters() = 0;

    // From now on the first crash of the process writes a crash file "Dump_<yyyy-MM-dd-hh-mm-ss>.dmp"
    // (local time) into folder (created when missing), calls afterWrite when given, and ends the
    // process. A later call replaces the folder and the callback. False when it cannot be set up.
    // On Windows a crash never outlives the time limit (setCrashTimeLimit), a writer that hangs
    // included, and a fault while a crash is handled ends the process at once.
    virtual bool installCrashDumpWriter(const std::string& folder, CrashCallback afterWrite) = 0;
    // The notice the cashier sees when the program crashes (UTF-8). On Windows the first crash
    // starts this executable anew with the notice's arguments before it writes the crash file, and
    // that process shows the notice (showCrashNoticeIfAsked) while the crashed one ends: the
    // notice needs neither the crashed process's heap nor its windows. Empty texts show nothing.
    // Elsewhere it is kept and not shown.
    virtual void setCrashNotice(const std::string& title, const std::string& text);
    // The longest a crash may take from the fault to the end of the process, crash file and
    // callback included (Windows; 60 s unless set, 0 or less restores that). Ignored elsewhere.
    virtual void setCrashTimeLimit(int ms);
    // For the very start of main: when this process was started to show a crash notice, shows it,
    // waits until it is answered and returns true, and the program then ends without doing
    // anything else. False for every other start, and where notices are not shown.
    virtual bool showCrashNoticeIfAsked();

    // Runs a program with its arguments (no shell, no console window), waits at most timeoutMs
    // for it to end and collects its standard output. A program still running then is ended.
    // argv[0] is a full path, or a bare name: on Windows a program of the system folders (never
    // one of the current or the program's folder), on Linux one found on the search path.
    virtual CommandResult runHidden(const std::vector<std::string>& argv, int timeoutMs) = 0;
};

// The backend in use; the native one unless a test installed another first.
KVPLATFORM_EXPORT System& system();
KVPLATFORM_EXPORT void installSystem(std::unique_ptr<System> backend);
// Defined by the backend of the platform the library is built for.
std::unique_ptr<System> createNativeSystem();

} // namespace platform
