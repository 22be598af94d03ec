#pragma once

#include "SettingPageForm.h"

#include "model/settings/QPrinterDevice.h"
#include "model/settings/SettingPrint.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

// "打印设置": the receipt printer (a network printer by its IPv4 address, an installed printer
// queue, a serial printer with its baud rate, or a parallel port), the copies of the checkout,
// recharge and refund vouchers (0 to 9), the voucher's paper width and the handover receipt
// (SettingPrint). "打印测试" prints a test page on the printer as chosen on the page, unsaved;
// "修改模板" opens the voucher template editor. A save replaces the shared copy.
class SettingPrintForm : public SettingPageForm {
    Q_OBJECT
public:
    explicit SettingPrintForm(QWidget* parent = nullptr);

    static const QString BAD_ADDRESS_TEXT;    // "请输入正确的ip地址"
    static const QString CHOOSE_PRINTER_TEXT; // "请选择%1打印机" (驱动, 并口)
    static const QString CHOOSE_SERIAL_TEXT;  // "请选择串口打印机"
    static const QString NO_COPIES_TEXT;      // "请输入打印页数"
    static const QString COPIES_RANGE_TEXT;   // "打印页数范围为0-9"
    static constexpr int MAX_COPIES = 9;

    // The page's own copy: made on the first show, reloaded on every show.
    QPointer<SettingPrint> setting;
    // The serial ports, installed printer queues and parallel ports read at the last show.
    QStringList serialPorts;
    QStringList installedPrinters;
    QStringList parallelPorts;

    // The page's printer filled from the controls (in place); empty after a message.
    QPointer<QPrinterDevice> printerFromUi();

public slots:
    void on_cbPrinterType_currentIndexChanged(int index);
    void on_btnTest_clicked();
    void on_btnChangeTemplate_clicked();

protected:
    void reload() override;
    BaseSetting* readControls() override;
    void updateShared() override;

private:
    // Fills a list box and selects the saved entry when the saved printer is of this kind and the
    // list holds it (exactly), else the first entry.
    void fillChoices(QComboBox* box, const QStringList& entries, int kind);

    QComboBox* cbPrinterType = nullptr;
    QWidget* layoutIP = nullptr;
    QLineEdit* etIp = nullptr;
    QWidget* layoutCommon = nullptr;
    QComboBox* cbCommonPrinter = nullptr;
    QWidget* layoutCom = nullptr;
    QComboBox* cbCom = nullptr;
    QComboBox* cbComRate = nullptr;
    QComboBox* cbCheckoutTemplateType = nullptr;
    QLineEdit* etCheckoutPrintCount = nullptr;
    QLineEdit* etRechargePrintCount = nullptr;
    QLineEdit* etRefundPrintCount = nullptr;
    QCheckBox* cbHandoverPrint = nullptr;
    // The copy fields' texts as last loaded: a field left as it was keeps its stored count.
    QString m_loadedCopies[3];
};
