#include "TestHarness.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace harness {
namespace {
int g_failedChecks = 0;
} // namespace

std::vector<TestCase>& testCases() {
    static std::vector<TestCase> cases;
    return cases;
}

void fail(const std::string& message, const char* file, int line) {
    ++g_failedChecks;
    std::printf("    FAIL %s:%d: %s\n", file, line, message.c_str());
    std::fflush(stdout);
}

void note(const std::string& message) {
    std::printf("    note: %s\n", message.c_str());
    std::fflush(stdout);
}

int runAll(const std::string& filter) {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const TestCase& test : testCases()) {
        if (!filter.empty() && std::string(test.name).find(filter) == std::string::npos)
            continue;
        std::printf("%s\n", test.name);
        std::fflush(stdout);
        const int before = g_failedChecks;
        const auto start = std::chrono::steady_clock::now();
        try {
            test.function();
        } catch (const Skipped& skip) {
            std::printf("    SKIP %s\n", skip.reason.c_str());
            ++skipped;
            continue;
        } catch (const std::exception& error) {
            fail(std::string("exception: ") + error.what(), test.name, 0);
        } catch (...) {
            fail("unknown exception", test.name, 0);
        }
        const long long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        std::printf("    %lld ms\n", ms);
        if (g_failedChecks == before)
            ++passed;
        else
            ++failed;
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

} // namespace harness
