// The payment controller with the whole program assembled by its own wiring on the platform
// fakes, a cashier logged in at the sandbox, and real replies over TLS: refusals, the waiting
// prompt, every outcome of a payment, polling, the websocket's payments and their retry, lost
// answers, one payment at a time, and logout.
#include "CheckoutTestSupport.h"
#include "PaymentRoadSupport.h"
#include "ShardedTestMain.h"

#include "checkout/CheckoutMemberForm.h"
#include "checkout/MainLogic.h"
#include "checkout/OperatorChooseDialog.h"
#include "checkout/PayResultDialog.h"
#include "checkout/PayTimings.h"
#include "checkout/RemarkDialog.h"
#include "checkout/ScanCodeDialog.h"
#include "model/HttpResult.h"
#include "model/PayData.h"
#include "model/TradeData.h"
#include "model/settings/SettingScan.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SettingHelper.h"
#include "service/SocketAction.h"
#include "session/PermissionDialog.h"
#include "session/WindowSuspend.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/UiTimings.h"

#include "MathUtil.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeKeyboardHookSource.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using checkout_test::answer;
using checkout_test::key;
using checkout_test::shownWindow;
using payment_road::bodyOf;
using shown::toastTexts;

namespace {

constexpr int kPollMs = 100;
constexpr int kPollQueries = 4; // three silent queries, then the final one

const QString kBusy = QStringLiteral("当前正在支付中，请完成当前支付后再进行支付....");
const QString kUnknown = QStringLiteral("支付结果未知");
// The seams this road fills: none may be left recording.
const QStringList kPaymentHooks{QStringLiteral("onMicropayResult"), QStringLiteral("onQueryTradeResult"),
                                QStringLiteral("closePayDialogKeepingData"),
                                QStringLiteral("reopenPayDialog")};

MainLogic* logic() {
    return MainLogic::getInstance();
}

PayResultDialog* payDialog() {
    PayResultDialog* dialog = logic()->payResultDialog;
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QString dialogText(const char* label) {
    PayResultDialog* dialog = payDialog();
    return dialog ? dialog->findChild<QLabel*>(QLatin1String(label))->text() : QString();
}

QString title() {
    return dialogText("lbTime");
}

QString caption() {
    PayResultDialog* dialog = payDialog();
    return dialog ? dialog->findChild<QPushButton*>(QStringLiteral("btnOperate"))->text() : QString();
}

// Where the current case's log lines begin, and the auto checkouts started since.
int g_logMark = 0;
QStringList autoCheckouts() {
    return checkout_test::autoCheckoutStarts(g_logMark);
}

QString messageText() {
    MessageDialog* message = shownWindow<MessageDialog>();
    return message ? message->findChild<QLabel*>(QStringLiteral("lbMsg"))->text() : QString();
}

} // namespace

class TestMainLogic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qRegisterMetaType<QPointer<PayData>>();
        PayTimings timings;
        timings.pollIntervalMs = kPollMs;
        timings.pollQueries = kPollQueries;
        timings.countdownTickMs = 100;
        timings.countdownSeconds = 600; // a minute of ticks: no time-out while the sandbox answers
        timings.closeWaitSeconds = 2;
        PayTimings::set(timings);
        UiTimings ui;
        ui.buttonDebounceMs = 300;
        UiTimings::set(ui);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        logged::start();
        QVERIFY(payment_road::enableScanning());

