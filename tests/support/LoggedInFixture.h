#pragma once

#include "SandboxProcess.h"
#include "TempProgramDir.h"

#include "shell/ProgramAssembly.h"

#include <QString>

#include <functional>
#include <memory>

// The whole program in the test's own process, assembled by the program's own wiring on the
// platform fakes (or, where a test asks for them, the system's own backends), talking to the sandbox over
// TLS, with a temporary program folder. One per test executable (the service addresses and the platform are
// set once per process):
//
//     LoggedInFixture m_program;                    // a member of the test class
//     void initTestCase() { QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString())); }
//     void init() { QVERIFY(m_program.logIn()); }   // cashier01 of the sandbox's demo shop
//     void cleanup() { m_program.logOut(); }
//
// Shorten the intervals (SocketTimings, CoreTimings, UiTimings) before setUp().
class LoggedInFixture {
public:
    explicit LoggedInFixture(PlatformBackends backends = PlatformBackends::Fakes);
    ~LoggedInFixture();
    LoggedInFixture(const LoggedInFixture&) = delete;
    LoggedInFixture& operator=(const LoggedInFixture&) = delete;

    // Starts the sandbox, points the client at it and assembles the program on the backends.
    bool setUp();
    // Before setUp: the HTTPS address the client is pointed at, made from the started sandbox
    // (for example through a relay that watches the wire); by default the sandbox's own.
    void setBaseUrlMaker(std::function<QByteArray(SandboxProcess& sandbox)> maker) {
        m_baseUrlMaker = std::move(maker);
    }
    QString errorString() const { return m_error; }

    // Logs in with the password "123456" at shop "200" through the request layer, as the login
    // window does, and returns once the post-login initialisation has run (false when the login
    // failed or took longer than timeoutMs). The lists fetched at login have arrived too.
    bool logIn(const QString& username = QStringLiteral("cashier01"), int timeoutMs = 20000);
    // Waits until the websocket has logged in.
    bool waitForSocketLogin(int timeoutMs = 20000);
    // Logs out (confirmed) when somebody is logged in, and lets the requests still under way end.
    void logOut();
    // Lets every request task finish and its callback run on the GUI thread.
    static void settle();

    SandboxProcess& sandbox() { return *m_sandbox; }
    // The fakes the test scripts and reads; all null on the native backends.
    const PlatformFakes& fakes() const { return m_fakes; }
    QString programDir() const { return m_programDir.path(); }

private:
    PlatformBackends m_backends;
    TempProgramDir m_programDir;
    std::unique_ptr<SandboxProcess> m_sandbox;
    PlatformFakes m_fakes;
    std::function<QByteArray(SandboxProcess&)> m_baseUrlMaker;
    QString m_error;
};
