#pragma once

#include "kvdevicelib_global.h"

#include "platform/KeyboardHookSource.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One hooked key as held back by the scanner buffer: the hook record and its message.
using KeyEvent = platform::KeyboardHookEvent;
using KeyEventList = std::vector<KeyEvent>;

// What ScannerCodes::input decides for one key.
struct ScanResult {
    KeyEventList keys;      // the whole burst (Enter included) when this key finished one, else empty
    QString text;           // the digits of the finished burst, else empty
    bool intercept = false; // the key is swallowed
    bool finished = false;  // the key finished a burst (meaningful when intercept is true)
};

// The buffer and timing worker behind the scanner hook.
//
// Top-row digit keys are held back while a run of them may still be a scanner burst; an Enter
// key-up finishes the burst and hands it to the hook. Held keys are given back as synthetic keys
// (KeyboardUtil, marked so the hook lets them pass) when the run turns out to be typing: after a
// silence of the delay input time, when the run lasts longer than the delay output time, or when
// any other key arrives (that key is then given back after them).
//
// Order: the foreground program receives keys in typing order. Given-back keys enter the input
// stream behind keys that may already be waiting for the hook, so while keys we sent have not yet
// come back through the hook, a key that would pass unchanged is sent again behind them instead.
//
// input(), replay() and replayHeldIfSilent() run on the hook's thread. The timing worker has a
// thread of its own for the life of the object; it only watches the time and, when held digits
// have seen a whole delay of silence, calls the silence handler, which must have the hook's
// thread call replayHeldIfSilent(). The destructor stops and joins the worker and drops keys
// still held.
class KVDEVICELIB_EXPORT ScannerCodes {
public:
    static constexpr long kDefaultDelayInputMs = 150;
    static constexpr long kDefaultDelayOutputMs = 5000;
    // Keys we sent that have not come back through the hook within this time never will (another
    // program's hook took them); they no longer hold later keys back.
    static constexpr long kInFlightExpiryMs = 1000;

    explicit ScannerCodes(std::function<void()> silenceHandler);
    ~ScannerCodes();
    ScannerCodes(const ScannerCodes&) = delete;
    ScannerCodes& operator=(const ScannerCodes&) = delete;

    // The silence after which held digits are given back as typing.
    void setDelayInputTime(long ms);
    long delayInputTime() const;
    // The longest run, from its first held digit to its latest one (event times), still held.
    void setDelayOutputTime(long ms);
    long delayOutputTime() const;

    ScanResult input(const KeyEvent& event);
    // Gives the held keys back when the latest held digit is at least the delay input time old.
    void replayHeldIfSilent();
    // Sends the keys as synthetic key-downs and key-ups in order and empties the list.
    void replay(KeyEventList& keys);
    // Forgets keys still on their way (the hook was installed anew).
    void forgetInFlight();

    // The digits '0'..'9' of the key-down (WM_KEYDOWN only) events of top-row digit keys, in order.
    static QString toText(const KeyEventList& keys);

private:
    static bool isDigit(std::uint32_t vkCode) { return vkCode >= '0' && vkCode <= '9'; }
    void append(const KeyEvent& event); // under the list mutex
    KeyEventList takeHeldLocked();
    void send(const KeyEvent& event);
    bool keysInFlight();
    void keyCameBack();
    void wake();
    void run();

    std::atomic<long> m_delayInput{kDefaultDelayInputMs};
    std::atomic<long> m_delayOutput{kDefaultDelayOutputMs};

    // Hook thread only.
    std::uint32_t m_lastTime = 0;
    std::chrono::steady_clock::time_point m_lastSentAt;
    // Synthetic keys we sent that the hook has not seen yet.
    std::atomic<int> m_inFlight{0};

    // The held keys and the start of their run.
    std::mutex m_listMutex;
    KeyEventList m_held;
    std::uint32_t m_startTime = 0;

    // The worker's state, under the wait mutex.
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
    bool m_armed = false; // digits are held: watch for the silence after the latest one
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_lastHeldAt;
    std::function<void()> m_silenceHandler;
    std::thread m_worker;
};
