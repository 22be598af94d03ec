#include "SettingPrintForm.h"

#include "SettingWidgets.h"

#include "model/InputPatterns.h"
#include "printing/PrintTemplateDialog.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/TitleBar.h"

#include "ports/DeviceUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QVBoxLayout>

#include <algorithm>

using namespace SettingWidgets;

namespace {

enum PrinterKind { KindNone = 0, KindNetwork = 1, KindQueue = 2, KindSerial = 3, KindParallel = 4 };

const QStringList kPrinterKinds{QStringLiteral("请选择打印机类型"), QStringLiteral("网口打印机"),
                                QStringLiteral("驱动打印机"), QStringLiteral("串口打印机"),
                                QStringLiteral("并口打印机")};

QLineEdit* copiesEdit(const QString& name, QWidget* parent) {
    QLineEdit* edit = numberEdit(name, 1, parent);
    edit->setValidator(InputPatterns::validator(QStringLiteral("[0-9]"), edit));
    return edit;
}

// "收银打印" [n] "页" in the grid at (row, first column).
void addCopiesCell(QGridLayout* grid, int row, int column, const QString& labelName, const QString& text,
                   QLineEdit* edit, const QString& unitName, QWidget* parent) {
    grid->addWidget(label(labelName, text, parent), row, column);
    grid->addWidget(edit, row, column + 1);
    grid->addWidget(label(unitName, QStringLiteral("页"), parent), row, column + 2);
}

// A stored count shown as it is stored; the field takes its whole text (typing stays one digit).
QString showCopies(QLineEdit* edit, int count) {
    const QString text = QString::number(count);
    edit->setMaxLength(qMax(1, text.size()));
    edit->setText(text);
    return text;
}

} // namespace

const QString SettingPrintForm::BAD_ADDRESS_TEXT = QStringLiteral("请输入正确的ip地址");
const QString SettingPrintForm::CHOOSE_PRINTER_TEXT = QStringLiteral("请选择%1打印机");
const QString SettingPrintForm::CHOOSE_SERIAL_TEXT = QStringLiteral("请选择串口打印机");
const QString SettingPrintForm::NO_COPIES_TEXT = QStringLiteral("请输入打印页数");
const QString SettingPrintForm::COPIES_RANGE_TEXT = QStringLiteral("打印页数范围为0-9");

