#pragma once

// The main function of a websocket test: PELTO_TEST_MAIN's (it may run in parts), after choosing the
// websocket backend the test runs on. CTest registers each of these tests once per backend the build has,
// naming the backend in PELTO_TEST_SOCKET_BACKEND ("qt" or "curl"; unset: the program's own choice).

#include "ShardedTestMain.h"
#include "service/WebSocketConnection.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

namespace socketbackend {

// False, with a line on stderr, when the named backend is not built or cannot run here.
inline bool chooseFromEnvironment() {
    const QByteArray name = qgetenv("PELTO_TEST_SOCKET_BACKEND");
    if (name.isEmpty())
        return true;
    for (WebSocketConnection::Backend backend : WebSocketConnection::builtBackends()) {
        if (WebSocketConnection::backendName(backend).toLatin1() != name)
            continue;
        if (WebSocketConnection::setBackendForTesting(backend))
            return true;
        std::fprintf(stderr, "the %s websocket backend cannot run here\n", name.constData());
        return false;
    }
    std::fprintf(stderr, "no %s websocket backend in this build\n", name.constData());
    return false;
}

} // namespace socketbackend

#define PELTO_SOCKET_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char* argv[]) {                                                                       \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        if (!socketbackend::chooseFromEnvironment())                                                         \
            return 1;                                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return pelto_test::exec(&tc, argc, argv);                                                            \
    }
