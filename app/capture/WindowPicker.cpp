#include "WindowPicker.h"

#include "CaptureTimings.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"
#include "window/HwndHelper.h"
#include "window/MouseHook.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<WindowPicker>& activePicker() {
    static QPointer<WindowPicker> picker;
    return picker;
}

void showCurrentForm() {
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->setVisible(true);
}

} // namespace

WindowPicker::WindowPicker(QObject* parent) : QObject(parent) {
    // picked() carries a window handle, also through queued connections.
    static const int windowType = qRegisterMetaType<WId>("WId");
    Q_UNUSED(windowType);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &WindowPicker::onTimeout);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &WindowPicker::cancel);
}

WindowPicker::~WindowPicker() {
    end();
}

QString WindowPicker::failedText() {
    return QStringLiteral("无法选择目标窗体");
}

bool WindowPicker::start() {
    cancelActive();
    QPointer<WindowPicker> self(this);
    MouseHook* hook = MouseHook::getInstance();
    hook->setCallback([self] {
        if (self)
            self->onPress();
    });
    HwndHelper::setPickCursor(true);
    if (!hook->Start()) {
        hook->setCallback(nullptr);
        HwndHelper::setPickCursor(false);
        Toast::showTip(failedText(), 0, false);
        emit failed();
        return false;
    }
    m_picking = true;
    activePicker() = this;
    m_timeout.start(CaptureTimings::current().pickTimeoutMs);
    if (QWidget* form = KvUiManage::getInstance()->currentForm)
        form->hide();
    return true;
}

void WindowPicker::end() {
    m_timeout.stop();
    if (!m_picking)
        return;
    m_picking = false;
    if (activePicker() == this)
        activePicker() = nullptr;
    MouseHook* hook = MouseHook::getInstance();
    hook->Stop();
    hook->setCallback(nullptr);
    HwndHelper::setPickCursor(false);
}

void WindowPicker::cancel() {
    const bool wasPicking = m_picking;
    end();
    if (!wasPicking)
        return;
    // The form the pick hid comes back, whoever ended the pick.
    showCurrentForm();
    emit cancelled();
}

void WindowPicker::cancelActive() {
    if (WindowPicker* picker = activePicker())
        picker->cancel();
}

void WindowPicker::onPress() {
    if (!m_picking)
        return;
    end();
    const WId window = HwndHelper::getHwndForCursor();
    showCurrentForm();
    emit picked(window);
}

void WindowPicker::onTimeout() {
    if (!m_picking)
        return;
    end();
    showCurrentForm();
    Toast::showTip(failedText(), 0, false);
    emit failed();
}
