#pragma once

// The intervals of the UI framework, in milliseconds. The program uses the defaults; a test
// shortens them once, through set(), before it creates the widgets that read them.
struct UiTimings {
    // Button: a second click within this time of the last accepted one is refused.
    int buttonDebounceMs = 1000;
    // BaseForm: the repeating timer that brings a top-level form back to the front.
    int foregroundMs = 500;
    // Toast: fading in and out, and how long after the start the fade-out begins.
    int toastFadeMs = 1000;
    int toastStayMs = 2000;
    // MessageSuspend: one second of its lifetime, and its lifetime when none is given.
    int suspendSecondMs = 1000;
    int suspendDefaultSeconds = 10;
    // LoadingDialog: one tick of its self-closing countdown, and the number of ticks.
    int loadingTickMs = 1000;
    int loadingTicks = 60;
    // Loading: one frame of the spinner.
    int spinnerFrameMs = 50;

    // The timings in force.
    static const UiTimings& current();
    // Replaces the timings in force (GUI thread, before the widgets that read them exist).
    static void set(const UiTimings& timings);
};
