// Spooler and ParallelPort under Windows: the printer list, queues that do not exist, port names
// that are refused before anything is opened, and a port that is a file.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/ParallelPort.h"
#include "platform/Spooler.h"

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
    const std::string names[] = {"NUL",   "CON",           "COM1",    "LPT0", "LPT01",    "lpt1",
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
