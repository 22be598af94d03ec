// The scanner hook's cost per key event and for the key that ends a burst, for bursts of 8, 18
// and 64 digits, against an empty callback on the same key stream; and the delay from the
// burst's last key to its code arriving at the caller's callback.
//
// Side by side, judging a finished burst and handing its code on, on the same code and patterns:
// as the scanner's worker now does it, off the hook's thread (the patterns joined and compiled
// once, the code queued to the delivery thread), and as the hook's thread did it before (a QRegExp
// built per pattern for each burst, the code handed to a pool task).
//
//   bench_scannerhook [rounds]
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "scanner/ScannerHook.h"

#include <QCoreApplication>
#include <QRegExp>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Hands events straight to the installed callback, timing each call; posted tasks run between
// two events, on the bench's thread, as the hook's thread runs them.
class TimedHookSource : public platform::KeyboardHookSource {
public:
    bool install(platform::KeyboardHookCallback callback, platform::MouseHookCallback) override {
        remove();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = std::move(callback);
        return true;
    }
    bool remove() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = nullptr;
        m_tasks.clear(); // tasks of a removed hook are dropped
        return true;
    }
    bool isInstalled() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_callback != nullptr;
    }
    bool isMouseInstalled() const override { return false; } // keys only
    bool post(std::function<void()> task) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_callback)
            return false;
        m_tasks.push_back(std::move(task));
        return true;
    }

    // The call's duration in nanoseconds.
    double deliver(const platform::KeyboardHookEvent& event) {
        runTasks();
        const auto start = Clock::now();
        m_callback(event);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

private:
    void runTasks() {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

    platform::KeyboardHookCallback m_callback;
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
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
    bool sendMouseEvent(const platform::MouseHookEvent&, std::uintptr_t) override { return true; }
    int doubleClickTimeMs() const override { return 500; }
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

bool isBurstEnd(const platform::KeyboardHookEvent& event) {
    return event.vkCode == 0x0D && event.message == platform::keymsg::KeyUp && event.dwExtraInfo == 0;
}

// Scanner bursts of a code of the given length and Enter, 2 ms a key, each followed by a typed
// word and a typed number ended by a letter: the keys a checkout desk sees.
std::vector<platform::KeyboardHookEvent> makeStream(const QString& code, int rounds) {
    std::vector<platform::KeyboardHookEvent> events;
    std::uint32_t time = 1000;
    for (int round = 0; round < rounds; ++round) {
        for (const QChar c : code) {
            events.push_back(key(c.unicode(), true, time));
            events.push_back(key(c.unicode(), false, time + 1));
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
double percentile99(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::size_t(0.99 * double(values.size() - 1))];
}

const QList<QString> kPatterns = {QStringLiteral("\\d{8}"), QStringLiteral("1[0-5]\\d{16}"),
                                  QStringLiteral("(2[5-9]|30)\\d{14,22}"), QStringLiteral("\\d{64}")};

QString codeOf(int digits) {
    const QString base = QStringLiteral("1345678901234567890123456789012345678901234567890123456789012345");
    return base.left(digits);
}

struct Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    Clock::time_point at;
    int count = 0;
};

struct Row {
    int digits;
    double otherMedian, otherP99, endMedian, endP99, emptyMedian, latencyMedian, latencyP99;
};

Row measureHook(TimedHookSource* hook, QueuedInput* synthetic, int digits, int rounds) {
    Delivered delivered;
    ScannerHook* scanner = ScannerHook::getInstance();
    scanner->setMatchString(kPatterns);
    scanner->setCallback([&delivered](int, QString) {
        std::lock_guard<std::mutex> lock(delivered.mutex);
        delivered.at = Clock::now();
        ++delivered.count;
        delivered.changed.notify_all();
    });
    scanner->setDelayInputTime(ScannerCodes::kDefaultDelayInputMs);
    scanner->Start();

    const std::vector<platform::KeyboardHookEvent> stream = makeStream(codeOf(digits), rounds);
    std::vector<platform::KeyboardHookEvent> seen; // physical and synthetic, as the hook saw them
    std::vector<double> other, ends, latencies;
    std::vector<platform::KeyboardHookEvent> comingBack;
    for (const platform::KeyboardHookEvent& event : stream) {
        int before = 0;
        if (isBurstEnd(event)) {
            std::lock_guard<std::mutex> lock(delivered.mutex);
            before = delivered.count;
        }
        const auto sentAt = Clock::now();
        const double cost = hook->deliver(event);
        (isBurstEnd(event) ? ends : other).push_back(cost);
        seen.push_back(event);
        comingBack.swap(synthetic->pending);
        for (const platform::KeyboardHookEvent& back : comingBack) {
            other.push_back(hook->deliver(back));
            seen.push_back(back);
        }
        comingBack.clear();
        if (isBurstEnd(event)) {
            std::unique_lock<std::mutex> lock(delivered.mutex);
            delivered.changed.wait(lock, [&] { return delivered.count > before; });
            latencies.push_back(std::chrono::duration<double, std::micro>(delivered.at - sentAt).count());
        }
    }
    delete scanner;

    std::vector<double> empty;
    platform::keyboardHookSource().install([](const platform::KeyboardHookEvent&) { return false; });
    for (const platform::KeyboardHookEvent& event : seen)
        empty.push_back(hook->deliver(event));
    platform::keyboardHookSource().remove();

    return {digits,        median(other),     percentile99(other),    median(ends), percentile99(ends),
            median(empty), median(latencies), percentile99(latencies)};
}

// Judging a burst and handing its code on, done both ways on the same code, in interleaved rounds.
void measureBurstEnd(int digits, int rounds) {
    const QString code = codeOf(digits);
    std::vector<QRegularExpression> compiled;
    compiled.emplace_back(QRegularExpression::anchoredPattern(
        QStringLiteral("(?|(?:%1))").arg(QStringList(kPatterns).join(QStringLiteral(")|(?:")))));
    compiled.back().optimize();
    std::atomic<int> handed{0};
    const std::function<void(int, QString)> callback = [&handed](int, QString) { ++handed; };

    // The hook's way: the compiled patterns, then a queue to one thread of its own (as CodeDelivery).
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<QString> queue;
    queue.reserve(16);
    bool stop = false;
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(mutex);
        std::vector<QString> batch;
        batch.reserve(16);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop)
                return;
            batch.swap(queue);
            lock.unlock();
            for (const QString& c : batch)
                callback(0, c);
            batch.clear();
            lock.lock();
        }
    });
    std::vector<double> now, before;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        for (const QRegularExpression& expression : compiled) {
            if (expression.match(code).hasMatch()) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    queue.push_back(code);
                }
                wake.notify_one();
                break;
            }
        }
        now.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());

        start = Clock::now();
        for (const QString& pattern : kPatterns) {
            QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
            if (expression.isValid() && expression.exactMatch(code)) {
                QThreadPool::globalInstance()->start([callback, code] { callback(0, code); });
                break;
            }
        }
        before.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // bursts come apart
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_one();
    worker.join();
    QThreadPool::globalInstance()->waitForDone();
    std::printf("| %6d | %28.0f | %8.0f | %30.0f | %8.0f |\n", digits, median(now), percentile99(now),
                median(before), percentile99(before));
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

    std::printf("%d bursts per size; times in ns unless marked\n\n", rounds);
    std::printf(
        "| digits | other keys median | p99 | burst-ending key median | p99 | empty callback median | "
        "last key to code median (us) | p99 (us) |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (int digits : {8, 18, 64}) {
        const Row row = measureHook(hook, synthetic, digits, rounds);
        std::printf("| %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.1f | %.1f |\n", row.digits, row.otherMedian,
                    row.otherP99, row.endMedian, row.endP99, row.emptyMedian, row.latencyMedian,
                    row.latencyP99);
    }

    std::printf("\nJudging a burst and handing its code on, ns\n\n");
    std::printf("| %6s | %28s | %8s | %30s | %8s |\n", "digits", "worker: joined, own thread", "p99",
                "before: QRegExp each + pool", "p99");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(8, '-').c_str(), std::string(30, '-').c_str(),
                std::string(10, '-').c_str(), std::string(32, '-').c_str(), std::string(10, '-').c_str());
    for (int digits : {8, 18, 64})
        measureBurstEnd(digits, std::min(rounds, 2000));
    return 0;
}
