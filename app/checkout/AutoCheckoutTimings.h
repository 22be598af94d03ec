#pragma once

// The intervals of the auto-checkout replay, in milliseconds. The program uses the defaults; a test
// shortens them once, through set(), before it starts a replay (each replay copies them when it is
// queued).
struct AutoCheckoutTimings {
    // Between the repeated presses of one key step.
    int pressGapMs = 150;
    // How much longer than the script's first delay the replay waits for the POS window to get the
    // foreground back (hiding the program's form hands it back a moment later).
    int handBackGraceMs = 1000;

    // The timings in force.
    static const AutoCheckoutTimings& current();
    // Replaces the timings in force (GUI thread).
    static void set(const AutoCheckoutTimings& timings);
};
