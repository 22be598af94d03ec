// Member checkout in the assembled program against the sandbox's demo members, over HTTPS and
// the websocket: opening from a scanned code, the coupon rules, the time-period notice, the
// wallet and its balance check, points, the payment handed back, failed calculations putting the
// earlier choices back, one calculation at a time, late answers after Esc, and a socket lost
// during a calculation.
#include "CheckoutTestSupport.h"
#include "PaymentRoadSupport.h"
#include "ShardedTestMain.h"

#include "checkout/CheckoutMemberForm.h"
#include "checkout/CouponCardAdapter.h"
#include "checkout/MainLogic.h"
#include "checkout/PayResultDialog.h"
#include "model/CardCouponData.h"
#include "model/PayData.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvListView.h"
#include "ui/KvUiManage.h"
#include "ui/UiTimings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using checkout_test::key;
using checkout_test::shownWindow;
using payment_road::bodyOf;
using shown::toastTexts;

namespace {

const QString kZhangSan = QStringLiteral("130000000000000001"); // WeChat code of 张三 (5001)
const QString kLiSi = QStringLiteral("130000000000000002");     // WeChat code of 李四 (5.00)
const QString kCalcPath = QStringLiteral("/api/Pay/couponStatic");
const QString kPayPath = QStringLiteral("/api/Pay/v3Micropay");

CheckoutMemberForm* form() {
    return qobject_cast<CheckoutMemberForm*>(
        KvUiManage::getInstance()->forms.value(QStringLiteral("CheckoutMemberForm")));
}

bool formShown() {
    return form() && form()->isVisible();
}

QList<qint64> chosen() {
    QList<qint64> ids;
    const QHash<qint64, bool>& coupons = CacheManage::getInstance()->selectedCoupons;
    for (auto it = coupons.constBegin(); it != coupons.constEnd(); ++it)
        if (it.value())
            ids << it.key();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QListWidgetItem* itemOf(qint64 couponId) {
    KvListView* list = form()->lv;
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<CouponCardAdapter*>(list->itemWidget(list->item(i)));
        if (row && row->coupon() && row->coupon()->cardMemberRelationId() == couponId)
            return list->item(i);
    }
    return nullptr;
}

CouponCardAdapter* rowOf(qint64 couponId) {
    return qobject_cast<CouponCardAdapter*>(form()->lv->itemWidget(itemOf(couponId)));
}

// The rows selected on screen, by coupon.
QList<qint64> selectedRows() {
    QList<qint64> ids;
    for (qint64 id : {Q_INT64_C(7001), Q_INT64_C(7002), Q_INT64_C(7003), Q_INT64_C(7004)})
        if (itemOf(id) && itemOf(id)->isSelected())
            ids << id;
    return ids;
}

// A click on a coupon's row, as the cashier makes it.
void click(qint64 couponId) {
    KvListView* list = form()->lv;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(itemOf(couponId)).center());
}

