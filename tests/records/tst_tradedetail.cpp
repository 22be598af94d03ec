// The trade detail window with its refund, completion and revocation dialogs, the whole program
// assembled by its own wiring, a cashier logged in at the sandbox (its demo trades) and a network
// printer on a loopback listener: rows and buttons, refunds with their checks, permissions and
// lost replies, the completion payment, the revocation, the status check, the keys, and the trade
// of a refund in flight under ASan.
#include "CheckoutTestSupport.h"
#include "EscPosReader.h"
#include "HeldDebounce.h"
#include "HttpTestSupport.h"
#include "LoggedInFixture.h"
#include "ReceiptPrinterListener.h"

#include "checkout/PayResultDialog.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "records/AuthFinishDialog.h"
#include "records/RefundDialog.h"
#include "records/TradeChildForm.h"
#include "records/TradeDetailForm.h"
#include "records/TradeLogic.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "session/PermissionDialog.h"
#include "shell/MainForm.h"
#include "ui/Button.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/QFlowLayout.h"
#include "ui/TitleBar.h"
#include "ui/UiTimings.h"

#include "printer/PrinterTransportSettings.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using checkout_test::answer;
using checkout_test::key;
using checkout_test::shownWindow;

namespace {

constexpr int kDebounceMs = 300;
constexpr int kWaitMs = 15000;
const QString kRefundPath = QStringLiteral("/api/Pay/refund");
const QString kTooFast = QStringLiteral("操作太快了，请稍息一会。");

// Demo trades of the sandbox.
constexpr qint64 kPartlyRefunded = 100005; // Alipay 40.00, 10.00 refunded, by cashier02
constexpr qint64 kMemberWallet = 100003;   // 42.50 of 50.00, coupons
constexpr qint64 kOpenAuth = 100006;       // union online pre-authorisation of 500.00
constexpr qint64 kCompletedAuth = 100008;  // pre-authorisation of 200.00, completed
constexpr qint64 kNotPaid = 100010;        // WeChat 8.00, NOTPAY
constexpr qint64 kRecharge = 100015;       // WeChat top-up of 100.00
constexpr qint64 kBankCard = 100017;       // union offline 58.00

QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

CacheManage* cache() {
    return CacheManage::getInstance();
}

// Authorises the shown permission question as 王芳 (admin); false when none is shown.
bool authorise() {
    PermissionDialog* question = shownWindow<PermissionDialog>();
    if (!question)
        return false;
    auto* accounts = question->findChild<QComboBox*>();
    accounts->setCurrentIndex(accounts->findText(QStringLiteral("王芳")));
    question->findChild<QLineEdit*>()->setText(QStringLiteral("123456"));
    key(question, Qt::Key_Return);
    return true;
}

// The interval within which a button refuses a second click (read at every click).
void setDebounceMs(int ms) {
    UiTimings timings = UiTimings::current();
    timings.buttonDebounceMs = ms;
    UiTimings::set(timings);
}

// Presses a key the way the keyboard does, keypad digits with their modifier.
void press(QWidget* target, Qt::Key key, bool keypad = false) {
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &up);
}

} // namespace

class TestTradeDetail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void demoTradeRowsAndButtons_data();
    void demoTradeRowsAndButtons();
    void cannedTradeViews();
    void refundOfPartlyRefundedTrade();
    void refundRefusedByServiceAndCardCheck();
    void refundAskedOfAnotherStaffMember();
    void lostRefundReplyReturnsToTheList();
    void revocationAfterAuthorisation();
    void completionPaysWithPosType4();
    void completionChecks_data();
    void completionChecks();
    void statusCheckOfTheShownTradeOnly();
    void keys();
    void hidingDuringRefundStillPrints();

private:
    // Logs in as username (the session of init() is admin's).
    void logInAs(const QString& username);
    // The sandbox's trade as it is now.
    QJsonObject sandboxTrade(qint64 id);
    // Opens the window for a trade the way the trade list does (detail request, mode 2).
    TradeDetailForm* openTrade(qint64 id);
    // Opens the window for a trade record made here (no request).
    TradeDetailForm* openCanned(const QJsonObject& json);
    QStringList visibleButtons(TradeDetailForm* form);
    // The trade list page is on show and the detail window hidden.
    bool backAtTheList(TradeDetailForm* form);
    QList<EscPosReader::Receipt> receipts(int count);
    int refundRequests() { return m_program.sandbox().requests(kRefundPath).size(); }

    LoggedInFixture m_program;
    std::unique_ptr<ReceiptPrinterListener> m_printer;
};

