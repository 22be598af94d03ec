#pragma once

#include "HwndData.h"
#include "kvdevicelib_global.h"

#include <QList>
#include <QString>
#include <qwindowdefs.h>

// Finds the POS control that its HwndData base describes and reads the amount from it. The
// caller assigns the description (HwndData::operator=) and calls getResult on every tick; the
// control found is kept and read directly while the POS keeps its top-level window and the
// description stays the same. Used on the GUI thread.
class KVDEVICELIB_EXPORT HwndIdentify : public HwndData {
public:
    // The process-wide instance, made on first call and never deleted.
    static HwndIdentify* getInstance();

    using HwndData::operator=;
    HwndIdentify(const HwndIdentify&) = delete;
    HwndIdentify& operator=(const HwndIdentify&) = delete;

    // The amount shown by the described control (AmountText::take of its text), or empty when
    // the POS window, the control or its answer is missing.
    QString getResult();

private:
    HwndIdentify() = default;

    // The described control among the descendants of top, or 0.
    WId search(WId top) const;
    WId searchBySignature(const QList<WId>& children) const;
    WId chooseCandidate(const QList<QPair<int, WId>>& candidates) const;
    void dropTarget();

    WId m_topHwnd = 0;       // the POS top-level window found by the latest call
    WId m_targetHwnd = 0;    // the control found
    WId m_targetTopHwnd = 0; // the top-level window the control was found under
    HwndData m_targetFor;    // the description the control was found for
};
