// Renders the message widgets of the UI framework (toast, message dialogs, floating notice,
// loading dialog and spinner, debounced button) to PNG files, so they can be looked at.
//
//     QT_QPA_PLATFORM=offscreen pelto-uishot OUTPUT_FOLDER [FONT_FAMILY]
//
// The font defaults to "WenQuanYi Micro Hei", which shows the Chinese texts.

#include "AppInfo.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/Loading.h"
#include "ui/LoadingDialog.h"
#include "ui/MessageDialog.h"
#include "ui/MessageSuspend.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

#include <cstdio>

namespace {

template <class T> T* lastWindowOf() {
    T* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* t = qobject_cast<T*>(w)) {
            found = t;
        }
    }
    return found;
}

// Grabs the widget over a mid-grey backdrop, so that translucent panels show as on a desktop.
bool save(QWidget* widget, const QDir& folder, const QString& name) {
    if (!widget) {
        std::fprintf(stderr, "uishot: %s was not made\n", qPrintable(name));
        return false;
    }
    QCoreApplication::processEvents();
    const QPixmap shot = widget->grab();
    QPixmap canvas(shot.size() + QSize(40, 40));
    canvas.fill(QColor("#B0B8C0"));
    QPainter painter(&canvas);
    painter.drawPixmap(20, 20, shot);
    painter.end();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!canvas.save(path)) {
        std::fprintf(stderr, "uishot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    initAppResources();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pelto-uishot OUTPUT_FOLDER [FONT_FAMILY]\n");
        return 2;
    }
    QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "uishot: cannot make %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QApplication::setFont(QFont(args.size() > 2 ? args.at(2) : QStringLiteral("WenQuanYi Micro Hei"), 10));
    QFile style(QStringLiteral(":/qss/main.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QTextStream(&style).readAll());
    }

    bool ok = true;
    Toast::showTip(QStringLiteral("操作太快了，请稍息一会。"), 0, false);
    ok &= save(lastWindowOf<Toast>(), folder, QStringLiteral("toast"));

    DialogManage::showConfirm(QStringLiteral("是否确认退出帐号？"), nullptr);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_confirm"));
    DialogManage::closeAllMessages();
    DialogManage::showTip(QStringLiteral("当前正在支付中，请完成当前支付后再进行支付...."), 2);
    ok &= save(lastWindowOf<MessageDialog>(), folder, QStringLiteral("message_tip"));
    DialogManage::closeAllMessages();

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
    return ok ? 0 : 1;
}
