// System under Windows: processes, the Run key, cpuid, adapters, hidden commands, crash files.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/System.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

using namespace support;

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const platform::ProcessInfo* findProcess(const std::vector<platform::ProcessInfo>& list, std::int64_t pid) {
    for (const platform::ProcessInfo& process : list) {
        if (process.pid == pid)
            return &process;
    }
    return nullptr;
}

std::string runValue(const std::string& name) {
    wchar_t buffer[1024];
    DWORD size = sizeof(buffer);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                       toWide(name).c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<none>";
    return toUtf8(buffer);
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char part[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(part, sizeof(part), "%02x", byte);
        text += part;
    }
    return text;
}

} // namespace

TEST_CASE(processListShowsAChildAndEndProcessEndsIt) {
    platform::System& system = platform::system();
    Child child({L"--sleep", L"30000"});
    REQUIRE(child.started());

    std::vector<platform::ProcessInfo> list;
    REQUIRE(system.processes(list));
    const platform::ProcessInfo* self = findProcess(list, system.currentProcessId());
    const platform::ProcessInfo* listed = findProcess(list, child.pid());
    REQUIRE(self != nullptr);
    REQUIRE(listed != nullptr);
    CHECK_EQ(lower(listed->exeName), std::string("platform_win32_tests.exe"));
    CHECK_EQ(lower(fileNameOf(listed->exePath)), std::string("platform_win32_tests.exe"));
    // The program's own path, as it looks for another copy of itself.
    CHECK_EQ(lower(self->exePath), lower(system.currentExecutablePath()));
    CHECK_EQ(lower(listed->exePath), lower(system.currentExecutablePath()));
    // Both run as the same user: the same SID text.
    CHECK(self->owner.rfind("S-1-", 0) == 0);
    CHECK_EQ(listed->owner, self->owner);

    CHECK(system.endProcess(child.pid()));
    CHECK(child.waitForEnd(5000));
    CHECK_EQ(child.exitCode(), static_cast<DWORD>(1));

    REQUIRE(system.processes(list));
    CHECK(findProcess(list, child.pid()) == nullptr);
}

// Another instance is the same file, however its path is spelled (8.3 names, other case); a
// copy of the program elsewhere is another program.
TEST_CASE(sameExecutableIsComparedAsAFile) {
    platform::System& system = platform::system();
    const std::wstring self = selfPath();
    std::wstring shortPath(MAX_PATH, L'\0');
    const DWORD length = ::GetShortPathNameW(self.c_str(), &shortPath[0], MAX_PATH);
    REQUIRE(length > 0 && length < MAX_PATH);
    shortPath.resize(length);
    std::transform(shortPath.begin(), shortPath.end(), shortPath.begin(),
                   [](wchar_t c) { return std::towupper(c); });
    harness::note("started as " + toUtf8(shortPath));
    Child spelledOtherwise({L"--sleep", L"30000"}, shortPath);
    REQUIRE(spelledOtherwise.started());

    TempFolder folder;
    const std::wstring copy = folder.path() + L"\\platform_win32_tests.exe";
    REQUIRE(::CopyFileW(self.c_str(), copy.c_str(), FALSE));
    Child elsewhere({L"--sleep", L"30000"}, copy);
    REQUIRE(elsewhere.started());

    std::vector<platform::ProcessInfo> list;
    REQUIRE(system.processes(list));
    const platform::ProcessInfo* same = findProcess(list, spelledOtherwise.pid());
    const platform::ProcessInfo* other = findProcess(list, elsewhere.pid());
    REQUIRE(same != nullptr && other != nullptr);
    harness::note("listed as " + same->exePath);
    CHECK(system.runsSameExecutable(*same));
    CHECK(!system.runsSameExecutable(*other));
    const platform::ProcessInfo* own = findProcess(list, system.currentProcessId());
    REQUIRE(own != nullptr);
    CHECK(system.runsSameExecutable(*own));
    platform::ProcessInfo unknown;
    unknown.pid = 4;
    CHECK(!system.runsSameExecutable(unknown));
    system.endProcess(spelledOtherwise.pid());
    system.endProcess(elsewhere.pid());
}

