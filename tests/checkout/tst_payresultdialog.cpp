// The payment result dialog on its own, offscreen: the countdown and when it may close, every
// outcome's title, icon and button, the discount rows, the self-closing success and the auto
// checkout it starts, the keys, and the tender icons.
#include "CheckoutTestSupport.h"

#include "AppInfo.h"
#include "TempProgramDir.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "checkout/PayTimings.h"
#include "model/PayData.h"
#include "model/PayResult.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "ui/UiTimings.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using checkout_test::key;

namespace {

constexpr int kAutoCloseTickMs = 150;

QString text(PayResultDialog* dialog, const char* name) {
    return dialog->findChild<QLabel*>(QLatin1String(name))->text();
}

QPushButton* button(PayResultDialog* dialog) {
    return dialog->findChild<QPushButton*>(QStringLiteral("btnOperate"));
}

bool showsIcon(PayResultDialog* dialog, const char* label, const QPixmap& expected) {
    const QPixmap shown = dialog->findChild<QLabel*>(QLatin1String(label))->pixmap(Qt::ReturnByValue);
    return !expected.isNull() && shown.toImage() == expected.toImage();
}

// The discount rows as "name value" texts, in order.
QStringList rows(PayResultDialog* dialog) {
    QStringList texts;
    const QList<QLabel*> labels = dialog->findChild<QWidget*>(QStringLiteral("layoutCoupon"))
                                      ->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i + 1 < labels.size(); i += 2)
        texts << labels.at(i)->text() + QLatin1Char(' ') + labels.at(i + 1)->text();
    return texts;
}

PayResultDialog* openDialog() {
    auto* dialog = new PayResultDialog();
    dialog->show();
    return dialog;
}

// Where the current case's log lines begin, and the auto checkouts started since.
int g_logMark = 0;
QStringList autoCheckouts() {
    return checkout_test::autoCheckoutStarts(g_logMark);
}

// Records the button's caption when the dialog gets its close event.
class CaptionAtClose : public QObject {
public:
    explicit CaptionAtClose(PayResultDialog* dialog) : m_dialog(dialog) { dialog->installEventFilter(this); }
    QString caption;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_dialog && event->type() == QEvent::Close)
            caption = button(m_dialog)->text();
        return false;
    }

private:
    PayResultDialog* m_dialog;
};

} // namespace