void TestTradeDetail::initTestCase() {
    setDebounceMs(kDebounceMs);
    QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    m_printer = std::make_unique<ReceiptPrinterListener>();
    QVERIFY(m_printer->port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
}

void TestTradeDetail::init() {
    QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
    logInAs(QStringLiteral("admin"));
}

void TestTradeDetail::logInAs(const QString& username) {
    m_program.logOut();
    QVERIFY(m_program.logIn(username));
    cache()->settingPrint->setPrinter(
        QVariantMap{{QStringLiteral("type"), 1}, {QStringLiteral("name"), QStringLiteral("127.0.0.1")}});
    m_program.sandbox().control(QStringLiteral("requests"), QJsonObject(), "DELETE");
    m_printer->settledJobs();
    m_printer->clear();
    closeToastsAndDialogs();
}

void TestTradeDetail::cleanup() {
    if (QWidget* form = KvUiManage::getInstance()->forms.value(QStringLiteral("TradeDetailForm")))
        form->hide();
    m_program.logOut();
    m_program.sandbox().control(QStringLiteral("fault"), QJsonObject{{"clear", true}});
    closeToastsAndDialogs();
    QVERIFY(!HttpAction::getInstance()->hooks.unwiredCalls.contains(QStringLiteral("showTradeDetail")));
}

void TestTradeDetail::cleanupTestCase() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
}

QJsonObject TestTradeDetail::sandboxTrade(qint64 id) {
    return m_program.sandbox()
        .controlGet(QStringLiteral("trades/%1").arg(id))
        .value(QStringLiteral("trade"))
        .toObject();
}

TradeDetailForm* TestTradeDetail::openTrade(qint64 id) {
    HttpAction::getInstance()->tradeDetail(id, QStringLiteral("查询详情中"), 2);
    auto opened = [id]() {
        TradeDetailForm* form = shownWindow<TradeDetailForm>();
        return form && form->trade && form->trade->tradeId() == id ? form : nullptr;
    };
    if (!QTest::qWaitFor([&opened]() { return opened() != nullptr; }, kWaitMs))
        qWarning("trade %lld did not open", static_cast<long long>(id));
    LoggedInFixture::settle();
    return opened();
}

TradeDetailForm* TestTradeDetail::openCanned(const QJsonObject& json) {
    auto* trade = new TradeData;
    jsonObjectToQObject<TradeData>(json, trade);
    cache()->replaceTradeData(trade);
    HttpAction::getInstance()->hooks.showTradeDetail();
    return shownWindow<TradeDetailForm>();
}

QStringList TestTradeDetail::visibleButtons(TradeDetailForm* form) {
    QStringList captions;
    for (Button* button : form->buttons())
        if (!button->isHidden())
            captions << button->text();
    return captions;
}

bool TestTradeDetail::backAtTheList(TradeDetailForm* form) {
    auto* list = qobject_cast<TradeChildForm*>(
        KvUiManage::getInstance()->forms.value(QStringLiteral("TradeChildForm")));
    return !form->isVisible() && list && list->isVisible();
}

QList<EscPosReader::Receipt> TestTradeDetail::receipts(int count) {
    QList<EscPosReader::Receipt> read;
    if (!m_printer->waitForJobs(count))
        return read;
    for (const QByteArray& job : m_printer->settledJobs())
        read << EscPosReader::read(job);
    m_printer->clear();
    return read;
}

