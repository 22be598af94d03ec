#pragma once

#include "shell/ProgramAssembly.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class LoggedInFixture;
class SettingIdentify;

// What surrounds the program during a cashier's shift: the POS with its amount and the keys it
// receives, the keyboard-wedge scanner, the receipt printer and the hot keys, on one platform.
// The shift road drives the program and asks its surroundings what arrived where. Two kinds: the
// in-memory platform fakes with a customer display on pseudo-terminals and a network printer on
// loopback, and (on Windows) the native backends with a stand-in POS program, the system's
// keyboard, hot keys and print spooler.
class ShiftSurroundings {
public:
    virtual ~ShiftSurroundings() = default;

    // The platform backends the program is assembled on.
    virtual PlatformBackends backends() const = 0;
    // Starts the stand-ins, once the program is assembled; false with the reason in *error.
    virtual bool setUp(LoggedInFixture& program, QString* error) = 0;
    // Sets how the amount is captured from the POS (the settings page's choices).
    virtual void setCapture(SettingIdentify* identify) = 0;
    // The print settings' printer.
    virtual QVariantMap printer() const = 0;

    // The cashier works in the POS: its window is in front; a problem is added to *problems.
    virtual void bringPosToFront(QStringList* problems) = 0;
    // The POS is in front and shows amount where the capture reads it; every problem seen on the
    // way (a relayed byte missing, a window that did not come forward) is added to *problems.
    virtual void posShows(const QString& amount, QStringList* problems) = 0;
    // A scanner's burst: code, then Enter, as fast as a scanner types.
    virtual void scan(const QString& code) = 0;
    // Presses a hot key (a virtual-key code, no modifiers) as the cashier does.
    virtual void pressHotKey(int virtualKey) = 0;
    // Forgets the keys the POS received so far.
    virtual void clearPosKeys() = 0;
    // The virtual keys the POS received since clearPosKeys, in order (key downs only).
    virtual QList<int> posKeys() = 0;
    // The keys the program replayed into the POS since clearPosKeys, as the program sent them.
    virtual QList<int> replayedKeys() = 0;
    // What the POS took as tendered at its last Enter, where it has a tender field; a null string
    // where it has none.
    virtual QString posTendered() = 0;
    // The print jobs received since the last call: waits up to timeoutMs for at least atLeast.
    virtual QList<QByteArray> takeReceipts(int atLeast, int timeoutMs) = 0;
    // What the program left behind after the logout in the surroundings: "scanner hook", "hot keys".
    virtual QStringList leftRunning() const = 0;
};

// The surroundings of this platform's shift: the native ones on Windows, the fakes elsewhere.
std::unique_ptr<ShiftSurroundings> makeShiftSurroundings();
