// Authorisation by another staff member in real windows, driven as a cashier drives them: the
// desktop's own pointer and keyboard (xdotool on an X display, SendInput on Windows), the window
// system deciding which window is active and where the keys go. For every window that can ask:
// the refund dialog (which stays open while it waits), the completion's confirmation (which asks
// as it answers), the waiting prompt's cash button (which closes first) and the trade detail
// window's revocation. The authorisation dialog comes in front and takes the keys; an action
// cancelled meanwhile never runs, even when the verification answers after the cancel. The
// completion's own confirmation, opened as the completion closes, stays in front of the window
// the completion came from.
#include "CheckoutTestSupport.h"
#include "HttpTestSupport.h"
#include "LoggedInFixture.h"

#include "WindowsApiUtil.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "checkout/ScanCodeDialog.h"
#include "model/PayData.h"
#include "records/AuthFinishDialog.h"
#include "records/RefundDialog.h"
#include "records/TradeDetailForm.h"
#include "service/HttpAction.h"
#include "session/PermissionDialog.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/UiTimings.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <thread>

#ifndef Q_OS_WIN
#include <signal.h>
#include <sys/types.h>
#endif

#ifdef Q_OS_WIN
#include "SyntheticKeys.h"
#endif

using checkout_test::shownWindow;

namespace {

constexpr int kWaitMs = 15000;
constexpr long kPartlyRefunded = 100005; // Alipay 40.00, 10.00 refunded
constexpr long kOpenAuth = 100006;       // union online pre-authorisation of 500.00
const QString kRefundPath = QStringLiteral("/api/Pay/refund");
const QString kVerifyPath = QStringLiteral("/api/Staff/verifyUserPermission");

// ---- the desktop's own pointer and keyboard ------------------------------------------------------

#ifndef Q_OS_WIN
bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
#endif

// A left click in the middle of widget.
bool click(QWidget* widget) {
#ifdef Q_OS_WIN
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    // The press and the release each carry the place (absolute, in 1/65536 of the primary
    // screen). Under Wine a place set only before them (SetCursorPos) went back, now and then,
    // to where the previous click had left the X server's pointer: the press came on the button
    // and the release on the previous click's button, which clicked nothing.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0)
        return false;
    INPUT inputs[3] = {};
    const DWORD flags[3] = {0, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = LONG((qint64(at.x()) * 65536 + width - 1) / width);
        inputs[i].mi.dy = LONG((qint64(at.y()) * 65536 + height - 1) / height);
        inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags[i];
    }
    return SendInput(3, inputs, sizeof(INPUT)) == 3;
#else
    // The place on the window as the X server has it now, as a person sees it. Qt learns where
    // the window manager put a window from a notification that can come late: a form moved while
    // hidden and shown again was still at its old place for Qt half a second after the window
    // manager had moved it, and a click at Qt's idea of the place missed the button.
    const QPoint inWindow = widget->mapTo(widget->window(), widget->rect().center());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(widget->window()->winId()), QStringLiteral("--sync"),
                    QString::number(inWindow.x()), QString::number(inWindow.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
#endif
}

// Digits typed on the keyboard, then one named key: "Return" or "Escape" (none when empty).
bool type(const QString& digits, const QString& last = QString()) {
#ifdef Q_OS_WIN
    std::vector<WORD> keys;
    for (const QChar digit : digits)
        keys.push_back(WORD(digit.unicode()));
    if (last == QLatin1String("Return"))
        keys.push_back(VK_RETURN);
    else if (last == QLatin1String("Escape"))
        keys.push_back(VK_ESCAPE);
    return synthetic_keys::type(keys);
#else
    QStringList arguments;
    if (!digits.isEmpty())
        arguments << QStringLiteral("type") << QStringLiteral("--delay") << QStringLiteral("20") << digits;
    if (!last.isEmpty())
        arguments << QStringLiteral("key") << last;
    return xdotool(arguments);
#endif
}

// The authorisation dialog is the active window, its password field has the keys, and what is
// typed lands there. The newest one is returned, null when that is not so.
PermissionDialog* questionWithTheKeys() {
    PermissionDialog* question = nullptr;
    const bool active = QTest::qWaitFor(
        [&question] {
            question = shownWindow<PermissionDialog>();
            return question && QApplication::activeWindow() == question;
        },
        kWaitMs);
    if (!active) {
        qWarning("active window: %s", QApplication::activeWindow()
                                          ? qPrintable(QApplication::activeWindow()->objectName())
                                          : "none");
        return nullptr;
    }
    auto* password = question->findChild<QLineEdit*>(QStringLiteral("etPsw"));
    if (QApplication::focusWidget() != password || !type(QStringLiteral("123456")) ||
        !QTest::qWaitFor([password] { return password->text() == QLatin1String("123456"); }, kWaitMs)) {
        qWarning("the password field has not the keys (%s)", qPrintable(password->text()));
        return nullptr;
    }
    return question;
}

#ifndef Q_OS_WIN
// Holds the window manager (SIGSTOP) from the moment an authorisation dialog is shown until
// holdMs later, so that it answers the dialog's mapping and activation late. The window manager
// always runs again by the end.
class WindowManagerHold : public QObject {
public:
    WindowManagerHold(pid_t windowManager, int holdMs) : m_windowManager(windowManager), m_holdMs(holdMs) {
        qApp->installEventFilter(this);
    }
    ~WindowManagerHold() override {
        if (m_resume.joinable())
            m_resume.join();
        ::kill(m_windowManager, SIGCONT);
    }
    bool held() const { return m_resume.joinable(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !held() && qobject_cast<PermissionDialog*>(watched) &&
            ::kill(m_windowManager, SIGSTOP) == 0) {
            m_resume = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(m_holdMs));
                ::kill(m_windowManager, SIGCONT);
            });
        }
        return false;
    }