// Each demo trade as the window shows it: the amount, rows that must and must not be there, the
// buttons. The rows are checked against the sandbox's own record of the trade.
void TestTradeDetail::demoTradeRowsAndButtons_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("buttons");
    const QString close = QStringLiteral("关闭(0)"), print = QStringLiteral("打印流水(1)");
    QTest::newRow("partly refunded") << kPartlyRefunded << QStringLiteral("￥40.00")
                                     << QStringList{"订单金额|￥40.00", "已退金额|-￥10.00",
                                                    "流水编号|100005",  "支付方式|支付宝",
                                                    "服务星级|无",      "服务评论|无",
                                                    "备注|无",          "操作员工|赵静"}
                                     << QStringList{"优惠券", "预授权操作", "旧流水编号", "结算金额",
                                                    "消费本金金额"}
                                     << QStringList{close, print, "打印退款(2)", "操作退款(3)"};
    QTest::newRow("member wallet with coupons")
        << kMemberWallet << QStringLiteral("￥42.50")
        << QStringList{"订单金额|￥50.00", "优惠券|-￥5.00", "会员优惠|-￥2.50", "消费本金金额|￥42.50",
                       "消费赠送金额|0.00"}
        << QStringList{"已退金额", "活动优惠"} << QStringList{close, print, "操作退款(3)"};
    QTest::newRow("open pre-authorisation")
        << kOpenAuth << QStringLiteral("￥500.00") << QStringList{"预授权操作|预授权", "备注|押金"}
        << QStringList{"结算金额"} << QStringList{close, print, "押金完成(4)", "押金请求撤销(5)"};
    QTest::newRow("completed pre-authorisation")
        << kCompletedAuth << QStringLiteral("￥200.00") << QStringList() << QStringList()
        << QStringList{close, print};
    QTest::newRow("not paid") << kNotPaid << QStringLiteral("￥8.00") << QStringList{"支付状态|未支付"}
                              << QStringList() << QStringList{close, print, "检查状态(6)"};
    QTest::newRow("bank card") << kBankCard << QStringLiteral("￥58.00") << QStringList{"支付方式|银行卡"}
                               << QStringList() << QStringList{close, print, "操作退款(3)"};
}

void TestTradeDetail::demoTradeRowsAndButtons() {
    QFETCH(qint64, id);
    QFETCH(QString, amount);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, buttons);
    const QJsonObject record = sandboxTrade(id);
    QVERIFY(!record.isEmpty());
    TradeDetailForm* form = openTrade(id);
    QVERIFY(form);
    QCOMPARE(form->titleBar->text(), QStringLiteral("流水详情"));
    QCOMPARE(form->lbPayAmount_->text(), QStringLiteral("付款金额"));
    QCOMPARE(form->lbPayAmount->text(), amount);
    const QStringList shown = form->rowTexts();
    // Whatever else, the rows the sandbox's record fixes, in the window's order.
    QStringList expectedFromRecord{
        QStringLiteral("支付方式|%1").arg(record.value("payTypeText").toString()),
        QStringLiteral("支付状态|%1").arg(record.value("payStatusText").toString()),
        QStringLiteral("流水时间|%1").arg(record.value("createTime").toString()),
        QStringLiteral("操作员工|%1").arg(record.value("realname").toString())};
    int last = -1;
    for (const QString& row : expectedFromRecord) {
        const int at = shown.indexOf(row);
        QVERIFY2(at > last, qPrintable(row + QStringLiteral(" in ") + shown.join(',')));
        last = at;
    }
    for (const QString& row : rows)
        QVERIFY2(shown.contains(row), qPrintable(row + QStringLiteral(" in ") + shown.join(',')));
    for (const QString& title : absent)
        for (const QString& row : shown)
            QVERIFY2(!row.startsWith(title + QLatin1Char('|')), qPrintable(row));
    QCOMPARE(visibleButtons(form), buttons);
    // The tender's icon sits beside its name.
    QVERIFY(form->layoutMsg->findChild<QLabel*>(QStringLiteral("rowIcon")));
}

