// The trade logic with the whole program assembled by its own wiring, a cashier logged in at the
// sandbox, a network printer on a loopback listener and an in-memory sound engine: paid trades
// from the trade-detail request, pushed notices over the websocket and the notice poll.
#include "EscPosReader.h"
#include "FakeMediaBackend.h"
#include "HttpTestSupport.h"
#include "LoggedInFixture.h"
#include "ReceiptPrinterListener.h"

#include "checkout/MediaManage.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "records/TradeLogic.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "ui/DialogManage.h"
#include "ui/MessageSuspend.h"

#include "media/MediaPlayer.h"
#include "printer/PrinterTransportSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

using Receipt = EscPosReader::Receipt;

constexpr int kWaitMs = 15000;
constexpr int kSweepMs = 150;
constexpr int kPollMs = 300;
// How long a notice id is remembered; the sweep is shortened, the age is the program's.
constexpr qint64 kRememberMs = 240000;

// The hooks this subsystem fills; none may be left recording.
const QStringList kTradeHooks{QStringLiteral("printTrade"), QStringLiteral("printRefund"),
                              QStringLiteral("printRefundRecord"), QStringLiteral("handleBroadcastList")};

// Keeps every clip queued, also after the play list has been played through.
class RecordingBackend : public FakeMediaBackend {
public:
    QList<QUrl> added;
    void addMedia(const QUrl& url) override {
        added.append(url);
        FakeMediaBackend::addMedia(url);
    }
};

// The clips of text queued times times.
QList<QUrl> spoken(const QString& text, int times) {
    QList<QUrl> clips;
    for (int i = 0; i < times; ++i)
        clips += MediaManage::clipsOf(text);
    return clips;
}

QStringList suspendMessages() {
    QStringList texts;
    for (MessageSuspend* suspend : MessageSuspend::openSuspends)
        texts << QStringLiteral("%1|%2").arg(suspend->message()).arg(suspend->seconds);
    return texts;
}

QString unpaidNotice() {
    return QStringLiteral("%1|%2").arg(TradeLogic::NOTICE_UNPAID_TEXT).arg(TradeLogic::NOTICE_UNPAID_SECONDS);
}

QString unpaidTrade() {
    return QStringLiteral("%1|%2").arg(TradeLogic::TRADE_UNPAID_TEXT).arg(TradeLogic::TRADE_UNPAID_SECONDS);
}

CacheManage* cache() {
    return CacheManage::getInstance();
}

} // namespace

class TestTradeLogic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void pushedNoticesHandledOncePerId();
    void unpaidNoticeRemembered();
    void polledNoticesHandledWithoutAcknowledgement();
    void noticesWithoutTradeOrCashier();
    void writeOffReceiptsPerUsedCoupon();
    void tradeDetailModes_data();
    void tradeDetailModes();
    void printTradeByModuleAndState();
    void refundReprintsByState();
    void broadcastText_data();
    void broadcastText();

private:
    std::unique_ptr<TradeData> trade(qint64 id, const QJsonObject& changes = QJsonObject());
    // The trade as a notice in a batch of its own.
    std::unique_ptr<BroadcastListResult> batch(const QJsonArray& notices);
    void push(const QJsonObject& spec);
    QJsonArray acks();
    QList<Receipt> receipts(int count);
    int jobCount() { return m_printer->settledJobs().size(); }

    LoggedInFixture m_program;
    std::unique_ptr<ReceiptPrinterListener> m_printer;
    RecordingBackend* m_sound = nullptr;
    int m_payTips = 0;
};

void TestTradeLogic::initTestCase() {
    SocketTimings timings;
    timings.sweepMs = kSweepMs;
    timings.pollMs = kPollMs;
    timings.rememberMs = int(kRememberMs);
    SocketTimings::set(timings);
    QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    m_printer = std::make_unique<ReceiptPrinterListener>();
    QVERIFY(m_printer->port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
    // The notice pop-up, as the main window presents it.
    DialogManage::setPayTipsSeconds([]() { return 5; });
    DialogManage::setPayTipsPresenter([this](const PayTipsText&, int) { ++m_payTips; });
}

void TestTradeLogic::init() {
    QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
    auto sound = std::make_unique<RecordingBackend>();
    m_sound = sound.get();
    MediaPlayer::getInstance()->setBackend(std::move(sound));
    cache()->broadcastTimes.clear();
    QVERIFY(m_program.logIn());
    cache()->settingPrint->setPrinter(
        QVariantMap{{QStringLiteral("type"), 1}, {QStringLiteral("name"), QStringLiteral("127.0.0.1")}});
    m_printer->settledJobs();
    m_printer->clear();
    m_payTips = 0;
    closeToastsAndDialogs();
}

void TestTradeLogic::cleanup() {
    m_program.logOut();
    for (MessageSuspend* suspend : MessageSuspend::openSuspends)
        suspend->close();
    QCoreApplication::processEvents();
    const QStringList unwired = HttpAction::getInstance()->hooks.unwiredCalls;
    for (const QString& hook : kTradeHooks)
        QVERIFY2(!unwired.contains(hook), qPrintable(hook));
}

void TestTradeLogic::cleanupTestCase() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
    MediaPlayer::getInstance()->setBackend(std::make_unique<FakeMediaBackend>());
}