QList<qint64> cardIds(const QJsonObject& body) {
    QList<qint64> ids;
    for (const QJsonValue& card : body.value(QStringLiteral("cardList")).toArray())
        ids << card.toObject().value(QStringLiteral("cardMemberRelationId")).toVariant().toLongLong();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestMemberCheckout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UiTimings ui;
        ui.buttonDebounceMs = 200;
        UiTimings::set(ui);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
        QVERIFY(payment_road::enableScanning());
    }

    void init() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
        // Calculations go over the websocket whenever it is logged in: it stays away unless a
        // test asks for it.
        scenario({{QStringLiteral("pay"), QJsonObject{{QStringLiteral("reuse_window_ms"), 0}}},
                  {QStringLiteral("ws"), QJsonObject{{QStringLiteral("refuse"), true}}}});
        QVERIFY(m_program.logIn());
        CacheManage* cache = CacheManage::getInstance();
        cache->settingCheckout->setIsUseSocket(false);
        cache->settingCheckout->setIsChooseOperator(false);
        cache->settingCheckout->setIsAutoCheckout(true);
        cache->settingCheckout->setIsUseCouponCard(true);
        cache->settingCheckout->setCheckoutFormTime(30);
        cache->settingIdentify->setIsOpenMonitor(false);
        shown::deleteToasts();
    }

    void cleanup() {
        release(); // a reply a failed check left held: the logout waits for every request
        m_program.logOut();
        DialogManage::closeAllMessages();
        shown::deleteToasts();
        QVERIFY(!formShown());
        QVERIFY(!form() || !form()->payData);
        // The form and its buttons outlive the case: the next case starts once their debounce has
        // passed, or its first Enter would count as a second press of this case's last one.
        QTest::qWait(UiTimings::current().buttonDebounceMs);
    }

    // 张三's code: his coupons, the first one chosen by itself, the wallet preselected; the coupon
    // rules; then the payment carries the chosen coupon, the points and the wallet.
    void memberCheckout_data() {
        QTest::addColumn<bool>("socket");
        QTest::newRow("https") << false;
        QTest::newRow("websocket") << true;
    }
    void memberCheckout() {
        QFETCH(bool, socket);
        if (socket)
            useSocket();
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        QCOMPARE(form()->lbMemberName->text(), QStringLiteral("会员名：张三"));
        QCOMPARE(form()->lbMemberRemain->text(), QStringLiteral("￥200.00"));
        QCOMPARE(form()->lbRemainPoint->text(), QStringLiteral("积分：1500"));
        QVERIFY(!form()->layoutPayType->isHidden());
        QVERIFY(form()->btnMemberPay->isChecked());
        QCOMPARE(form()->lv->count(), 4);
        QCOMPARE(chosen(), (QList<qint64>{7001}));
        QCOMPARE(selectedRows(), (QList<qint64>{7001}));
        QCOMPARE(form()->lbCardCoupon->text(), QStringLiteral("-￥5.00"));
        QCOMPARE(form()->btnPay->text(), QStringLiteral("确认支付(Enter)"));

        // The never-usable coupon: its reasons, and no choosing it.
        QVERIFY(!rowOf(7004)->btnReason->isHidden());
        QVERIFY(rowOf(7001)->btnReason->isHidden());
        rowOf(7004)->btnReason->click();
        QVERIFY(shown::messageDialog(QStringLiteral("1、仅限周末使用\n")));
        DialogManage::closeAllMessages();
        click(7004);
        QVERIFY(toastTexts().contains(QStringLiteral("该卡券不可用")));
        QCOMPARE(selectedRows(), (QList<qint64>{7001}));

        // The non-combinable 7002 only alone.
        click(7002);
        QVERIFY(toastTexts().contains(QStringLiteral("当前优惠券不可叠加")));
        QCOMPARE(chosen(), (QList<qint64>{7001}));
        click(7001);
        QVERIFY(settled());
        click(7002);
        QVERIFY(settled());
        QCOMPARE(chosen(), (QList<qint64>{7002}));
        click(7001);
        QVERIFY(toastTexts().contains(QStringLiteral("已选优惠券存在不可叠加券")));
        QCOMPARE(chosen(), (QList<qint64>{7002}));
        QCOMPARE(selectedRows(), (QList<qint64>{7002}));

        // Fewer points.
        QVERIFY(!form()->layoutPoint->isHidden());
        QVERIFY(form()->cbPoint->count() > 1);
        form()->cbPoint->setCurrentIndex(0);
        const int points = form()->cbPoint->currentText().toInt();
        QVERIFY(settled());
        QCOMPARE(form()->lbPointCoupon->text(), QStringLiteral("-￥%1.00").arg(points / 100));

        // Every calculation went the one way.
        const int posted = m_program.sandbox().requests(kCalcPath).size();
        const int overSocket = m_program.sandbox().requests(QStringLiteral("action:1006")).size();
        QVERIFY((socket ? overSocket : posted) >= 4);
        QCOMPARE(socket ? posted : overSocket, 0);

        key(form(), Qt::Key_Return);
        QTRY_VERIFY(!formShown());
        QTRY_VERIFY(shownWindow<PayResultDialog>());
        QTRY_COMPARE(trades().size(), 1); // finding the member made no trade
        const QJsonObject paid = trades().last().toObject();
        QCOMPARE(paid.value(QStringLiteral("payType")).toString(), QStringLiteral("member_wallet"));
        const QString payPath = socket ? QStringLiteral("action:1007") : kPayPath;
        const QJsonObject sentPayment = bodyOf(m_program.sandbox().requests(payPath).last());
        QCOMPARE(cardIds(sentPayment), (QList<qint64>{7002}));
        QCOMPARE(sentPayment.value(QStringLiteral("point")).toInt(), points);
        QCOMPARE(sentPayment.value(QStringLiteral("memberId")).toVariant().toLongLong(), 5001);
        const QJsonObject member = m_program.sandbox().controlGet(QStringLiteral("members/5001"));
        QVERIFY(!member.value(QStringLiteral("coupons")).toArray().contains(7002));
        QVERIFY(member.value(QStringLiteral("coupons")).toArray().contains(7001));
        QVERIFY(chosen().isEmpty());
    }

    // What opening offers: the wallet only with a balance, the first coupon chosen only when
    // usable; without the wallet row, D does nothing.
    void openings_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<QList<qint64>>("first");
        QTest::newRow("张三") << kZhangSan << "30.00" << true << QList<qint64>{7001};
        QTest::newRow("张三 below 20.00") << kZhangSan << "15.00" << true << QList<qint64>();
        QTest::newRow("王五 without balance")
            << QStringLiteral("280000000000000003") << "30.00" << false << QList<qint64>{7101};
    }
    void openings() {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(bool, wallet);
        QFETCH(QList<qint64>, first);
        QVERIFY(open(code, amount));
        QCOMPARE(!form()->layoutPayType->isHidden(), wallet);
        QCOMPARE(form()->btnMemberPay->isChecked(), wallet);
        QCOMPARE(chosen(), first);
        const int sent = m_program.sandbox().requests(kCalcPath).size();
        key(form(), Qt::Key_D);
        QCOMPARE(form()->isCalculating(), wallet);
        QVERIFY(settled());
        QCOMPARE(m_program.sandbox().requests(kCalcPath).size(), sent + (wallet ? 1 : 0));
    }

    // With a time-period discount, a coupon that does not combine with it is warned about and
    // stays chosen.
    void timeDiscountNotice() {
        scenario({{QStringLiteral("time_discount"), QStringLiteral("2.00")}});
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        QVERIFY(!form()->layoutProductCoupon->isHidden());
        QCOMPARE(form()->lbProductCoupon->text(), QStringLiteral("-￥2.00"));
        click(7003);
        QVERIFY(shown::messageDialog(
            QStringLiteral("当前优惠券不能与分时优惠叠加使用，\n如需使用分时优惠，请勿使用此券。")));
        QVERIFY(settled());
        QCOMPARE(chosen(), (QList<qint64>{7001, 7003}));
    }

    // 李四's wallet holds less than the amount: refused and nothing sent; D drops the wallet and
    // the payment goes with his WeChat code.
    void walletBelowTheAmount() {
        QVERIFY(open(kLiSi, QStringLiteral("30.00")));
        QVERIFY(form()->btnMemberPay->isChecked());
        const int payments = m_program.sandbox().requests(kPayPath).size();
        key(form(), Qt::Key_Return);
        QVERIFY(toastTexts().contains(
            QStringLiteral("当前会员余额不足，请取消勾选或按【D】取消使用会员钱包支付")));
        QVERIFY(formShown());
        QCOMPARE(m_program.sandbox().requests(kPayPath).size(), payments);
        key(form(), Qt::Key_D);
        QVERIFY(!form()->btnMemberPay->isChecked());
        QVERIFY(settled());
        QTest::qWait(250); // the button's debounce
        key(form(), Qt::Key_Return);
        QTRY_COMPARE(trades().size(), 1);
        QCOMPARE(trades().last().toObject().value(QStringLiteral("payType")).toString(),
                 QStringLiteral("wx_pay"));
    }

    // A refused calculation puts the choices of the result on screen back, and the payment
    // follows what the screen shows.
    void failedCalculationRestores() {
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        const QString income = form()->lbOrderAmount->text();
        scenario(
            {{QStringLiteral("coupon"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("fail")}}}});
        key(form(), Qt::Key_D);
        QVERIFY(settled());
        QVERIFY(form()->btnMemberPay->isChecked());
        click(7001);
        QVERIFY(settled());
        QCOMPARE(chosen(), (QList<qint64>{7001}));
        QCOMPARE(selectedRows(), (QList<qint64>{7001}));
        form()->cbUsePoint->setChecked(false);
        QVERIFY(settled());
        QVERIFY(form()->cbUsePoint->isChecked());
        QCOMPARE(form()->lbOrderAmount->text(), income);
        QVERIFY(toastTexts().contains(QStringLiteral("优惠计算失败，请重试")));

        scenario(
            {{QStringLiteral("coupon"), QJsonObject{{QStringLiteral("outcome"), QStringLiteral("auto")}}}});
        key(form(), Qt::Key_Return);
        QTRY_VERIFY(!formShown());
        QTRY_COMPARE(m_program.sandbox().requests(kPayPath).size(), 2);
        const QJsonObject body = bodyOf(m_program.sandbox().requests(kPayPath).last());
        QCOMPARE(cardIds(body), (QList<qint64>{7001}));
        QCOMPARE(body.value(QStringLiteral("payType")).toString(), QStringLiteral("member_wallet"));
        QCOMPARE(body.value(QStringLiteral("usePoint")).toBool(), true);
        QTRY_COMPARE(trades().size(), 1);
    }

    // While a calculation is under way the payment waits; a change made meanwhile is sent once
    // the answer is in, and only then can the cashier pay.
    void oneCalculationAtATime() {
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        const int before = m_program.sandbox().requests(kCalcPath).size();
        // Held back until the checks below are done.
        fault({{"path", kCalcPath}, {"kind", "delay"}, {"hold", true}, {"times", 1}});
        click(7001);
        QVERIFY(form()->isCalculating());
        QCOMPARE(form()->btnPay->text(), CheckoutMemberForm::CALCULATING_TEXT);
        key(form(), Qt::Key_Return);
        QVERIFY(toastTexts().contains(CheckoutMemberForm::CALCULATING_TEXT));
        key(form(), Qt::Key_D);
        // Only the first one has left while its answer is held back.
        QTRY_COMPARE(m_program.sandbox().requests(kCalcPath).size(), before + 1);
        QVERIFY(form()->isCalculating());
        QCOMPARE(m_program.sandbox().requests(kCalcPath).size(), before + 1);
        release();
        QVERIFY(settled(10000));
        const QJsonArray sent = m_program.sandbox().requests(kCalcPath);
        QCOMPARE(sent.size(), before + 2);
        const QJsonObject last = bodyOf(sent.last());
        QCOMPARE(last.value(QStringLiteral("payType")).toString(), QStringLiteral("wx_pay"));
        QVERIFY(cardIds(last).isEmpty());
        QCOMPARE(form()->btnPay->text(), QStringLiteral("确认支付(Enter)"));
        QVERIFY(form()->btnPay->isEnabled());
    }

    // A chosen coupon that an answer marks unusable is dropped, and the calculation without it
    // leaves at once, before the screen takes that answer.
    void chosenCouponTurnedUnusable() {
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        QCOMPARE(chosen(), (QList<qint64>{7001}));
        // Held back until after the answer given below.
        fault({{"path", kCalcPath}, {"kind", "delay"}, {"hold", true}, {"times", 1}});
        const int before = m_program.sandbox().requests(kCalcPath).size() + 1;
        form()->cbUsePoint->setChecked(false);
        QVERIFY(form()->isCalculating());
        QTRY_COMPARE(m_program.sandbox().requests(kCalcPath).size(), before);
        // The service's answer to that change, as it might come.
        emit KvUiManage::getInstance()->calculate_coupon_success(
            QStringLiteral(R"({"payType":"wx_pay","memberInfo":{"id":5001},"cardData":{"cardList":[
                {"cardMemberRelationId":7001,"canUse":0},{"cardMemberRelationId":7002,"canUse":1}]},
                "discountParams":{"incomeAmount":1.0}})"),
            true, form()->payData);
        QVERIFY(chosen().isEmpty());
        QVERIFY(selectedRows().isEmpty());
        QVERIFY(form()->isCalculating());
        QCOMPARE(form()->lbOrderAmount->text(), QStringLiteral("￥1.00"));
        QTRY_COMPARE(m_program.sandbox().requests(kCalcPath).size(), before + 1);
        QVERIFY(cardIds(bodyOf(m_program.sandbox().requests(kCalcPath).last())).isEmpty());
        release();
        QVERIFY(settled());
        QVERIFY(form()->lbOrderAmount->text() != QStringLiteral("￥1.00"));
    }

    // Esc abandons the payment; the answer of its calculation arriving afterwards is dropped,
    // and the next scan starts afresh.
    void answerAfterEscIsDropped() {
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        const QPointer<PayData> payment = form()->payData;
        QVERIFY(payment);
        fault({{"path", kCalcPath}, {"kind", "delay"}, {"delay_ms", 500}, {"times", 1}});
        const int before = m_program.sandbox().requests(kCalcPath).size();
        int answers = 0;
        const QMetaObject::Connection answered =
            connect(KvUiManage::getInstance(), &KvUiManage::calculate_coupon_success, this,
                    [&answers](QString, bool, QPointer<PayData>) { ++answers; });
        const auto stopCounting = qScopeGuard([answered] { QObject::disconnect(answered); });
        click(7001);
        QVERIFY(form()->isCalculating());
        key(form(), Qt::Key_Escape);
        QVERIFY(!formShown());
        QVERIFY(!payment);
        QTRY_COMPARE(m_program.sandbox().requests(kCalcPath).size(), before + 1);
        // The answer has come back (however long that took) and gone.
        QTRY_COMPARE(answers, 1);
        LoggedInFixture::settle();
        QVERIFY(!MainLogic::getInstance()->isPaying());
        QVERIFY(open(kZhangSan, QStringLiteral("31.00")));
        QCOMPARE(chosen(), (QList<qint64>{7001}));
    }

    // The socket lost during a calculation fails it: the choice goes back, and the window works on.
    void socketLostDuringCalculation() {
        useSocket();
        QVERIFY(open(kZhangSan, QStringLiteral("30.00")));
        scenario({{QStringLiteral("ws"), QJsonObject{{QStringLiteral("drop_on_request"), true}}}});
        key(form(), Qt::Key_D);
        QVERIFY(settled(10000));
        QVERIFY(form()->btnMemberPay->isChecked());
        QVERIFY(toastTexts().contains(QStringLiteral("网络异常，优惠计算失败，请重试")));
        key(form(), Qt::Key_D);
        QVERIFY(settled(10000));
        QVERIFY(!form()->btnMemberPay->isChecked());
        QVERIFY(formShown());
    }

