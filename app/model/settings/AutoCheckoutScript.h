#pragma once

#include <QList>
#include <QString>

// A copy of one tender's auto-checkout script, made on the GUI thread when a payment succeeds and
// handed to the replay on a pool thread: plain values only, so the replay never reads a settings
// object that a settings page may replace or delete meanwhile.
struct AutoCheckoutStep {
    int stepType = 0; // 0 nothing, 1 press the key combination, 2 left click at x, y
    int clickCount = 0;
    int x = -1;
    int y = -1;
    int nativeKey = 0;
    int nativeMods = 0;
    QString keyText;
};

struct AutoCheckoutScript {
    bool valid = false; // false when the tender has no script
    int step = -1;      // when the amount is typed: -1 never, 0 first, n after the n-th step
    int periodSecond = 300;
    int inputAmount = 0;
    int delayMillisecond = 300;
    bool shieldKeyboard = true; // the physical keyboard is blocked during the replay
    QList<AutoCheckoutStep> steps;
};