private:
    pid_t m_windowManager;
    int m_holdMs;
    std::thread m_resume;
};
#endif

// The desktop's foreground window as the system reports it while the program is in front: the
// program's window with the keys, which a dialog gives the foreground back to when it closes (the
// platform fakes report none).
void foregroundFollowsTheWindows() {
    KvUiManage::getInstance()->setForegroundWindowAccess(
        [] {
            KvUiManage::ForegroundWindow foreground;
            if (QWindow* window = QGuiApplication::focusWindow()) {
                foreground.window = quintptr(window->winId());
                foreground.processId = QCoreApplication::applicationPid();
            }
            return foreground;
        },
        [](quintptr window) {
            WindowsApiUtil::setForegroundWindow(WId(window));
            return true;
        });
}

// Chooses 王芳 (admin, who holds every permission) in the authorisation dialog.
void chooseAdmin(PermissionDialog* question) {
    auto* accounts = question->findChild<QComboBox*>(QStringLiteral("cbAccount"));
    accounts->setCurrentIndex(accounts->findText(QStringLiteral("王芳")));
}

} // namespace

class TestAuthorisationWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void refundAuthorisedByTyping();
    void refundCancelledWhileAuthorisationIsAsked();
    void refundCancelledWhileVerificationIsUnderWay();
    void completionAsksAsItsConfirmationCloses();
    void completionsConfirmationIsInFrontOfTheDetail();
    void cashButtonClosesItsPromptThenAsks();
    void revocationWindowHiddenWhileAsked();
    void authorisationTakesTheKeysFromASlowWindowManager();

private:
    void logInAs(const QString& username);
    TradeDetailForm* openTrade(long id);
    // The refund dialog of the open trade, active, with 5.00 in the amount field.
    RefundDialog* openRefund(TradeDetailForm* form);
    int requests(const QString& path) { return m_program.sandbox().requests(path).size(); }

    LoggedInFixture m_program;
};

void TestAuthorisationWindows::initTestCase() {
#ifndef Q_OS_WIN
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs real windows: run through tests/support/on-x-display");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed (scripts/install-deps installs it)");
#endif
    UiTimings timings;
    timings.buttonDebounceMs = 200;
    UiTimings::set(timings);
    QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    foregroundFollowsTheWindows();
}

void TestAuthorisationWindows::cleanup() {
    // A reply a failed check left held: the logout waits for every request.
    m_program.sandbox().control(QStringLiteral("release"));
    if (QWidget* form = KvUiManage::getInstance()->forms.value(QStringLiteral("TradeDetailForm")))
        form->hide();
    m_program.logOut();
    // Faults gone, and the trades as the demo made them (a completion uses up the open
    // pre-authorisation that the revocation asks for).
    m_program.sandbox().control(QStringLiteral("reset"));
    closeToastsAndDialogs();
}

void TestAuthorisationWindows::logInAs(const QString& username) {
    QVERIFY(m_program.logIn(username));
    m_program.sandbox().control(QStringLiteral("requests"), QJsonObject(), "DELETE");
    closeToastsAndDialogs();
}

TradeDetailForm* TestAuthorisationWindows::openTrade(long id) {
    HttpAction::getInstance()->tradeDetail(id, QStringLiteral("查询详情中"), 2);
    TradeDetailForm* form = nullptr;
    const bool opened = QTest::qWaitFor(
        [&form, id] {
            form = shownWindow<TradeDetailForm>();
            return form && form->trade && form->trade->tradeId() == id && form->isActiveWindow();
        },
        kWaitMs);
    LoggedInFixture::settle();
    return opened && form->isActiveWindow() ? form : nullptr;
}