SettingPrintForm::SettingPrintForm(QWidget* parent) : SettingPageForm(parent) {
    setObjectName(QStringLiteral("SettingPrintForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget"), QStringLiteral("打印设置"));
    QWidget* central = centralWidget();

    QHBoxLayout* kindRow = rowLayout();
    cbPrinterType = comboBox(QStringLiteral("cbPrinterType"), kPrinterKinds, central);
    cbPrinterType->setMinimumSize(100, 25);
    Button* btnTest = linkButton(QStringLiteral("btnTest"), QStringLiteral("打印测试"), central);
    QLabel* kindLabel = label(QStringLiteral("label"), QStringLiteral("打印机类型："), central);
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(cbPrinterType);
    kindRow->addStretch();
    kindRow->addWidget(btnTest);
    column->addLayout(kindRow);

    QHBoxLayout* ipRow = row(QStringLiteral("layoutIP"), central, &layoutIP);
    etIp = new QLineEdit(layoutIP);
    etIp->setObjectName(QStringLiteral("etIp"));
    etIp->setMinimumSize(135, 25);
    etIp->setStyleSheet(QStringLiteral("margin-left:12px;"));
    etIp->setMaxLength(20);
    etIp->setValidator(InputPatterns::validator(InputPatterns::DIGITS_AND_POINT, etIp));
    QLabel* ipLabel = label(QStringLiteral("label_2"), QStringLiteral("打印机IP："), layoutIP);
    ipRow->addWidget(ipLabel);
    ipRow->addWidget(etIp);
    ipRow->addStretch();
    column->addWidget(layoutIP);

    QHBoxLayout* commonRow = row(QStringLiteral("layoutCommon"), central, &layoutCommon);
    cbCommonPrinter = new QComboBox(layoutCommon);
    cbCommonPrinter->setObjectName(QStringLiteral("cbCommonPrinter"));
    cbCommonPrinter->setMinimumSize(150, 25);
    QLabel* commonLabel = label(QStringLiteral("label_3"), QStringLiteral("请选择打印机："), layoutCommon);
    commonRow->addWidget(commonLabel);
    commonRow->addWidget(cbCommonPrinter);
    commonRow->addStretch();
    column->addWidget(layoutCommon);

    QHBoxLayout* comRow = row(QStringLiteral("layoutCom"), central, &layoutCom);
    cbCom = new QComboBox(layoutCom);
    cbCom->setObjectName(QStringLiteral("cbCom"));
    cbCom->setMinimumSize(100, 25);
    cbComRate = comboBox(QStringLiteral("cbComRate"), DeviceUtil::getSerialRateList(), layoutCom);
    cbComRate->setMinimumHeight(25);
    QLabel* comLabel = label(QStringLiteral("label_4"), QStringLiteral("请选择打印机："), layoutCom);
    comRow->addWidget(comLabel);
    comRow->addWidget(cbCom);
    comRow->addWidget(label(QStringLiteral("label_5"), QStringLiteral("波特率："), layoutCom));
    comRow->addWidget(cbComRate);
    comRow->addStretch();
    column->addWidget(layoutCom);

    QHBoxLayout* templateRow = rowLayout();
    cbCheckoutTemplateType = comboBox(QStringLiteral("cbCheckoutTemplateType"),
                                      {QStringLiteral("58MM"), QStringLiteral("80MM")}, central);
    cbCheckoutTemplateType->setMinimumHeight(25);
    Button* btnChangeTemplate =
        linkButton(QStringLiteral("btnChangeTemplate"), QStringLiteral("修改模板"), central);
    QLabel* templateLabel = label(QStringLiteral("label_6"), QStringLiteral("收银打印模板："), central);
    templateRow->addWidget(templateLabel);
    alignLabels({kindLabel, ipLabel, commonLabel, comLabel, templateLabel});
    templateRow->addWidget(cbCheckoutTemplateType);
    templateRow->addWidget(btnChangeTemplate);
    templateRow->addStretch();
    column->addLayout(templateRow);

    QGridLayout* copies = new QGridLayout();
    etCheckoutPrintCount = copiesEdit(QStringLiteral("etCheckoutPrintCount"), central);
    etRechargePrintCount = copiesEdit(QStringLiteral("etRechargePrintCount"), central);
    etRefundPrintCount = copiesEdit(QStringLiteral("etRefundPrintCount"), central);
    addCopiesCell(copies, 0, 0, QStringLiteral("label_7"), QStringLiteral("收银打印"), etCheckoutPrintCount,
                  QStringLiteral("label_8"), central);
    addCopiesCell(copies, 0, 3, QStringLiteral("label_9"), QStringLiteral("充值打印"), etRechargePrintCount,
                  QStringLiteral("label_10"), central);
    addCopiesCell(copies, 1, 0, QStringLiteral("label_11"), QStringLiteral("退款打印"), etRefundPrintCount,
                  QStringLiteral("label_12"), central);
    copies->setColumnStretch(6, 1);
    column->addLayout(copies);

    cbHandoverPrint = checkBox(QStringLiteral("cbHandoverPrint"), QStringLiteral("交班打印"), central);
    column->addWidget(cbHandoverPrint);
    column->addStretch();
    Button* save = addSaveButton();

    QWidget* order[] = {cbPrinterType,
                        btnTest,
                        etIp,
                        cbCommonPrinter,
                        cbCom,
                        cbComRate,
                        cbCheckoutTemplateType,
                        btnChangeTemplate,
                        etCheckoutPrintCount,
                        etRechargePrintCount,
                        etRefundPrintCount,
                        cbHandoverPrint,
                        save};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    finishForm();
}

void SettingPrintForm::reload() {
    serialPorts = DeviceUtil::getSerialList();
    installedPrinters = DeviceUtil::getUsbList();
    parallelPorts = DeviceUtil::getLptList();

    SettingPrint* own = loadOwnCopy(setting, false);
    if (!own->printerObject())
        own->setPrinter(QVariantMap());

    // A kind this page does not know shows as "请选择打印机类型".
    const int type = own->printerObject()->type();
    const int kind = type >= KindNone && type <= KindParallel ? type : KindNone;
    if (cbPrinterType->currentIndex() == kind)
        on_cbPrinterType_currentIndexChanged(kind);
    else
        cbPrinterType->setCurrentIndex(kind);

    selectIndex(cbCheckoutTemplateType, own->checkoutTemplateType());
    cbHandoverPrint->setChecked(own->isHandoverPrint());
    m_loadedCopies[0] = showCopies(etCheckoutPrintCount, own->checkoutPrintCount());
    m_loadedCopies[1] = showCopies(etRechargePrintCount, own->rechargePrintCount());
    m_loadedCopies[2] = showCopies(etRefundPrintCount, own->refundPrintCount());
}

