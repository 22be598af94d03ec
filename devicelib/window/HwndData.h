#pragma once

#include "kvdevicelib_global.h"

#include <QList>
#include <QString>

// The description of the POS window and of its control that shows the amount, as the picker
// recorded it; HwndIdentify finds the control again from it after the POS was restarted.
//
// A window's signature is "<class name>X<height>" (an Edit control 24 pixels high: "EditX24"):
// it identifies a control and its neighbours without handles or texts.
class KVDEVICELIB_EXPORT HwndData {
public:
    QString szPWindowName; // title of the POS top-level window
    QString szPClasName;   // class name of the POS top-level window
    QString szWindowName;  // the control's text when it was picked (recorded, not used for finding)
    QString szClassName;   // class name of the control
    // The neighbour pattern among all descendants of the top-level window, in enumeration order:
    // empty, or three signatures: the window listed just before the control (empty when it was
    // listed first), the control itself, the window listed just after it (empty when last).
    QList<QString> windows;
    int index = -1;         // the control's position in that list when picked
    QString childParentStr; // signature of the control's direct parent
    QString processName;    // name of the POS process (carried for the caller)
    int width = -1;         // the control's size when picked; height enters its signature
    int height = -1;

    // The control's own signature: szClassName, "X", height.
    QString signature() const;

    bool operator==(const HwndData& other) const;
    bool operator!=(const HwndData& other) const { return !(*this == other); }
};