std::unique_ptr<TradeData> TestTradeLogic::trade(qint64 id, const QJsonObject& changes) {
    QJsonObject json = m_program.sandbox()
                           .controlGet(QStringLiteral("trades/%1").arg(id))
                           .value(QStringLiteral("trade"))
                           .toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    auto record = std::make_unique<TradeData>();
    jsonToQObject(QJsonDocument(json).toJson(QJsonDocument::Compact), record.get());
    return record;
}

std::unique_ptr<BroadcastListResult> TestTradeLogic::batch(const QJsonArray& notices) {
    auto list = std::make_unique<BroadcastListResult>();
    jsonToQObject(QJsonDocument(QJsonObject{{"taskId", 1}, {"broadcastList", notices}}).toJson(), list.get());
    return list;
}

void TestTradeLogic::push(const QJsonObject& spec) {
    const QJsonObject answer = m_program.sandbox().control(QStringLiteral("push"), spec);
    QVERIFY2(answer.value(QStringLiteral("ok")).toBool(), QJsonDocument(answer).toJson().constData());
}

QJsonArray TestTradeLogic::acks() {
    QJsonArray lists;
    const QJsonArray all =
        m_program.sandbox().controlGet(QStringLiteral("state")).value(QStringLiteral("acks")).toArray();
    for (const QJsonValue& ack : all)
        lists.append(ack.toObject().value(QStringLiteral("broadcastList")));
    return lists;
}

QList<Receipt> TestTradeLogic::receipts(int count) {
    QList<Receipt> read;
    if (!m_printer->waitForJobs(count))
        return read;
    const QList<QByteArray> jobs = m_printer->settledJobs();
    m_printer->clear();
    for (const QByteArray& job : jobs)
        read << EscPosReader::read(job);
    return read;
}

// Ids 1, 1, 2 in one push: two vouchers, two announcements and two pop-ups, every id
// acknowledged. A repeat while the id is remembered (even 100 s later) is acknowledged only; once
// the sweep has dropped it (older than 240 s) it is handled anew.
void TestTradeLogic::pushedNoticesHandledOncePerId() {
    QVERIFY(m_program.waitForSocketLogin());
    push({{"ids", QJsonArray{1, 1, 2}}, {"count", 3}, {"amount", "12.50"}, {"via", "ws"}});
    QTRY_COMPARE_WITH_TIMEOUT(acks(), (QJsonArray{QJsonArray{1, 1, 2}}), kWaitMs);
    const QList<Receipt> vouchers = receipts(2);
    QCOMPARE(vouchers.size(), 2);
    for (const Receipt& voucher : vouchers) {
        QVERIFY(voucher.rowStartingWith(QStringLiteral("交易金额：12.50")));
        QVERIFY(!voucher.rowStartingWith(QStringLiteral("重打印")));
    }
    QCOMPARE(m_sound->added, spoken(QStringLiteral("微信支付收款12.50元"), 2));
    QCOMPARE(m_payTips, 2);
    QCOMPARE(cache()->broadcastTimes.keys().size(), 2);

    // Remembered for 100 s already: skipped, but still acknowledged.
    cache()->broadcastTimes[1] -= 100000;
    QTest::qWait(3 * kSweepMs);
    push({{"ids", QJsonArray{1}}, {"via", "ws"}});
    QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 2, kWaitMs);
    QCOMPARE(acks().last(), QJsonValue(QJsonArray{1}));
    QCOMPARE(jobCount(), 0);
    QCOMPARE(m_sound->added.size(), spoken(QStringLiteral("微信支付收款12.50元"), 2).size());
    QCOMPARE(m_payTips, 2);

    // Older than 240 s: the sweep drops it and the next push is handled.
    cache()->broadcastTimes[1] -= kRememberMs;
    QTRY_VERIFY_WITH_TIMEOUT(!cache()->broadcastTimes.contains(1), kWaitMs);
    QVERIFY(cache()->broadcastTimes.contains(2));
    push({{"ids", QJsonArray{1}}, {"via", "ws"}});
    QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 3, kWaitMs);
    QCOMPARE(receipts(1).size(), 1);
    QCOMPARE(m_payTips, 3);
    QVERIFY(cache()->broadcastTimes.contains(1));
}

