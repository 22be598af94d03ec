#include "IdentityLogic.h"

#include "AutoSearchComDialog.h"
#include "CaptureTimings.h"
#include "MathUtil.h"
#include "PixmapUtil.h"
#include "StringUtil.h"
#include "SystemUtil.h"
#include "WindowPicker.h"
#include "model/settings/SettingIdentify.h"
#include "ocr/OcrEngine.h"
#include "ocr/OpencvLite.h"
#include "service/CacheManage.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "window/HwndHelper.h"
#include "window/HwndIdentify.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QtDebug>

namespace {

// How long the floating tip of a failed start stays, in seconds.
constexpr int kTipSeconds = 10;

const QString kStartFailed = QStringLiteral("开启串口识别读取金额失败");
const QString kNoProcess = QStringLiteral("开启串口识别读取金额失败,进程路径有误");
const QString kSearchFailed = QStringLiteral("开启自动搜索串口数据失败！");
const QString kAdminSuffix = QStringLiteral(",请以管理员权限运行程序重试。");

void emitAmount(const QString& amount) {
    emit KvUiManage::getInstance()->request_Amount(amount);
}

qreal primaryPixelRatio() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

IdentityLogic* IdentityLogic::getInstance() {
    static IdentityLogic* instance = new IdentityLogic();
    return instance;
}

IdentityLogic::IdentityLogic() {
    connect(&timer, &QTimer::timeout, this, &IdentityLogic::identifyTick);
}

IdentityLogic::~IdentityLogic() {
    delete displayHelper;
}

void IdentityLogic::startMonitor() {
    stopMonitor();
    // A new start may read another area or with another engine: nothing recognised before counts.
    lastImage.clear();
    lastAmount.clear();
    setting = CacheManage::getInstance()->settingIdentify;
    if (!setting || !setting->isOpenMonitor())
        return;
    const int mode = setting->type();
    qInfo().noquote() << QStringLiteral("start-monitor=%1").arg(mode);
    switch (mode) {
    case SettingIdentify::ModeDisplay:
        if (setting->displayDataObject())
            startComIdentify();
        break;
    case SettingIdentify::ModeWindow:
        if (setting->hwndFormDataObject()) {
            pollMode = mode;
            isForceRead = true;
            timer.setInterval(CaptureTimings::current().windowTextTickMs);
            timer.start();
        }
        break;
    case SettingIdentify::ModeImage:
        if (QPointer<CaptureData> data = setting->captureDataObject()) {
            pollMode = mode;
            isForceRead = true;
            // A tick below the floor (a hand-edited file, 0) would keep the GUI thread grabbing.
            timer.setInterval(qMax(data->cutTick(), CaptureTimings::current().minImageTickMs));
            timer.start();
        }
        break;
    default:
        break;
    }
}

void IdentityLogic::stopMonitor() {
    qInfo().noquote() << QStringLiteral("stopMonitor");
    // A pick still running ends with capture (logout, or the port search closed meanwhile): the
    // system's cursor comes back, and so does the page that the pick hid.
    WindowPicker::cancelActive();
    isForceRead = false;
    if (displayHelper)
        displayHelper->stopMonitor();
    timer.stop();
    pollMode = -1;
    emitAmount(QString());
}

void IdentityLogic::identifyTick() {
    if (!isForceRead) {
        QWidget* form = KvUiManage::getInstance()->currentForm;
        if (form && form->isVisible())
            return;
    }
    isForceRead = false;
    QString amount;
    if (pollMode == SettingIdentify::ModeWindow)
        amount = identifyByWindowText();
    else if (pollMode == SettingIdentify::ModeImage)
        amount = identifyByOcr();
    emitAmount(amount);
}

QString IdentityLogic::identifyByWindowText() {
    if (!setting || !setting->isOpenMonitor())
        return QString();
    QPointer<HwndFormData> data = setting->hwndFormDataObject();
    // A control described without its class or without the text it had when it was picked is
    // not looked for.
    if (!data || data->szClassName().isEmpty() || data->szWindowName().isEmpty())
        return QString();
    HwndIdentify* identify = HwndIdentify::getInstance();
    *identify = data->toHwndData();
    return identify->getResult();
}

QString IdentityLogic::identifyByOcr() {
    if (!setting || !setting->isOpenMonitor())
        return QString();
    QPointer<CaptureData> data = setting->captureDataObject();
    if (!data || data->width() <= 0 || data->height() <= 0)
        return QString();
    const QRect area = captureArea(*data);
    if (area.isEmpty())
        return QString();
    const QImage image = grabScreenArea(area);
    if (image.isNull())
        return QString();
    const QByteArray key = PixmapUtil::QImage2Base64(image);
    if (!lastImage.isEmpty() && key == lastImage)
        return lastAmount;
    const QString text = recognise(image, data->type());
    const QString amount = MathUtil::toDecimalString(StringUtil::takeNumber2String(text), 2);
    lastImage = key;
    lastAmount = amount;
    return amount;
}

void IdentityLogic::startComIdentify() {
    QPointer<DisplayData> data = setting ? setting->displayDataObject() : QPointer<DisplayData>();
    if (!data)
        return;
    const int mode = data->type();
    const QString suffix = !SystemUtil::IsRunasAdmin() && (mode == 0 || mode == 1) ? kAdminSuffix : QString();
    createDisplayHelper();
    displayHelper->setDisturbData(data->disturbData());
    bool started = false;
    switch (mode) {
    case 0:
        started = displayHelper->startMonitor(data->name());
        break;
    case 1:
        if (data->processName().isEmpty()) {
            DialogManage::showMessageSuspend(kNoProcess, kTipSeconds);
            return;
        }
        started = displayHelper->startMonitorAll(data->processName());
        break;
    case 2:
        started = displayHelper->startVirtualMonitor(data->name(), data->transpondName());
        break;
    default:
        break;
    }
    if (!started)
        DialogManage::showMessageSuspend(kStartFailed + suffix, kTipSeconds);
}

void IdentityLogic::createDisplayHelper() {
    if (displayHelper)
        return;
    displayHelper = new DisplayHelper();
    displayHelper->amountCallback = [this](DisplayHelper::DisplayType type, QString amount, QString port) {
        onComAmount(type, amount, port);
    };
    displayHelper->rawCallback = [this](QString data, QString port) { onComData(data, port); };
}

void IdentityLogic::onComData(QString data, QString port) {
    if (isAutoSearching && searchDialog)
        searchDialog->setDetectedData(data, port);
    qInfo().noquote() << QStringLiteral("COM=%1  DATA=%2").arg(port, data);
}

void IdentityLogic::onComAmount(DisplayHelper::DisplayType type, QString amount, QString port) {
    if (isAutoSearching && searchDialog) {
        searchDialog->setPortAmount(amount, port);
        return;
    }
    QPointer<DisplayData> data = setting ? setting->displayDataObject() : QPointer<DisplayData>();
    if (!data || !acceptsLamp(data->amountType(), type))
        return;
    emitAmount(amount);
    qInfo().noquote() << QStringLiteral("COM=%1  AMOUNT=%2  TYPE=%3").arg(port, amount).arg(int(type));
}

void IdentityLogic::startAutoSearchCom() {
    stopMonitor();
    createDisplayHelper();
    const QString suffix = SystemUtil::IsRunasAdmin() ? QString() : kAdminSuffix;
    if (!displayHelper->startMonitorAll(QString())) {
        DialogManage::showTip(kSearchFailed + suffix, 2);
        startMonitor();
        return;
    }
    isAutoSearching = true;
    // A dialog still open belongs to an earlier search: it goes without restarting capture.
    delete searchDialog.data();
    AutoSearchComDialog* dialog = new AutoSearchComDialog(nullptr);
    searchDialog = dialog;
    connect(dialog, &AutoSearchComDialog::close_event, this, &IdentityLogic::onSearchClosed);
    dialog->show();
}

void IdentityLogic::onSearchClosed() {
    isAutoSearching = false;
    startMonitor();
}

bool IdentityLogic::isOnMainWindow(int x, int y, int width, int height) {
    QWidget* form = KvUiManage::getInstance()->currentForm;
    if (!form)
        return false;
    // One of the area's four corners on the form, its edges included.
    const QPoint origin = form->pos();
    const int right = origin.x() + form->width();
    const int bottom = origin.y() + form->height();
    const auto onForm = [&](int px, int py) {
        return origin.x() <= px && px <= right && origin.y() <= py && py <= bottom;
    };
    return onForm(x, y) || onForm(x + width, y) || onForm(x, y + height) || onForm(x + width, y + height);
}

QImage IdentityLogic::grabScreenArea(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || area.isEmpty())
        return QImage();
    // Window 0 is the whole desktop.
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QRect IdentityLogic::captureArea(const CaptureData& data) {
    if (data.width() <= 0 || data.height() <= 0)
        return QRect();
    if (!data.isFixedPoint())
        return QRect(data.x(), data.y(), data.width(), data.height());
    const WId pos = HwndHelper::findWindow(data.szPClasName(), data.szPWindowName());
    QPoint corner(data.xP(), data.yP());
    if (pos == 0 || !HwndHelper::clientToScreen(pos, corner))
        return QRect();
    return QRect(fromNativePixels(corner), QSize(data.width(), data.height()));
}

QString IdentityLogic::recognise(const QImage& image, int engine) {
    if (engine == 0) {
        OpencvLite* outside = OpencvLite::getInstance();
        if (outside->isLoaded())
            return outside->getCaptureResult(image);
        // The outside library is not there: the program's own recogniser reads instead.
        static bool told = false;
        if (!told) {
            told = true;
            qInfo("capture: the outside recognition library is not loaded; the built-in recogniser "
                  "reads the screen digits");
        }
    }
    return OcrEngine::identify(image);
}

bool IdentityLogic::acceptsLamp(int amountType, DisplayHelper::DisplayType lamp) {
    if (lamp == DisplayHelper::TypeClear)
        return true;
    switch (amountType) {
    case 1:
        return lamp == DisplayHelper::TypeTotal;
    case 2:
        return lamp == DisplayHelper::TypeCollect;
    case 3:
        return lamp == DisplayHelper::TypePrice;
    default:
        return true;
    }
}

QPoint IdentityLogic::fromNativePixels(const QPoint& point) {
    const qreal ratio = primaryPixelRatio();
    return ratio == 1.0 ? point : QPointF(point.x() / ratio, point.y() / ratio).toPoint();
}

QPoint IdentityLogic::toNativePixels(const QPoint& point) {
    const qreal ratio = primaryPixelRatio();
    return ratio == 1.0 ? point : QPointF(point.x() * ratio, point.y() * ratio).toPoint();
}

AutoSearchComDialog* IdentityLogic::openSearchDialog() const {
    return searchDialog;
}
