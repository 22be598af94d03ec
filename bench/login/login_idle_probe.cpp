// The program as it starts (single instance, assembly on the platform fakes, log handler, style
// sheet, login window), pointed at the sandbox, logged in through the login window by cashier01
// of the demo shop; once the post-login services and the websocket are up it reports when it has
// been idle for the time asked, and stays until it is ended.
//
//   login_idle_probe --idle <ms>
// Environment: PELTO_BENCH_DIR (the program folder), PELTO_BENCH_BASE_URL and
// PELTO_BENCH_SOCKET_URL (the sandbox's addresses).
#include "paint_probe.h"

#include "model/GlobalConst.h"
#include "service/CacheManage.h"
#include "service/SocketAction.h"
#include "shell/LoginForm.h"
#include "shell/ProgramStart.h"

#include "AppPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

constexpr int kLoginTimeoutMs = 30000;
constexpr int kCheckMs = 20;

void fail(const char* reason) {
    std::printf("FAILED %s\n", reason);
    std::fflush(stdout);
    std::_Exit(1);
}

LoginForm* loginForm() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (LoginForm* form = qobject_cast<LoginForm*>(window))
            return form;
    return nullptr;
}

// Types the demo cashier into the window and presses "登录(Enter)".
void logInThroughWindow(LoginForm* form) {
    const QList<QPair<QString, QString>> boxes{
        {QStringLiteral("etLoginShopId"), QStringLiteral("200")},
        {QStringLiteral("etLoginAccount"), QStringLiteral("cashier01")}};
    for (const auto& box : boxes) {
        QComboBox* combo = form->findChild<QComboBox*>(box.first);
        if (!combo)
            fail("the login window has no shop or account box");
        combo->setEditable(true);
        combo->setEditText(box.second);
    }
    QLineEdit* password = form->findChild<QLineEdit*>(QStringLiteral("etLoginPsw"));
    QPushButton* login = form->findChild<QPushButton*>(QStringLiteral("btnLogin"));
    if (!password || !login)
        fail("the login window has no password or login button");
    password->setText(QStringLiteral("123456"));
    login->click();
}

// Waits for the login and the websocket, then for the idle time.
void waitForServices(int idleMs) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer* check = new QTimer(QCoreApplication::instance());
    QObject::connect(check, &QTimer::timeout, [check, clock, idleMs]() {
        if (CacheManage::getInstance()->loginResult && SocketAction::getInstance()->isLogin) {
            check->stop();
            reportIdleAfter(idleMs);
        } else if (clock->elapsed() > kLoginTimeoutMs) {
            fail("no login within 30 s");
        }
    });
    check->start(kCheckMs);
}

} // namespace

int main(int argc, char* argv[]) {
    const int idleMs = idleMsFromArguments(argc, argv);
    if (idleMs < 0)
        fail("usage: login_idle_probe --idle <ms>");
    AppPaths::setBaseDir(QString::fromLocal8Bit(qgetenv("PELTO_BENCH_DIR")));
    if (!GlobalConst::setServiceAddressesForTesting(qgetenv("PELTO_BENCH_BASE_URL"),
                                                    qgetenv("PELTO_BENCH_SOCKET_URL")))
        fail("PELTO_BENCH_BASE_URL and PELTO_BENCH_SOCKET_URL must name the sandbox");
    StartOptions options;
    options.backends = PlatformBackends::Fakes;
    options.afterStart = [idleMs](const PlatformFakes&) {
        LoginForm* form = loginForm();
        if (!form)
            fail("no login window");
        logInThroughWindow(form);
        waitForServices(idleMs);
    };
    return startProgram(argc, argv, options);
}