// A notice whose trade is not paid: the 30 s message, nothing printed or spoken, and its id
// blocks a repeat like a handled one.
void TestTradeLogic::unpaidNoticeRemembered() {
    QVERIFY(m_program.waitForSocketLogin());
    push({{"ids", QJsonArray{3}}, {"payStatus", "NOTPAY"}, {"via", "ws"}});
    QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 1, kWaitMs);
    QCOMPARE(suspendMessages(), QStringList{unpaidNotice()});
    QVERIFY(cache()->broadcastTimes.contains(3));
    push({{"ids", QJsonArray{3}}, {"via", "ws"}});
    QTRY_COMPARE_WITH_TIMEOUT(acks().size(), 2, kWaitMs);
    QCOMPARE(suspendMessages().size(), 1);
    QCOMPARE(jobCount(), 0);
    QVERIFY(m_sound->added.isEmpty());
    QCOMPARE(m_payTips, 0);
}

// While the socket is refused, notices come through the poll: handled like pushed ones, never
// acknowledged.
void TestTradeLogic::polledNoticesHandledWithoutAcknowledgement() {
    QVERIFY(m_program.waitForSocketLogin());
    m_program.sandbox().control(QStringLiteral("scenario"),
                                QJsonObject{{"ws", QJsonObject{{"refuse", true}}}});
    m_program.sandbox().control(QStringLiteral("ws"), QJsonObject{{"action", "drop"}});
    QTRY_VERIFY_WITH_TIMEOUT(!SocketAction::getInstance()->isLogin, kWaitMs);
    push({{"ids", QJsonArray{21, 22}}, {"count", 2}, {"amount", "8.00"}, {"via", "http"}});
    QTRY_VERIFY_WITH_TIMEOUT(cache()->broadcastTimes.contains(21) && cache()->broadcastTimes.contains(22),
                             kWaitMs);
    QCOMPARE(receipts(2).size(), 2);
    QCOMPARE(m_sound->added, spoken(QStringLiteral("微信支付收款8.00元"), 2));
    QCOMPARE(m_payTips, 2);
    QTest::qWait(2 * kPollMs);
    QCOMPARE(acks(), QJsonArray());
    QCOMPARE(jobCount(), 0);
}

// A notice without trade data counts as unpaid and is remembered; nobody logged in (a push just
// after a logout): nothing printed, spoken or remembered.
void TestTradeLogic::noticesWithoutTradeOrCashier() {
    const std::unique_ptr<BroadcastListResult> bare =
        batch(QJsonArray{QJsonObject{{"id", 31}, {"content", "x"}}});
    QCOMPARE(TradeLogic::handleBroadcastList(bare.get()), QList<qint64>{31});
    QCOMPARE(suspendMessages(), QStringList{unpaidNotice()});
    QVERIFY(cache()->broadcastTimes.contains(31));

    const QJsonObject paid = m_program.sandbox()
                                 .controlGet(QStringLiteral("trades/100001"))
                                 .value(QStringLiteral("trade"))
                                 .toObject();
    const std::unique_ptr<BroadcastListResult> late =
        batch(QJsonArray{QJsonObject{{"id", 32}, {"data", paid}}});
    m_program.logOut();
    QCOMPARE(TradeLogic::handleBroadcastList(late.get()), QList<qint64>());
    QCOMPARE(TradeLogic::handleBroadcastList(nullptr), QList<qint64>());
    QVERIFY(!cache()->broadcastTimes.contains(32));
    QCOMPARE(jobCount(), 0);
    QVERIFY(m_sound->added.isEmpty());
    QCOMPARE(m_payTips, 0);
}