// Trades the sandbox does not have: a fuel sale, an eat-in order, a refund record of the list;
// and five buttons sharing the width four to a line. Rows of an earlier view are deleted.
void TestTradeDetail::cannedTradeViews() {
    const QJsonObject fuel{{"type", 1},
                           {"tradeId", 9001},
                           {"module", "gas"},
                           {"spuName", "92#汽油"},
                           {"gunName", "3"},
                           {"incomeAmount", 188.0},
                           {"originProductAmount", 200.0},
                           {"productCoupon", 12.0},
                           {"payType", "wx_pay"},
                           {"payTypeText", "微信支付"},
                           {"payStatus", "SUCCESS"},
                           {"starLevel", 5},
                           {"content", "很好"}};
    TradeDetailForm* form = openCanned(fuel);
    QVERIFY(form);
    QPointer<QWidget> oldRow = form->layoutMsg->findChild<QLabel*>(QStringLiteral("rowValue"));
    QCOMPARE(form->lbPayAmount_->text(), QStringLiteral("实收金额"));
    QCOMPARE(form->rowTexts().mid(0, 4),
             (QStringList{"油品|92#汽油", "油枪号|3号枪", "加油金额|￥200.00", "分时优惠|-￥12.00"}));
    QVERIFY(form->rowTexts().contains(QStringLiteral("服务星级|5")));
    QVERIFY(form->rowTexts().contains(QStringLiteral("服务评论|很好")));
    QVERIFY(!form->rowTexts().contains(QStringLiteral("操作员工|")));

    QJsonObject eatIn = fuel;
    eatIn.insert("module", "eatIn");
    eatIn.insert("gunName", "");
    form = openCanned(eatIn);
    QVERIFY(!oldRow);
    QCOMPARE(form->lbPayAmount_->text(), QStringLiteral("付款金额"));
    QVERIFY(!form->rowTexts().join(',').contains(QStringLiteral("油枪号")));
    QVERIFY(form->btnRefund->isHidden());

    const QJsonObject refundRecord{{"type", 2},
                                   {"tradeId", 100005},
                                   {"amount", 10.0},
                                   {"refundId", "300002"},
                                   {"payStatusText", "退款成功"},
                                   {"payType", "union_qrcode"},
                                   {"unionReferenceNo", "000000100005"},
                                   {"unionTradeNo", "T1"},
                                   {"unionMerchantId", "8983"},
                                   {"transactionId", "not shown"},
                                   {"operateTime", "2024-05-01 10:05:00"},
                                   {"refundTime", "not shown"},
                                   {"realname", "王芳"}};
    form = openCanned(refundRecord);
    QCOMPARE(form->titleBar->text(), QStringLiteral("退款详情"));
    QCOMPARE(form->lbPayAmount_->text(), QStringLiteral("退款金额"));
    QCOMPARE(form->lbPayAmount->text(), QStringLiteral("￥10.00"));
    QCOMPARE(form->rowTexts(), (QStringList{"流水编号|100005", "退款编号|300002", "退款状态|退款成功",
                                            "终端号|8983", "参考号|000000100005", "凭证号|T1",
                                            "退款时间|2024-05-01 10:05:00", "操作员工|王芳"}));
    QCOMPARE(visibleButtons(form), (QStringList{"关闭(0)", "重新打印(1)"}));
    // Its reprint fetches the whole trade and prints its refund vouchers.
    form->btnPrintTrade->click();
    const QList<EscPosReader::Receipt> vouchers = receipts(1);
    QCOMPARE(vouchers.size(), 1);
    QVERIFY(vouchers.first().rowStartingWith(QStringLiteral("退款金额：")));

    // Pending, with a refund: five buttons, four to a line.
    QJsonObject pending = fuel;
    pending.insert("module", "pay");
    pending.insert("payStatus", "NOTPAY");
    pending.insert("refundList", QJsonArray{QJsonObject{{"refundStatus", 1}, {"refundAmount", 1.0}}});
    form = openCanned(pending);
    QCOMPARE(form->operateLayout->visibleCount(), 5);
    const int width = form->layoutMsg->width();
    QCOMPARE(form->btnHide->width(), (width - 30) / 4);
    QTRY_VERIFY(form->btnCheckStatus->y() > form->btnHide->y());
}

