// A small assertion harness for the Windows backend's test program (no test framework exists
// for the cross build). Test cases register themselves; main() runs them in order and prints
// "N passed, N failed, N skipped".
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace harness {

using TestFunction = void (*)();

struct TestCase {
    const char* name;
    TestFunction function;
};

std::vector<TestCase>& testCases();

struct Registration {
    Registration(const char* name, TestFunction function) { testCases().push_back({name, function}); }
};

// Records a failed check of the running test case.
void fail(const std::string& message, const char* file, int line);
// Ends the running test case as skipped (what the environment cannot show).
struct Skipped {
    std::string reason;
};
// Prints a line of information under the running test case.
void note(const std::string& message);

template <class T> std::string show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline std::string show(const std::string& value) {
    return "\"" + value + "\"";
}
inline std::string show(const char* value) {
    return show(std::string(value ? value : ""));
}

template <class A, class B>
bool checkEqual(const A& actual, const B& expected, const char* actualText, const char* expectedText,
                const char* file, int line) {
    if (actual == expected)
        return true;
    fail(std::string(actualText) + " == " + expectedText + " (got " + show(actual) + ", expected " +
             show(expected) + ")",
         file, line);
    return false;
}

int runAll(const std::string& filter);

} // namespace harness

#define PELTO_CONCAT2(a, b) a##b
#define PELTO_CONCAT(a, b) PELTO_CONCAT2(a, b)
#define TEST_CASE(name)                                                                                      \
    static void name();                                                                                      \
    static const harness::Registration PELTO_CONCAT(registration_, name)(#name, &name);                      \
    static void name()

#define CHECK(condition)                                                                                     \
    ((condition) ? true : (harness::fail("CHECK(" #condition ")", __FILE__, __LINE__), false))
#define CHECK_EQ(actual, expected)                                                                           \
    harness::checkEqual((actual), (expected), #actual, #expected, __FILE__, __LINE__)
// Stops the test case when the condition fails (later checks would only repeat the failure).
#define REQUIRE(condition)                                                                                   \
    do {                                                                                                     \
        if (!CHECK(condition))                                                                               \
            return;                                                                                          \
    } while (0)
#define SKIP(reason)                                                                                         \
    throw harness::Skipped {                                                                                 \
        reason                                                                                               \
    }