TEST_CASE(endProcessRefusesIdsThatNameNoProcess) {
    platform::System& system = platform::system();
    CHECK(!system.endProcess(0));
    CHECK(!system.endProcess(-4));
    CHECK(!system.endProcess(std::int64_t(1) << 40));
    // An id no process has (ids are multiples of four).
    CHECK(!system.endProcess(0x7ffffff1));
}

TEST_CASE(autoStartEntryInTheRunKey) {
    platform::System& system = platform::system();
    const std::string name = "PeltoDeskTest" + std::to_string(::GetCurrentProcessId());
    struct Case {
        std::string path;
        std::string stored;
    };
    const Case cases[] = {
        // Separators turned into backslashes; a path with a blank is quoted so no shorter path runs.
        {"C:/PeltoDesk/PeltoDesk.exe", "C:\\PeltoDesk\\PeltoDesk.exe"},
        {"C:\\Program Files\\PeltoDesk/PeltoDesk.exe", "\"C:\\Program Files\\PeltoDesk\\PeltoDesk.exe\""},
        {"D:\\收银\\PeltoDesk.exe", "D:\\收银\\PeltoDesk.exe"},
    };
    for (const Case& c : cases) {
        CHECK(system.setAutoStart(name, c.path, true));
        CHECK(system.hasAutoStart(name));
        CHECK_EQ(runValue(name), c.stored);
    }
    CHECK(system.setAutoStart(name, "", false));
    CHECK(!system.hasAutoStart(name));
    CHECK_EQ(runValue(name), std::string("<none>"));
    // Removing what is not there succeeds and changes nothing.
    CHECK(system.setAutoStart(name, "", false));

    // Names that are no plain value name, and paths that are no single command, write nothing.
    for (const std::string& bad : std::vector<std::string>{"", ".hidden", "a\\b", "a/b", "a\nb"})
        CHECK(!system.setAutoStart(bad, "C:\\x.exe", true));
    CHECK(!system.setAutoStart(name, "C:\\x.exe\" --evil \"", true));
    CHECK(!system.setAutoStart(name, "C:\\x.exe\r\nother", true));
    CHECK(!system.setAutoStart(name, "", true));
    CHECK(!system.hasAutoStart(name));
}

TEST_CASE(cpuIdOfTheDeviceCode) {
    platform::System& system = platform::system();
    platform::CpuIdRegisters vendor;
    REQUIRE(system.cpuid(0, 0, vendor));
    CHECK(vendor.eax >= 1);
    char name[13] = {};
    std::memcpy(name, &vendor.ebx, 4);
    std::memcpy(name + 4, &vendor.edx, 4);
    std::memcpy(name + 8, &vendor.ecx, 4);
    CHECK(std::all_of(name, name + 12, [](char c) { return c >= 0x20 && c < 0x7f; }));

    platform::CpuIdRegisters signature;
    REQUIRE(system.cpuid(1, 0, signature));
    char text[17];
    std::snprintf(text, sizeof(text), "%08X%08X", signature.edx, signature.eax);
    harness::note(std::string("vendor ") + name + ", device-code processor part " + text);

    // The host's /proc/cpuinfo facts, when the test script passes them: "family model stepping".
    if (const char* host = std::getenv("PELTO_HOST_CPU")) {
        std::istringstream in(host);
        unsigned family = 0, model = 0, stepping = 0;
        in >> family >> model >> stepping;
        const unsigned baseFamily = (signature.eax >> 8) & 0xf;
        const unsigned baseModel = (signature.eax >> 4) & 0xf;
        const unsigned fullFamily =
            baseFamily == 0xf ? baseFamily + ((signature.eax >> 20) & 0xff) : baseFamily;
        const unsigned fullModel = (baseFamily == 0x6 || baseFamily == 0xf)
                                       ? baseModel + (((signature.eax >> 16) & 0xf) << 4)
                                       : baseModel;
        CHECK_EQ(fullFamily, family);
        CHECK_EQ(fullModel, model);
        CHECK_EQ(signature.eax & 0xf, stepping);
    }
    CHECK((signature.edx & 1) == 1); // every x86-64 processor has the floating-point unit

    // A leaf beyond the highest one is refused and gives zeros.
    platform::CpuIdRegisters beyond;
    CHECK(!system.cpuid(vendor.eax + 0x1000, 0, beyond));
    CHECK_EQ(beyond.eax | beyond.ebx | beyond.ecx | beyond.edx, 0u);
}

