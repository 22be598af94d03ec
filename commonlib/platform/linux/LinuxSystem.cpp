// Linux backend of System: /proc and kill(2) for processes, the effective user id for elevation,
// an XDG autostart file, the cpuid instruction, getifaddrs for hardware addresses, a signal
// handler that writes the crash file, and posix_spawn for hidden commands.
#include "../CpuId.h"
#include "../System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::string readLink(const std::string& path) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), &buffer[0], buffer.size());
    if (n <= 0)
        return std::string();
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

std::string fileName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The folder of autostart entries: $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
std::string autoStartFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/autostart";
    return std::string();
}

// The program path as one argument of a desktop entry's Exec key: in double quotes with ", `, $
// and \ escaped, then the string escape of the key's value (\ doubled) and %% for a literal %.
std::string desktopExecArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

// ---- crash file -------------------------------------------------------------------------------

constexpr std::size_t kFolderMax = 3072;
char g_crashFolder[kFolderMax];
long g_utcOffsetSeconds = 0;
std::atomic<int> g_crashed{0};
CrashCallback g_crashCallback;
alignas(16) char g_altStack[65536];

void putText(int fd, const char* text) {
    const std::size_t length = std::strlen(text);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, text + done, length - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Writes value in the given base with at least width digits into out (no allocation).
char* putNumber(char* out, unsigned long long value, unsigned base, int width) {
    char digits[32];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && n < 32);
    while (n < width && n < 32)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    *out = '\0';
    return out;
}

// Local time stamp "yyyy-MM-dd-hh-mm-ss" from a clock reading, without library calls.
void formatStamp(char* out, long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    out = putNumber(out, static_cast<unsigned long long>(year), 10, 4);
    *out++ = '-';
    out = putNumber(out, static_cast<unsigned long long>(month), 10, 2);
    *out++ = '-';
    out = putNumber(out, static_cast<unsigned long long>(day), 10, 2);
    *out++ = '-';
    out = putNumber(out, static_cast<unsigned long long>(rest / 3600), 10, 2);
    *out++ = '-';
    out = putNumber(out, static_cast<unsigned long long>(rest / 60 % 60), 10, 2);
    *out++ = '-';
    putNumber(out, static_cast<unsigned long long>(rest % 60), 10, 2);
}

void onCrashSignal(int signalNumber, siginfo_t* info, void*) {
    if (g_crashed.exchange(1) == 0) {
        char stamp[32];
        formatStamp(stamp, static_cast<long long>(::time(nullptr)) + g_utcOffsetSeconds);
        char path[kFolderMax + 64];
        char* end = path;
        for (const char* p = g_crashFolder; *p;)
            *end++ = *p++;
        *end = '\0';
        ::mkdir(path, 0755);
        for (const char* p = "/Dump_"; *p;)
            *end++ = *p++;
        for (const char* p = stamp; *p;)
            *end++ = *p++;
        for (const char* p = ".dmp"; *p;)
            *end++ = *p++;
        *end = '\0';

        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char number[32];
            putText(fd, "crash\nsignal ");
            putNumber(number, static_cast<unsigned long long>(signalNumber), 10, 1);
            putText(fd, number);
            putText(fd, "\npid ");
            putNumber(number, static_cast<unsigned long long>(::getpid()), 10, 1);
            putText(fd, number);
            putText(fd, "\naddress 0x");
            putNumber(number, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16, 1);
            putText(fd, number);
            putText(fd, "\ntime ");
            putText(fd, stamp);
            putText(fd, "\nbacktrace\n");
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
        if (g_crashCallback)
            g_crashCallback(path, fd >= 0);
    }
    // The handler was reset to the default action: raising again ends the process as the crash
    // would have (core file, exit status), once this handler returns.
    ::raise(signalNumber);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- hidden commands --------------------------------------------------------------------------

long long millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
        .count();
}

class LinuxSystem : public System {
public:
    std::int64_t currentProcessId() override { return static_cast<std::int64_t>(::getpid()); }

    std::string currentExecutablePath() override { return readLink("/proc/self/exe"); }

