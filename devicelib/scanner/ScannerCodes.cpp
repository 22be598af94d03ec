#include "ScannerCodes.h"

#include "KeyboardUtil.h"

namespace {
constexpr std::uint32_t kVkReturn = 0x0D;
// Room for a long scanner burst (code, key-ups and Enter) without growing while keys arrive.
constexpr std::size_t kHeldCapacity = 256;
} // namespace

ScannerCodes::ScannerCodes(std::function<void()> silenceHandler)
    : m_silenceHandler(std::move(silenceHandler)) {
    m_held.reserve(kHeldCapacity);
    m_worker = std::thread([this] { run(); });
}

ScannerCodes::~ScannerCodes() {
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stop = true;
    }
    m_waitCondition.notify_all();
    m_worker.join();
}

void ScannerCodes::setDelayInputTime(long ms) {
    m_delayInput = ms;
    m_waitCondition.notify_all(); // a waiting worker takes the new delay at once
}

long ScannerCodes::delayInputTime() const {
    return m_delayInput;
}

void ScannerCodes::setDelayOutputTime(long ms) {
    m_delayOutput = ms;
}

long ScannerCodes::delayOutputTime() const {
    return m_delayOutput;
}

void ScannerCodes::append(const KeyEvent& event) {
    if (m_held.empty())
        m_startTime = event.time;
    m_held.push_back(event);
}

KeyEventList ScannerCodes::takeHeldLocked() {
    KeyEventList keys(m_held.begin(), m_held.end());
    m_held.clear(); // keeps its capacity
    return keys;
}

ScanResult ScannerCodes::input(const KeyEvent& event) {
    ScanResult result;
    if (event.dwExtraInfo != 0) {
        keyCameBack();
        return result; // synthetic keys, our own replays included, are never held
    }

    const std::int32_t gap = static_cast<std::int32_t>(event.time - m_lastTime);
    m_lastTime = event.time;

    KeyEventList giveBack;
    std::unique_lock<std::mutex> lock(m_listMutex);
    // A pause the worker has not acted on yet still ends the held run.
    if (!m_held.empty() && gap >= m_delayInput)
        giveBack = takeHeldLocked();

    if (isDigit(event.vkCode)) {
        append(event);
        KeyEventList slowRun;
        const bool tooLong = static_cast<std::int32_t>(event.time - m_startTime) > m_delayOutput;
        if (tooLong)
            slowRun = takeHeldLocked();
        lock.unlock();
        replay(giveBack);
        if (tooLong)
            replay(slowRun); // this key's synthetic copy passes in its place
        else
            wake();
        result.intercept = true;
        return result;
    }

    if (event.vkCode == kVkReturn && !m_held.empty()) {
        append(event);
        if (event.message == platform::keymsg::KeyUp) {
            result.keys = takeHeldLocked();
            lock.unlock();
            result.text = toText(result.keys);
            result.finished = true;
        }
        result.intercept = true;
        return result;
    }

    // Any other key (or an Enter after a pause) ends a held run as typing; the key goes after it.
    if (!m_held.empty())
        giveBack = takeHeldLocked();
    lock.unlock();
    if (!giveBack.empty()) {
        giveBack.push_back(event);
        replay(giveBack);
        result.intercept = true;
    } else if (keysInFlight()) {
        send(event); // behind the keys still on their way
        result.intercept = true;
    }
    return result;
}

void ScannerCodes::replayHeldIfSilent() {
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        const auto deadline = m_lastHeldAt + std::chrono::milliseconds(m_delayInput.load());
        if (m_armed && std::chrono::steady_clock::now() < deadline)
            return; // a digit came meanwhile: the worker watches the new silence
    }
    KeyEventList keys;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (m_held.empty())
            return;
        keys = takeHeldLocked();
    }
    replay(keys);
}

void ScannerCodes::send(const KeyEvent& event) {
    const bool down =
        event.message == platform::keymsg::KeyDown || event.message == platform::keymsg::SysKeyDown;
    const bool up = event.message == platform::keymsg::KeyUp || event.message == platform::keymsg::SysKeyUp;
    if (!down && !up)
        return;
    // Counted before sending: the key may come back through the hook before the call returns.
    m_lastSentAt = std::chrono::steady_clock::now();
    ++m_inFlight;
    const int vk = static_cast<int>(event.vkCode);
    if (!(down ? KeyboardUtil::DownKey(vk) : KeyboardUtil::UpKey(vk)))
        keyCameBack(); // never sent
}

void ScannerCodes::replay(KeyEventList& keys) {
    for (const KeyEvent& key : keys)
        send(key);
    keys.clear();
}

bool ScannerCodes::keysInFlight() {
    if (m_inFlight.load() <= 0)
        return false;
    if (std::chrono::steady_clock::now() - m_lastSentAt > std::chrono::milliseconds(kInFlightExpiryMs)) {
        m_inFlight = 0;
        return false;
    }
    return true;
}

void ScannerCodes::keyCameBack() {
    int count = m_inFlight.load();
    while (count > 0 && !m_inFlight.compare_exchange_weak(count, count - 1)) {
    }
}

void ScannerCodes::forgetInFlight() {
    m_inFlight = 0;
}

QString ScannerCodes::toText(const KeyEventList& keys) {
    QString text;
    for (const KeyEvent& key : keys) {
        if (key.message == platform::keymsg::KeyDown && isDigit(key.vkCode))
            text.append(QChar(static_cast<char16_t>(key.vkCode)));
    }
    return text;
}

void ScannerCodes::wake() {
    bool wasArmed;
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_lastHeldAt = std::chrono::steady_clock::now();
        wasArmed = m_armed;
        m_armed = true;
    }
    if (!wasArmed)
        m_waitCondition.notify_one(); // an armed worker wakes at its deadline and looks again
}

void ScannerCodes::run() {
    std::unique_lock<std::mutex> lock(m_waitMutex);
    while (!m_stop) {
        if (!m_armed) {
            m_waitCondition.wait(lock);
            continue;
        }
        const auto deadline = m_lastHeldAt + std::chrono::milliseconds(m_delayInput.load());
        if (std::chrono::steady_clock::now() < deadline) {
            m_waitCondition.wait_until(lock, deadline);
            continue;
        }
        // Silent for the whole delay since the latest held digit: what is held was typing.
        m_armed = false;
        lock.unlock();
        if (m_silenceHandler)
            m_silenceHandler();
        lock.lock();
    }
}