void SettingPrintForm::on_cbPrinterType_currentIndexChanged(int index) {
    if (!setting || !setting->printerObject())
        return;
    layoutCommon->hide();
    layoutIP->hide();
    layoutCom->hide();
    const QPointer<QPrinterDevice> saved = setting->printerObject();
    switch (index) {
    case KindNetwork:
        layoutIP->show();
        etIp->setText(saved->type() == KindNetwork ? saved->name() : QString());
        break;
    case KindQueue:
        layoutCommon->show();
        fillChoices(cbCommonPrinter, installedPrinters, KindQueue);
        break;
    case KindSerial: {
        layoutCom->show();
        fillChoices(cbCom, serialPorts, KindSerial);
        const int rate = cbComRate->findText(QString::number(saved->comRate()), Qt::MatchExactly);
        if (rate >= 0)
            cbComRate->setCurrentIndex(rate);
        break;
    }
    case KindParallel:
        layoutCommon->show();
        fillChoices(cbCommonPrinter, parallelPorts, KindParallel);
        break;
    default:
        cbCommonPrinter->clear();
        layoutCommon->show();
        break;
    }
}

void SettingPrintForm::fillChoices(QComboBox* box, const QStringList& entries, int kind) {
    const QPointer<QPrinterDevice> saved = setting->printerObject();
    SettingWidgets::fillChoices(box, entries, saved->type() == kind ? saved->name() : QString());
}

QPointer<QPrinterDevice> SettingPrintForm::printerFromUi() {
    if (!setting)
        return {};
    if (!setting->printerObject())
        setting->setPrinter(QVariantMap());
    const QPointer<QPrinterDevice> printer = setting->printerObject();
    const int kind = cbPrinterType->currentIndex();
    switch (kind) {
    case KindNetwork:
        if (!InputPatterns::isIpv4Address(etIp->text())) {
            tip(BAD_ADDRESS_TEXT);
            return {};
        }
        printer->setName(etIp->text());
        break;
    case KindQueue:
    case KindParallel:
        if (cbCommonPrinter->currentIndex() < 0) {
            tip(CHOOSE_PRINTER_TEXT.arg(kind == KindQueue ? QStringLiteral("驱动") : QStringLiteral("并口")));
            return {};
        }
        printer->setName(cbCommonPrinter->currentText());
        break;
    case KindSerial:
        if (cbCom->currentIndex() < 0) {
            tip(CHOOSE_SERIAL_TEXT);
            return {};
        }
        printer->setName(cbCom->currentText());
        printer->setComRate(cbComRate->currentText().toInt());
        break;
    default:
        break;
    }
    printer->setType(kind >= KindNone ? kind : KindNone);
    return printer;
}

BaseSetting* SettingPrintForm::readControls() {
    if (!printerFromUi())
        return nullptr;
    const QLineEdit* fields[] = {etCheckoutPrintCount, etRechargePrintCount, etRefundPrintCount};
    int counts[3] = {setting->checkoutPrintCount(), setting->rechargePrintCount(),
                     setting->refundPrintCount()};
    for (int i = 0; i < 3; ++i) {
        if (fields[i]->text().isEmpty()) {
            tip(NO_COPIES_TEXT);
            return nullptr;
        }
        // A field left as loaded keeps the stored count as it is.
        if (fields[i]->text() == m_loadedCopies[i])
            continue;
        bool ok = false;
        counts[i] = number(fields[i], &ok);
        // A typed count outside 0 to 9: a negative one fails every receipt, a large one prints on
        // and on.
        if (!ok || counts[i] < 0 || counts[i] > MAX_COPIES) {
            tip(COPIES_RANGE_TEXT);
            return nullptr;
        }
    }
    setting->setCheckoutPrintCount(counts[0]);
    setting->setRechargePrintCount(counts[1]);
    setting->setRefundPrintCount(counts[2]);
    setting->setCheckoutTemplateType(cbCheckoutTemplateType->currentIndex());
    setting->setIsHandoverPrint(cbHandoverPrint->isChecked());
    return setting;
}

void SettingPrintForm::updateShared() {
    replaceShared(CacheManage::getInstance()->settingPrint);
}

void SettingPrintForm::on_btnTest_clicked() {
    const QPointer<QPrinterDevice> printer = printerFromUi();
    if (printer)
        PrinterLogic::printTest(printer);
}

void SettingPrintForm::on_btnChangeTemplate_clicked() {
    PrintTemplateDialog* dialog = new PrintTemplateDialog(nullptr);
    dialog->show();
}
