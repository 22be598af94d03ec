#pragma once

// The intervals and counts of the payment road. The program uses the defaults; a test shortens
// them once, through set(), before the dialogs and polls that read them are made.
struct PayTimings {
    // The payment dialog's countdown: one tick, the seconds it counts from, and the seconds
    // before a waiting dialog may be closed.
    int countdownTickMs = 1000;
    int countdownSeconds = 60;
    int closeWaitSeconds = 10;
    // One second of a shown success's self-closing countdown.
    int autoCloseTickMs = 1000;
    // How often the open payment dialog brings itself to the front.
    int foregroundMs = 500;
    // A pending payment is queried at this interval; the query numbered pollQueries is the last
    // (the final query, with the loading text).
    int pollIntervalMs = 3000;
    int pollQueries = 19;

    // The timings in force.
    static const PayTimings& current();
    // Replaces the timings in force (GUI thread, before the parts that read them run).
    static void set(const PayTimings& timings);
};