TEST_CASE(networkAdaptersCarryTheHostsHardwareAddresses) {
    const std::vector<platform::NetworkAdapter> adapters = platform::system().networkAdapters();
    REQUIRE(!adapters.empty());
    const char* hostList = std::getenv("PELTO_HOST_MACS"); // "0242ac110002 ..." from /sys/class/net
    int compared = 0;
    for (const platform::NetworkAdapter& adapter : adapters) {
        const std::string address = hexOf(adapter.hardwareAddress);
        harness::note(adapter.name + " " + address + (adapter.up ? " up" : " down") +
                      (adapter.loopback ? " loopback" : ""));
        if (adapter.loopback || adapter.hardwareAddress.size() != 6 || !hostList)
            continue;
        ++compared;
        CHECK(std::string(hostList).find(address) != std::string::npos);
    }
    CHECK(std::any_of(adapters.begin(), adapters.end(), [](const auto& a) { return a.loopback; }));
    if (hostList && std::string(hostList).find_first_not_of(" 0") != std::string::npos)
        CHECK(compared > 0);
}

TEST_CASE(runHiddenCollectsOutputAndExitCode) {
    platform::System& system = platform::system();
    const platform::CommandResult echo = system.runHidden({"cmd", "/c", "echo", "hello"}, 20000);
    CHECK(echo.started);
    CHECK(echo.finished);
    CHECK_EQ(echo.exitCode, 0);
    CHECK(echo.standardOutput.find("hello") != std::string::npos);

    const std::string self = toUtf8(selfPath());
    const platform::CommandResult exited = system.runHidden({self, "--exit", "7"}, 20000);
    CHECK(exited.finished);
    CHECK_EQ(exited.exitCode, 7);

    const platform::CommandResult missing = system.runHidden({"pelto-no-such-program"}, 2000);
    CHECK(!missing.started);
    CHECK(!system.runHidden({}, 100).started);
}

// A bare name is a program of the system folders: a file of that name planted in the current
// folder is never started, and a relative path is refused.
TEST_CASE(runHiddenStartsProgramsFromTheSystemFolderOnly) {
    platform::System& system = platform::system();
    TempFolder folder;
    REQUIRE(::CopyFileW(selfPath().c_str(), (folder.path() + L"\\pelto-planted.exe").c_str(), FALSE));
    REQUIRE(::CopyFileW(selfPath().c_str(), (folder.path() + L"\\cmd.exe").c_str(), FALSE));
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    REQUIRE(::SetCurrentDirectoryW(folder.path().c_str()));
    const platform::CommandResult planted = system.runHidden({"pelto-planted", "--exit", "7"}, 5000);
    const platform::CommandResult relative = system.runHidden({".\\pelto-planted.exe", "--exit", "7"}, 5000);
    // The system's cmd, not the copy of this program beside it (which would exit 7).
    const platform::CommandResult shell = system.runHidden({"cmd", "/c", "exit", "3"}, 20000);
    ::SetCurrentDirectoryW(previous);
    CHECK(!planted.started);
    CHECK(!relative.started);
    CHECK(shell.finished);
    CHECK_EQ(shell.exitCode, 3);
}