// With write-off receipts on, a paid notice prints one receipt per used coupon, named after the
// cashier logged in, with the trade's member; a login without a user record names nobody.
void TestTradeLogic::writeOffReceiptsPerUsedCoupon() {
    cache()->settingCheckout->setIsPrintTradeCoupon(true);
    QJsonObject paid = m_program.sandbox()
                           .controlGet(QStringLiteral("trades/100003"))
                           .value(QStringLiteral("trade"))
                           .toObject();
    QCOMPARE(paid.value(QStringLiteral("consumeCouponList")).toArray().size(), 1);
    const std::unique_ptr<BroadcastListResult> first =
        batch(QJsonArray{QJsonObject{{"id", 41}, {"data", paid}}});
    QCOMPARE(TradeLogic::handleBroadcastList(first.get()), QList<qint64>{41});
    QList<Receipt> printed = receipts(2);
    QCOMPARE(printed.size(), 2);
    QVERIFY(printed.at(0).rowStartingWith(QStringLiteral("流水编号：100003")));
    QVERIFY(printed.at(1).rowStartingWith(QStringLiteral("操作人：李明")));
    QVERIFY(printed.at(1).rowStartingWith(QStringLiteral("卡券标题：满30减5元券")));
    QVERIFY(printed.at(1).rowStartingWith(QStringLiteral("会员名称：张三")));

    cache()->loginResult->setUserInfo(QVariantMap());
    delete cache()->loginResult->userInfoObject().data();
    const std::unique_ptr<BroadcastListResult> second =
        batch(QJsonArray{QJsonObject{{"id", 42}, {"data", paid}}});
    QCOMPARE(TradeLogic::handleBroadcastList(second.get()), QList<qint64>{42});
    printed = receipts(2);
    QCOMPARE(printed.size(), 2);
    const EscPosReader::Row* name = printed.at(1).rowStartingWith(QStringLiteral("操作人："));
    QVERIFY(name);
    QCOMPARE(name->text().trimmed(), QStringLiteral("操作人："));
}

void TestTradeLogic::tradeDetailModes_data() {
    QTest::addColumn<int>("tradeId");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows"); // a row each receipt must start with, in print order
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("toasts");
    // After a payment: voucher and announcement.
    QTest::newRow("paid, announced") << 100001 << 1 << QStringList{"流水编号：100001"}
                                     << QStringLiteral("微信支付收款25.00元") << QStringList()
                                     << QStringList();
    QTest::newRow("paid, silent") << 100001 << 0 << QStringList{"流水编号：100001"} << QString()
                                  << QStringList() << QStringList();
    QTest::newRow("top-up announced")
        << 100015 << 1 << QStringList{"流水编号：100015"} << QStringLiteral("微信支付充值100.00元")
        << QStringList() << QStringList();
    QTest::newRow("pending: message only")
        << 100010 << 1 << QStringList() << QString() << QStringList{unpaidTrade()} << QStringList();
    QTest::newRow("refund vouchers") << 100005 << 5 << QStringList{"重打印/REPEAT PRINT"} << QString()
                                     << QStringList() << QStringList();
    QTest::newRow("no refund to reprint") << 100001 << 5 << QStringList() << QString() << QStringList()
                                          << QStringList{TradeLogic::NO_REFUND_TEXT};
}

void TestTradeLogic::tradeDetailModes() {
    QFETCH(int, tradeId);
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    QFETCH(QString, spoken);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, toasts);
    HttpAction::getInstance()->tradeDetail(tradeId, QString(), mode);
    LoggedInFixture::settle();
    const QList<Receipt> printed = rows.isEmpty() ? QList<Receipt>() : receipts(rows.size());
    QCOMPARE(printed.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(printed.at(i).rowStartingWith(rows.at(i)), qPrintable(rows.at(i)));
    QCOMPARE(jobCount(), 0);
    QCOMPARE(m_sound->added, spoken.isEmpty() ? QList<QUrl>() : ::spoken(spoken, 1));
    QCOMPARE(suspendMessages(), messages);
    QCOMPARE(toastTexts(), toasts);
}

