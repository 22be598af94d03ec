// The scanner hook's cost per key event, against an empty callback on the same key stream, and
// the delay from a burst's last key to the delivery of its code on a pool thread.
//
//   bench_scannerhook [rounds]
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Hands events straight to the installed callback, timing each call.
class TimedHookSource : public platform::KeyboardHookSource {
public:
    bool install(platform::KeyboardHookCallback callback) override {
        m_callback = std::move(callback);
        return true;
    }
    bool remove() override {
        m_callback = nullptr;
        return true;
    }
    bool isInstalled() const override { return m_callback != nullptr; }

    // The call's duration in nanoseconds.
    double deliver(const platform::KeyboardHookEvent& event) {
        const auto start = Clock::now();
        m_callback(event);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

private:
    platform::KeyboardHookCallback m_callback;
};

// Synthetic keys wait here until the bench hands them to the hook, as the system's input stream
// brings them back through the hook after the key being decided.
class QueuedInput : public platform::Input {
public:
    bool isAvailable() const override { return true; }
    bool sendKey(int virtualKey, bool down, std::uintptr_t extraInfo) override {
        platform::KeyboardHookEvent event;
        event.vkCode = std::uint32_t(virtualKey);
        event.flags = platform::keyflag::Injected;
        event.dwExtraInfo = extraInfo;
        event.message = down ? platform::keymsg::KeyDown : platform::keymsg::KeyUp;
        pending.push_back(event);
        return true;
    }
    bool moveCursor(int, int) override { return true; }
    bool cursorPosition(int*, int*) const override { return false; }
    bool sendMouseButton(platform::MouseButton, bool) override { return true; }
    std::string keyName(std::uint32_t, bool) const override { return std::string(); }

    std::vector<platform::KeyboardHookEvent> pending;
};

platform::KeyboardHookEvent key(std::uint32_t vk, bool down, std::uint32_t time) {
    platform::KeyboardHookEvent event;
    event.vkCode = vk;
    event.time = time;
    event.message = down ? platform::keymsg::KeyDown : platform::keymsg::KeyUp;
    return event;
}

// A scanner burst of an 18-digit code and Enter, 2 ms a key, then a typed word and a typed number
// ended by a letter: the keys a checkout desk sees.
std::vector<platform::KeyboardHookEvent> makeStream(int rounds) {
    std::vector<platform::KeyboardHookEvent> events;
    std::uint32_t time = 1000;
    const char code[] = "134567890123456789";
    for (int round = 0; round < rounds; ++round) {
        for (const char* c = code; *c; ++c) {
            events.push_back(key(std::uint32_t(*c), true, time));
            events.push_back(key(std::uint32_t(*c), false, time + 1));
            time += 2;
        }
        events.push_back(key(0x0D, true, time));
        events.push_back(key(0x0D, false, time + 1));
        time += 50;
        for (const char* c = "PAY12A"; *c; ++c) {
            events.push_back(key(std::uint32_t(*c), true, time));
            events.push_back(key(std::uint32_t(*c), false, time + 60));
            time += 120;
        }
    }
    return events;
}

struct Stats {
    double median;
    double p99;
};

Stats stats(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[std::size_t(q * double(values.size() - 1))]; };
    return {at(0.5), at(0.99)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    auto source = std::make_unique<TimedHookSource>();
    TimedHookSource* hook = source.get();
    platform::installKeyboardHookSource(std::move(source));
    auto input = std::make_unique<QueuedInput>();
    QueuedInput* synthetic = input.get();
    platform::installInput(std::move(input));

    std::mutex mutex;
    std::condition_variable delivered;
    Clock::time_point deliveredAt;
    int deliveries = 0;

    ScannerHook* scanner = ScannerHook::getInstance();
    scanner->setMatchString({QStringLiteral("1[0-5]\\d{16}")});
    scanner->setCallback([&](int, QString) {
        std::lock_guard<std::mutex> lock(mutex);
        deliveredAt = Clock::now();
        ++deliveries;
        delivered.notify_all();
    });
    scanner->setDelayInputTime(ScannerCodes::kDefaultDelayInputMs);
    if (!scanner->Start()) {
        std::fprintf(stderr, "the hook could not be installed\n");
        return 1;
    }

    const std::vector<platform::KeyboardHookEvent> stream = makeStream(rounds);
    std::vector<platform::KeyboardHookEvent> seen; // physical and synthetic, as the hook saw them
    std::vector<double> hookCosts;
    std::vector<double> latencies;
    seen.reserve(stream.size() * 2);
    hookCosts.reserve(stream.size() * 2);
    std::vector<platform::KeyboardHookEvent> comingBack;
    for (const platform::KeyboardHookEvent& event : stream) {
        const bool burstEnd = event.vkCode == 0x0D && event.message == platform::keymsg::KeyUp;
        int before = 0;
        if (burstEnd) {
            std::lock_guard<std::mutex> lock(mutex);
            before = deliveries;
        }
        const auto sentAt = Clock::now();
        hookCosts.push_back(hook->deliver(event));
        seen.push_back(event);
        comingBack.swap(synthetic->pending);
        for (const platform::KeyboardHookEvent& back : comingBack) {
            hookCosts.push_back(hook->deliver(back));
            seen.push_back(back);
        }
        comingBack.clear();
        if (burstEnd) {
            std::unique_lock<std::mutex> lock(mutex);
            delivered.wait(lock, [&] { return deliveries > before; });
            latencies.push_back(std::chrono::duration<double, std::micro>(deliveredAt - sentAt).count());
        }
    }
    delete scanner;

    std::vector<double> emptyCosts;
    emptyCosts.reserve(seen.size());
    platform::keyboardHookSource().install([](const platform::KeyboardHookEvent&) { return false; });
    for (const platform::KeyboardHookEvent& event : seen)
        emptyCosts.push_back(hook->deliver(event));

    const Stats hookStats = stats(hookCosts);
    const Stats emptyStats = stats(emptyCosts);
    const Stats latencyStats = stats(latencies);
    std::printf("key events: %zu (%zu physical), bursts: %zu\n", seen.size(), stream.size(),
                latencies.size());
    std::printf("hook callback per key:   median %8.0f ns   p99 %8.0f ns\n", hookStats.median, hookStats.p99);
    std::printf("empty callback per key:  median %8.0f ns   p99 %8.0f ns\n", emptyStats.median,
                emptyStats.p99);
    std::printf("last key to code:        median %8.1f us   p99 %8.1f us\n", latencyStats.median,
                latencyStats.p99);
    return 0;
}
