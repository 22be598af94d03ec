#pragma once

#include "BaseSetting.h"

// The payment-code scanner: section [SettingScan].
class SettingScan : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(bool openScanMonitor READ openScanMonitor WRITE setOpenScanMonitor)
    Q_PROPERTY(bool openAlwaysOnline READ openAlwaysOnline WRITE setOpenAlwaysOnline)
    Q_PROPERTY(bool wxPay READ wxPay WRITE setWxPay)
    Q_PROPERTY(bool aliPay READ aliPay WRITE setAliPay)
    Q_PROPERTY(bool unionPay READ unionPay WRITE setUnionPay)
    Q_PROPERTY(bool memberPay READ memberPay WRITE setMemberPay)
    Q_PROPERTY(int delayTime READ delayTime WRITE setDelayTime)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingScan(QObject* parent = nullptr);

    // The hook that takes payment codes from the scanner is armed.
    bool openScanMonitor() const { return m_openScanMonitor; }
    void setOpenScanMonitor(bool value) { m_openScanMonitor = value; }
    // While scanning is on, the hook is armed again every 1000 ms.
    bool openAlwaysOnline() const { return m_openAlwaysOnline; }
    void setOpenAlwaysOnline(bool value) { m_openAlwaysOnline = value; }
    // The payment codes recognised, by channel.
    bool wxPay() const { return m_wxPay; }
    void setWxPay(bool value) { m_wxPay = value; }
    bool aliPay() const { return m_aliPay; }
    void setAliPay(bool value) { m_aliPay = value; }
    bool unionPay() const { return m_unionPay; }
    void setUnionPay(bool value) { m_unionPay = value; }
    bool memberPay() const { return m_memberPay; }
    void setMemberPay(bool value) { m_memberPay = value; }
    // Milliseconds of silence after which held keys are replayed as typing; the hook is armed
    // only while this is above 0.
    int delayTime() const { return m_delayTime; }
    void setDelayTime(int value) { m_delayTime = value; }

    void syncProperties() override {}

private:
    bool m_openScanMonitor = true;
    bool m_openAlwaysOnline = false;
    bool m_wxPay = true;
    bool m_aliPay = true;
    bool m_unionPay = true;
    bool m_memberPay = true;
    int m_delayTime = 150;
};
