// In-memory System for tests: every fact is a public field to script, and every request is
// recorded. Ending a process removes it from the list.
#pragma once

#include "../System.h"

#include <map>
#include <mutex>

namespace platform {

class KVPLATFORM_EXPORT FakeSystem : public System {
public:
    // Scripted facts.
    std::int64_t ownPid = 1000;
    std::string ownPath = "/opt/pelto/PeltoDesk";
    bool processListReadable = true;
    std::vector<ProcessInfo> processList;
    bool elevated = false;
    bool cpuidAvailable = true;
    std::map<std::uint32_t, CpuIdRegisters> cpuidLeaves; // by leaf; other leaves read as zero
    std::vector<NetworkAdapter> adapters;
    bool autoStartWritable = true;
    std::map<std::string, std::string> autoStartEntries; // name -> program path
    CommandResult nextCommandResult;                     // what runHidden answers

    // What was asked.
    std::vector<std::int64_t> endedPids;
    std::vector<std::vector<std::string>> commands;
    std::vector<int> commandTimeouts;
    std::string crashFolder;
    CrashCallback crashCallback;
    int crashInstalls = 0;
    std::string crashNoticeTitle;
    std::string crashNoticeText;

    std::int64_t currentProcessId() override;
    std::string currentExecutablePath() override;
    bool processes(std::vector<ProcessInfo>& out) override;
    // The same path as ownPath once "." and ".." steps are taken out.
    bool runsSameExecutable(const ProcessInfo& process) override;
    bool endProcess(std::int64_t pid) override;
    bool isElevated() override;
    bool setAutoStart(const std::string& entryName, const std::string& programPath, bool on) override;
    bool hasAutoStart(const std::string& entryName) override;
    bool cpuid(std::uint32_t leaf, std::uint32_t subLeaf, CpuIdRegisters& out) override;
    std::vector<NetworkAdapter> networkAdapters() override;
    bool installCrashDumpWriter(const std::string& folder, CrashCallback afterWrite) override;
    void setCrashNotice(const std::string& title, const std::string& text) override;
    CommandResult runHidden(const std::vector<std::string>& argv, int timeoutMs) override;

    // Adds a process (its name taken from the path) run by owner to the end of the list.
    void addProcess(std::int64_t pid, const std::string& exePath, const std::string& owner = "user");

private:
    std::mutex mutex_;
};

} // namespace platform
