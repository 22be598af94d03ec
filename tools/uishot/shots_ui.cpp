// The UI framework's message widgets: toast, message dialogs, floating notice, loading dialog and
// spinner, debounced button.

#include "UiShot.h"

#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/Loading.h"
#include "ui/LoadingDialog.h"
#include "ui/MessageDialog.h"
#include "ui/MessageSuspend.h"
#include "ui/Toast.h"

#include "platform/fake/FakeDesktop.h"

#include <memory>

using uishot::lastWindowOf;
using uishot::save;

namespace {
// Closes the message dialogs and lets them go, so that the next picture finds only its own.
void closeMessages() {
    DialogManage::closeAllMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

UISHOT_GROUP(ui) {
    bool ok = true;
    Toast::showTip(QStringLiteral("操作太快了，请稍息一会。"), 0, false);
    ok &= save(lastWindowOf<Toast>(), folder, QStringLiteral("toast"));

    DialogManage::showConfirm(QStringLiteral("是否确认退出帐号？"), nullptr);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_confirm"));
    closeMessages();
    DialogManage::showTip(QStringLiteral("当前正在支付中，请完成当前支付后再进行支付...."), 2);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_tip"));
    closeMessages();
    // The program's own markup (the refund's amount in red), and the service's words with markup
    // in them, shown as they are.
    DialogManage::showConfirm(QStringLiteral("是否确认退款<font size=\"5\" color = red>￥5.00</font>元？"),
                              nullptr);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_refund_confirm"));
    closeMessages();
    DialogManage::showMessage(
        QStringLiteral("卡券不可用原因"),
        DialogManage::asPlainText(QStringLiteral("1、<b>仅限</b>周末 & <img src=\"x.png\">\n")), 2, nullptr);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_service_text"));
    closeMessages();

    DialogManage::showMessageSuspend(QStringLiteral("您的账号已经在其他设备登录，当前设备自动退出登录"), 10);
    ok &= save(lastWindowOf<MessageSuspend>(), folder, QStringLiteral("message_suspend"));

    DialogManage::showLoading(QStringLiteral("加载中..."));
    ok &= save(LoadingDialog::getInstance(), folder, QStringLiteral("loading_dialog"));
    DialogManage::hideLoading();

    Loading spinner;
    spinner.resize(68, 68);
    spinner.setMaxDiameter(12);
    spinner.setMinDiameter(4);
    spinner.resize(68, 68);
    spinner.show();
    for (int i = 0; i < 3; ++i) {
        spinner.refresh();
    }
    ok &= save(&spinner, folder, QStringLiteral("loading_spinner"));

    Button button(QStringLiteral("确定(Enter)"), nullptr);
    button.setMinimumSize(80, 32);
    button.adjustSize();
    button.show();
    ok &= save(&button, folder, QStringLiteral("button"));

    // Where the window system blends no translucent window (Wine without a compositing window
    // manager): the opaque toast.
    auto desktop = std::make_unique<platform::FakeDesktop>();
    desktop->blendsWindows = false;
    platform::installDesktop(std::move(desktop));
    Toast::showTip(QStringLiteral("操作太快了，请稍息一会。"), 0, false);
    ok &= save(lastWindowOf<Toast>(), folder, QStringLiteral("toast_opaque"));
    return ok;
}
