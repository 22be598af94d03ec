#include "SettingIdentifyForm.h"

#include "SettingWidgets.h"

#include "capture/CaptureScreen.h"
#include "capture/CaptureTimings.h"
#include "capture/IdentityLogic.h"
#include "capture/WindowPicker.h"
#include "model/InputPatterns.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include "ports/DeviceUtil.h"
#include "window/HwndHelper.h"

#include "StringUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <iterator>

using namespace SettingWidgets;

namespace {

constexpr int kPageHeight = 654;
// The room the cut image has on the page; a larger cut is shown scaled down.
constexpr int kCutImageMinHeight = 100;
constexpr int kCutImageMaxHeight = 120;

const QString kCutPlaceholder = QStringLiteral("截取图片将会在此区域显示");
const QString kNoAmountYet = QStringLiteral("当前识别金额：无");
const QString kReadAmount = QStringLiteral("识别金额：%1");
const QString kWindowUnreadable = QStringLiteral("当前识别金额：无法识别金额，请确保窗体的有效性");
const QString kAreaUnreadable = QStringLiteral("当前识别金额：无法识别金额，请确保截取区域是有效的金额区域");
const QString kNotBuiltYet = QStringLiteral("功能正在开发中，敬请期待...");

// A container of one mode's rows: a column without margins of its own.
QVBoxLayout* section(const QString& name, QWidget* parent, QWidget** widget) {
    *widget = new QWidget(parent);
    (*widget)->setObjectName(name);
    QVBoxLayout* layout = new QVBoxLayout(*widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QLabel* redLabel(const QString& name, QWidget* parent) {
    QLabel* label = SettingWidgets::label(name, kNoAmountYet, parent);
    label->setStyleSheet(QStringLiteral("color:red;"));
    label->setWordWrap(true);
    // Shows what another program's control or the screen holds.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A button of the page that only says it is not there yet; hidden for good.
Button* hiddenButton(const QString& name, const QString& text, QWidget* parent) {
    Button* button = linkButton(name, text, parent);
    QObject::connect(button, &QPushButton::clicked, button, [] { Toast::showTip(kNotBuiltYet, 0, false); });
    button->hide();
    return button;
}

QComboBox* portBox(const QString& name, QWidget* parent) {
    QComboBox* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(70);
    return box;
}

} // namespace

const QString SettingIdentifyForm::NO_WINDOW_TEXT = QStringLiteral("请选择一个目标窗体作为金额识别窗体");
const QString SettingIdentifyForm::NO_CUT_TEXT = QStringLiteral("请截取一个有效区域用做识别");
const QString SettingIdentifyForm::TICK_RANGE_TEXT = QStringLiteral("截取频率为500-5000ms,请重新输入");
const QString SettingIdentifyForm::NO_PORT_TEXT = QStringLiteral("当前没有选择串口");
const QString SettingIdentifyForm::NO_PROCESS_TEXT = QStringLiteral("请输入进程名");
const QString SettingIdentifyForm::NO_REAL_PORT_TEXT = QStringLiteral("当前没有选择真实客显");
const QString SettingIdentifyForm::NO_AREA_TEXT = QStringLiteral("请截取一个有效区域作为识别区域");
const double SettingIdentifyForm::MULTIPLES[5] = {1.0, 1.5, 2.0, 2.5, 3.0};

SettingIdentifyForm::SettingIdentifyForm(QWidget* parent) : SettingPageForm(parent, kPageHeight) {
    setObjectName(QStringLiteral("SettingIdentifyForm"));
    QVBoxLayout* column = pageColumn(QStringLiteral("widget"), QStringLiteral("识别设置"));
    column->setSpacing(6);
    QWidget* central = centralWidget();
    column->addWidget(makeAgreementRow(QStringLiteral("layoutAgreement")));
    column->addWidget(line(QStringLiteral("line_2"), central));

    cbIsIdentify = checkBox(QStringLiteral("cbIsIdentify"), QStringLiteral("启用收款金额识别"), central);
    cbIsCanChangeAmount =
        checkBox(QStringLiteral("cbIsCanChangeAmount"), QStringLiteral("不可修改识别金额"), central);
    cbIsTips =
        checkBox(QStringLiteral("cbIsTips"), QStringLiteral("识别金额与支付金额不一致时警告提示"), central);
    column->addWidget(cbIsIdentify);
    column->addWidget(cbIsCanChangeAmount);
    column->addWidget(cbIsTips);

    QHBoxLayout* typeRow = rowLayout();
    cbIdentifyType = comboBox(
        QStringLiteral("cbIdentifyType"),
        {QStringLiteral("串口识别"), QStringLiteral("窗体识别"), QStringLiteral("图像识别")}, central);
    typeRow->addWidget(label(QStringLiteral("label"), QStringLiteral("识别方式："), central));
    typeRow->addWidget(cbIdentifyType);
    typeRow->addStretch();
    column->addLayout(typeRow);
    column->addWidget(line(QStringLiteral("line"), central));

    buildSerialRows(central);
    buildWindowRows(central);
    buildImageRows(central);
    column->addWidget(layoutCom);
    column->addWidget(layoutHwnd);
    column->addWidget(layoutCapture);
    layoutSpace = new QWidget(central);
    layoutSpace->setObjectName(QStringLiteral("layoutSpace"));
    column->addWidget(layoutSpace);
    column->addStretch();
    btnSave = addSaveButton();

    m_picker = new WindowPicker(this);
    connect(m_picker, &WindowPicker::picked, this, &SettingIdentifyForm::onWindowPicked);
    // A cancelled pick shows the page again with the unsaved choices; a later show (after a
    // logout, say) reloads it.
    connect(m_picker, &WindowPicker::cancelled, this, [this] { keepEditsOnNextShow(false); });
    connect(KvUiManage::getInstance(), &KvUiManage::refresh_identify_setting, this, [this] { initView(); });
    connect(KvUiManage::getInstance(), &KvUiManage::refresh_identify_com, this,
            &SettingIdentifyForm::refreshSelectCom);
    finishForm();
}

void SettingIdentifyForm::buildSerialRows(QWidget* parent) {
    QVBoxLayout* rows = section(QStringLiteral("layoutCom"), parent, &layoutCom);

    QHBoxLayout* modeRow = rowLayout();
    cbComType = comboBox(
        QStringLiteral("cbComType"),
        {QStringLiteral("监听模式"), QStringLiteral("进程模式"), QStringLiteral("虚拟串口转发")}, layoutCom);
    QLabel* modeLabel = label(QStringLiteral("label_2"), QStringLiteral("客显模式："), layoutCom);
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(cbComType);
    modeRow->addStretch();
    rows->addLayout(modeRow);

    QHBoxLayout* amountRow = rowLayout();
    cbAmountType = comboBox(
        QStringLiteral("cbAmountType"),
        {QStringLiteral("自动"), QStringLiteral("总价"), QStringLiteral("收款"), QStringLiteral("单价")},
        layoutCom);
    QLabel* amountLabel = label(QStringLiteral("label_3"), QStringLiteral("金额类型："), layoutCom);
    amountRow->addWidget(amountLabel);
    amountRow->addWidget(cbAmountType);
    amountRow->addStretch();
    rows->addLayout(amountRow);

    QHBoxLayout* disturbRow = rowLayout();
    etDisturbData = centredEdit(QStringLiteral("etDisturbData"), layoutCom);
    etDisturbData->setMinimumHeight(26);
    QLabel* disturbLabel = label(QStringLiteral("label_4"), QStringLiteral("清除干扰数据："), layoutCom);
    disturbRow->addWidget(disturbLabel);
    disturbRow->addWidget(etDisturbData, 1);
    disturbRow->addWidget(
        hiddenButton(QStringLiteral("btnClearDisturb"), QStringLiteral("清除干扰"), layoutCom));
    rows->addLayout(disturbRow);

    QHBoxLayout* portRow = row(QStringLiteral("layoutComType1"), layoutCom, &layoutComType1);
    cbCom = portBox(QStringLiteral("cbCom"), layoutComType1);
    btnAutoSelectCom =
        linkButton(QStringLiteral("btnAutoSelectCom"), QStringLiteral("自动选择串口"), layoutComType1);
    QLabel* portLabel = label(QStringLiteral("label_5"), QStringLiteral("请选择客显："), layoutComType1);
    portRow->addWidget(portLabel);
    portRow->addWidget(cbCom);
    portRow->addWidget(btnAutoSelectCom);
    portRow->addStretch();
    rows->addWidget(layoutComType1);

    QHBoxLayout* realRow = row(QStringLiteral("layoutComType3"), layoutCom, &layoutComType3);
    cbTranspondCom = portBox(QStringLiteral("cbTranspondCom"), layoutComType3);
    QLabel* realLabel = label(QStringLiteral("label_11"), QStringLiteral("请选择真实客显："), layoutComType3);
    realRow->addWidget(realLabel);
    realRow->addWidget(cbTranspondCom);
    realRow->addStretch();
    rows->addWidget(layoutComType3);

    QHBoxLayout* processRow = row(QStringLiteral("layoutComType2"), layoutCom, &layoutComType2);
    etProcessName = new QLineEdit(layoutComType2);
    etProcessName->setObjectName(QStringLiteral("etProcessName"));
    etProcessName->setMinimumHeight(26);
    QLabel* processLabel = label(QStringLiteral("label_6"), QStringLiteral("请输入进程名："), layoutComType2);
    processRow->addWidget(processLabel);
    processRow->addWidget(etProcessName, 1);
    rows->addWidget(layoutComType2);

    alignLabels({modeLabel, amountLabel, disturbLabel, portLabel, realLabel, processLabel});
}

void SettingIdentifyForm::buildWindowRows(QWidget* parent) {
    QVBoxLayout* rows = section(QStringLiteral("layoutHwnd"), parent, &layoutHwnd);
    Button* choose =
        linkButton(QStringLiteral("btnHwndChoose"), QStringLiteral("鼠标点击选择目标窗体"), layoutHwnd);
    choose->setMinimumHeight(32);
    lbHwndAmount = redLabel(QStringLiteral("lbHwndAmount"), layoutHwnd);
    rows->addWidget(choose);
    rows->addWidget(lbHwndAmount);
}

void SettingIdentifyForm::buildImageRows(QWidget* parent) {
    QVBoxLayout* rows = section(QStringLiteral("layoutCapture"), parent, &layoutCapture);

    QHBoxLayout* engineRow = rowLayout();
    cbCaptureType = comboBox(QStringLiteral("cbCaptureType"),
                             {QStringLiteral("普通识别"), QStringLiteral("纠错识别")}, layoutCapture);
    QLabel* engineLabel = label(QStringLiteral("label_7"), QStringLiteral("图像识别引擎："), layoutCapture);
    engineRow->addWidget(engineLabel);
    engineRow->addWidget(cbCaptureType);
    engineRow->addStretch();
    rows->addLayout(engineRow);

    QHBoxLayout* multipleRow = rowLayout();
    QStringList multiples;
    for (double multiple : MULTIPLES)
        multiples << QStringLiteral("%1倍").arg(multiple, 0, 'f', 1);
    cbMultiple = comboBox(QStringLiteral("cbMultiple"), multiples, layoutCapture);
    QLabel* multipleLabel = label(QStringLiteral("label_8"), QStringLiteral("图像识别放大："), layoutCapture);
    multipleRow->addWidget(multipleLabel);
    multipleRow->addWidget(cbMultiple);
    multipleRow->addStretch();
    rows->addLayout(multipleRow);

    QHBoxLayout* tickRow = rowLayout();
    etCutTick = numberEdit(QStringLiteral("etCutTick"), 4, layoutCapture);
    etCutTick->setMaximumWidth(70);
    etCutTick->setValidator(InputPatterns::validator(InputPatterns::DIGITS, etCutTick));
    QLabel* tickLabel = label(QStringLiteral("label_9"), QStringLiteral("图像截取频率："), layoutCapture);
    tickRow->addWidget(tickLabel);
    tickRow->addWidget(etCutTick);
    tickRow->addWidget(label(QStringLiteral("label_10"), QStringLiteral("ms"), layoutCapture));
    tickRow->addStretch();
    rows->addLayout(tickRow);
    alignLabels({engineLabel, multipleLabel, tickLabel});

    cbFixedPoint =
        checkBox(QStringLiteral("cbFixedPoint"), QStringLiteral("定点识别目标窗体"), layoutCapture);
    rows->addWidget(cbFixedPoint);

    Button* cut = linkButton(QStringLiteral("btnCut"), QStringLiteral("截取识别区域"), layoutCapture);
    cut->setMinimumHeight(28);
    cut->setIcon(QIcon(QStringLiteral(":/image/Resources/image/intercept_images_icon.png")));
    rows->addWidget(cut);

    lbCutImage = label(QStringLiteral("lbCutImage"), kCutPlaceholder, layoutCapture);
    lbCutImage->setAlignment(Qt::AlignCenter);
    lbCutImage->setMinimumHeight(kCutImageMinHeight);
    lbCutImage->setMaximumHeight(kCutImageMaxHeight);
    lbCutImage->setStyleSheet(QStringLiteral("#lbCutImage{border: 1px dashed #C8C8C8;}"));
    rows->addWidget(lbCutImage);

    QHBoxLayout* amountRow = rowLayout();
    lbCaptureAmount = redLabel(QStringLiteral("lbCaptureAmount"), layoutCapture);
    btnRefresh = linkButton(QStringLiteral("btnRefresh"), QStringLiteral("刷新"), layoutCapture);
    amountRow->addWidget(lbCaptureAmount, 1);
    amountRow->addWidget(btnRefresh);
    amountRow->addWidget(
        hiddenButton(QStringLiteral("btnPixelDeal"), QStringLiteral("纠错识别"), layoutCapture));
    rows->addLayout(amountRow);
}

// ---- show ---------------------------------------------------------------------------------------

void SettingIdentifyForm::reload() {
    SettingIdentify* own = loadOwnCopy(setting, true);
    {
        // The switch below runs once, explicitly, whether or not the box changes.
        const QSignalBlocker blocker(cbIsIdentify);
        cbIsIdentify->setChecked(own->isOpenMonitor());
    }
    cbIsCanChangeAmount->setChecked(own->isDisableChangeAmount());
    cbIsTips->setChecked(own->isCheckAmount());
    on_cbIsIdentify_stateChanged(own->isOpenMonitor() ? Qt::Checked : Qt::Unchecked);

    const QPointer<CaptureData> area = own->captureDataObject();
    if (!layoutCapture->isHidden() && area && area->width() > 0) {
        // The saved area's image and amount, once the page is on the screen: the refresh may hide
        // the page for its grab.
        Button* refresh = btnRefresh;
        QTimer::singleShot(0, refresh, [refresh] {
            if (refresh->isVisible())
                refresh->limitClick();
        });
    }
}

void SettingIdentifyForm::on_cbIsIdentify_stateChanged(int state) {
    if (state == Qt::Unchecked) {
        layoutSpace->show();
        layoutCom->hide();
        layoutCapture->hide();
        layoutHwnd->hide();
        cbIdentifyType->setEnabled(false);
        return;
    }
    cbIdentifyType->setEnabled(true);
    if (!setting)
        return;
    // A mode this page does not know shows as the first.
    const int type = setting->type();
    const int index = type >= 0 && type < cbIdentifyType->count() ? type : 0;
    if (cbIdentifyType->currentIndex() == index)
        on_cbIdentifyType_currentIndexChanged(index);
    else
        cbIdentifyType->setCurrentIndex(index);
}

void SettingIdentifyForm::on_cbIdentifyType_currentIndexChanged(int index) {
    if (!setting)
        return;
    layoutCom->hide();
    layoutCapture->hide();
    layoutHwnd->hide();
    layoutSpace->hide();
    switch (index) {
    case SettingIdentify::ModeDisplay: {
        layoutCom->show();
        const QPointer<DisplayData> data = setting->ensureDisplayData();
        const QStringList ports = DeviceUtil::getSerialList();
        fillChoices(cbCom, ports, data->name());
        fillChoices(cbTranspondCom, ports, data->transpondName());
        etDisturbData->setText(data->disturbData());
        {
            const QSignalBlocker blocker(cbComType);
            selectIndex(cbComType, data->type());
        }
        on_cbComType_currentIndexChanged(cbComType->currentIndex());
        selectIndex(cbAmountType, data->amountType());
        etProcessName->setText(data->processName());
        break;
    }
    case SettingIdentify::ModeWindow:
        layoutHwnd->show();
        setting->ensureHwndFormData();
        lbHwndAmount->setText(kNoAmountYet);
        break;
    case SettingIdentify::ModeImage: {
        layoutCapture->show();
        const QPointer<CaptureData> data = setting->ensureCaptureData();
        setCutImage(QPixmap());
        lbCaptureAmount->setText(kNoAmountYet);
        etCutTick->setText(QString::number(data->cutTick()));
        int multiple = -1;
        for (int i = 0; i < int(std::size(MULTIPLES)); ++i) {
            if (data->multiple() == MULTIPLES[i])
                multiple = i;
        }
        cbMultiple->setCurrentIndex(multiple);
        cbFixedPoint->setChecked(data->isFixedPoint());
        cbCaptureType->setCurrentIndex(data->type() == 0 ? 0 : 1);
        break;
    }
    default:
        layoutSpace->show();
        break;
    }
}

void SettingIdentifyForm::on_cbComType_currentIndexChanged(int index) {
    layoutComType1->hide();
    layoutComType2->hide();
    layoutComType3->hide();
    switch (index) {
    case 0:
        btnAutoSelectCom->show();
        layoutComType1->show();
        break;
    case 1:
        layoutComType2->show();
        break;
    case 2:
        btnAutoSelectCom->hide();
        layoutComType1->show();
        layoutComType3->show();
        break;
    default:
        break;
    }
}

// ---- previews -----------------------------------------------------------------------------------

void SettingIdentifyForm::on_btnHwndChoose_clicked() {
    // The picker hides the page; it comes back with the pick (or after the time-out).
    if (m_picker->start())
        keepEditsOnNextShow();
}

void SettingIdentifyForm::onWindowPicked(WId window) {
    pickedHwnd = window;
    const QString text = window ? HwndHelper::getWindowTextByMessage(window) : QString();
    lbHwndAmount->setText(text.isEmpty() ? kWindowUnreadable : kReadAmount.arg(text));
}

void SettingIdentifyForm::hideForGrab() {
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->hide();
    keepEditsOnNextShow();
    // The window system takes the window off the screen meanwhile; the cashier's input waits.
    QEventLoop pause;
    QTimer::singleShot(CaptureTimings::current().hidePauseMs, &pause, &QEventLoop::quit);
    pause.exec(QEventLoop::ExcludeUserInputEvents);
}

void SettingIdentifyForm::on_btnCut_clicked() {
    hideForGrab();
    CaptureScreen* picker = new CaptureScreen();
    connect(picker, &CaptureScreen::signalCompleteCature, this, &SettingIdentifyForm::cut_pixmap);
    picker->show();
}

void SettingIdentifyForm::on_btnRefresh_clicked() {
    if (cutRect.width() <= 0 || cutRect.height() <= 0) {
        const QPointer<CaptureData> saved = setting ? setting->captureDataObject() : QPointer<CaptureData>();
        if (!saved || saved->width() <= 0 || saved->height() <= 0) {
            tip(NO_AREA_TEXT);
            return;
        }
        cutRect = QRect(saved->x(), saved->y(), saved->width(), saved->height());
    }
    // An area that crosses the page or lies around it without a corner on it would show the page
    // in the preview as well: the page steps aside then too.
    const QWidget* form = KvUiManage::getInstance()->currentForm;
    if (IdentityLogic::isOnMainWindow(cutRect.x(), cutRect.y(), cutRect.width(), cutRect.height()) ||
        (form && cutRect.intersects(QRect(form->pos(), form->size()))))
        hideForGrab();
    cut_pixmap(QPixmap::fromImage(IdentityLogic::grabScreenArea(cutRect)), cutRect);
}

void SettingIdentifyForm::cut_pixmap(QPixmap pixmap, QRect rect) {
    setCutImage(pixmap);
    cutRect = rect;
    cutTargetHwnd = 0;
    if (!rect.isEmpty()) {
        const WId under = HwndHelper::getHwndAtPoint(IdentityLogic::toNativePixels(rect.topLeft()));
        cutTargetHwnd = under ? HwndHelper::getParent(under, true) : 0;
    }
    const QString text = pixmap.isNull() ? QString()
                                         : StringUtil::takeNumber2String(IdentityLogic::recognise(
                                               pixmap.toImage(), cbCaptureType->currentIndex()));
    lbCaptureAmount->setText(text.isEmpty() ? kAreaUnreadable : kReadAmount.arg(text));
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->setVisible(true);
}

bool SettingIdentifyForm::hasCutImage() const {
    return !m_cutImage.isNull();
}

void SettingIdentifyForm::setCutImage(const QPixmap& pixmap) {
    m_cutImage = pixmap;
    if (pixmap.isNull()) {
        lbCutImage->setText(kCutPlaceholder);
        return;
    }
    const QSize room(lbCutImage->width() > 0 ? lbCutImage->width() : width(), kCutImageMaxHeight);
    const qreal ratio = pixmap.devicePixelRatio();
    const QSize logical = pixmap.size() / ratio;
    if (logical.width() <= room.width() && logical.height() <= room.height()) {
        lbCutImage->setPixmap(pixmap);
        return;
    }
    QPixmap shown = pixmap.scaled(logical.scaled(room, Qt::KeepAspectRatio) * ratio, Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    lbCutImage->setPixmap(shown);
}

void SettingIdentifyForm::on_btnAutoSelectCom_clicked() {
    IdentityLogic::getInstance()->startAutoSearchCom();
}

void SettingIdentifyForm::refreshSelectCom(QString com) {
    const QStringList ports = DeviceUtil::getSerialList();
    cbCom->clear();
    cbCom->addItems(ports);
    cbCom->setCurrentIndex(ports.indexOf(com));
    btnSave->limitClick();
}

// ---- save ---------------------------------------------------------------------------------------

void SettingIdentifyForm::onEnter() {
    btnSave->limitClick();
}

BaseSetting* SettingIdentifyForm::readControls() {
    if (!setting)
        return nullptr;
    if (!cbIsIdentify->isChecked()) {
        setting->setIsOpenMonitor(false);
        return setting;
    }
    const int type = cbIdentifyType->currentIndex();
    bool read = true;
    switch (type) {
    case SettingIdentify::ModeDisplay:
        read = readDisplay();
        break;
    case SettingIdentify::ModeWindow:
        read = readWindow();
        break;
    case SettingIdentify::ModeImage:
        read = readImage();
        break;
    default:
        break;
    }
    if (!read)
        return nullptr;
    setting->setIsOpenMonitor(true);
    setting->setIsCheckAmount(cbIsTips->isChecked());
    setting->setIsDisableChangeAmount(cbIsCanChangeAmount->isChecked());
    setting->setType(type);
    return setting;
}

bool SettingIdentifyForm::readDisplay() {
    const int mode = cbComType->currentIndex();
    const QString port = cbCom->currentText();
    const QString process = etProcessName->text().trimmed();
    if ((mode == 0 || mode == 2) && port.isEmpty()) {
        tip(NO_PORT_TEXT);
        return false;
    }
    if (mode == 1 && process.isEmpty()) {
        tip(NO_PROCESS_TEXT);
        return false;
    }
    if (mode == 2 && cbTranspondCom->currentText().isEmpty()) {
        tip(NO_REAL_PORT_TEXT);
        return false;
    }
    const QPointer<DisplayData> data = setting->ensureDisplayData();
    data->setType(mode);
    data->setAmountType(cbAmountType->currentIndex());
    data->setDisturbData(etDisturbData->text());
    if (mode == 0 || mode == 2)
        data->setName(port);
    if (mode == 1)
        data->setProcessName(process);
    if (mode == 2)
        data->setTranspondName(cbTranspondCom->currentText());
    return true;
}

bool SettingIdentifyForm::readWindow() {
    if (!pickedHwnd) {
        tip(NO_WINDOW_TEXT);
        return false;
    }
    HwndData picked = HwndHelper::describeControl(pickedHwnd);
    // A window that is not a control inside its top-level window (the top-level window itself, or
    // a window gone since) cannot be found again.
    if (picked.index < 0) {
        tip(NO_WINDOW_TEXT);
        return false;
    }
    const QPointer<HwndFormData> record = setting->ensureHwndFormData();
    // A control without neighbours keeps the neighbour list saved before.
    if (picked.windows.isEmpty())
        picked.windows = record->windowList();
    record->setFromHwndData(picked);
    return true;
}

bool SettingIdentifyForm::readImage() {
    if (!hasCutImage()) {
        tip(NO_CUT_TEXT);
        return false;
    }
    bool ok = false;
    const int tick = number(etCutTick, &ok);
    if (!ok || tick < MIN_CUT_TICK_MS || tick > MAX_CUT_TICK_MS) {
        tip(TICK_RANGE_TEXT);
        return false;
    }
    const QPointer<CaptureData> data = setting->ensureCaptureData();
    data->setType(cbCaptureType->currentIndex());
    // A stored magnification that is none of the choices selects none; it is saved as the first.
    const int multiple = cbMultiple->currentIndex();
    data->setMultiple(multiple >= 0 ? MULTIPLES[multiple] : MULTIPLES[0]);
    data->setCutTick(tick);
    data->setX(cutRect.x());
    data->setY(cutRect.y());
    data->setWidth(cutRect.width());
    data->setHeight(cutRect.height());
    // The POS window's client point is in the system's (device) pixels.
    QPoint corner = IdentityLogic::toNativePixels(cutRect.topLeft());
    const bool fixed =
        cbFixedPoint->isChecked() && cutTargetHwnd != 0 && HwndHelper::screenToClient(cutTargetHwnd, corner);
    data->setIsFixedPoint(fixed);
    if (fixed) {
        data->setSzPWindowName(HwndHelper::getWindowText(cutTargetHwnd));
        data->setSzPClasName(HwndHelper::getClassName(cutTargetHwnd));
        data->setXP(corner.x());
        data->setYP(corner.y());
    } else if (cbFixedPoint->isChecked()) {
        qInfo("capture settings: no POS window under the cut area; the area is read where it is");
    }
    return true;
}

void SettingIdentifyForm::updateShared() {
    CacheManage* cache = CacheManage::getInstance();
    if (setting->isOpenMonitor()) {
        replaceShared(cache->settingIdentify);
    } else if (cache->settingIdentify) {
        cache->settingIdentify->setIsOpenMonitor(false);
    }
}

void SettingIdentifyForm::applySaved() {
    if (setting && setting->isOpenMonitor())
        IdentityLogic::getInstance()->startMonitor();
    else
        IdentityLogic::getInstance()->stopMonitor();
}
