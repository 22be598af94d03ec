// Windows backend of System: the tool-help process snapshot and TerminateProcess, the elevation
// of the process token, the per-user Run key, the cpuid instruction, the adapter list of the IP
// helper, the crash file (Win32CrashFile), and CreateProcess without a shell.
#include "../CpuId.h"
#include "../System.h"

#include "Win32CrashFile.h"
#include "Win32Process.h"
#include "Win32Text.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <sddl.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <vector>

namespace platform {
namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The Run key's value for a program: backslashes only, and in quotes when the path holds a blank,
// so that the system does not start a shorter path ("C:\Program.exe") instead. Empty for a path
// that cannot be written as one command (quotes or control characters in it).
std::wstring runValue(const std::string& programPath) {
    if (programPath.empty() || programPath.find('"') != std::string::npos)
        return std::wstring();
    if (std::any_of(programPath.begin(), programPath.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::wstring();
    std::wstring path = win32::toWide(programPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.find_first_of(L" \t") != std::wstring::npos)
        path = L"\"" + path + L"\"";
    return path;
}

std::string processImagePath(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::string();
    std::wstring buffer(32768, L'\0'); // the longest path the system has
    DWORD size = static_cast<DWORD>(buffer.size());
    std::string path;
    if (::QueryFullProcessImageNameW(process, 0, &buffer[0], &size))
        path = win32::toUtf8(buffer.c_str(), static_cast<int>(size));
    ::CloseHandle(process);
    return path;
}

// The long form of a path (8.3 names such as PELTOD~1 expanded); the path itself when the system
// cannot tell.
std::wstring longPath(const std::wstring& path) {
    const DWORD size = ::GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0)
        return path;
    std::wstring buffer(size, L'\0');
    const DWORD length = ::GetLongPathNameW(path.c_str(), &buffer[0], size);
    if (length == 0 || length >= size)
        return path;
    buffer.resize(length);
    return buffer;
}

// A file as the system knows it: its volume and its index on the volume.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

bool fileIdentity(const std::wstring& path, FileIdentity& out) {
    HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != FALSE;
    ::CloseHandle(file);
    if (!known)
        return false;
    out.volume = information.dwVolumeSerialNumber;
    out.indexHigh = information.nFileIndexHigh;
    out.indexLow = information.nFileIndexLow;
    return true;
}

// The SID of the user a process runs as, as text ("S-1-5-21-..."); empty when it cannot be read.
std::string processOwner(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return std::string();
    std::string owner;
    HANDLE token = nullptr;
    if (::OpenProcessToken(process, TOKEN_QUERY, &token)) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            LPWSTR text = nullptr;
            if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
                owner = win32::toUtf8(text);
                ::LocalFree(text);
            }
        }
        ::CloseHandle(token);
    }
    ::CloseHandle(process);
    return owner;
}

class Win32System : public System {
public:
    std::int64_t currentProcessId() override { return static_cast<std::int64_t>(::GetCurrentProcessId()); }

