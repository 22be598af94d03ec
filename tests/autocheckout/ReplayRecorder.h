#pragma once

// The keys and clicks an auto-checkout replay sends, as the POS would get them: every synthetic key
// of the fake input is stamped with the time it was sent and handed on to the fake keyboard hook
// (where the scanner hook sees it, as the system's hook sees injected keys). Header only.

#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeKeyboardHookSource.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class ReplayRecorder {
public:
    struct Key {
        qint64 ms = 0; // since attach() or the last clear()
        int vk = 0;
        bool down = false;
    };

    ~ReplayRecorder() {
        release();
        if (m_input)
            m_input->setKeySink(nullptr);
    }

    void attach(platform::FakeInput* input, platform::FakeKeyboardHookSource* hook) {
        m_input = input;
        m_clock.start();
        input->setKeySink([this, hook](const platform::KeyboardHookEvent& event) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_keys.push_back({m_clock.elapsed(), static_cast<int>(event.vkCode), !event.isUp()});
            }
            if (hook)
                hook->push(event);
            if (event.isUp())
                holdIfAsked(static_cast<int>(event.vkCode));
        });
    }

    // The replay's thread stops once the key-up of vk has reached the hook, until release(): the
    // test acts while the replay is between that key and its next step, however slow the machine.
    void holdAfterKeyUp(int vk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdVk = vk;
        m_held = false;
    }
    // Whether the replay stopped there within timeoutMs.
    bool waitUntilHeld(int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_holdChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_held; });
    }
    // Lets a held replay go on; nothing is held any more.
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holdVk = 0;
        }
        m_holdChanged.notify_all();
    }

    // Forgets the keys and the clicks and starts the clock again.
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.clear();
        m_clock.restart();
        if (m_input)
            m_input->clear();
    }

    qint64 now() const { return m_clock.elapsed(); }

    std::vector<Key> keys() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keys;
    }

    // The virtual keys pressed, in order (one entry a key-down).
    QList<int> downs() const {
        QList<int> out;
        for (const Key& key : keys())
            if (key.down)
                out << key.vk;
        return out;
    }

    // The times of the key-downs of one virtual key.
    QList<qint64> downTimes(int vk) const {
        QList<qint64> out;
        for (const Key& key : keys())
            if (key.down && key.vk == vk)
                out << key.ms;
        return out;
    }

    // Every key event as "17v" (down) or "17^" (up), joined by blanks.
    QString render() const {
        QStringList out;
        for (const Key& key : keys())
            out << QString::number(key.vk) + (key.down ? QLatin1Char('v') : QLatin1Char('^'));
        return out.join(QLatin1Char(' '));
    }

    // The mouse events: "move 0,7", "down", "up".
    QStringList mouse() const {
        QStringList out;
        using Kind = platform::FakeInput::Kind;
        for (const platform::FakeInput::Event& event : m_input->events()) {
            if (event.kind == Kind::MouseMove)
                out << QStringLiteral("move %1,%2").arg(event.x).arg(event.y);
            else if (event.kind == Kind::ButtonDown)
                out << QStringLiteral("down");
            else if (event.kind == Kind::ButtonUp)
                out << QStringLiteral("up");
        }
        return out;
    }

private:
    void holdIfAsked(int vk) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_holdVk == 0 || vk != m_holdVk)
            return;
        m_held = true;
        m_holdChanged.notify_all();
        m_holdChanged.wait(lock, [this] { return m_holdVk == 0; });
    }

    platform::FakeInput* m_input = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_holdChanged;
    int m_holdVk = 0; // the key whose key-up holds the replay; 0 for none
    bool m_held = false;
    QElapsedTimer m_clock;
    std::vector<Key> m_keys;
};
