#pragma once

// The intervals of amount capture and its pickers, in milliseconds. The program uses the
// defaults; a test shortens them once, through set(), before it starts what reads them.
struct CaptureTimings {
    // The window-text mode reads the POS control this often.
    int windowTextTickMs = 500;
    // The screen-digit mode reads no more often than this, whatever "config.ini" says.
    int minImageTickMs = 500;
    // After hiding its window for a screen grab, a settings page waits this long, so that the
    // window is off the screen when the screen is grabbed.
    int hidePauseMs = 200;
    // A window pick that no button press ends is given up after this long.
    int pickTimeoutMs = 30000;

    // The timings in force.
    static const CaptureTimings& current();
    // Replaces the timings in force (GUI thread).
    static void set(const CaptureTimings& timings);
};