        HttpActionHooks& hooks = HttpAction::getInstance()->hooks;
        hooks.printTrade = [this](QPointer<TradeData> trade, bool announce, bool) {
            m_printed << QStringLiteral("%1:%2").arg(trade ? trade->tradeId() : 0).arg(announce);
        };
        connect(KvUiManage::getInstance(), &KvUiManage::checkout_get_scan_code, this,
                [this](int type, QString code) {
                    m_checkoutCodes << QStringLiteral("%1:%2").arg(type).arg(code);
                });
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("reuse_window_ms"), 0}}}});
        QVERIFY(m_program.logIn());
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsUseSocket(false);
        cache->settingCheckout->setIsChooseOperator(false);
        // A code handed to the checkout page waits there: these tests start payments themselves.
        cache->settingCheckout->setIsAutoCheckout(false);
        cache->settingCheckout->setCheckoutFormTime(30); // successes stay on screen
        cache->settingIdentify->setIsOpenMonitor(false);
        logic()->requestAmount(QString());
        logic()->unwiredCalls.clear();
        g_logMark = logged::lines().size();
        RemarkDialog::remarkText.clear();
        m_printed.clear();
        m_checkoutCodes.clear();
        shown::deleteToasts(); // "登录成功"
        QVERIFY(m_program.sandbox()
                    .control(QStringLiteral("requests"), {}, "DELETE")
                    .value(QStringLiteral("ok"))
                    .toBool());
    }

    void cleanup() {
        m_program.logOut();
        DialogManage::closeAllMessages();
        shown::deleteToasts();
        QVERIFY(!logic()->isPaying());
        // Polls outlive a logout; the next case starts without them.
        logic()->polls.stopAll();
        for (const QString& name : kPaymentHooks)
            QVERIFY2(!HttpAction::getInstance()->hooks.unwiredCalls.contains(name), qPrintable(name));
    }

    // ---- amounts and codes ------------------------------------------------------------------

    void capturedAmounts_data() {
        QTest::addColumn<QString>("captured");
        QTest::addColumn<QString>("amount");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("zero") << QStringLiteral("0.00") << QString();
        QTest::newRow("plain") << QStringLiteral("128.50") << QStringLiteral("128.50");
        QTest::newRow("the most") << QStringLiteral("1000000") << QStringLiteral("1000000");
        QTest::newRow("above the most") << QStringLiteral("1000000.01") << QStringLiteral("1000000");
    }

    void capturedAmounts() {
        QFETCH(QString, captured);
        QFETCH(QString, amount);
        logic()->requestAmount(QStringLiteral("5.00"));
        QSignalSpy shownAmounts(KvUiManage::getInstance(), &KvUiManage::set_Amount);
        emit KvUiManage::getInstance()->request_Amount(captured);
        QCOMPARE(shownAmounts.count(), 1);
        QCOMPARE(shownAmounts.at(0).at(0).toString(), amount);
        QCOMPARE(logic()->amount, amount);
        QCOMPARE(logic()->capturedAmount, amount);
        // The floating window shows the same amount, with two decimals.
        QCOMPARE(WindowSuspend::getInstance()->findChild<QLabel*>(QStringLiteral("lbAmount"))->text(),
                 MathUtil::toDecimalString(amount, 2));
    }

    // A scanner burst reaches the checkout page with where it came from; other kinds do not.
    void scannedCodes_data() {
        QTest::addColumn<qint64>("foregroundProcess");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("the POS in front") << qint64(4242) << true;
        QTest::newRow("this program in front") << QCoreApplication::applicationPid() << false;
        QTest::newRow("no window known") << qint64(0) << false;
    }

    void scannedCodes() {
        QFETCH(qint64, foregroundProcess);
        QFETCH(bool, foreign);
        platform::FakeDesktop* desktop = m_program.fakes().desktop;
        desktop->foreground = 0;
        if (foregroundProcess != 0) {
            platform::FakeWindow window;
            window.processId = foregroundProcess;
            window.className = "PosMain";
            desktop->foreground = desktop->addWindow(window);
        }
        logic()->scanFromOtherApp = !foreign;
        emit KvUiManage::getInstance()->request_code(1, code());
        const QString scanned = code();
        pushBurst(scanned);
        QTRY_COMPARE(m_checkoutCodes, QStringList{QStringLiteral("0:") + scanned});
        QCOMPARE(logic()->scanFromOtherApp, foreign);
        // The checkout page shows with the code (collected by hand in these tests).
        QWidget* page = KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutChildForm"));
        QVERIFY(page && page->isVisible());
        QVERIFY(logic()->unwiredCalls.isEmpty());
        desktop->foreground = 0;
    }

    // ---- refusals -----------------------------------------------------------------------------

    void refusals_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("undiscounted");
        QTest::addColumn<QString>("authCode");
        QTest::addColumn<int>("payFor");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("toast");
        const QString wx = QStringLiteral("134567890123456789");
        QTest::newRow("no amount") << QString() << QString() << wx << 1 << QStringLiteral("pay")
                                   << QStringLiteral("请输入支付金额");
        QTest::newRow("zero") << QStringLiteral("0.00") << QString() << wx << 1 << QStringLiteral("pay")
                              << QStringLiteral("请输入支付金额");
        QTest::newRow("undiscounted above the amount")
            << QStringLiteral("10.00") << QStringLiteral("10.01") << wx << 1 << QStringLiteral("pay")
            << QStringLiteral("不打折金额不能大于收款金额");
        QTest::newRow("19 digits beginning 10")
            << QStringLiteral("10.00") << QString() << QStringLiteral("1034567890123456789") << 1
            << QStringLiteral("pay") << QStringLiteral("请扫正确的付款码");
        QTest::newRow("a space") << QStringLiteral("10.00") << QString()
                                 << QStringLiteral("13456789012345678 ") << 1 << QStringLiteral("pay")
                                 << QStringLiteral("请扫正确的付款码");
        QTest::newRow("recharge by wallet")
            << QStringLiteral("10.00") << QString() << QStringLiteral("163600000000000001") << 2
            << QStringLiteral("pay") << QStringLiteral("会员充值不可用会员支付");
        QTest::newRow("fuel") << QStringLiteral("10.00") << QString() << wx << 1 << QStringLiteral("gas")
                              << QStringLiteral("加油站支付限制支付方式");
    }

    void refusals() {
        QFETCH(QString, amount);
        QFETCH(QString, undiscounted);
        QFETCH(QString, authCode);
        QFETCH(int, payFor);
        QFETCH(QString, module);
        QFETCH(QString, toast);
        QPointer<PayData> payData = payment(amount, authCode);
        payData->setUnDiscountAmount(undiscounted);
        payData->setPayFor(payFor);
        payData->setModule(module);
        logic()->startPay(payData, true, false);
        LoggedInFixture::settle();
        QCOMPARE(toastTexts(), QStringList{toast});
        QVERIFY(!payData);
        QVERIFY(!payDialog());
        QCOMPARE(trades().size(), 0);
        // The next payment goes ahead.
        QVERIFY(pay(QStringLiteral("12.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(trades().size(), 1);
    }

    // ---- the waiting prompt -------------------------------------------------------------------

    // No code: the prompt takes the payment; another start replaces it; a scan closes it and
    // goes to the checkout page; X pays in cash once, however often it is pressed.
    void waitingPrompt() {
        QPointer<PayData> first = payment(QStringLiteral("12.5"), QString());
        logic()->startPay(first, true, false);
        QPointer<ScanCodeDialog> prompt = logic()->scanCodeDialog;
        QVERIFY(prompt && prompt->isVisible());
        QCOMPARE(prompt->payData, first);

        QPointer<PayData> second = payment(QStringLiteral("20"), QString());
        logic()->startPay(second, true, false);
        QVERIFY(!first);
        QVERIFY(second);
        QVERIFY(logic()->scanCodeDialog && logic()->scanCodeDialog != prompt);
        prompt = logic()->scanCodeDialog;

        const QString scanned = code();
        emit KvUiManage::getInstance()->request_code(0, scanned);
        QVERIFY(!second);
        QVERIFY(!prompt || !prompt->isVisible());
        QCOMPARE(m_checkoutCodes, QStringList{QStringLiteral("0:") + scanned});

        QPointer<PayData> cash = payment(QStringLiteral("8.8"), QString());
        logic()->startPay(cash, true, false);
        prompt = logic()->scanCodeDialog;
        QVERIFY(prompt && prompt->cashShown);
        key(prompt, Qt::Key_X);
        key(prompt, Qt::Key_X);
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        LoggedInFixture::settle();
        const QJsonArray made = trades();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).toObject().value(QStringLiteral("payType")).toString(), QStringLiteral("cash"));
    }

    // ---- outcomes -----------------------------------------------------------------------------

    // A paid payment: the request as completed by the controller, the success on screen, one
    // detail fetched and one voucher announced.
    void success() {
        RemarkDialog::remarkText = QStringLiteral("打包");
        QVERIFY(pay(QStringLiteral("12.00")));
        QCOMPARE(RemarkDialog::remarkText, QString()); // taken by this payment
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(dialogText("lbAmount"), QStringLiteral("￥12.00"));
        QTRY_COMPARE(m_printed.size(), 1);
        LoggedInFixture::settle();
        const QJsonArray sent = m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay"));
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = bodyOf(sent.first());
        QCOMPARE(body.value(QStringLiteral("remark")).toString(), QStringLiteral("打包"));
        QCOMPARE(body.value(QStringLiteral("fromType")).toString(), QStringLiteral("pc_v3"));
        QCOMPARE(body.value(QStringLiteral("checkMember")).toInt(), 1);
        QCOMPARE(body.value(QStringLiteral("payType")).toString(), QStringLiteral("wx_pay"));
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Trade/tradeDetail")).size(), 1);
        const qint64 tradeId =
            trades().at(0).toObject().value(QStringLiteral("tradeId")).toVariant().toLongLong();
        QCOMPARE(m_printed, QStringList{QStringLiteral("%1:1").arg(tradeId)});
        // Closing starts auto checkout with the tender and amounts.
        key(payDialog(), Qt::Key_Escape);
        QCOMPARE(autoCheckouts(), QStringList{QStringLiteral("wx_pay, order 12.00, paid 12.00")});
    }

    void outcomes_data() {
        QTest::addColumn<QJsonObject>("pay");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow(".44 fails") << QJsonObject() << QStringLiteral("10.44") << QStringLiteral("支付失败")
                                   << QStringLiteral("支付失败：用户余额不足")
                                   << QStringLiteral("关闭(Enter)");
        QTest::newRow("deposit") << QJsonObject{{QStringLiteral("outcome"), QStringLiteral("deposit")}}
                                 << QStringLiteral("10.00") << QStringLiteral("押金已受理")
                                 << QStringLiteral("押金已受理") << QStringLiteral("检查支付状态(Enter)");
        QTest::newRow("unknown status -3")
            << QJsonObject{{QStringLiteral("outcome"), QStringLiteral("status")},
                           {QStringLiteral("status"), -3},
                           {QStringLiteral("message"), QStringLiteral("风控拦截")}}
            << QStringLiteral("10.00") << QStringLiteral("支付失败") << QStringLiteral("风控拦截")
            << QStringLiteral("关闭(Enter)");
        QTest::newRow("refused code")
            << QJsonObject{{QStringLiteral("outcome"), QStringLiteral("status")},
                           {QStringLiteral("status"), 0},
                           {QStringLiteral("message"), QStringLiteral("付款码已过期")}}
            << QStringLiteral("10.00") << QStringLiteral("支付失败") << QStringLiteral("付款码已过期")
            << QStringLiteral("关闭(Enter)");
    }

    void outcomes() {
        QFETCH(QJsonObject, pay);
        QFETCH(QString, amount);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        if (!pay.isEmpty())
            scenario({{QStringLiteral("pay"), pay}});
        QPointer<PayData> payData = payment(amount, code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(::title(), title);
        QCOMPARE(dialogText("lbMsg"), message);
        QCOMPARE(::caption(), caption);
        QVERIFY(payData); // the dialog holds it
        key(payDialog(), Qt::Key_Escape);
        QVERIFY(!payData);
        LoggedInFixture::settle();
        QVERIFY(m_printed.isEmpty());
    }

    // The member wallet is short: the same code is paid again by WeChat, once.
    void walletShortRetriesTheSameCode() {
        scenario(
            {{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("wallet_short")},
                                                 {QStringLiteral("times"), 1}}}});
        const QString scanned = code();
        QPointer<PayData> payData = payment(QStringLiteral("30.00"), scanned);
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(caption(), QStringLiteral("微信支付(Enter)"));
        QVERIFY(dialogText("lbMsg").startsWith(QStringLiteral("当前会员余额不足，可使用微信扣款。")));
        key(payDialog(), Qt::Key_Return);
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QVERIFY(payData);
        const QJsonArray sent = m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay"));
        QCOMPARE(sent.size(), 2);
        const QJsonObject retry = bodyOf(sent.at(1));
        QCOMPARE(retry.value(QStringLiteral("authCode")).toString(), scanned);
        QCOMPARE(retry.value(QStringLiteral("payType")).toString(), QStringLiteral("wx_pay"));
        QCOMPARE(retry.value(QStringLiteral("checkMember")).toInt(), 0);
        QCOMPARE(trades().size(), 1);
    }

    // The service found a member: the dialog closes and member checkout gets the payment alive.
    void memberFound() {
        scenario(
            {{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("member")}}}});
        QStringList results;
        QList<QPointer<PayData>> handed;
        QMetaObject::Connection connection = connect(KvUiManage::getInstance(), &KvUiManage::find_coupon_card,
                                                     this, [&](QString result, QPointer<PayData> payData) {
                                                         results << result;
                                                         handed << payData;
                                                     });
        QPointer<PayData> payData = payment(QStringLiteral("30.00"), code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(handed.size(), 1);
        disconnect(connection);
        QCOMPARE(handed.first(), payData);
        QVERIFY(payData);
        QVERIFY(results.first().contains(QStringLiteral("cardData")));
        QTRY_VERIFY(!payDialog());
        // Member checkout holds the payment now; the logout of cleanup ends it.
        CheckoutMemberForm* member = shownWindow<CheckoutMemberForm>();
        QVERIFY(member);
        QCOMPARE(member->payData, payData);
    }

    // Answers for a payment that is no longer current leave the dialog on screen alone: a paid one
    // still prints its voucher; a found member or a pending state ends the old payment.
    void answersOfAnOlderPayment() {
        QVERIFY(pay(QStringLiteral("31.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QTRY_COMPARE(m_printed.size(), 1);
        const QString amountShown = dialogText("lbAmount");
        QSignalSpy handedToMember(KvUiManage::getInstance(), &KvUiManage::find_coupon_card);
        const auto answerOld = [](int status, const QString& data) {
            QPointer<PayData> old(new PayData());
            old->setUuid(QStringLiteral("an-earlier-payment"));
            HttpResult result;
            result.setStatus(status);
            result.setData(data);
            HttpAction::getInstance()->hooks.onMicropayResult(&result, old);
            return old;
        };
        QVERIFY(!answerOld(-6, QStringLiteral(R"({"cardData":{}})")));
        QVERIFY(!answerOld(0, QStringLiteral(R"({"tradeId":100002,"payStatus":"USERPAYING"})")));
        QVERIFY(!answerOld(1, QStringLiteral(R"({"tradeId":100001,"payStatus":"SUCCESS","amount":1.0})")));
        QCOMPARE(handedToMember.count(), 0);
        QCOMPARE(logic()->polls.count(), 0);
        QTRY_COMPARE(m_printed.size(), 2);
        QCOMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(dialogText("lbAmount"), amountShown);
    }

    // ---- polling ------------------------------------------------------------------------------

    // A pending payment is queried until it is paid; the success shows and prints once.
    void pendingUntilPaid() {
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), 2}}}});
        QVERIFY(pay(QStringLiteral("15.00")));
        QTRY_COMPARE(logic()->polls.count(), 1);
        // The pending answers' state goes to the dialog's waiting text. Its label shows it at the
        // next tick of the countdown, which slow answers that come in together may not leave
        // between the first and the paid one: the text given to the dialog is checked.
        QPointer<PayResultDialog> dialog = payDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->statusText.startsWith(QStringLiteral("支付状态：查询支付结果中...\n支付信息：")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(logic()->polls.count(), 0);
        // The poll ends at the first paid answer. A tick does not wait for the last answer, so
        // when an answer is slow a later query is out already; it lands, and none follows.
        LoggedInFixture::settle();
        const int asked = m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size();
        QVERIFY2(asked >= 3, qPrintable(QString::number(asked))); // two pending answers came first
        QTRY_COMPARE(m_printed.size(), 1);
        QTest::qWait(kPollMs * 3);
        LoggedInFixture::settle();
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size(), asked);
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Trade/tradeDetail")).size(), 1);
        QCOMPARE(m_printed.size(), 1);
        // Closing after a polled success starts auto checkout with the trade's amounts.
        key(payDialog(), Qt::Key_Escape);
        QCOMPARE(autoCheckouts(), QStringList{QStringLiteral("wx_pay, order 15.00, paid 15.00")});
    }

    // The dialog closed while the poll runs: the poll finds the payment paid and it prints once.
    void dialogClosedMidPoll() {
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), 2}}}});
        QPointer<PayData> payData = payment(QStringLiteral("16.00"), code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(logic()->polls.count(), 1);
        QTRY_COMPARE(caption(), QStringLiteral("关闭(Enter)"));
        key(payDialog(), Qt::Key_Escape);
        QVERIFY(!payData);
        QTRY_COMPARE(m_printed.size(), 1);
        QTRY_COMPARE(logic()->polls.count(), 0);
        QTest::qWait(kPollMs * 3);
        LoggedInFixture::settle();
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Trade/tradeDetail")).size(), 1);
    }

    // An older payment's poll ends while a newer payment is on screen: its answers never reach
    // that dialog; a paid final answer still prints the older payment's voucher.
    void olderPollUnderANewDialog_data() {
        QTest::addColumn<int>("pendingAnswers");
        QTest::addColumn<int>("printed");
        QTest::newRow("still pending at the end") << 10 << 1;
        QTest::newRow("paid at the final query") << kPollQueries - 1 << 2;
    }

    void olderPollUnderANewDialog() {
        QFETCH(int, pendingAnswers);
        QFETCH(int, printed);
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), pendingAnswers},
                                                      {QStringLiteral("times"), 1}}}});
        QVERIFY(pay(QStringLiteral("17.00")));
        QTRY_COMPARE(logic()->polls.count(), 1);
        QTRY_COMPARE(caption(), QStringLiteral("关闭(Enter)"));
        key(payDialog(), Qt::Key_Escape);
        QVERIFY(pay(QStringLiteral("18.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        const QString newAmount = dialogText("lbAmount");
        QTRY_COMPARE(logic()->polls.count(), 0);
        QTRY_COMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size(),
                     kPollQueries);
        LoggedInFixture::settle();
        QTRY_COMPARE(m_printed.size(), printed);
        QCOMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(dialogText("lbAmount"), newAmount);
    }

    // A manual status query racing the poll: both find the payment paid; one voucher.
    void manualQueryRacingThePoll() {
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), 0}}}});
        QPointer<PayData> payData = payment(QStringLiteral("19.00"), code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(logic()->polls.count(), 1);
        const qint64 tradeId = payDialog()->shownTradeId();
        HttpAction::getInstance()->queryTrade(tradeId, QStringLiteral("wx_pay"), false, false,
                                              payData->uuid());
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QTest::qWait(kPollMs * 3);
        LoggedInFixture::settle();
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Trade/tradeDetail")).size(), 1);
        QCOMPARE(logic()->polls.count(), 0);
    }

    // A manual query that finds the payment still pending leaves the poll running.
    void manualPendingAnswerKeepsPolling() {
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), 50}}}});
        QPointer<PayData> payData = payment(QStringLiteral("20.00"), code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(logic()->polls.count(), 1);
        HttpAction::getInstance()->queryTrade(payDialog()->shownTradeId(), QStringLiteral("wx_pay"), false,
                                              false, payData->uuid());
        QTRY_COMPARE(title(), QStringLiteral("支付中"));
        QCOMPARE(logic()->polls.count(), 1);
        QCOMPARE(caption(), QStringLiteral("检查支付状态(Enter)"));
    }

    // A logout leaves a running poll to its end: nothing is asked while nobody is logged in, and
    // those ticks do not count, so a payment found paid after the next login still prints its
    // voucher and is announced, also when the logout outlasted the rest of the poll.
    void logoutLeavesPollsRunning_data() {
        QTest::addColumn<int>("queries");
        QTest::addColumn<int>("logoutMs");
        QTest::newRow("logout within the poll") << 60 << 900;
        QTest::newRow("logout longer than the poll") << 5 << 3000;
    }
    void logoutLeavesPollsRunning() {
        QFETCH(int, queries);
        QFETCH(int, logoutMs);
        const PayTimings saved = PayTimings::current();
        const auto restore = qScopeGuard([saved]() { PayTimings::set(saved); });
        PayTimings longer = saved;
        longer.pollIntervalMs = 300;
        longer.pollQueries = queries;
        PayTimings::set(longer);
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                      {QStringLiteral("polls"), 1}}}});
        QVERIFY(pay(QStringLiteral("21.00")));
        QTRY_COMPARE(logic()->polls.count(), 1);
        m_program.logOut();
        QCOMPARE(logic()->polls.count(), 1);
        QVERIFY(!payDialog());
        const int queried = m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size();
        QTest::qWait(logoutMs);
        LoggedInFixture::settle();
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).size(), queried);
        QVERIFY(m_printed.isEmpty());
        QCOMPARE(logic()->polls.count(), 1);

        QVERIFY(m_program.logIn());
        QTRY_COMPARE_WITH_TIMEOUT(m_printed.size(), 1, 15000);
        QTRY_COMPARE(logic()->polls.count(), 0);
        LoggedInFixture::settle();
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Trade/tradeDetail")).size(), 1);
        QCOMPARE(m_printed.size(), 1);
    }

    // ---- the websocket ------------------------------------------------------------------------

    void socketPaymentIsAnswered() {
        useSocket();
        QVERIFY(pay(QStringLiteral("22.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        const QJsonArray made = trades();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).toObject().value(QStringLiteral("channel")).toString(), QStringLiteral("wss"));
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).size(), 0);
    }

    // The socket fails before the answer: the dialog closes and the cashier is asked; confirmed,
    // the dialog is back before the one POST; declined, nothing more is sent.
    void socketFailureRetry_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    void socketFailureRetry() {
        QFETCH(bool, confirm);
        useSocket();
        scenario({{QStringLiteral("ws"), QJsonObject{{QStringLiteral("drop_on_request"), true}}}});
        QPointer<PayData> payData = payment(QStringLiteral("23.00"), code());
        logic()->startPay(payData, true, false);
        QTRY_COMPARE(
            messageText(),
            QStringLiteral(
                "支付时发生网络波动，请校验客户是否扣款成功。若未扣款成功，请点击【确定】重新支付。"));
        QVERIFY(!payDialog());
        QVERIFY(payData);
        // Another payment is refused while the question is open.
        QPointer<PayData> other = payment(QStringLiteral("1.00"), code());
        logic()->startPay(other, true, false);
        QVERIFY(!other);
        QVERIFY(toastTexts().contains(kBusy));
        QVERIFY(answer(confirm));
        if (!confirm) {
            QVERIFY(!payData);
            LoggedInFixture::settle();
            QVERIFY(!payDialog());
            QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).size(), 0);
            return;
        }
        QVERIFY(payDialog()); // back before the answer
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).size(), 1);
        QCOMPARE(trades().size(), 1);
    }

    // ---- lost answers -------------------------------------------------------------------------

    void lostAnswerIsUnknown_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropped") << QStringLiteral("drop");
        QTest::newRow("an HTML page") << QStringLiteral("html");
    }

    void lostAnswerIsUnknown() {
        QFETCH(QString, kind);
        fault({{QStringLiteral("path"), QStringLiteral("/api/Pay/v3Micropay")},
               {QStringLiteral("kind"), kind},
               {QStringLiteral("process"), true}});
        QVERIFY(pay(QStringLiteral("24.00")));
        QTRY_COMPARE(title(), kUnknown);
        QVERIFY(dialogText("lbMsg").endsWith(QStringLiteral("\n请校验客户是否扣款成功")));
        QCOMPARE(trades().size(), 1); // the customer was charged
    }

    // An earlier payment's failure that arrives late leaves the current success alone.
    void lateErrorOfAnOlderPayment() {
        fault({{QStringLiteral("path"), QStringLiteral("/api/Pay/v3Micropay")},
               {QStringLiteral("kind"), QStringLiteral("drop")},
               {QStringLiteral("delay_ms"), 1500},
               {QStringLiteral("times"), 1}});
        QVERIFY(pay(QStringLiteral("25.00")));
        QTRY_COMPARE(caption(), QStringLiteral("关闭(Enter)"));
        key(payDialog(), Qt::Key_Escape);
        QVERIFY(pay(QStringLiteral("26.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QTest::qWait(1800);
        LoggedInFixture::settle();
        QCOMPARE(title(), QStringLiteral("支付成功"));
    }

    // ---- one payment at a time ----------------------------------------------------------------

    void secondStartIsRefused_data() {
        QTest::addColumn<QString>("during");
        QTest::newRow("operator chooser") << QStringLiteral("chooser");
        QTest::newRow("amount confirmation") << QStringLiteral("confirmation");
        QTest::newRow("payment dialog") << QStringLiteral("dialog");
    }

    void secondStartIsRefused() {
        QFETCH(QString, during);
        CacheManage* cache = CacheManage::getInstance();
        if (during == QStringLiteral("chooser")) {
            cache->settingCheckout->setIsChooseOperator(true);
        } else if (during == QStringLiteral("confirmation")) {
            cache->settingIdentify->setIsOpenMonitor(true);
            cache->settingIdentify->setIsCheckAmount(true);
            logic()->requestAmount(QStringLiteral("10.00"));
        }
        QPointer<PayData> first = payment(QStringLiteral("27.00"), code());
        logic()->startPay(first, true, false);
        if (during == QStringLiteral("confirmation"))
            QCOMPARE(
                messageText(),
                QStringLiteral("当前识别金额【￥10.00】\n当前收款金额【￥27.00】\n请确认是否认为"
                               "修改金额【￥27.00】，若继续支付导致收款金额错误后果自负，是否继续支付？"));
        QVERIFY(logic()->isPaying());

        QPointer<PayData> second = payment(QStringLiteral("2.00"), code());
        logic()->startPay(second, true, false);
        QVERIFY(!second);
        const QString scanned = code();
        emit KvUiManage::getInstance()->request_code(0, scanned);
        QCOMPARE(toastTexts(), QStringList({kBusy, kBusy}));
        QVERIFY(m_checkoutCodes.isEmpty());

        if (during == QStringLiteral("chooser")) {
            OperatorChooseDialog* chooser = logic()->operatorDialog;
            QVERIFY(chooser && chooser->isVisible());
            key(chooser, Qt::Key_Return);
        } else if (during == QStringLiteral("confirmation")) {
            QVERIFY(answer(true));
        }
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        LoggedInFixture::settle();
        const QJsonArray made = trades();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).toObject().value(QStringLiteral("amount")).toVariant().toDouble(), 27.0);
        if (during == QStringLiteral("chooser")) {
            const QJsonObject body =
                bodyOf(m_program.sandbox().requests(QStringLiteral("/api/Pay/v3Micropay")).first());
            QVERIFY(body.value(QStringLiteral("operateUserId")).toVariant().toLongLong() > 0);
        }
    }

    // The dialog of a payment that has come to an end gives way to the next payment: a failure's
    // dialog is taken over, a success's closes as its own close would (its auto checkout starts
    // before the next payment is shown); a pending payment still holds it. A code scanned while
    // the dialog is on screen is refused either way.
    void nextPaymentAfterAFinalState_data() {
        QTest::addColumn<QJsonObject>("pay");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("blocks");
        QTest::newRow("success") << QJsonObject() << QStringLiteral("支付成功") << false;
        QTest::newRow("failure") << QJsonObject{{QStringLiteral("outcome"), QStringLiteral("fail")},
                                                {QStringLiteral("message"), QStringLiteral("余额不足")},
                                                {QStringLiteral("times"), 1}}
                                 << QStringLiteral("支付失败") << false;
        QTest::newRow("pending") << QJsonObject{{QStringLiteral("outcome"), QStringLiteral("pending")},
                                                {QStringLiteral("polls"), 50},
                                                {QStringLiteral("times"), 1}}
                                 << QString() << true;
    }

    void nextPaymentAfterAFinalState() {
        QFETCH(QJsonObject, pay);
        QFETCH(QString, shown);
        QFETCH(bool, blocks);
        if (!pay.isEmpty())
            scenario({{QStringLiteral("pay"), pay}});
        QPointer<PayData> first = payment(QStringLiteral("34.00"), code());
        logic()->startPay(first, true, false);
        if (shown.isEmpty())
            QTRY_COMPARE(logic()->polls.count(), 1);
        else
            QTRY_COMPARE(title(), shown);
        QPointer<PayResultDialog> dialog = payDialog();
        QVERIFY(dialog);
        QCOMPARE(logic()->isPaying(), blocks);

        emit KvUiManage::getInstance()->request_code(0, code());
        QCOMPARE(toastTexts(), QStringList{kBusy});
        QVERIFY(m_checkoutCodes.isEmpty());
        shown::deleteToasts();

        QPointer<PayData> second = payment(QStringLiteral("2.00"), code());
        logic()->startPay(second, true, false);
        if (blocks) {
            QVERIFY(!second);
            QCOMPARE(toastTexts(), QStringList{kBusy});
            QCOMPARE(payDialog(), dialog.data());
            QCOMPARE(dialog->shownPayData(), first);
            return;
        }
        QVERIFY(toastTexts().isEmpty());
        QVERIFY(second);
        QVERIFY(!first); // the dialog gave the last payment up
        QStringList checkouts;
        if (shown == QStringLiteral("支付成功")) {
            checkouts << QStringLiteral("wx_pay, order 34.00, paid 34.00");
            QVERIFY(payDialog() != dialog.data());
            QTRY_VERIFY(!dialog);
        } else {
            QCOMPARE(payDialog(), dialog.data());
        }
        QCOMPARE(autoCheckouts(), checkouts);
        QCOMPARE(payDialog()->shownPayData(), second);
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(dialogText("lbAmount"), QStringLiteral("￥2.00"));
        QCOMPARE(trades().size(), 2);
        QCOMPARE(autoCheckouts(), checkouts);
        key(payDialog(), Qt::Key_Escape);
        QCOMPARE(autoCheckouts(), checkouts << QStringLiteral("wx_pay, order 2.00, paid 2.00"));
    }

    // A cashier without "cashier" is asked for another staff member's authorisation: meanwhile a
    // second payment is refused; refused, the payment ends; authorised by 王芳, it goes ahead.
    void permissionQuestion() {
        m_program.logOut();
        QVERIFY(m_program.logIn(QStringLiteral("cashier02")));
        shown::deleteToasts();
        QPointer<PayData> first = payment(QStringLiteral("32.00"), code());
        logic()->startPay(first, true, false);
        PermissionDialog* question = shownWindow<PermissionDialog>();
        QVERIFY(question);
        QVERIFY(first && !payDialog());
        QPointer<PayData> second = payment(QStringLiteral("3.00"), code());
        logic()->startPay(second, true, false);
        QVERIFY(!second);
        QCOMPARE(toastTexts(), QStringList{kBusy});
        key(question, Qt::Key_Escape);
        QVERIFY(!first);
        QVERIFY(!logic()->isPaying());

        QPointer<PayData> third = payment(QStringLiteral("33.00"), code());
        logic()->startPay(third, true, false);
        question = shownWindow<PermissionDialog>();
        QVERIFY(question);
        auto* accounts = question->findChild<QComboBox*>();
        accounts->setCurrentIndex(accounts->findText(QStringLiteral("王芳")));
        question->findChild<QLineEdit*>()->setText(QStringLiteral("123456"));
        key(question, Qt::Key_Return);
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QVERIFY(third);
        const QJsonArray made = trades();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).toObject().value(QStringLiteral("amount")).toVariant().toDouble(), 33.0);
    }

    // Declining the amount confirmation or closing the chooser ends the payment; the next goes.
    void declinedQuestionsEndThePayment_data() {
        QTest::addColumn<bool>("chooser");
        QTest::newRow("amount confirmation declined") << false;
        QTest::newRow("chooser closed") << true;
    }

    void declinedQuestionsEndThePayment() {
        QFETCH(bool, chooser);
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsChooseOperator(chooser);
        cache->settingIdentify->setIsOpenMonitor(!chooser);
        cache->settingIdentify->setIsCheckAmount(true);
        RemarkDialog::remarkText = QStringLiteral("备注");
        QPointer<PayData> payData = payment(QStringLiteral("28.00"), code());
        logic()->startPay(payData, true, false);
        if (chooser)
            key(logic()->operatorDialog, Qt::Key_Escape);
        else
            QVERIFY(answer(false));
        QVERIFY(!payData);
        QVERIFY(!logic()->isPaying());
        // The remark is taken only by a payment that got as far as its request.
        QCOMPARE(RemarkDialog::remarkText, chooser ? QStringLiteral("备注") : QString());
        cache->settingCheckout->setIsChooseOperator(false);
        cache->settingIdentify->setIsOpenMonitor(false);
        QVERIFY(pay(QStringLiteral("29.00")));
        QTRY_COMPARE(title(), QStringLiteral("支付成功"));
        QCOMPARE(trades().size(), 1);
    }

