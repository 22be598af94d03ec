// Spooler and ParallelPort under Windows: the printer list, queues that do not exist, port names
// that are refused before anything is opened, and a port that is a file.
#include "TestHarness.h"
#include "TestSupport.h"
#include "WinePrinterQueue.h"

#include "platform/ParallelPort.h"
#include "platform/Spooler.h"
#include "platform/win32/Win32RawJob.h"

#include <winspool.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace support;

TEST_CASE(spoolerListsQueuesAndRefusesOnesThatDoNotExist) {
    std::unique_ptr<platform::Spooler> spooler = platform::createNativeSpooler();
    const std::vector<std::string> names = spooler->printerNames();
    harness::note(std::to_string(names.size()) + " printer queue(s)");
    for (const std::string& name : names) {
        harness::note("queue " + name);
        CHECK(!name.empty());
    }
    for (const std::string& missing : {std::string("PeltoDesk no such queue"), std::string()}) {
        CHECK(!spooler->canOpenPrinter(missing));
        const platform::RawJobResult job = spooler->printRaw(missing, "My Document", "\x1b@receipt\n");
        CHECK(!job.completed);
        CHECK_EQ(job.bytesWritten, std::uint64_t(0));
    }
}

TEST_CASE(parallelPortRefusesNamesThatAreNoPortBeforeOpening) {
    std::unique_ptr<platform::ParallelPort> port = platform::createNativeParallelPort();
    TempFolder folder;
    const std::wstring file = folder.path() + L"\\settings.txt";
    REQUIRE(writeFile(file, "keep"));
    // NUL and CON open on every Windows: only the name check keeps them (and files) out.
    const std::string names[] = {"NUL",   "CON",           "COM1",    "LPT0", "LPT01",    "lpt01",
                                 "LPT1:", "LPT1\\..\\NUL", "LPT1234", "LPT",  "..\\LPT1", toUtf8(file),
                                 ""};
    for (const std::string& name : names) {
        CHECK(!port->canOpen(name));
        const platform::PortWriteResult written = port->write(name, "data");
        CHECK(!written.opened);
        CHECK_EQ(written.bytesWritten, std::uint64_t(0));
    }
    CHECK_EQ(readFile(file), std::string("keep"));
}

