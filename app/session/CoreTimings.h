#pragma once

// The intervals of the application core, in milliseconds. The program uses the defaults; a test
// (or a test's child program) shortens them once, through set(), before the parts that read them
// start.
struct CoreTimings {
    // The scanner's keep-alive mode arms the keyboard hook again at this interval.
    int keepAliveMs = 1000;
    // Single instance: how long a starting instance tries to reach a running one, how long it
    // waits for the answer, and how much longer it gives one that accepted but is still silent
    // (busy printing or paying) before taking its place.
    int instanceConnectMs = 500;
    int instanceAnswerMs = 1000;
    int instanceBusyGraceMs = 10000;
    // How long the running instance keeps an answer's connection open to get its bytes out.
    int instanceAnswerWriteMs = 30000;
    // At exit, how long queued work (log lines above all) gets to finish before the process ends.
    int exitPoolWaitMs = 2000;
    // The login window asks for the state of its QR code at this interval; a code lives for as
    // many intervals as its expireIn says.
    int qrPollMs = 1000;
    // The floating amount window asserts its top-most place at this interval while it shows.
    int floatingTopMostMs = 1000;
    // A move of the floating window by the window system counts as ended (and its place is saved)
    // once the window has stood still this long.
    int floatingMoveSettleMs = 300;
    // The floating window's menu counts as opening this long after it is shown: when the
    // application loses its activation in that time, the menu opens again (see WindowsMenu).
    int menuOpeningMs = 500;
    // One second of a payment notice's display time.
    int payTipsSecondMs = 1000;

    // The timings in force.
    static const CoreTimings& current();
    // Replaces the timings in force (before the parts that read them start).
    static void set(const CoreTimings& timings);
};
