#include "FakeSystem.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {
bool isSafeEntryName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos;
}
} // namespace

std::int64_t FakeSystem::currentProcessId() {
    return ownPid;
}

std::string FakeSystem::currentExecutablePath() {
    return ownPath;
}

bool FakeSystem::processes(std::vector<ProcessInfo>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!processListReadable)
        return false;
    out = processList;
    return true;
}

bool FakeSystem::runsSameExecutable(const ProcessInfo& process) {
    if (process.exePath.empty() || ownPath.empty())
        return false;
    return std::filesystem::path(process.exePath).lexically_normal() ==
           std::filesystem::path(ownPath).lexically_normal();
}

bool FakeSystem::endProcess(std::int64_t pid) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pid <= 0)
        return false;
    endedPids.push_back(pid);
    auto it = std::find_if(processList.begin(), processList.end(),
                           [pid](const ProcessInfo& p) { return p.pid == pid; });
    if (it == processList.end())
        return false;
    processList.erase(it);
    return true;
}

bool FakeSystem::isElevated() {
    return elevated;
}

bool FakeSystem::setAutoStart(const std::string& entryName, const std::string& programPath, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isSafeEntryName(entryName) || !autoStartWritable)
        return false;
    if (on)
        autoStartEntries[entryName] = programPath;
    else
        autoStartEntries.erase(entryName);
    return true;
}

bool FakeSystem::hasAutoStart(const std::string& entryName) {
    std::lock_guard<std::mutex> lock(mutex_);
    return autoStartEntries.count(entryName) != 0;
}

bool FakeSystem::cpuid(std::uint32_t leaf, std::uint32_t, CpuIdRegisters& out) {
    out = CpuIdRegisters();
    if (!cpuidAvailable)
        return false;
    auto it = cpuidLeaves.find(leaf);
    if (it != cpuidLeaves.end())
        out = it->second;
    return true;
}

std::vector<NetworkAdapter> FakeSystem::networkAdapters() {
    return adapters;
}

bool FakeSystem::installCrashDumpWriter(const std::string& folder, CrashCallback afterWrite) {
    std::lock_guard<std::mutex> lock(mutex_);
    crashFolder = folder;
    crashCallback = std::move(afterWrite);
    ++crashInstalls;
    return true;
}

CommandResult FakeSystem::runHidden(const std::vector<std::string>& argv, int timeoutMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands.push_back(argv);
    commandTimeouts.push_back(timeoutMs);
    return nextCommandResult;
}

void FakeSystem::setCrashNotice(const std::string& title, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    crashNoticeTitle = title;
    crashNoticeText = text;
}

void FakeSystem::addProcess(std::int64_t pid, const std::string& exePath, const std::string& owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    ProcessInfo info;
    info.pid = pid;
    info.exePath = exePath;
    info.owner = owner;
    const auto slash = exePath.find_last_of("/\\");
    info.exeName = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    processList.push_back(info);
}

} // namespace platform