TEST_CASE(parallelPortWritesToThePortAndIsNotShared) {
    // The test script makes LPT7 of the Wine prefix a plain file.
    const char* backing = std::getenv("PELTO_LPT7_FILE");
    if (!backing)
        SKIP("no port prepared (run through scripts/test-win32)");
    std::unique_ptr<platform::ParallelPort> port = platform::createNativeParallelPort();
    REQUIRE(port->canOpen("LPT7"));
    CHECK(port->canOpen("lpt7")); // device names are read in either case
    const std::string data("\x1b@receipt\x00\xff\n", 11);
    const platform::PortWriteResult written = port->write("LPT7", data);
    CHECK(written.opened);
    CHECK_EQ(written.bytesWritten, std::uint64_t(data.size()));

    // Held by another program: not opened.
    HANDLE held = ::CreateFileW(L"\\\\.\\LPT7", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    CHECK(!port->canOpen("LPT7"));
    CHECK(!port->write("LPT7", "more").opened);
    ::CloseHandle(held);
    CHECK(port->canOpen("LPT7"));

    // A port that is not there.
    CHECK(!port->canOpen("LPT9"));
    CHECK(!port->write("LPT9", data).opened);

    // Read back through Windows too (the Unix path is not a Windows path).
    HANDLE reader = ::CreateFileW(L"\\\\.\\LPT7", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(reader != INVALID_HANDLE_VALUE);
    char buffer[64] = {};
    DWORD read = 0;
    ::ReadFile(reader, buffer, sizeof(buffer), &read, nullptr);
    ::CloseHandle(reader);
    CHECK_EQ(std::string(buffer, read), data);
}

TEST_CASE(spoolerHandsARawJobToTheQueueUntouched) {
    // The test script names the file of this machine that the queue writes to.
    const char* spoolFile = std::getenv("PELTO_SPOOL_FILE");
    if (!spoolFile)
        SKIP("no spool file prepared (run through scripts/test-win32)");
    const std::wstring queueName = L"收银小票 PeltoDesk";
    TempFolder folder;
    WinePrinterQueue queue(queueName, L"PELTORECEIPT:", toWide(spoolFile), folder.path());
    if (!queue.ready())
        harness::note("the queue: " + queue.error());
    REQUIRE(queue.ready());

    std::unique_ptr<platform::Spooler> spooler = platform::createNativeSpooler();
    const std::vector<std::string> names = spooler->printerNames();
    CHECK(std::find(names.begin(), names.end(), toUtf8(queueName)) != names.end());
    CHECK(spooler->canOpenPrinter(toUtf8(queueName)));

    // ESC/POS bytes, zero and high bytes included, reach the printer as they are.
    std::string data("\x1b@\x1b\x61\x01PeltoDesk\n\x1d\x56\x00", 17);
    data += std::string("\x00\xff\xfe\x80 12.50\n", 11);
    const platform::RawJobResult job = spooler->printRaw(toUtf8(queueName), "My Document", data);
    CHECK(job.completed);
    CHECK_EQ(job.bytesWritten, std::uint64_t(data.size()));

    std::wstring windowsPath = L"Z:" + toWide(spoolFile);
    std::replace(windowsPath.begin(), windowsPath.end(), L'/', L'\\');
    pumpUntil([&] { return readFile(windowsPath).size() >= data.size(); }, 5000);
    CHECK(readFile(windowsPath) == data);
}

namespace {

// A scripted spooler: what each call answers, and the calls made, in order.
struct ScriptedSpooler {
    static std::string calls;
    static DWORD takePerWrite; // bytes the spooler takes of each write (0: the write fails)
    static bool endPageFails;
    static std::string printed;

    static void reset(DWORD take) {
        calls.clear();
        printed.clear();
        takePerWrite = take;
        endPageFails = false;
    }
    static BOOL WINAPI open(LPWSTR, LPHANDLE printer, LPPRINTER_DEFAULTSW) {
        calls += "open ";
        *printer = reinterpret_cast<HANDLE>(0x1234);
        return TRUE;
    }
    static DWORD WINAPI startDoc(HANDLE, DWORD level, LPBYTE) {
        calls += "startDoc" + std::to_string(level) + " ";
        return 7;
    }
    static BOOL WINAPI startPage(HANDLE) {
        calls += "startPage ";
        return TRUE;
    }
    static BOOL WINAPI write(HANDLE, LPVOID data, DWORD size, LPDWORD written) {
        calls += "write ";
        *written = std::min(size, takePerWrite);
        printed.append(static_cast<const char*>(data), *written);
        return takePerWrite > 0;
    }
    static BOOL WINAPI endPage(HANDLE) {
        calls += "endPage ";
        return !endPageFails;
    }
    static BOOL WINAPI endDoc(HANDLE) {
        calls += "endDoc ";
        return TRUE;
    }
    static BOOL WINAPI abort(HANDLE) {
        calls += "abort ";
        return TRUE;
    }
    static BOOL WINAPI close(HANDLE) {
        calls += "close";
        return TRUE;
    }
    static platform::win32::SpoolerCalls table() {
        return {&open, &startDoc, &startPage, &write, &endPage, &endDoc, &abort, &close};
    }
};
std::string ScriptedSpooler::calls;
DWORD ScriptedSpooler::takePerWrite = 0;
bool ScriptedSpooler::endPageFails = false;
std::string ScriptedSpooler::printed;

} // namespace

// A job the spooler does not take whole is aborted, so no cut-off receipt comes out (and a
// repeated job does not print twice); a spooler that takes the data in parts gets all of it.
TEST_CASE(rawJobIsAbortedUnlessTheSpoolerTakesItWhole) {
    const std::string data = "\x1b@receipt 12.50\n";
    const platform::win32::SpoolerCalls calls = ScriptedSpooler::table();

    ScriptedSpooler::reset(0);
    platform::RawJobResult job = platform::win32::runRawJob(calls, "POS-80", "My Document", data);
    CHECK(!job.completed);
    CHECK_EQ(ScriptedSpooler::calls, std::string("open startDoc1 startPage write abort close"));

    ScriptedSpooler::reset(5); // a few bytes a write
    job = platform::win32::runRawJob(calls, "POS-80", "My Document", data);
    CHECK(job.completed);
    CHECK_EQ(job.bytesWritten, std::uint64_t(data.size()));
    CHECK_EQ(ScriptedSpooler::printed, data);
    CHECK_EQ(ScriptedSpooler::calls,
             std::string("open startDoc1 startPage write write write write endPage endDoc close"));

    ScriptedSpooler::reset(1000);
    ScriptedSpooler::endPageFails = true;
    job = platform::win32::runRawJob(calls, "POS-80", "My Document", data);
    CHECK(!job.completed);
    CHECK_EQ(ScriptedSpooler::calls, std::string("open startDoc1 startPage write endPage abort close"));
}
