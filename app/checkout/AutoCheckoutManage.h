#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Auto checkout: after a successful payment, the tender's recorded script of key combinations and
// left clicks is replayed into the POS, so that the sale is closed there with the same tender; the
// order amount or the paid amount can be typed on the numeric keypad at a chosen point of the
// script ("." as the keypad point 110, a digit d as 96 + d).
//
// start() runs on the GUI thread when the payment dialog of a success closes. It hides the current
// form (which hands the foreground back to the POS window the window switcher remembered) when the
// payment was scanned while another program was in front, when the checkout settings close the
// form after a payment, or when auto checkout runs for every payment; it replays only when auto
// checkout is on and either runs for every payment or the payment was scanned while another
// program was in front, and only for the tenders "wx_pay", "ali_pay", "member_wallet",
// "union_online" and "cash". Every start logs one line with its outcome.
//
// The replay works on copies taken in start(): the tender's script (with the keyboard switch) and
// the process of the POS window; the settings page may replace the shared settings and logout clear
// the cache meanwhile. Replays run one at a time, in the order queued, on a thread of their own (a
// second waits for the first); no thread of the global pool is held. A replay:
//  - makes the scanner hook swallow the physical keyboard when the script says so;
//  - waits the script's first delay, then acts only while the foreground window belongs to the POS
//    process (it waits up to the first delay plus AutoCheckoutTimings::handBackGraceMs for the
//    hand-back; later, a foreground anywhere else ends the replay, so clicking another window stops
//    a replay that shields the keyboard);
//  - presses key steps with their modifiers (Alt 18, Ctrl 17, Shift 16 down before the key, up after
//    it in reverse order) clickCount times, AutoCheckoutTimings::pressGapMs apart, and clicks at
//    points with both coordinates 0 or more, pausing periodSecond after each step that acted and
//    after the amount typed inside the script (none after an amount typed after the last step);
//  - puts the mouse cursor back and turns the shield off on every path.
// Pauses below 0 count as 0, above 10000 (the page's range) as 10000.
class AutoCheckoutManage : public QObject {
    Q_OBJECT
public:
    // Decides and queues the replay of the tender's script; returns at once. GUI thread.
    static void start(const QString& payType, const QString& orderAmount, const QString& paidAmount);

    // The tender of a tender code (SettingAutoCheckout::Tender), compared exactly; -1 for a code
    // without a script.
    static int tenderOf(const QString& payType);

    // Whether a replay is queued or running.
    static bool isReplaying();
    // Runs then on the GUI thread once no replay is queued or running any more (a replay dropped
    // by cancelAll counts as ended); on the next turn of the event loop when none is. Any thread.
    static void afterReplays(std::function<void()> then);
    // Waits until no replay runs or waits; false when one still does after timeoutMs.
    static bool waitForDone(int timeoutMs);
    // Ends the running replay at once (cursor back, shield off) and drops the waiting ones; for the
    // end of the program.
    static void cancelAll();

private:
    struct Replay;
    AutoCheckoutManage() = delete;

    // The body of a replay, on the replay thread.
    static void runSteps(const Replay& replay);
    // Types one amount on the numeric keypad, without pauses between the characters.
    static void typeAmount(const QString& amount);
};