RefundDialog* TestAuthorisationWindows::openRefund(TradeDetailForm* form) {
    if (!click(form->btnRefund))
        return nullptr;
    RefundDialog* dialog = nullptr;
    if (!QTest::qWaitFor(
            [&dialog] {
                dialog = shownWindow<RefundDialog>();
                return dialog && dialog->isActiveWindow();
            },
            kWaitMs))
        return nullptr;
    dialog->etRefundAmount->setText(QStringLiteral("5.00"));
    return dialog;
}

// cashier01 lacks the refund right. "确定" brings the authorisation in front of the refund dialog
// with the keys in its password field (none reach the reason); Enter verifies, and the refund's
// confirmation, answered with Enter, sends the refund.
void TestAuthorisationWindows::refundAuthorisedByTyping() {
    logInAs(QStringLiteral("cashier01"));
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    QPointer<RefundDialog> dialog = openRefund(form);
    QVERIFY(dialog);
    QVERIFY(click(dialog->btnConfirm));
    PermissionDialog* question = questionWithTheKeys();
    QVERIFY(question);
    QCOMPARE(dialog->etReason->text(), QString());
    QVERIFY(dialog->isVisible());

    chooseAdmin(question);
    QVERIFY(type(QString(), QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::activeWindow() && qobject_cast<MessageDialog*>(QApplication::activeWindow()), kWaitMs);
    QVERIFY(type(QString(), QStringLiteral("Return")));
    QTRY_COMPARE_WITH_TIMEOUT(requests(kRefundPath), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWaitMs);
}

// Cancelling the refund while the authorisation is asked closes the authorisation with it:
// nothing is confirmed or sent afterwards.
void TestAuthorisationWindows::refundCancelledWhileAuthorisationIsAsked() {
    logInAs(QStringLiteral("cashier01"));
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    QPointer<RefundDialog> dialog = openRefund(form);
    QVERIFY(dialog);
    QVERIFY(click(dialog->btnConfirm));
    QPointer<PermissionDialog> question = questionWithTheKeys();
    QVERIFY(question);
    chooseAdmin(question);

    QVERIFY(click(dialog->btnCancel));
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(!question);
    LoggedInFixture::settle();
    QTest::qWait(300);
    QVERIFY(!shownWindow<MessageDialog>());
    QCOMPARE(requests(kVerifyPath), 0);
    QCOMPARE(requests(kRefundPath), 0);
}

// The authorisation is confirmed, and the refund cancelled before the service has verified it:
// the late "granted" does nothing.
void TestAuthorisationWindows::refundCancelledWhileVerificationIsUnderWay() {
    logInAs(QStringLiteral("cashier01"));
    // The verification is answered only once the refund is cancelled.
    m_program.sandbox().control(QStringLiteral("fault"),
                                QJsonObject{{"path", kVerifyPath}, {"kind", "delay"}, {"hold", true}});
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    QPointer<RefundDialog> dialog = openRefund(form);
    QVERIFY(dialog);
    QVERIFY(click(dialog->btnConfirm));
    QPointer<PermissionDialog> question = questionWithTheKeys();
    QVERIFY(question);
    chooseAdmin(question);
    QVERIFY(type(QString(), QStringLiteral("Return")));
    QTRY_VERIFY(!question);

    QVERIFY(click(dialog->btnCancel));
    QTRY_VERIFY(!dialog);
    QTRY_COMPARE_WITH_TIMEOUT(requests(kVerifyPath), 1, kWaitMs);
    m_program.sandbox().control(QStringLiteral("release"), QJsonObject{{"path", kVerifyPath}});
    LoggedInFixture::settle();
    QTest::qWait(300);
    QVERIFY(!shownWindow<MessageDialog>());
    QCOMPARE(requests(kRefundPath), 0);
}

// cashier02 lacks the right to collect. The completion's confirmation asks for it as it closes:
// the authorisation takes the keys once the confirmation is gone.
void TestAuthorisationWindows::completionAsksAsItsConfirmationCloses() {
    logInAs(QStringLiteral("cashier02"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    QVERIFY(click(form->btnAuthFinish));
    QPointer<AuthFinishDialog> dialog;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = shownWindow<AuthFinishDialog>()) && dialog->isActiveWindow(), kWaitMs);
    dialog->etAmount->setText(QStringLiteral("100.00"));
    QVERIFY(click(dialog->btnFinish));
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::activeWindow() && qobject_cast<MessageDialog*>(QApplication::activeWindow()), kWaitMs);
    QVERIFY(type(QString(), QStringLiteral("Return")));
    QPointer<PermissionDialog> question = questionWithTheKeys();
    QVERIFY(question);
    QVERIFY(type(QString(), QStringLiteral("Escape")));
    QTRY_VERIFY(!question);
}