TEST_CASE(runHiddenPassesEveryArgumentUnchanged) {
    // No shell and no re-splitting: blanks, quotes, backslashes and empty words arrive as given.
    const std::vector<std::string> arguments = {
        "two words", "",       "quote\"inside", "ends\\", "back\\\\slashes\\\" quote",
        "a&b|c>d",   "%PATH%", "收银台"};
    std::vector<std::string> argv = {toUtf8(selfPath()), "--echo-args"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const platform::CommandResult result = platform::system().runHidden(argv, 20000);
    if (!result.started)
        harness::note("not started, last error " + std::to_string(::GetLastError()));
    REQUIRE(result.finished);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "[" + argument + "]\n";
    CHECK_EQ(result.standardOutput, expected);
}

TEST_CASE(runHiddenEndsAProgramAtTheTimeOut) {
    const ULONGLONG start = ::GetTickCount64();
    const platform::CommandResult result =
        platform::system().runHidden({toUtf8(selfPath()), "--pid-sleep", "30000"}, 3000);
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    CHECK(result.started);
    CHECK(!result.finished);
    CHECK(elapsed < 10000);
    const DWORD pid = static_cast<DWORD>(std::strtoul(result.standardOutput.c_str(), nullptr, 10));
    REQUIRE(pid != 0);
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process) {
        CHECK_EQ(::WaitForSingleObject(process, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
        ::CloseHandle(process);
    }
}

namespace {

// One run of the small crash program beside this one (crash_helper.cpp).
struct CrashRun {
    TempFolder folder;
    PROCESS_INFORMATION process{};
    ULONGLONG startedAt = 0;

    bool start(const std::wstring& arguments) {
        std::wstring helper = selfPath();
        helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"platform_win32_crash.exe";
        std::wstring line = L"crash \"" + folder.path() + L"\\Log\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startedAt = ::GetTickCount64();
        if (!::CreateProcessW(helper.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process))
            return false;
        ::CloseHandle(process.hThread);
        return true;
    }
    // Waits at most timeoutMs for the end; the milliseconds from the start to the end, or -1 (the
    // process is then ended here).
    long long waitForEnd(DWORD timeoutMs, DWORD* exitCode = nullptr) {
        const bool ended = ::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0;
        const long long took = static_cast<long long>(::GetTickCount64() - startedAt);
        if (exitCode)
            ::GetExitCodeProcess(process.hProcess, exitCode);
        if (!ended)
            ::TerminateProcess(process.hProcess, 1);
        ::CloseHandle(process.hProcess);
        process.hProcess = nullptr;
        return ended ? took : -1;
    }
    // The file name of the crash file in Log, empty when there is none.
    std::wstring dumpName() const {
        std::wstring found;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(folder.path() + L"\\Log"), error)) {
            const std::wstring name = entry.path().filename().wstring();
            if (std::regex_match(toUtf8(name), std::regex(R"(Dump_\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.dmp)")))
                found = name;
        }
        return found;
    }
    std::string dumpStart() const {
        const std::wstring name = dumpName();
        return name.empty() ? std::string() : readFile(folder.path() + L"\\Log\\" + name).substr(0, 4);
    }
    std::string callbackMarker() const { return readFile(folder.path() + L"\\Log\\callback.txt"); }
};

DWORD parentOf(DWORD pid) {
    DWORD parent = 0;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid)
            parent = entry.th32ParentProcessID;
    }
    ::CloseHandle(snapshot);
    return parent;
}

// The notice box of a process started by parentPid, waited for at most timeoutMs.
HWND waitForNotice(DWORD parentPid, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        for (HWND box = ::FindWindowExW(nullptr, nullptr, L"#32770", L"温馨提示"); box;
             box = ::FindWindowExW(nullptr, box, L"#32770", L"温馨提示")) {
            DWORD boxProcess = 0;
            ::GetWindowThreadProcessId(box, &boxProcess);
            if (boxProcess != 0 && parentOf(boxProcess) == parentPid)
                return box;
        }
        ::Sleep(50);
    }
    return nullptr;
}

} // namespace