    bool processes(std::vector<ProcessInfo>& out) override {
        out.clear();
        DIR* proc = ::opendir("/proc");
        if (!proc)
            return false;
        while (dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long long pid = std::strtoll(entry->d_name, &end, 10);
            if (pid <= 0 || !end || *end != '\0')
                continue;
            const std::string base = std::string("/proc/") + entry->d_name;
            ProcessInfo info;
            info.pid = pid;
            info.exePath = readLink(base + "/exe");
            info.exeName = info.exePath.empty() ? firstLine(base + "/comm") : fileName(info.exePath);
            struct stat status {};
            if (::stat(base.c_str(), &status) == 0)
                info.owner = std::to_string(status.st_uid);
            out.push_back(std::move(info));
        }
        ::closedir(proc);
        std::sort(out.begin(), out.end(),
                  [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
        return true;
    }

    bool runsSameExecutable(const ProcessInfo& process) override {
        struct stat own {};
        if (process.pid <= 0 || ::stat("/proc/self/exe", &own) != 0)
            return false;
        const std::string link = "/proc/" + std::to_string(process.pid) + "/exe";
        struct stat other {};
        if (::stat(link.c_str(), &other) == 0 && sameFile(own, other))
            return true;
        // Replaced since it started (an update wrote a new file at its path): the same program
        // when its path now holds this process's executable.
        static const std::string deleted = " (deleted)";
        std::string path = readLink(link);
        if (path.size() <= deleted.size() ||
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) != 0)
            return false;
        path.resize(path.size() - deleted.size());
        return ::stat(path.c_str(), &other) == 0 && sameFile(own, other);
    }

    bool endProcess(std::int64_t pid) override {
        if (pid <= 0 || pid > INT_MAX)
            return false;
        return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }

    bool isElevated() override { return ::geteuid() == 0; }

    bool setAutoStart(const std::string& entryName, const std::string& programPath, bool on) override {
        if (!isSafeEntryName(entryName))
            return false;
        const std::string folder = autoStartFolder();
        if (folder.empty())
            return false;
        const std::string file = folder + "/" + entryName + ".desktop";
        std::error_code error;
        if (!on) {
            std::filesystem::remove(file, error);
            return !error;
        }
        if (programPath.empty() || programPath.find_first_of("\r\n") != std::string::npos)
            return false;
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
        const std::string temporary = file + ".new";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << "[Desktop Entry]\n"
                << "Type=Application\n"
                << "Name=" << entryName << "\n"
                << "Exec=" << desktopExecArgument(programPath) << "\n"
                << "Terminal=false\n"
                << "X-GNOME-Autostart-enabled=true\n";
            out.flush();
            if (!out) {
                out.close();
                std::filesystem::remove(temporary, error);
                return false;
            }
        }
        std::filesystem::rename(temporary, file, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
        return true;
    }

    bool hasAutoStart(const std::string& entryName) override {
        if (!isSafeEntryName(entryName))
            return false;
        const std::string folder = autoStartFolder();
        std::error_code error;
        return !folder.empty() &&
               std::filesystem::is_regular_file(folder + "/" + entryName + ".desktop", error);
    }

    bool cpuid(std::uint32_t leaf, std::uint32_t subLeaf, CpuIdRegisters& out) override {
        return readCpuid(leaf, subLeaf, out);
    }

    std::vector<NetworkAdapter> networkAdapters() override {
        std::vector<std::pair<int, NetworkAdapter>> indexed;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return {};
        for (ifaddrs* it = list; it; it = it->ifa_next) {
            if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET || !it->ifa_name)
                continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
            NetworkAdapter adapter;
            adapter.name = it->ifa_name;
            adapter.up = (it->ifa_flags & IFF_UP) != 0;
            adapter.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
            const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof(link->sll_addr));
            adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
            indexed.emplace_back(link->sll_ifindex, std::move(adapter));
        }
        ::freeifaddrs(list);
        std::stable_sort(indexed.begin(), indexed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<NetworkAdapter> adapters;
        for (auto& entry : indexed)
            adapters.push_back(std::move(entry.second));
        return adapters;
    }

    bool installCrashDumpWriter(const std::string& folder, CrashCallback afterWrite) override {
        if (folder.empty() || folder.size() >= kFolderMax)
            return false;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        std::memcpy(g_crashFolder, folder.c_str(), folder.size() + 1);
        g_crashCallback = std::move(afterWrite);

        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (::localtime_r(&now, &local))
            g_utcOffsetSeconds = local.tm_gmtoff;

        // backtrace() loads its unwinder on first use; do that now, not in the handler.
        void* frames[2];
        ::backtrace(frames, 2);

        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = sizeof(g_altStack);
        ::sigaltstack(&stack, nullptr);

        struct sigaction action {};
        action.sa_sigaction = &onCrashSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        bool ok = true;
        for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            ok = ::sigaction(signalNumber, &action, nullptr) == 0 && ok;
        return ok;
    }

    CommandResult runHidden(const std::vector<std::string>& argv, int timeoutMs) override {
        CommandResult result;
        if (argv.empty() || argv[0].empty())
            return result;
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return result;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);

        pid_t child = 0;
        const int spawned = ::posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (spawned != 0) {
            ::close(pipeEnds[0]);
            return result;
        }
        result.started = true;

        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
        bool outputOpen = true;
        int status = 0;
        bool exited = false;
        bool statusKnown = false;
        while (!exited) {
            const long long left = millisecondsLeft(deadline);
            if (left <= 0)
                break;
            if (outputOpen) {
                pollfd watch{pipeEnds[0], POLLIN, 0};
                const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left, 50)));
                if (ready > 0) {
                    char buffer[4096];
                    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof(buffer));
                    if (n > 0)
                        result.standardOutput.append(buffer, static_cast<std::size_t>(n));
                    else if (n == 0 || errno != EINTR)
                        outputOpen = false;
                }
            } else {
                ::usleep(static_cast<useconds_t>(std::min<long long>(left, 10) * 1000));
            }
            const pid_t waited = ::waitpid(child, &status, WNOHANG);
            if (waited == child) {
                exited = statusKnown = true;
            } else if (waited < 0 && errno == ECHILD) {
                // Reaped by someone else (the process ignores SIGCHLD): it ended, but how is
                // not known, so no exit code is reported.
                exited = true;
            }
        }
        if (!exited) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        } else {
            // Output still buffered in the pipe after the end.
            char buffer[4096];
            ssize_t n;
            ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
            while (outputOpen && (n = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
                result.standardOutput.append(buffer, static_cast<std::size_t>(n));
            result.finished = true;
            if (statusKnown && WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
        }
        ::close(pipeEnds[0]);
        return result;
    }
};

} // namespace

std::unique_ptr<System> createNativeSystem() {
    return std::make_unique<LinuxSystem>();
}

} // namespace platform
