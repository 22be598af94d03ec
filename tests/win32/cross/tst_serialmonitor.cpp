// The serial-port monitor control under Windows, where it is not registered: creation fails
// cleanly, and registration refuses files that are not there.
#include "TestHarness.h"
#include "TestSupport.h"

#include "platform/SerialMonitorControl.h"

#include <memory>

using namespace support;

namespace {

// Under the classes root itself: Wine's does not show the per-user classes.
const wchar_t kProgIdKey[] = L"CommMonitorX.CCommMonitorX";

void checkUnloaded(platform::SerialMonitorHost& host) {
    std::unique_ptr<platform::SerialMonitorControl> control = host.createControl();
    REQUIRE(control != nullptr);
    CHECK(!control->isLoaded());
    bool called = false;
    control->setEventHandler([&](const platform::SerialWriteEvent&) { called = true; });
    CHECK(!control->startMonitor("COM1"));
    CHECK(!control->stopMonitor());
    CHECK(!called);
}

} // namespace

TEST_CASE(serialMonitorFailsCleanlyWhenNotRegistered) {
    std::unique_ptr<platform::SerialMonitorHost> host = platform::createNativeSerialMonitorHost();
    checkUnloaded(*host);

    // A ProgID that names a class no server provides: creation fails the same way.
    HKEY key = nullptr;
    REQUIRE(::RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kProgIdKey) + L"\\CLSID").c_str(), 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS);
    const wchar_t classId[] = L"{6A1B2C3D-0000-4000-8000-00000000CAFE}";
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(classId), sizeof(classId));
    ::RegCloseKey(key);
    checkUnloaded(*host);
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgIdKey);
}

TEST_CASE(serialMonitorRegistrationRefusesWhatCannotBeAControlFile) {
    std::unique_ptr<platform::SerialMonitorHost> host = platform::createNativeSerialMonitorHost();
    TempFolder folder;
    const ULONGLONG start = ::GetTickCount64();
    CHECK(!host->registerControl(toUtf8(folder.path() + L"\\CommMonitorX.ocx"))); // not there
    CHECK(!host->registerControl(toUtf8(folder.path())));                         // a folder
    CHECK(!host->registerControl(""));
    // A quote would end the quoted path and add arguments of its own.
    CHECK(!host->registerControl(toUtf8(folder.path()) + "\\x.ocx\" /u \"y.ocx"));
    CHECK(::GetTickCount64() - start < 5000); // refused at once, regsvr32 never ran
}

TEST_CASE(serialMonitorRegistrationRunsRegsvr32OnTheFile) {
    // The stand-in control file beside this program, copied into a folder with a blank and
    // Chinese characters in its name: the quoted path reaches regsvr32 as one argument.
    std::wstring standIn = selfPath();
    standIn = standIn.substr(0, standIn.find_last_of(L'\\') + 1) + L"StandInControl.ocx";
    TempFolder folder;
    const std::wstring programFolder = folder.path() + L"\\收银 台";
    REQUIRE(::CreateDirectoryW(programFolder.c_str(), nullptr));
    const std::wstring control = programFolder + L"\\CommMonitorX.ocx";
    REQUIRE(::CopyFileW(standIn.c_str(), control.c_str(), FALSE));

    std::unique_ptr<platform::SerialMonitorHost> host = platform::createNativeSerialMonitorHost();
    CHECK(host->registerControl(toUtf8(control)));
    CHECK(::GetFileAttributesW((control + L".registered").c_str()) != INVALID_FILE_ATTRIBUTES);

    // A file that is no control: regsvr32 runs and fails.
    const std::wstring notAControl = programFolder + L"\\notes.ocx";
    REQUIRE(writeFile(notAControl, "not a library"));
    CHECK(!host->registerControl(toUtf8(notAControl)));
}