// Fuel trades are never printed, whatever their state; a revoked trade prints; a missing trade
// says so.
void TestTradeLogic::printTradeByModuleAndState() {
    const std::unique_ptr<TradeData> gas = trade(100001, {{"module", "gas"}});
    TradeLogic::printTrade(gas.get(), true, false);
    const std::unique_ptr<TradeData> unpaidGas = trade(100010, {{"module", "gas"}});
    TradeLogic::printTrade(unpaidGas.get(), true, false);
    QCOMPARE(jobCount(), 0);
    QVERIFY(suspendMessages().isEmpty());
    QVERIFY(toastTexts().isEmpty());

    const std::unique_ptr<TradeData> revoked = trade(100002, {{"payStatus", "REVOKED"}});
    TradeLogic::printTrade(revoked.get(), false, true);
    const QList<Receipt> printed = receipts(1);
    QCOMPARE(printed.size(), 1);
    QVERIFY(printed.first().rowStartingWith(QStringLiteral("重打印/REPEAT PRINT")));

    TradeLogic::printTrade(nullptr, true, false);
    QCOMPARE(toastTexts(), QStringList{TradeLogic::EMPTY_TRADE_TEXT});
    QVERIFY(m_sound->added.isEmpty());
}

// Refund records in states 1 and 3 are reprinted in list order; other states print nothing and
// say nothing.
void TestTradeLogic::refundReprintsByState() {
    auto refunds = [](const QList<QPair<int, double>>& records) {
        QJsonArray list;
        for (const auto& record : records)
            list.append(QJsonObject{{"refundStatus", record.first}, {"refundAmount", record.second}});
        return QJsonObject{{"refundList", list}};
    };
    const std::unique_ptr<TradeData> failed = trade(100001, refunds({{2, 5.0}, {2, 6.0}}));
    TradeLogic::printRefund(failed.get());
    QCOMPARE(jobCount(), 0);
    QVERIFY(toastTexts().isEmpty());

    const std::unique_ptr<TradeData> mixed = trade(100001, refunds({{1, 10.0}, {2, 5.0}, {3, 8.0}}));
    TradeLogic::printRefund(mixed.get());
    const QList<Receipt> printed = receipts(2);
    QCOMPARE(printed.size(), 2);
    QVERIFY(printed.at(0).rowStartingWith(QStringLiteral("退款金额：10.00")));
    QVERIFY(printed.at(1).rowStartingWith(QStringLiteral("退款金额：8.00")));
    for (const Receipt& receipt : printed)
        QVERIFY(receipt.rowStartingWith(QStringLiteral("重打印/REPEAT PRINT")));

    TradeLogic::printRefund(nullptr);
    QCOMPARE(toastTexts(), QStringList{TradeLogic::NO_REFUND_TEXT});
}

void TestTradeLogic::broadcastText_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<double>("discount"); // as the member coupon; orders are income + discount
    QTest::addColumn<int>("audioType");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 income") << "pay" << 2.0 << 0 << QStringLiteral("微信支付收款12.50元");
    QTest::newRow("1 order") << "pay" << 2.0 << 1 << QStringLiteral("微信支付收款14.50元");
    QTest::newRow("2 with discount") << "pay" << 2.0 << 2 << QStringLiteral("微信支付收款14.50元优惠2.00元");
    QTest::newRow("2 no discount") << "pay" << 0.0 << 2 << QStringLiteral("微信支付收款12.50元");
    QTest::newRow("2 discount within epsilon") << "pay" << 1e-7 << 2 << QStringLiteral("微信支付收款12.50元");
    QTest::newRow("3 success") << "pay" << 2.0 << 3 << QStringLiteral("微信支付收款成功");
    QTest::newRow("4 silent") << "pay" << 2.0 << 4 << QString();
    QTest::newRow("above 4 silent") << "pay" << 2.0 << 7 << QString();
    QTest::newRow("negative silent") << "pay" << 2.0 << -1 << QString();
    QTest::newRow("top-up word") << "recharge" << 0.0 << 0 << QStringLiteral("微信支付充值12.50元");
    QTest::newRow("other module: no word") << "times_card" << 0.0 << 3 << QStringLiteral("微信支付成功");
}

void TestTradeLogic::broadcastText() {
    QFETCH(QString, module);
    QFETCH(double, discount);
    QFETCH(int, audioType);
    QFETCH(QString, text);
    TradeData record;
    record.setPayTypeText(QStringLiteral("微信支付"));
    record.setModule(module);
    record.setIncomeAmount(12.5);
    record.setMemberCoupon(discount);
    record.setOrderAmount(12.5 + discount);
    QCOMPARE(TradeLogic::broadcastText(&record, audioType), text);
    QCOMPARE(TradeLogic::broadcastText(nullptr, audioType), QString());
}

QTEST_MAIN(TestTradeLogic)
#include "tst_tradelogic.moc"