// admin completes 100 of the pre-authorisation. The completion asks its confirmation, then closes:
// the confirmation stays in front of the trade detail window the completion came from, and a click
// on its "确定" where the cashier sees it answers it and pays. The foreground went back to the
// detail window over it: the confirmation kept the keys unseen, the detail window it blocked did
// nothing, and a blind Enter completed the charge. Seen without a window manager and under Wine;
// openbox keeps a modal window above the program's others whatever they ask.
void TestAuthorisationWindows::completionsConfirmationIsInFrontOfTheDetail() {
    logInAs(QStringLiteral("admin"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    QVERIFY(click(form->btnAuthFinish));
    QPointer<AuthFinishDialog> dialog;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = shownWindow<AuthFinishDialog>()) && dialog->isActiveWindow(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->etAmount->hasFocus(), kWaitMs);
    QVERIFY(type(QStringLiteral("100")));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->etAmount->text(), QStringLiteral("100"), kWaitMs);
    QVERIFY(click(dialog->btnFinish));
    QPointer<MessageDialog> confirmation;
    QTRY_VERIFY_WITH_TIMEOUT(
        (confirmation = qobject_cast<MessageDialog*>(QApplication::activeWindow())) && !dialog, kWaitMs);
    LoggedInFixture::settle();
    auto* confirm = confirmation->findChild<Button*>(QStringLiteral("btnConfirm"));
    QVERIFY(confirm && confirm->isVisible());
    QVERIFY(click(confirm));
    QTRY_VERIFY_WITH_TIMEOUT(!confirmation, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownWindow<PayResultDialog>(), kWaitMs);
    QJsonArray made;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(made = m_program.sandbox().controlGet(QStringLiteral("trades")).value("trades").toArray())
             .isEmpty(),
        kWaitMs);
    QCOMPARE(made.first().toObject().value("amount").toString(), QStringLiteral("100.00"));
}

// The waiting prompt's cash button closes the prompt, then the cash payment asks cashier02's
// missing right: the authorisation takes the keys.
void TestAuthorisationWindows::cashButtonClosesItsPromptThenAsks() {
    logInAs(QStringLiteral("cashier02"));
    auto* payment = new PayData();
    payment->setAmount(QStringLiteral("8.80"));
    payment->setPayAmount(QStringLiteral("8.80"));
    MainLogic::getInstance()->startPay(payment, true, false);
    QPointer<ScanCodeDialog> prompt = MainLogic::getInstance()->scanCodeDialog;
    QVERIFY(prompt);
    QTRY_VERIFY_WITH_TIMEOUT(prompt->isActiveWindow(), kWaitMs);
    auto* cash = prompt->findChild<Button*>(QStringLiteral("btnCashPay"));
    QVERIFY(cash && cash->isVisible());
    QVERIFY(click(cash));
    QPointer<PermissionDialog> question = questionWithTheKeys();
    QVERIFY(question);
    QVERIFY(type(QString(), QStringLiteral("Escape")));
    QTRY_VERIFY(!question);
}

// The trade detail window asks for the revocation; hidden meanwhile, it takes the question with it.
void TestAuthorisationWindows::revocationWindowHiddenWhileAsked() {
    logInAs(QStringLiteral("cashier02"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    QVERIFY(click(form->btnAuthRevoke));
    QPointer<PermissionDialog> question = questionWithTheKeys();
    QVERIFY(question);
    chooseAdmin(question);
    QVERIFY(click(form->btnHide));
    QTRY_VERIFY(!question);
    LoggedInFixture::settle();
    QVERIFY(!shownWindow<MessageDialog>());
    QCOMPARE(requests(kVerifyPath), 0);
    QCOMPARE(requests(kRefundPath), 0);
}

// The window manager answers late (held for 2 s from the moment the authorisation dialog is shown,
// as on a loaded machine): the dialog still takes the keys once it answers.
void TestAuthorisationWindows::authorisationTakesTheKeysFromASlowWindowManager() {
#ifdef Q_OS_WIN
    QSKIP("the Windows desktop has no window manager process to hold");
#else
    const pid_t windowManager = pid_t(qEnvironmentVariableIntValue("PELTO_WINDOW_MANAGER_PID"));
    if (windowManager <= 0)
        QSKIP("no window manager to hold (tests/support/on-x-display names it)");
    logInAs(QStringLiteral("cashier02"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    QPointer<PermissionDialog> question;
    {
        WindowManagerHold hold(windowManager, 2000);
        QVERIFY(click(form->btnAuthRevoke));
        QTRY_VERIFY_WITH_TIMEOUT(hold.held(), kWaitMs);
        question = questionWithTheKeys();
    }
    QVERIFY(question);
    QVERIFY(type(QString(), QStringLiteral("Escape")));
    QTRY_VERIFY(!question);
    QCOMPARE(requests(kVerifyPath), 0);
#endif
}

QTEST_MAIN(TestAuthorisationWindows)
#include "tst_authorisationwindows.moc"
