#pragma once

#include "BaseSetting.h"
#include "QPrinterDevice.h"

#include <QPointer>
#include <QVariantMap>

// The receipt printer and the copy counts: section [SettingPrint]. The printer is a live child
// (printerObject()); printer is its stored map.
class SettingPrint : public BaseSetting {
    Q_OBJECT
    Q_PROPERTY(QVariantMap printer READ printer WRITE setPrinter)
    Q_PROPERTY(int checkoutPrintCount READ checkoutPrintCount WRITE setCheckoutPrintCount)
    Q_PROPERTY(int rechargePrintCount READ rechargePrintCount WRITE setRechargePrintCount)
    Q_PROPERTY(int refundPrintCount READ refundPrintCount WRITE setRefundPrintCount)
    Q_PROPERTY(int checkoutTemplateType READ checkoutTemplateType WRITE setCheckoutTemplateType)
    Q_PROPERTY(bool isHandoverPrint READ isHandoverPrint WRITE setIsHandoverPrint)

public:
    // The parent is not taken: settings objects have no Qt parent.
    explicit SettingPrint(QObject* parent = nullptr);

    QVariantMap printer() const { return m_printer; }
    // Stores the map and makes a new live printer (a child) filled from it.
    void setPrinter(const QVariantMap& value);
    // Copies of a payment voucher; 0 prints none.
    int checkoutPrintCount() const { return m_checkoutPrintCount; }
    void setCheckoutPrintCount(int value) { m_checkoutPrintCount = value; }
    int rechargePrintCount() const { return m_rechargePrintCount; }
    void setRechargePrintCount(int value) { m_rechargePrintCount = value; }
    int refundPrintCount() const { return m_refundPrintCount; }
    void setRefundPrintCount(int value) { m_refundPrintCount = value; }
    // 0 the 58 mm voucher, 1 the 80 mm one.
    int checkoutTemplateType() const { return m_checkoutTemplateType; }
    void setCheckoutTemplateType(int value) { m_checkoutTemplateType = value; }
    bool isHandoverPrint() const { return m_isHandoverPrint; }
    void setIsHandoverPrint(bool value) { m_isHandoverPrint = value; }

    // The live printer; null until printer is written.
    QPointer<QPrinterDevice> printerObject() const { return m_printerObject; }

    // printer = the live printer's map; kept as it is when there is none.
    void syncProperties() override;

private:
    QPointer<QPrinterDevice> m_printerObject;
    QVariantMap m_printer;
    int m_checkoutPrintCount = 1;
    int m_rechargePrintCount = 1;
    int m_refundPrintCount = 1;
    int m_checkoutTemplateType = 0;
    bool m_isHandoverPrint = true;
};