    std::string currentExecutablePath() override {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
            if (length == 0)
                return std::string();
            if (length < buffer.size())
                return win32::toUtf8(buffer.c_str(), static_cast<int>(length));
            if (buffer.size() >= 32768)
                return std::string();
            buffer.resize(buffer.size() * 2);
        }
    }

    bool processes(std::vector<ProcessInfo>& out) override {
        out.clear();
        HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return false;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
             more = ::Process32NextW(snapshot, &entry)) {
            ProcessInfo info;
            info.pid = static_cast<std::int64_t>(entry.th32ProcessID);
            info.exeName = win32::toUtf8(entry.szExeFile);
            if (entry.th32ProcessID != 0) {
                info.exePath = processImagePath(entry.th32ProcessID);
                info.owner = processOwner(entry.th32ProcessID);
            }
            out.push_back(std::move(info));
        }
        ::CloseHandle(snapshot);
        return true;
    }

    bool runsSameExecutable(const ProcessInfo& process) override {
        if (process.pid <= 0 || process.exePath.empty())
            return false;
        const std::wstring own = win32::toWide(currentExecutablePath());
        const std::wstring other = win32::toWide(process.exePath);
        if (own.empty() || other.empty())
            return false;
        FileIdentity ownId;
        FileIdentity otherId;
        if (fileIdentity(own, ownId) && fileIdentity(other, otherId))
            return ownId == otherId;
        return ::CompareStringOrdinal(longPath(own).c_str(), -1, longPath(other).c_str(), -1, TRUE) ==
               CSTR_EQUAL;
    }

    bool endProcess(std::int64_t pid) override {
        if (pid <= 0 || pid > static_cast<std::int64_t>(MAXDWORD))
            return false;
        // What "TASKKILL /PID n /F" does, without starting a program and with the system's answer.
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
        if (!process)
            return false;
        const bool ended = ::TerminateProcess(process, 1) != FALSE;
        ::CloseHandle(process);
        return ended;
    }

    bool isElevated() override {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
            return false;
        TOKEN_ELEVATION elevation{};
        DWORD size = 0;
        const bool known =
            ::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) != FALSE;
        ::CloseHandle(token);
        return known && elevation.TokenIsElevated != 0;
    }

    bool setAutoStart(const std::string& entryName, const std::string& programPath, bool on) override {
        if (!isSafeEntryName(entryName))
            return false;
        const std::wstring name = win32::toWide(entryName);
        if (!on) {
            HKEY key = nullptr;
            const LONG opened = ::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
            if (opened == ERROR_FILE_NOT_FOUND)
                return true;
            if (opened != ERROR_SUCCESS)
                return false;
            const LONG deleted = ::RegDeleteValueW(key, name.c_str());
            ::RegCloseKey(key);
            return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
        }
        const std::wstring value = runValue(programPath);
        if (value.empty())
            return false;
        HKEY key = nullptr;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return false;
        const LONG set =
            ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
        return set == ERROR_SUCCESS;
    }

    bool hasAutoStart(const std::string& entryName) override {
        if (!isSafeEntryName(entryName))
            return false;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;
        const LONG queried =
            ::RegQueryValueExW(key, win32::toWide(entryName).c_str(), nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(key);
        return queried == ERROR_SUCCESS;
    }

    bool cpuid(std::uint32_t leaf, std::uint32_t subLeaf, CpuIdRegisters& out) override {
        return readCpuid(leaf, subLeaf, out);
    }

    std::vector<NetworkAdapter> networkAdapters() override {
        const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        std::vector<unsigned char> buffer(16 * 1024);
        ULONG size = static_cast<ULONG>(buffer.size());
        ULONG status = ERROR_BUFFER_OVERFLOW;
        for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
            buffer.resize(size);
            status = ::GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        }
        std::vector<NetworkAdapter> adapters;
        if (status != ERROR_SUCCESS)
            return adapters;
        for (auto* it = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); it; it = it->Next) {
            NetworkAdapter adapter;
            adapter.name = win32::toUtf8(it->FriendlyName);
            adapter.up = it->OperStatus == IfOperStatusUp;
            adapter.loopback = it->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            const ULONG length = std::min<ULONG>(it->PhysicalAddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
            adapter.hardwareAddress.assign(it->PhysicalAddress, it->PhysicalAddress + length);
            adapters.push_back(std::move(adapter));
        }
        return adapters;
    }

    bool installCrashDumpWriter(const std::string& folder, CrashCallback afterWrite) override {
        return win32::installCrashFile(folder, std::move(afterWrite));
    }

    void setCrashNotice(const std::string& title, const std::string& text) override {
        win32::setCrashNotice(title, text);
    }

    void setCrashTimeLimit(int ms) override { win32::setCrashTimeLimit(ms); }

    bool showCrashNoticeIfAsked() override { return win32::showCrashNoticeIfAsked(); }

    CommandResult runHidden(const std::vector<std::string>& argv, int timeoutMs) override {
        if (argv.empty())
            return CommandResult();
        const std::wstring program = win32::programPath(argv[0]);
        if (program.empty())
            return CommandResult();
        return win32::runProgram(program, win32::commandLine(argv), timeoutMs, win32::LaunchOptions());
    }
};

} // namespace

std::unique_ptr<System> createNativeSystem() {
    return std::make_unique<Win32System>();
}

} // namespace platform