class TestPayResultDialog : public QObject {
    Q_OBJECT

private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        logged::start();
        PayTimings timings;
        timings.countdownTickMs = 3600 * 1000; // the test ticks by hand
        timings.autoCloseTickMs = kAutoCloseTickMs;
        PayTimings::set(timings);
        UiTimings ui;
        ui.buttonDebounceMs = 300;
        UiTimings::set(ui);
        CacheManage::getInstance()->settingCheckout = new SettingCheckout();
    }

    void init() {
        g_logMark = logged::lines().size();
        CacheManage::getInstance()->settingCheckout->setCheckoutFormTime(3);
    }

    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<PayResultDialog*>(widget))
                dialog->closeForLogout();
        shown::deleteToasts();
    }

    // Nothing closes the waiting dialog during its first ten ticks; from the tenth on Esc does,
    // and at 60 it has timed out.
    void countdown() {
        QPointer<PayData> payData(new PayData());
        PayResultDialog* dialog = openDialog();
        dialog->holdPayData(payData);
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("60S"));
        QCOMPARE(text(dialog, "lbMsg"),
                 QStringLiteral("支付状态：正在准备支付...\n正在支付中，10秒后可手动关闭窗口，请耐心等待"));
        QVERIFY(!button(dialog)->isVisible());
        QVERIFY(!dialog->showsFinalState());
        key(dialog, Qt::Key_Return); // no button: nothing
        for (int tick = 1; tick <= 9; ++tick) {
            dialog->countDowmElapsed();
            key(dialog, Qt::Key_Escape);
            dialog->close();
            QVERIFY2(dialog->isVisible(), qPrintable(QString::number(tick)));
        }
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("51S"));
        dialog->countDowmElapsed();
        QCOMPARE(text(dialog, "lbMsg"),
                 QStringLiteral("支付状态：正在准备支付...\n正在支付中，0秒后可手动关闭窗口，请耐心等待"));
        QVERIFY(button(dialog)->isVisible());
        QCOMPARE(button(dialog)->text(), QStringLiteral("关闭(Enter)"));
        dialog->statusText = QStringLiteral("支付状态：查询支付结果中...");
        dialog->countDowmElapsed();
        QCOMPARE(text(dialog, "lbMsg"),
                 QStringLiteral("支付状态：查询支付结果中...\n正在支付中，可手动关闭窗口，请耐心等待"));
        for (int tick = 12; tick <= 60; ++tick)
            dialog->countDowmElapsed();
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("支付超时"));
        QCOMPARE(text(dialog, "lbMsg"), QStringLiteral("支付超时"));
        QCOMPARE(button(dialog)->text(), QStringLiteral("检查支付状态(Enter)"));
        QVERIFY(dialog->showsFinalState()); // the countdown has ended: the next payment may come
        QVERIFY(payData);
        key(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!payData); // the dialog owned it
        QVERIFY(autoCheckouts().isEmpty());
    }

    // The status query of a payment that is gone only says so.
    void statusQueryWithoutPayment() {
        PayResultDialog* dialog = openDialog();
        for (int tick = 1; tick <= 60; ++tick)
            dialog->countDowmElapsed();
        key(dialog, Qt::Key_Return);
        QCOMPARE(shown::toastTexts(), QStringList{QStringLiteral("检查支付状态失败，请进入流水界面查看。")});
        QVERIFY(dialog->isVisible());
    }

    void outcomes_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("payStatus");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("final"); // the next payment may take the dialog over
        const QString service = QStringLiteral("服务的说明");
        QTest::newRow("deposit") << QStringLiteral("OPERATE_SETTLING") << QStringLiteral("OPERATE_SETTLING")
                                 << QStringLiteral("押金已受理") << QStringLiteral("检查支付状态(Enter)")
                                 << PayResultDialog::DEPOSIT_ICON << service << false;
        QTest::newRow("customer paying")
            << QStringLiteral("USERPAYING") << QStringLiteral("USERPAYING") << QStringLiteral("支付中")
            << QStringLiteral("检查支付状态(Enter)") << PayResultDialog::WAITING_ICON << service << false;
        // "NOTPAY" shown (a pending recharge, or a query's answer) is the failure state.
        QTest::newRow("not paid") << QStringLiteral("NOTPAY") << QStringLiteral("NOTPAY")
                                  << QStringLiteral("支付失败") << QStringLiteral("关闭(Enter)")
                                  << PayResultDialog::FAILURE_ICON << service << true;
        QTest::newRow("failed") << QStringLiteral("PAYERROR") << QStringLiteral("PAYERROR")
                                << QStringLiteral("支付失败") << QStringLiteral("关闭(Enter)")
                                << PayResultDialog::FAILURE_ICON << service << true;
        QTest::newRow("refused without data")
            << QString() << QString() << QStringLiteral("支付失败") << QStringLiteral("关闭(Enter)")
            << PayResultDialog::FAILURE_ICON << service << true;
        QTest::newRow("wallet short")
            << QStringLiteral("PS_MEMBER_CHANGE_WX_PAY") << QString() << QStringLiteral("支付中")
            << QStringLiteral("微信支付(Enter)") << PayResultDialog::WAITING_ICON
            << QStringLiteral("当前会员余额不足，可使用微信扣款。\n会员昵称：李四\n当前余额：5.5元") << false;
    }

    void outcomes() {
        QFETCH(QString, state);
        QFETCH(QString, payStatus);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        QFETCH(bool, final);
        QPointer<PayData> payData(new PayData());
        payData->setMessage(QStringLiteral("服务的说明"));
        PayResult result;
        result.setPayStatus(payStatus);
        result.setNickname(QStringLiteral("李四"));
        result.setRemainAmount(5.5);
        PayResultDialog* dialog = openDialog();
        dialog->showResult(payData, &result, state);
        QCOMPARE(text(dialog, "lbTime"), title);
        QCOMPARE(button(dialog)->text(), caption);
        QCOMPARE(text(dialog, "lbMsg"), message);
        QVERIFY(showsIcon(dialog, "imgPayStatus", QPixmap(icon)));
        QCOMPARE(dialog->showsFinalState(), final);
        // Closable at once; Esc never retries and the PayData goes with the dialog.
        key(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!payData);
        QVERIFY(autoCheckouts().isEmpty());
    }

    // A network failure leaves the result unknown, unless the request layer itself did not send
    // the payment; a success on screen is never replaced by an error.
    void networkErrors() {
        PayResultDialog* dialog = openDialog();
        dialog->errorNetwork(QStringLiteral("网络异常：Timeout was reached"));
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("支付结果未知"));
        QCOMPARE(text(dialog, "lbMsg"),
                 QStringLiteral("网络异常：Timeout was reached\n请校验客户是否扣款成功"));
        QCOMPARE(button(dialog)->text(), QStringLiteral("关闭(Enter)"));
        dialog->errorNetwork(HttpAction::LOGGED_OUT_MESSAGE);
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("支付失败"));
        QCOMPARE(text(dialog, "lbMsg"), HttpAction::LOGGED_OUT_MESSAGE);
        key(dialog, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());

        PayResult paid;
        paid.setAmount(10);
        dialog = openDialog();
        dialog->showResult(new PayData(), &paid, QStringLiteral("SUCCESS"));
        dialog->errorNetwork(QStringLiteral("网络异常"));
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("支付成功"));
    }

    void discountRows_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("orderAmount");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringLiteral("pay") << QVariantMap{{QStringLiteral("amount"), 20.0}}
                              << QStringLiteral("￥20.00") << QStringList();
        QTest::newRow("a millionth is no discount")
            << QStringLiteral("pay")
            << QVariantMap{{QStringLiteral("amount"), 20.0}, {QStringLiteral("memberCoupon"), 0.000001}}
            << QStringLiteral("￥20.00") << QStringList();
        QTest::newRow("voucher without settlement amount")
            << QStringLiteral("pay")
            << QVariantMap{{QStringLiteral("amount"), 20.0}, {QStringLiteral("couponFee"), 2.0}}
            << QStringLiteral("￥20.00") << QStringList();
        QTest::newRow("every row") << QStringLiteral("pay")
                                   << QVariantMap{{QStringLiteral("amount"), 80.0},
                                                  {QStringLiteral("memberCoupon"), 5.0},
                                                  {QStringLiteral("cardCoupon"), 3.0},
                                                  {QStringLiteral("activityCoupon"), 1.0},
                                                  {QStringLiteral("pointDeduction"), 1.5},
                                                  {QStringLiteral("couponFee"), 2.0},
                                                  {QStringLiteral("settlementTotalFee"), 78.0},
                                                  {QStringLiteral("originProductAmount"), 95.0}}
                                   << QStringLiteral("￥90.50")
                                   << QStringList{QStringLiteral("会员优惠 -￥5.00"),
                                                  QStringLiteral("优惠券 -￥3.00"),
                                                  QStringLiteral("活动优惠 -￥1.00"),
                                                  QStringLiteral("积分抵扣 -￥1.50"),
                                                  QStringLiteral("微信代金券优惠 -￥2.00"),
                                                  QStringLiteral("结算金额 -￥78.00"),
                                                  QStringLiteral("分时优惠 -￥4.50")};
        QTest::newRow("fuel shows the product amount")
            << QStringLiteral("gas")
            << QVariantMap{{QStringLiteral("amount"), 200.0}, {QStringLiteral("originProductAmount"), 210.0}}
            << QStringLiteral("￥210.00") << QStringList{QStringLiteral("分时优惠 -￥10.00")};
    }

    void discountRows() {
        QFETCH(QString, module);
        QFETCH(QVariantMap, values);
        QFETCH(QString, orderAmount);
        QFETCH(QStringList, expected);
        auto* payData = new PayData();
        payData->setModule(module);
        PayResult result;
        result.setPayType(QStringLiteral("ali_pay"));
        result.setPayTypeText(QStringLiteral("支付宝"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            result.setProperty(it.key().toLatin1().constData(), it.value());
        PayResultDialog* dialog = openDialog();
        dialog->showResult(payData, &result, QStringLiteral("SUCCESS"));
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("支付成功"));
        QCOMPARE(text(dialog, "lbPayType"), QStringLiteral("支付宝"));
        QCOMPARE(text(dialog, "lbAmount"),
                 QStringLiteral("￥%1").arg(values.value(QStringLiteral("amount")).toDouble(), 0, 'f', 2));
        QCOMPARE(text(dialog, "lbOrderAmount"), orderAmount);
        QVERIFY(showsIcon(dialog, "imgPayType", PayResultDialog::payTypePixmap(QStringLiteral("ali_pay"))));
        QCOMPARE(rows(dialog), expected);
        // A second success replaces the rows; showing the dialog again removes them.
        dialog->showResult(payData, &result, QStringLiteral("SUCCESS"));
        QCOMPARE(rows(dialog), expected);
        dialog->hide();
        dialog->show();
        QCOMPARE(rows(dialog), QStringList());
        QCOMPARE(text(dialog, "lbTime"), QStringLiteral("60S"));
    }

    // A shown success closes itself after the checkout setting's seconds, then auto checkout runs
    // once with the tender and both amounts.
    void autoClose_data() {
        QTest::addColumn<int>("seconds");
        QTest::newRow("at once") << 0;
        QTest::newRow("negative") << -2;
        QTest::newRow("three") << 3;
    }

    void autoClose() {
        QFETCH(int, seconds);
        CacheManage::getInstance()->settingCheckout->setCheckoutFormTime(seconds);
        QPointer<PayData> payData(new PayData());
        PayResult result;
        result.setPayType(QStringLiteral("wx_pay"));
        result.setAmount(12.5);
        result.setOrderAmount(15);
        QPointer<PayResultDialog> dialog(openDialog());
        CaptionAtClose atClose(dialog);
        dialog->showResult(payData, &result, QStringLiteral("SUCCESS"));
        const QStringList expected{QStringLiteral("wx_pay, order 15.00, paid 12.50")};
        if (seconds <= 0) {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(autoCheckouts(), expected);
            QVERIFY(!payData);
            return;
        }
        QCOMPARE(button(dialog)->text(), QStringLiteral("关闭(3)(Enter)"));
        // The caption after each tick, and whether auto checkout had started by then, are read as
        // the tick happens: a loaded machine can let two ticks pass between two looks.
        QStringList afterTicks;
        for (QTimer* timer : dialog->findChildren<QTimer*>())
            if (timer->interval() == kAutoCloseTickMs)
                connect(timer, &QTimer::timeout, this, [&afterTicks, dialog] {
                    if (dialog && dialog->isVisible())
                        afterTicks << QStringLiteral("%1, %2 auto checkouts")
                                          .arg(button(dialog)->text())
                                          .arg(autoCheckouts().size());
                });
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(afterTicks, (QStringList{QStringLiteral("关闭(2)(Enter), 0 auto checkouts"),
                                          QStringLiteral("关闭(1)(Enter), 0 auto checkouts")}));
        QCOMPARE(atClose.caption, QStringLiteral("关闭(0)(Enter)"));
        QCOMPARE(autoCheckouts(), expected);
        QVERIFY(!payData);
    }

    // Esc after a success closes and starts auto checkout; two Enters in quick succession click
    // once; logout closes even a waiting dialog.
    void keysAndLogout() {
        PayResult result;
        result.setPayType(QStringLiteral("cash"));
        result.setAmount(8);
        PayResultDialog* dialog = openDialog();
        dialog->showResult(new PayData(), &result, QStringLiteral("SUCCESS"));
        key(dialog, Qt::Key_Escape);
        QCOMPARE(autoCheckouts().size(), 1);

        result.setPayStatus(QStringLiteral("PAYERROR"));
        dialog = openDialog();
        QPointer<PayResultDialog> guard(dialog);
        dialog->showResult(new PayData(), &result, QStringLiteral("PAYERROR"));
        QCOMPARE(button(dialog)->text(), QStringLiteral("关闭(Enter)"));
        key(dialog, Qt::Key_Return);
        key(dialog, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(autoCheckouts().size(), 1);

        QPointer<PayData> waiting(new PayData());
        dialog = openDialog();
        dialog->holdPayData(waiting);
        dialog->closeForLogout();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!waiting);
    }

    // The WeChat offer without a payment code only closes, and the payment ends.
    void weChatRetryWithoutCode() {
        QPointer<PayData> payData(new PayData());
        PayResult result;
        PayResultDialog* dialog = openDialog();
        dialog->showResult(payData, &result, QStringLiteral("PS_MEMBER_CHANGE_WX_PAY"));
        key(dialog, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!payData);
    }

    void tenderIcons_data() {
        QTest::addColumn<QString>("payType");
        QTest::addColumn<QString>("file");
        QTest::newRow("wx_pay") << QStringLiteral("wx_pay")
                                << QStringLiteral("pay_wechatpay_hand_over_icon.png");
        QTest::newRow("ali_pay") << QStringLiteral("ali_pay")
                                 << QStringLiteral("pay_alipay_hand_over_icon.png");
        QTest::newRow("member_wallet")
            << QStringLiteral("member_wallet") << QStringLiteral("pay_member_wallet_hand_over_icon.png");
        QTest::newRow("union_online")
            << QStringLiteral("union_online") << QStringLiteral("pay_unionpay_hand_over_icon.png");
        QTest::newRow("union_offline")
            << QStringLiteral("union_offline") << QStringLiteral("pay_unionpay_card_hand_over_icon.png");
        QTest::newRow("union_qrcode")
            << QStringLiteral("union_qrcode") << QStringLiteral("pay_unionpay_scan_hand_over_icon.png");
        QTest::newRow("cash") << QStringLiteral("cash") << QStringLiteral("pay_cashpay_hand_over_icon.png");
        QTest::newRow("empty") << QString() << QStringLiteral("pay_cashpay_hand_over_icon.png");
        QTest::newRow("unknown") << QStringLiteral("gift_card")
                                 << QStringLiteral("pay_cashpay_hand_over_icon.png");
    }

    void tenderIcons() {
        QFETCH(QString, payType);
        QFETCH(QString, file);
        const QPixmap icon = PayResultDialog::payTypePixmap(payType);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.toImage(), QPixmap(QStringLiteral(":/image/Resources/image/") + file).toImage());
    }

    void codes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tender");
        QTest::newRow("WeChat") << QStringLiteral("134567890123456789") << QStringLiteral("wx_pay");
        QTest::newRow("member, not WeChat")
            << QStringLiteral("163600000000000001") << QStringLiteral("member_wallet");
        QTest::newRow("Alipay") << QStringLiteral("2912345678901234") << QStringLiteral("ali_pay");
        QTest::newRow("member, 30 digits")
            << QStringLiteral("290000000000000000000000000003") << QStringLiteral("member_wallet");
        QTest::newRow("UnionPay") << QStringLiteral("6212345678901234567") << QStringLiteral("union_online");
        QTest::newRow("17 digits") << QStringLiteral("10345678901234567") << QString();
        QTest::newRow("a letter") << QStringLiteral("13456789012345678a") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void codes() {
        QFETCH(QString, code);
        QFETCH(QString, tender);
        QCOMPARE(PayResultDialog::payTypeByCode(code), tender);
        QCOMPARE(PayResultDialog::isPaymentCode(code), !tender.isEmpty());
    }
};

QTEST_MAIN(TestPayResultDialog)
#include "tst_payresultdialog.moc"