// Refund of the partly refunded trade as admin: the dialog offers the rest; 30.01 and an empty
// amount are refused without a request; 30.00 is confirmed, sent, its voucher printed, and the
// window goes back to the list.
void TestTradeDetail::refundOfPartlyRefundedTrade() {
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    press(form, Qt::Key_3);
    RefundDialog* dialog = shownWindow<RefundDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->lbRefundAmount->text(), QStringLiteral("￥10.00"));
    QCOMPARE(dialog->btnAllAmount->text(), QStringLiteral("全额(￥30.00)"));
    QCOMPARE(dialog->etRefundAmount->text(), QStringLiteral("30.00"));
    QPointer<RefundDialog> open(dialog);

    const QList<QPair<QString, QString>> refused{
        {QStringLiteral("30.01"), TradeLogic::REFUND_AMOUNT_REST_TEXT},
        {QString(), TradeLogic::REFUND_AMOUNT_ZERO_TEXT}};
    for (const auto& attempt : refused) {
        QTest::qWait(kDebounceMs + 50);
        const int toasts = toastTexts().size();
        dialog->etRefundAmount->setText(attempt.first);
        dialog->btnConfirm->click();
        QCOMPARE(toastTexts().size(), toasts + 1);
        QVERIFY(toastTexts().contains(attempt.second));
        QVERIFY(!shownWindow<MessageDialog>());
        QVERIFY(open && open->isVisible());
    }
    // The field takes amounts only: a seventh digit, a second point or a third decimal is refused.
    dialog->etRefundAmount->clear();
    QTest::keyClicks(dialog->etRefundAmount, QStringLiteral("1234567.1.234"));
    QCOMPARE(dialog->etRefundAmount->text(), QStringLiteral("123456.12"));

    dialog->etRefundAmount->setText(QStringLiteral("30.00"));
    dialog->etReason->setText(QStringLiteral("顾客退货"));
    QTest::qWait(kDebounceMs + 50);
    // Enter twice: one confirmation, and the second press is told it came too fast. The second
    // comes after the first has opened its confirmation, which on a loaded machine took longer
    // than the test's short interval: the interval is long for this step.
    const int toasts = toastTexts().size();
    setDebounceMs(kWaitMs);
    const auto restore = qScopeGuard([] { setDebounceMs(kDebounceMs); });
    key(dialog, Qt::Key_Return);
    key(dialog, Qt::Key_Return);
    setDebounceMs(kDebounceMs);
    QCOMPARE(toastTexts().size(), toasts + 1);
    QVERIFY(toastTexts().contains(kTooFast));
    QCOMPARE(shown::messageDialogs().size(), 1);
    MessageDialog* confirm = shownWindow<MessageDialog>();
    QVERIFY(confirm);
    QVERIFY(confirm->findChild<QLabel*>(QStringLiteral("lbMsg"))->text().contains(QStringLiteral("￥30.00")));
    QVERIFY(answer(true));
    const QList<EscPosReader::Receipt> vouchers = receipts(1);
    QCOMPARE(vouchers.size(), 1);
    QVERIFY(vouchers.first().rowStartingWith(QStringLiteral("退款金额：30.00")));
    QTRY_VERIFY(!open);
    QTRY_VERIFY(backAtTheList(form));
    const QJsonObject body = bodyOf(m_program.sandbox().requests(kRefundPath).last());
    QCOMPARE(body.value("refundFee").toString(), QStringLiteral("30.00"));
    QCOMPARE(body.value("remark").toString(), QStringLiteral("顾客退货"));
    QCOMPARE(body.value("cardCheck").toInt(-1), 0);
    QCOMPARE(sandboxTrade(kPartlyRefunded).value("payStatus").toString(), QStringLiteral("REFUND_SUCCESS"));
    // The trade on show went with the window.
    QVERIFY(!cache()->tradeData);
}

// A top-up is refunded with cardCheck 1; the service refuses it (the member's balance): the dialog
// closes with the refusal and the window stays. A bank-card trade is refused before any request.
void TestTradeDetail::refundRefusedByServiceAndCardCheck() {
    TradeDetailForm* form = openTrade(kRecharge);
    QVERIFY(form);
    QList<RefundOutcome> outcomes;
    TradeLogic::refund(
        form->trade, QStringLiteral("20.00"), QString(),
        [&outcomes](RefundOutcome outcome) { outcomes << outcome; }, true);
    QVERIFY(answer(true));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes, QList<RefundOutcome>{RefundOutcome::Refused}, kWaitMs);
    QCOMPARE(bodyOf(m_program.sandbox().requests(kRefundPath).last()).value("cardCheck").toInt(-1), 1);

    press(form, Qt::Key_3);
    QPointer<RefundDialog> dialog = shownWindow<RefundDialog>();
    QVERIFY(dialog);
    // Nothing refunded yet: the whole income is offered.
    QCOMPARE(dialog->lbRefundAmount->text(), QStringLiteral("￥0.00"));
    QCOMPARE(dialog->btnAllAmount->text(), QStringLiteral("全额(￥100.00)"));
    dialog->etRefundAmount->setText(QStringLiteral("20.00"));
    dialog->btnConfirm->click();
    QVERIFY(answer(true));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kWaitMs);
    QVERIFY(form->isVisible());
    QVERIFY(toastTexts().contains(QStringLiteral("会员余额不足，无法退款")));

    form = openTrade(kBankCard);

    QVERIFY(form);
    closeToastsAndDialogs();
    const int before = refundRequests();
    TradeLogic::refund(
        form->trade, QStringLiteral("1.00"), QString(), [&outcomes](RefundOutcome o) { outcomes << o; },
        true);
    QCOMPARE(toastTexts(), QStringList{TradeLogic::REFUND_BANK_CARD_TEXT});
    QVERIFY(!shownWindow<MessageDialog>());
    QCOMPARE(refundRequests(), before);
    QCOMPARE(outcomes.size(), 1);
}

