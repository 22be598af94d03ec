#include "ScannerCodes.h"

#include "KeyboardUtil.h"

namespace {
constexpr std::uint32_t kVkReturn = 0x0D;
// Room for a long scanner burst (code, key-ups and Enter) without growing while keys arrive.
constexpr std::size_t kHeldCapacity = 256;
} // namespace

ScannerCodes::ScannerCodes() {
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

KeyEventList ScannerCodes::takeHeldLocked() {
    KeyEventList keys(m_held.begin(), m_held.end());
    m_held.clear(); // keeps its capacity
    return keys;
}

ScanResult ScannerCodes::input(const KeyEvent& event) {
    ScanResult result;
    if (event.dwExtraInfo != 0)
        return result; // synthetic keys, our own replays included, are never held

    const std::int32_t gap = static_cast<std::int32_t>(event.time - m_lastTime);
    m_lastTime = event.time;
    const bool pauseBefore = gap >= m_delayInput;

    KeyEventList giveBack;
    std::unique_lock<std::mutex> lock(m_listMutex);
    if (!m_held.empty() && pauseBefore) // the worker has not yet noticed the silence
        giveBack = takeHeldLocked();

    if (isDigit(event.vkCode)) {
        if (m_held.empty())
            m_startTime = event.time;
        m_held.push_back(event);
        const bool tooLong = static_cast<std::int32_t>(event.time - m_startTime) > m_delayOutput;
        KeyEventList slowRun;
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
        m_held.push_back(event);
        if (event.message == platform::keymsg::KeyUp) {
            result.keys = takeHeldLocked();
            lock.unlock();
            result.text = toText(result.keys);
            result.finished = true;
        }
        result.intercept = true;
        return result;
    }

    // Any other key (or an Enter after a pause): the held run was typing. The key itself goes
    // after the given-back keys, so it is swallowed and sent after them.
    if (!m_held.empty())
        giveBack = takeHeldLocked();
    lock.unlock();
    if (giveBack.empty())
        return result; // nothing held: the key passes unchanged
    giveBack.push_back(event);
    replay(giveBack);
    result.intercept = true;
    return result;
}

QString ScannerCodes::toText(const KeyEventList& keys) {
    QString text;
    for (const KeyEvent& key : keys) {
        if (key.message == platform::keymsg::KeyDown && isDigit(key.vkCode))
            text.append(QChar(static_cast<char16_t>(key.vkCode)));
    }
    return text;
}

void ScannerCodes::replay(KeyEventList& keys) {
    for (const KeyEvent& key : keys) {
        if (key.message == platform::keymsg::KeyDown || key.message == platform::keymsg::SysKeyDown)
            KeyboardUtil::DownKey(static_cast<int>(key.vkCode));
        else if (key.message == platform::keymsg::KeyUp || key.message == platform::keymsg::SysKeyUp)
            KeyboardUtil::UpKey(static_cast<int>(key.vkCode));
    }
    keys.clear();
}

void ScannerCodes::replayHeld() {
    KeyEventList keys;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (m_held.empty())
            return;
        keys = takeHeldLocked();
    }
    replay(keys);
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
        replayHeld();
        lock.lock();
    }
}
