#pragma once

namespace platform {
class FakeDesktop;
class FakeHotKeys;
class FakeInput;
class FakeKeyboardHookSource;
class FakeMouseHookSource;
class FakeParallelPort;
class FakeSerialMonitorHost;
class FakeSpooler;
class FakeSystem;
} // namespace platform

// Which implementation of the platform layer the program runs on: the one of the system it was
// built for, or the in-memory fakes (tests that start the whole program in one process).
enum class PlatformBackends { Native, Fakes };

// The fakes installed by assembleProgram(PlatformBackends::Fakes), for the test to script and
// read; all null with the native backends. They live until the process ends.
struct PlatformFakes {
    platform::FakeSystem* system = nullptr;
    platform::FakeKeyboardHookSource* keyboard = nullptr;
    platform::FakeMouseHookSource* mouse = nullptr;
    platform::FakeDesktop* desktop = nullptr;
    platform::FakeInput* input = nullptr;
    platform::FakeSpooler* spooler = nullptr;
    platform::FakeParallelPort* parallelPort = nullptr;
    platform::FakeSerialMonitorHost* serialMonitor = nullptr;
    platform::FakeHotKeys* hotKeys = nullptr;
};

// The one place that assembles the program: chooses the platform backends (once per process; a
// later call keeps the first choice and returns the same fakes) and fills every seam between the
// subsystems: HttpAction::hooks, the websocket's links, InitLogic's CoreLinks and the providers of
// KvUiManage and DialogManage. main (through startProgram) and the tests that run the whole
// program call it, after the application object exists and before the first login.
PlatformFakes assembleProgram(PlatformBackends backends);