// cashier01 lacks "pay_refund": the authorisation comes first; closed, nothing is sent and the
// dialog stays; authorised by 王芳, the confirmation follows, and cancelling it sends nothing.
void TestTradeDetail::refundAskedOfAnotherStaffMember() {
    logInAs(QStringLiteral("cashier01"));
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    form->btnRefund->click();
    QPointer<RefundDialog> dialog = shownWindow<RefundDialog>();
    QVERIFY(dialog);
    dialog->btnConfirm->click();
    PermissionDialog* question = shownWindow<PermissionDialog>();
    QVERIFY(question);
    QVERIFY(!shownWindow<MessageDialog>());
    key(question, Qt::Key_Escape);
    QVERIFY(dialog && dialog->isVisible());

    QTest::qWait(kDebounceMs + 50);
    dialog->btnConfirm->click();
    QVERIFY(authorise());
    QTRY_VERIFY_WITH_TIMEOUT(shownWindow<MessageDialog>(), kWaitMs);
    QVERIFY(answer(false));
    LoggedInFixture::settle();
    QCOMPARE(refundRequests(), 0);
    QVERIFY(dialog && dialog->isVisible());
    // Esc closes the dialog; the window stays as it was.
    key(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog);
    QVERIFY(form->isVisible());
}

// The refund's reply is lost after the service refunded: the cashier is told the outcome is
// unknown, the dialog closes and the window returns to the list (no stale "操作退款" left); the
// refund shows when the trade is fetched again.
void TestTradeDetail::lostRefundReplyReturnsToTheList() {
    m_program.sandbox().control(QStringLiteral("fault"),
                                QJsonObject{{"path", kRefundPath}, {"kind", "drop"}, {"process", true}});
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    form->btnRefund->click();
    QPointer<RefundDialog> dialog = shownWindow<RefundDialog>();
    dialog->etRefundAmount->setText(QStringLiteral("5.00"));
    dialog->btnConfirm->click();
    QVERIFY(answer(true));
    QTRY_VERIFY_WITH_TIMEOUT(shown::messageDialog(TradeLogic::REFUND_UNKNOWN_TEXT), kWaitMs);
    QVERIFY(!dialog);
    QVERIFY(backAtTheList(form));
    QCOMPARE(m_printer->settledJobs().size(), 0);

    answer(true);
    form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    QVERIFY(form->rowTexts().contains(QStringLiteral("已退金额|-￥15.00")));
}