private:
    QPointer<PayData> payment(const QString& amount, const QString& authCode) {
        auto* payData = new PayData();
        payData->setAmount(amount);
        payData->setPayAmount(amount);
        payData->setAuthCode(authCode);
        return payData;
    }

    // Starts a WeChat payment with a new code, as the checkout page does.
    bool pay(const QString& amount) {
        QPointer<PayData> payData = payment(amount, code());
        logic()->startPay(payData, true, false);
        return payData && payDialog();
    }

    // A WeChat code not seen before and not linked to a member.
    QString code() { return QStringLiteral("14%1").arg(++m_codes, 16, 10, QLatin1Char('0')); }

    void scenario(const QJsonObject& switches) {
        QVERIFY(payment_road::scenario(m_program.sandbox(), switches));
    }

    // A reply fault of the sandbox.
    void fault(const QJsonObject& rule) { QVERIFY(payment_road::fault(m_program.sandbox(), rule)); }

    QJsonArray trades() { return payment_road::trades(m_program.sandbox()); }

    void useSocket() {
        CacheManage::getInstance()->settingCheckout->setIsUseSocket(true);
        QVERIFY(m_program.waitForSocketLogin());
    }

    void pushBurst(const QString& scanned) { m_scanner.burst(scanned); }

    LoggedInFixture m_program;
    QStringList m_printed;
    QStringList m_checkoutCodes;
    int m_codes = 0;
    payment_road::Scanner m_scanner{m_program};
};

PELTO_TEST_MAIN(TestMainLogic)
#include "tst_mainlogic.moc"
