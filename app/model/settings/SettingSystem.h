#pragma once

#include "BaseSetting.h"

// Windows and start-up: section [SettingSystem].
class SettingSystem : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(bool isShowSuspend READ isShowSuspend WRITE setIsShowSuspend)
    Q_PROPERTY(bool isShowTrayIcon READ isShowTrayIcon WRITE setIsShowTrayIcon)
    Q_PROPERTY(bool isAutoStart READ isAutoStart WRITE setIsAutoStart)
    Q_PROPERTY(bool isSetTopMost READ isSetTopMost WRITE setIsSetTopMost)
    Q_PROPERTY(int opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(int supspendX READ supspendX WRITE setSupspendX)
    Q_PROPERTY(int supspendY READ supspendY WRITE setSupspendY)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingSystem(QObject* parent = nullptr);

    // The floating amount window is shown.
    bool isShowSuspend() const { return m_isShowSuspend; }
    void setIsShowSuspend(bool value) { m_isShowSuspend = value; }
    bool isShowTrayIcon() const { return m_isShowTrayIcon; }
    void setIsShowTrayIcon(bool value) { m_isShowTrayIcon = value; }
    // The program starts with the desktop session.
    bool isAutoStart() const { return m_isAutoStart; }
    void setIsAutoStart(bool value) { m_isAutoStart = value; }
    // The program's top-level windows stay in front.
    bool isSetTopMost() const { return m_isSetTopMost; }
    void setIsSetTopMost(bool value) { m_isSetTopMost = value; }
    // Opacity of the floating window in percent, 1 to 100.
    int opacity() const { return m_opacity; }
    void setOpacity(int value) { m_opacity = value; }
    // Where the cashier dropped the floating window; negative: not placed yet.
    int supspendX() const { return m_supspendX; }
    void setSupspendX(int value) { m_supspendX = value; }
    int supspendY() const { return m_supspendY; }
    void setSupspendY(int value) { m_supspendY = value; }

    void syncProperties() override {}

private:
    bool m_isShowSuspend = true;
    bool m_isShowTrayIcon = true;
    bool m_isAutoStart = false;
    bool m_isSetTopMost = true;
    int m_opacity = 100;
    int m_supspendX = -1;
    int m_supspendY = -1;
};