// cashier02 revokes the open pre-authorisation: authorisation, then the confirmation, then a
// refund of the whole 500.00 with cardCheck 0; its voucher prints and the list comes back.
void TestTradeDetail::revocationAfterAuthorisation() {
    logInAs(QStringLiteral("cashier02"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    press(form, Qt::Key_5, true);
    QVERIFY(!shownWindow<MessageDialog>());
    QVERIFY(authorise());
    QTRY_VERIFY_WITH_TIMEOUT(shown::messageDialog(QStringLiteral("是确认预授权请求撤销？")), kWaitMs);
    QCOMPARE(refundRequests(), 0);
    QVERIFY(answer(true));
    QCOMPARE(receipts(1).size(), 1);
    QTRY_VERIFY(backAtTheList(form));
    const QJsonObject body = bodyOf(m_program.sandbox().requests(kRefundPath).last());
    QCOMPARE(body.value("refundFee").toString(), QStringLiteral("500.00"));
    QCOMPARE(body.value("remark").toString(), QString());
    QCOMPARE(body.value("cardCheck").toInt(-1), 0);
    QCOMPARE(sandboxTrade(kOpenAuth).value("payStatus").toString(), QStringLiteral("REVOKED_SUCCESS"));
}

// cashier02 completes 200 of the 500 pre-authorised: the confirmation takes the window back to
// the list, the "cashier" right is authorised, and the payment reaches the sandbox as posType 4
// for the old trade, without an undiscounted amount.
void TestTradeDetail::completionPaysWithPosType4() {
    logInAs(QStringLiteral("cashier02"));
    TradeDetailForm* form = openTrade(kOpenAuth);
    QVERIFY(form);
    press(form, Qt::Key_4);
    QPointer<AuthFinishDialog> dialog = shownWindow<AuthFinishDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->lbAmount->text(), QStringLiteral("￥500.00"));
    QTest::keyClicks(dialog->etAmount, QStringLiteral("200"));
    key(dialog, Qt::Key_Return);
    QTRY_VERIFY(!dialog);
    QVERIFY(shown::messageDialog(QStringLiteral("是否确认预授权完成？")));
    QVERIFY(answer(true));
    QVERIFY(backAtTheList(form));
    // Nothing is paid before another staff member grants the right to collect.
    LoggedInFixture::settle();
    QVERIFY(m_program.sandbox().controlGet(QStringLiteral("trades")).value("trades").toArray().isEmpty());
    QVERIFY(authorise());
    QJsonArray made;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(made = m_program.sandbox().controlGet(QStringLiteral("trades")).value("trades").toArray())
             .isEmpty(),
        kWaitMs);
    const qint64 completion = made.first().toObject().value("tradeId").toVariant().toLongLong();
    const QJsonObject trade = sandboxTrade(completion);
    QCOMPARE(trade.value("posType").toInt(), 4);
    QCOMPARE(trade.value("relevanceTradeId").toVariant().toLongLong(), static_cast<qlonglong>(kOpenAuth));
    QCOMPARE(trade.value("incomeAmount").toDouble(), 200.0);
    QCOMPARE(trade.value("noDiscountAmount").toDouble(), 0.0);
    QCOMPARE(sandboxTrade(kOpenAuth).value("relevancePosType").toInt(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(shownWindow<PayResultDialog>(), kWaitMs);
}

// The checks of a completion, in order, each a toast and no confirmation.
void TestTradeDetail::completionChecks_data() {
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("undiscounted");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("posType 3") << QJsonObject{{"posType", 3}} << "-5"
                               << "" << TradeLogic::AUTH_NOT_PREAUTH_TEXT;
    QTest::newRow("bank card") << QJsonObject{{"payType", "union_offline"}} << "10"
                               << "" << TradeLogic::AUTH_BANK_CARD_TEXT;
    QTest::newRow("not open") << QJsonObject{{"payStatus", "SUCCESS"}} << "10"
                              << "" << TradeLogic::AUTH_STATE_TEXT;
    QTest::newRow("consumed") << QJsonObject{{"relevancePosType", 4}} << "10"
                              << "" << TradeLogic::AUTH_CONSUMED_TEXT;
    QTest::newRow("empty") << QJsonObject() << ""
                           << "" << TradeLogic::AUTH_AMOUNT_TEXT;
    QTest::newRow("negative") << QJsonObject() << "-5"
                              << "" << TradeLogic::AUTH_AMOUNT_TEXT;
    QTest::newRow("above the total") << QJsonObject() << "500.01"
                                     << "" << TradeLogic::AUTH_AMOUNT_TOTAL_TEXT;
    QTest::newRow("undiscounted above") << QJsonObject() << "100"
                                        << "100.01" << TradeLogic::AUTH_UNDISCOUNT_TEXT;
    QTest::newRow("undiscounted negative") << QJsonObject() << "100"
                                           << "-1" << TradeLogic::AUTH_UNDISCOUNT_SIGN_TEXT;
    QTest::newRow("passes") << QJsonObject() << "500"
                            << "500" << QString();
}

void TestTradeDetail::completionChecks() {
    QFETCH(QJsonObject, changes);
    QFETCH(QString, amount);
    QFETCH(QString, undiscounted);
    QFETCH(QString, refusal);
    QJsonObject json = sandboxTrade(kOpenAuth);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    TradeData trade;
    jsonObjectToQObject<TradeData>(json, &trade);
    bool confirmed = false;
    const bool passed =
        TradeLogic::authFinish(&trade, amount, undiscounted, [&confirmed]() { confirmed = true; });
    QCOMPARE(passed, refusal.isEmpty());
    QCOMPARE(toastTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(bool(shown::messageDialog(QStringLiteral("是否确认预授权完成？"))), passed);
    if (passed)
        QVERIFY(answer(false));
    QVERIFY(!confirmed);
}

// The status check asks the service about the shown trade; a reply about another trade leaves the
// window alone, one about the shown trade relabels its state and drops button 6.
void TestTradeDetail::statusCheckOfTheShownTradeOnly() {
    TradeDetailForm* form = openTrade(kNotPaid);
    QVERIFY(form);
    QSignalSpy statuses(KvUiManage::getInstance(), &KvUiManage::check_status);
    press(form, Qt::Key_6);
    QTRY_COMPARE_WITH_TIMEOUT(statuses.size(), 1, kWaitMs);
    const QJsonObject body =
        bodyOf(m_program.sandbox().requests(QStringLiteral("/api/Pay/queryTrade")).last());
    QCOMPARE(body.value("tradeId").toVariant().toLongLong(), static_cast<qlonglong>(kNotPaid));
    QCOMPARE(body.value("payType").toString(), QStringLiteral("wx_pay"));
    QVERIFY(form->rowTexts().contains(QStringLiteral("支付状态|未支付")));

    QJsonObject other = sandboxTrade(kPartlyRefunded);
    emit KvUiManage::getInstance()->check_status(QString::fromUtf8(QJsonDocument(other).toJson()));
    QVERIFY(form->rowTexts().contains(QStringLiteral("支付状态|未支付")));
    QVERIFY(!form->btnCheckStatus->isHidden());

    QJsonObject paid = sandboxTrade(kNotPaid);
    paid.insert("payStatus", "SUCCESS");
    paid.insert("payStatusText", "支付成功");
    paid.insert("payTypeText", "不该显示");
    emit KvUiManage::getInstance()->check_status(QString::fromUtf8(QJsonDocument(paid).toJson()));
    QVERIFY(form->rowTexts().contains(QStringLiteral("支付状态|支付成功")));
    QVERIFY(form->rowTexts().contains(QStringLiteral("支付方式|微信支付")));
    QVERIFY(form->btnCheckStatus->isHidden());
}

// 3 while its button is hidden does nothing; 1 twice within the debounce prints once and says
// so; 0 hides the window and deletes its trade; showing it again shows no rows.
void TestTradeDetail::keys() {
    TradeDetailForm* form = openTrade(kNotPaid);
    QVERIFY(form);
    QVERIFY(form->btnRefund->isHidden());
    press(form, Qt::Key_3);
    QVERIFY(!shownWindow<RefundDialog>());

    form = openTrade(kPartlyRefunded);

    QVERIFY(form);
    closeToastsAndDialogs();
    press(form, Qt::Key_1);
    {
        const HeldDebounce held; // however long the printing took
        press(form, Qt::Key_1, true);
    }
    QCOMPARE(toastTexts(), QStringList{kTooFast});
    const QList<EscPosReader::Receipt> vouchers = receipts(1);
    QCOMPARE(vouchers.size(), 1);
    QVERIFY(vouchers.first().rowStartingWith(QStringLiteral("重打印")));
    QCOMPARE(m_printer->settledJobs().size(), 0);

    QPointer<TradeData> trade = form->trade;
    press(form, Qt::Key_0);
    QVERIFY(!form->isVisible());
    QVERIFY(!trade);
    QVERIFY(!cache()->tradeData);
    HttpAction::getInstance()->hooks.showTradeDetail();
    QVERIFY(form->isVisible());
    QVERIFY(form->rowTexts().isEmpty());
    QCOMPARE(visibleButtons(form), (QStringList{"关闭(0)", "打印流水(1)"}));
}

// The window is hidden while a refund travels (the trade it showed deleted): the reply still
// prints the voucher of the refunded trade.
void TestTradeDetail::hidingDuringRefundStillPrints() {
    m_program.sandbox().control(QStringLiteral("fault"),
                                QJsonObject{{"path", kRefundPath}, {"kind", "delay"}, {"delay_ms", 600}});
    TradeDetailForm* form = openTrade(kPartlyRefunded);
    QVERIFY(form);
    QPointer<TradeData> shown = form->trade;
    form->btnRefund->click();
    RefundDialog* dialog = shownWindow<RefundDialog>();
    dialog->etRefundAmount->setText(QStringLiteral("2.00"));
    dialog->btnConfirm->click();
    QVERIFY(answer(true));
    form->hide();
    QVERIFY(!shown);
    const QList<EscPosReader::Receipt> vouchers = receipts(1);
    QCOMPARE(vouchers.size(), 1);
    QVERIFY(vouchers.first().rowStartingWith(QStringLiteral("退款金额：2.00")));
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(TestTradeDetail)
#include "tst_tradedetail.moc"
