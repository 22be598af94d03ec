#pragma once

#include "BaseSetting.h"
#include "CaptureData.h"
#include "DisplayData.h"
#include "HwndFormData.h"

#include <QPointer>
#include <QVariantMap>

// Capturing the amount due from the POS: section [SettingIdentify]. The settings of the three
// capture modes are live children; displayData, captureData and hwndFormData are their maps.
class SettingIdentify : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(bool isOpenMonitor READ isOpenMonitor WRITE setIsOpenMonitor)
    Q_PROPERTY(bool isDisableChangeAmount READ isDisableChangeAmount WRITE setIsDisableChangeAmount)
    Q_PROPERTY(bool isCheckAmount READ isCheckAmount WRITE setIsCheckAmount)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(QVariantMap displayData READ displayData WRITE setDisplayData)
    Q_PROPERTY(QVariantMap captureData READ captureData WRITE setCaptureData)
    Q_PROPERTY(QVariantMap hwndFormData READ hwndFormData WRITE setHwndFormData)

public:
    // Capture modes (type).
    enum Mode { ModeDisplay = 0, ModeWindow = 1, ModeImage = 2 };

    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingIdentify(QObject* parent = nullptr);

    bool isOpenMonitor() const { return m_isOpenMonitor; }
    void setIsOpenMonitor(bool value) { m_isOpenMonitor = value; }
    // The cashier cannot change a captured amount.
    bool isDisableChangeAmount() const { return m_isDisableChangeAmount; }
    void setIsDisableChangeAmount(bool value) { m_isDisableChangeAmount = value; }
    // Warn when the captured and the paid amount differ.
    bool isCheckAmount() const { return m_isCheckAmount; }
    void setIsCheckAmount(bool value) { m_isCheckAmount = value; }
    // 0 customer-display traffic, 1 window text, 2 screen digits.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    QVariantMap displayData() const { return m_displayData; }
    void setDisplayData(const QVariantMap& value);
    QVariantMap captureData() const { return m_captureData; }
    void setCaptureData(const QVariantMap& value);
    QVariantMap hwndFormData() const { return m_hwndFormData; }
    void setHwndFormData(const QVariantMap& value);

    // The live children; null until their key is written or the page creates them.
    QPointer<DisplayData> displayDataObject() const { return m_displayDataObject; }
    QPointer<CaptureData> captureDataObject() const { return m_captureDataObject; }
    QPointer<HwndFormData> hwndFormDataObject() const { return m_hwndFormDataObject; }
    // The live child, created with its defaults when there is none (for the settings page).
    QPointer<DisplayData> ensureDisplayData();
    QPointer<CaptureData> ensureCaptureData();
    QPointer<HwndFormData> ensureHwndFormData();

    // In this order, for each child that exists: the window pattern's texts, then hwndFormData,
    // displayData and captureData from the children. A key without a child is left as it is.
    void syncProperties() override;

private:
    bool m_isOpenMonitor = false;
    bool m_isDisableChangeAmount = false;
    bool m_isCheckAmount = true;
    int m_type = 0;
    QPointer<DisplayData> m_displayDataObject;
    QVariantMap m_displayData;
    QPointer<CaptureData> m_captureDataObject;
    QVariantMap m_captureData;
    QPointer<HwndFormData> m_hwndFormDataObject;
    QVariantMap m_hwndFormData;
};
