#pragma once

#include "ProgramAssembly.h"

#include <functional>

struct StartOptions {
    // The platform layer the program runs on (the native one; test programs choose the fakes).
    PlatformBackends backends = PlatformBackends::Native;
    // Runs once on the GUI thread when the event loop has started (test programs use it).
    std::function<void(const PlatformFakes& fakes)> afterStart;
};

// The program, from process start to the end of the event loop, in this order: the single-instance
// check (a running instance answered: return 0 at once), the program's assembly, the stale-instance
// task, the crash-file writer on "Log/Dmp", the log handler, the style sheet, the login window,
// then the event loop (in which the login window, once painted, writes the start-up log line). When the event
// loop has left (exitApp), queued work gets CoreTimings::exitPoolWaitMs to finish (log lines land), and the
// process ends there with the loop's result: a transfer that hangs on a pool thread cannot keep it alive.
int startProgram(int argc, char** argv, const StartOptions& options = StartOptions());

// The stale-instance task: ends another process of this executable file run by the same user.
void killStaleInstance();