TEST_CASE(crashWritesAMinidumpCallsBackAndEnds) {
    // Each crash in the small crash program, all at once (Wine takes seconds for a minidump): on
    // the main thread, by abort(), in a window's procedure under the message loop, and on a
    // thread of its own.
    const wchar_t* kinds[] = {L"fault", L"abort", L"gui", L"thread"};
    CrashRun runs[4];
    for (int i = 0; i < 4; ++i)
        REQUIRE(runs[i].start(std::wstring(kinds[i]) + L" limit:240000"));
    for (int i = 0; i < 4; ++i) {
        harness::note(toUtf8(kinds[i]));
        DWORD exitCode = 0;
        REQUIRE(runs[i].waitForEnd(240000, &exitCode) >= 0);
        CHECK_EQ(exitCode, i == 1 ? 3u : static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
        CHECK_EQ(runs[i].dumpStart(), std::string("MDMP"));
        const std::string marker = runs[i].callbackMarker();
        CHECK(!runs[i].dumpName().empty() && marker.find(toUtf8(runs[i].dumpName())) != std::string::npos);
        CHECK(marker.find("\nwritten") != std::string::npos);
    }
}

TEST_CASE(crashShowsTheNoticeFromAProcessOfItsOwnAndEndsWithoutWaitingForIt) {
    // The notice comes from the program started anew for it, so the crashed process ends at once
    // and the box is still there to be answered; on the GUI thread and on another thread.
    for (const wchar_t* kind : {L"gui", L"thread"}) {
        harness::note(toUtf8(kind));
        CrashRun run;
        REQUIRE(run.start(std::wstring(kind) + L" notice limit:240000"));
        const DWORD crashedPid = run.process.dwProcessId;
        const bool ended = run.waitForEnd(240000) >= 0;
        HWND box = waitForNotice(crashedPid, 30000);
        wchar_t text[256] = {};
        DWORD boxProcess = 0;
        if (box) {
            ::GetDlgItemTextW(box, 0xFFFF, text, 256);
            ::GetWindowThreadProcessId(box, &boxProcess);
        }
        HANDLE notice = boxProcess ? ::OpenProcess(SYNCHRONIZE, FALSE, boxProcess) : nullptr;
        if (box)
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        const bool noticeEnded = notice && ::WaitForSingleObject(notice, 30000) == WAIT_OBJECT_0;
        if (notice)
            ::CloseHandle(notice);
        CHECK(ended);
        REQUIRE(box != nullptr);
        CHECK(boxProcess != crashedPid);
        CHECK_EQ(toUtf8(text), std::string("程序遇到了点问题"));
        CHECK(noticeEnded);
        CHECK_EQ(run.dumpStart(), std::string("MDMP"));
    }
}

TEST_CASE(crashEndsAtTheTimeLimitWhenItsWorkHangs) {
    // The crash's work never ends (its callback does not return): the process ends at the
    // time limit.
    CrashRun run;
    REQUIRE(run.start(L"hang limit:3000"));
    const long long took = run.waitForEnd(120000);
    REQUIRE(took >= 0);
    CHECK(took >= 3000);
    CHECK(took < 60000);
}

TEST_CASE(aFaultWhileACrashIsHandledEndsTheProcessAtOnce) {
    // The callback faults again; the time limit is far away, yet the process ends at once.
    CrashRun run;
    REQUIRE(run.start(L"twice limit:600000"));
    DWORD exitCode = 0;
    const long long took = run.waitForEnd(120000, &exitCode);
    REQUIRE(took >= 0);
    CHECK(took < 90000);
    CHECK_EQ(exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    CHECK(run.callbackMarker().find("\nwritten") != std::string::npos);
}