private:
    // Opens member checkout as the cashier does: an amount, then the customer's code scanned;
    // true once the window shows and its first calculations are answered.
    bool open(const QString& code, const QString& amount) {
        MainLogic::getInstance()->requestAmount(amount);
        pushBurst(code);
        if (!QTest::qWaitFor([] { return formShown(); }, 10000))
            return false;
        return settled();
    }

    bool settled(int timeoutMs = 5000) {
        return QTest::qWaitFor([] { return formShown() && !form()->isCalculating(); }, timeoutMs);
    }

    void useSocket() {
        scenario({{QStringLiteral("ws"), QJsonObject{{QStringLiteral("refuse"), false}}}});
        CacheManage::getInstance()->settingCheckout->setIsUseSocket(true);
        QVERIFY(m_program.waitForSocketLogin());
    }

    void scenario(const QJsonObject& switches) {
        QVERIFY(payment_road::scenario(m_program.sandbox(), switches));
    }

    void fault(const QJsonObject& rule) { QVERIFY(payment_road::fault(m_program.sandbox(), rule)); }
    // Lets the requests held by fault rules go on.
    void release() {
        QVERIFY(m_program.sandbox().control(QStringLiteral("release")).value(QStringLiteral("ok")).toBool());
    }

    QJsonArray trades() { return payment_road::trades(m_program.sandbox()); }

    void pushBurst(const QString& scanned) { m_scanner.burst(scanned); }

    LoggedInFixture m_program;
    payment_road::Scanner m_scanner{m_program};
};

PELTO_TEST_MAIN(TestMemberCheckout)
#include "tst_membercheckout.moc"
