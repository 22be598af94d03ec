// Every receipt kind printed through PrinterLogic to a network printer on a loopback listener,
// read back from the bytes the printer received. Trades come from the sandbox service, as does the
// logged-in shop, agent and cashier; the last case hands a shift over through the request layer.
#include "EscPosReader.h"
#include "HttpTestSupport.h"
#include "ReceiptPrinterListener.h"
#include "SandboxProcess.h"
#include "TempProgramDir.h"

#include "model/CashDeskResult.h"
#include "model/GlobalConst.h"
#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/SettleResult.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "service/SessionCache.h"
#include "ui/KvUiManage.h"

#include "printer/PrinterTransportSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

using Receipt = EscPosReader::Receipt;

int gbkColumns(const QString& text) {
    return QTextCodec::codecForName("GBK")->fromUnicode(text).size();
}

QVariantMap printerMap(int type, const QString& name) {
    return {{QStringLiteral("type"), type}, {QStringLiteral("name"), name}};
}

// Statistics with three sections: well-formed rows, and rows the receipt must skip.
const char kStatistics[] = R"({
  "codeId": 0, "acountTypeText": "交班统计", "startTime": "2024-05-01 08:00:00",
  "endTime": "2024-05-01 16:00:00", "gasAmount": 120.5, "gasCount": 30.25, "allOrderAmount": 300,
  "receivableAmount": 280, "refundAmount": 10, "discountAmount": 20, "officialAmount": 270,
  "recordList": [
    {"title": "收款方式", "item": [["微信支付", 3, "150.00"], ["支付宝", 2, 99.5], ["现金", 1]]},
    {"title": "退款", "item": ["不是一行", ["微信支付", 1, 10]]},
    {"title": "空的"}
  ]})";

} // namespace

class TestReceipts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void voucherByTrade_data();
    void voucherByTrade();
    void voucherAmountsOperatorAndCustomForm();
    void voucherPairedLayout();
    void voucherFollowsSavedEdits();
    void voucherCopies();
    void refusedWithoutPrinter_data();
    void refusedWithoutPrinter();
    void testPageUsesThePrinterPassedIn();
    void failedWriteToldOnce();
    void refundVoucher_data();
    void refundVoucher();
    void refundCopiesAndMissingParts();
    void writeOffReceipt();
    void handoverReceipt_data();
    void handoverReceipt();
    void settlementReceipt();
    void agentFooter_data();
    void agentFooter();
    void nothingWithoutLogin();
    void handoverOverTheServiceReachesThePrinter();

private:
    bool login();
    std::unique_ptr<TradeData> trade(qint64 id, const QJsonObject& changes = QJsonObject());
    std::unique_ptr<SettleDetailData> statistics(const QJsonObject& changes = QJsonObject());
    // The one job that arrived, read; an empty receipt when none or several came.
    Receipt printed();
    int jobCount() { return m_printer->settledJobs().size(); }
    void savePicture(const Receipt& receipt, const QString& name, int columns = PrinterLogic::PAPER_COLUMNS);
    SettingPrint* printSettings() { return CacheManage::getInstance()->settingPrint; }

    TempProgramDir m_programDir;
    SandboxProcess m_sandbox;
    std::unique_ptr<ReceiptPrinterListener> m_printer;
    QVariantMap m_shop;
    QVariantMap m_agent;
    QVariantMap m_user;
};

void TestReceipts::initTestCase() {
    QVERIFY(m_programDir.isValid());
    QVERIFY2(m_sandbox.start(), qPrintable(m_sandbox.errorString()));
    QVERIFY(GlobalConst::setServiceAddressesForTesting(m_sandbox.baseUrl(), m_sandbox.socketUrl()));
    QVERIFY(login());
    const QPointer<LoginResult> session = CacheManage::getInstance()->loginResult;
    m_shop = session->shopInfo();
    m_agent = session->agentInfo();
    m_user = session->userInfo();
    SessionCache::replaceCashDeskResult(
        QStringLiteral(R"({"codeList":[{"codeId":301,"codeName":"1号收银台"}]})"));

    m_printer = std::make_unique<ReceiptPrinterListener>();
    QVERIFY(m_printer->port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
    PrinterLogic::installHooks();
    QVERIFY(QDir().mkpath(QStringLiteral(PELTO_RECEIPT_PICTURES)));
}

void TestReceipts::init() {
    CacheManage* cache = CacheManage::getInstance();
    // The logged-in state as the service sent it, whatever an earlier case changed.
    QVERIFY(cache->loginResult);
    cache->loginResult->setShopInfo(m_shop);
    cache->loginResult->setAgentInfo(m_agent);
    cache->loginResult->setUserInfo(m_user);
    delete cache->settingPrint.data();
    cache->settingPrint = new SettingPrint();
    cache->settingPrint->setPrinter(printerMap(1, QStringLiteral("127.0.0.1")));
    delete cache->settingTemplate.data();
    cache->settingTemplate = new SettingTemplate();
    m_printer->settledJobs();
    m_printer->clear();
    closeToastsAndDialogs();
}

void TestReceipts::cleanupTestCase() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
}

bool TestReceipts::login() {
    bool done = false;
    bool ok = false;
    HttpAction::getInstance()->login(QStringLiteral("admin"), QStringLiteral("123456"), QStringLiteral("200"),
                                     [&done, &ok](bool success) {
                                         done = true;
                                         ok = success;
                                     });
    // The lists fetched after the login arrive before the cases begin.
    return QTest::qWaitFor([&done]() { return done; }, 10000) && ok &&
           QTest::qWaitFor(
               []() { return SessionCache::userResult() && !SessionCache::memberLevelList().isEmpty(); },
               10000) &&
           QTest::qWaitFor([]() { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000);
}

std::unique_ptr<TradeData> TestReceipts::trade(qint64 id, const QJsonObject& changes) {
    QJsonObject json =
        m_sandbox.controlGet(QStringLiteral("trades/%1").arg(id)).value(QStringLiteral("trade")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    auto record = std::make_unique<TradeData>();
    jsonToQObject(QJsonDocument(json).toJson(QJsonDocument::Compact), record.get());
    return record;
}

std::unique_ptr<SettleDetailData> TestReceipts::statistics(const QJsonObject& changes) {
    QJsonObject json = QJsonDocument::fromJson(kStatistics).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        json.insert(it.key(), it.value());
    auto record = std::make_unique<SettleDetailData>();
    jsonToQObject(QJsonDocument(json).toJson(QJsonDocument::Compact), record.get());
    return record;
}

Receipt TestReceipts::printed() {
    if (!m_printer->waitForJobs(1))
        return Receipt();
    const QList<QByteArray> jobs = m_printer->settledJobs();
    m_printer->clear();
    return jobs.size() == 1 ? EscPosReader::read(jobs.first()) : Receipt();
}

void TestReceipts::savePicture(const Receipt& receipt, const QString& name, int columns) {
    const QString path = QStringLiteral(PELTO_RECEIPT_PICTURES "/%1.png").arg(name);
    QVERIFY2(EscPosReader::savePng(receipt, path, columns), qPrintable(path));
}

void TestReceipts::voucherByTrade_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QJsonObject>("changes");
    QTest::addColumn<QStringList>("present"); // {transactionId} and {unionTradeNo} stand for the trade's
    QTest::addColumn<QStringList>("absent");  // prefixes of rows that must not print
    const QStringList shop{"门店名称：佩尔托演示店", "电话：020-88880000", "地址：演示路1号"};
    const QStringList noMember{"会员名称：", "会员卡号：", "会员等级：",
                               "手机号码：", "当前余额：", "剩余积分："};
    const QStringList noWallet{"消费本金金额：", "消费赠送金额："};

    QTest::newRow("wechat") << 100001 << "wx_pay" << QJsonObject()
                            << (QStringList{"微信支付凭证", "交易类型：收银", "操作人：李明",
                                            "流水编号：100001", "凭证号：{transactionId}", "交易金额：25.00",
                                            "实付金额：25.00", "支付方式：微信支付", "支付状态：支付成功",
                                            "订单金额：25.00", "备注：打包"} +
                                shop)
                            << (QStringList{"重打印", "微信代金券优惠：", "优惠金额：", "优惠详情：",
                                            "赠送金额："} +
                                noMember + noWallet);
    QTest::newRow("member wallet with coupons")
        << 100003 << "member_wallet" << QJsonObject()
        << QStringList{"会员钱包凭证",        "优惠金额：7.50",     "优惠详情：会员优惠2.50元,卡券优惠5.00元",
                       "消费本金金额：42.50", "消费赠送金额：0.00", "会员名称：张三 [第12次消费]",
                       "会员等级：金卡会员",  "当前余额：200.00",   "剩余积分：1500.00"}
        << QStringList{"凭证号：", "备注："};
    QTest::newRow("recharge") << 100015 << "wx_pay" << QJsonObject()
                              << QStringList{"微信支付充值凭证", "交易类型：充值", "会员名称：王五",
                                             "备注：会员充值"}
                              << (QStringList{"会员名称：王五 "} + noWallet);
    QTest::newRow("cash") << 100014 << "cash" << QJsonObject() << QStringList{"现金支付凭证", "操作人：王芳"}
                          << (QStringList{"凭证号："} + noMember);
    QTest::newRow("bank card") << 100017 << "union_offline" << QJsonObject()
                               << QStringList{"银行卡凭证", "凭证号：{unionTradeNo}"} << noWallet;
    QTest::newRow("union qr") << 100018 << "union_qrcode" << QJsonObject()
                              << QStringList{"凭证号：{unionTradeNo}"} << noWallet;
    QTest::newRow("pre-authorisation completed")
        << 100009 << "union_online" << QJsonObject()
        << QStringList{"预授权完成", "交易类型：收银[预授权完成]", "凭证号：{transactionId}"}
        << QStringList{};
    QTest::newRow("posType 3") << 100002 << "ali_pay"
                               << QJsonObject{{"posType", 3}, {"posTypeText", "押金收款"}, {"module", "gas"}}
                               << QStringList{"押金收款", "交易类型：油品收款[押金收款]",
                                              "凭证号：{transactionId}"}
                               << QStringList{"支付宝凭证"};
    QTest::newRow("posType 1, unknown module")
        << 100002 << "ali_pay" << QJsonObject{{"posType", 1}, {"posTypeText", "其他"}, {"module", "reserve"}}
        << QStringList{"支付宝凭证", "交易类型："} << QStringList{"其他"};
}

void TestReceipts::voucherByTrade() {
    QFETCH(int, id);
    QFETCH(QString, payType);
    QFETCH(QJsonObject, changes);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const std::unique_ptr<TradeData> record = trade(id, changes);
    QCOMPARE(record->payType(), payType);
    PrinterLogic::printCheckout(record.get(), false);
    const Receipt receipt = printed();
    const QStringList rows = receipt.trimmedTexts();
    QVERIFY(!rows.isEmpty());
    for (QString row : present) {
        row.replace(QStringLiteral("{transactionId}"), record->transactionId());
        row.replace(QStringLiteral("{unionTradeNo}"), record->unionTradeNo());
        QVERIFY2(rows.contains(row), qPrintable(row + QStringLiteral(" not in\n") + rows.join('\n')));
    }
    for (const QString& prefix : absent) {
        for (const QString& row : rows)
            QVERIFY2(!row.startsWith(prefix), qPrintable(row));
    }
    // The title is centred and large, the print time is now.
    const EscPosReader::Row* title = receipt.rowStartingWith(rows.value(0));
    QVERIFY(title && title->align == 1 && title->size() == 1);
    const EscPosReader::Row* printTime = receipt.rowStartingWith(QStringLiteral("打印时间："));
    QVERIFY(printTime);
    const QDateTime when =
        QDateTime::fromString(printTime->text().mid(5), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(toastTexts().isEmpty());
    if (id == 100003)
        savePicture(receipt, QStringLiteral("voucher"));
}

void TestReceipts::voucherAmountsOperatorAndCustomForm() {
    const QJsonArray form{QJsonObject{{"formName", "桌号"}, {"value", "8"}},
                          QJsonObject{{"formName", "人数"}, {"value", "3"}}};
    std::unique_ptr<TradeData> record =
        trade(100001, {{"couponFee", 0.5}, {"giftCash", 3}, {"realname", ""}, {"customForm", form}});
    PrinterLogic::printCheckout(record.get(), false);
    QStringList rows = printed().trimmedTexts();
    for (const char* row :
         {"微信代金券优惠：0.50", "实付金额：24.50", "交易金额：25.00", "赠送金额：3.00", "操作人：--"})
        QVERIFY2(rows.contains(QString::fromUtf8(row)), row);
    const int table = rows.indexOf(QStringLiteral("桌号：8"));
    QVERIFY(table > rows.indexOf(QStringLiteral("订单金额：25.00")));
    QCOMPARE(rows.indexOf(QStringLiteral("人数：3")), table + 1);
    QCOMPARE(rows.indexOf(QStringLiteral("备注：打包")), table + 2);

    // Without custom form fields the list line prints nothing at all.
    record = trade(100001, {{"customForm", QJsonArray()}});
    PrinterLogic::printCheckout(record.get(), false);
    rows = printed().trimmedTexts();
    QCOMPARE(rows.indexOf(QStringLiteral("备注：打包")), rows.indexOf(QStringLiteral("订单金额：25.00")) + 1);
}

void TestReceipts::voucherPairedLayout() {
    const std::unique_ptr<TradeData> record = trade(100003);
    printSettings()->setCheckoutTemplateType(1);
    PrinterLogic::printCheckout(record.get(), false);
    const Receipt paired = printed();
    const struct {
        const char* left;
        const char* right;
    } pairs[] = {{"支付方式：", "支付状态："}, {"会员卡号：", "会员等级："}, {"当前余额：", "剩余积分："}};
    for (const auto& pair : pairs) {
        const EscPosReader::Row* row = paired.rowStartingWith(QString::fromUtf8(pair.left));
        QVERIFY2(row, pair.left);
        QCOMPARE(row->segments.size(), 2);
        QVERIFY(row->segments[1].text.startsWith(QString::fromUtf8(pair.right)));
        QCOMPARE(gbkColumns(row->segments[0].text), 24);
        QCOMPARE(gbkColumns(row->segments[1].text), 24);
    }
    savePicture(paired, QStringLiteral("voucher_paired"), 48);

    printSettings()->setCheckoutTemplateType(0);
    PrinterLogic::printCheckout(record.get(), false);
    const QStringList rows = printed().trimmedTexts();
    QVERIFY(rows.contains(QStringLiteral("支付方式：会员钱包")));
    QVERIFY(rows.contains(QStringLiteral("支付状态：支付成功")));
    QVERIFY(rows.contains(QStringLiteral("会员等级：金卡会员")));
}

void TestReceipts::voucherFollowsSavedEdits() {
    QVariantList saved;
    auto edit = [&saved](const QString& key, const QVariantMap& fields) {
        QVariantMap line = fields;
        line.insert(QStringLiteral("key"), key);
        saved << line;
    };
    const QVariantMap hidden{{"isPrint", false}};
    for (const char* key : {"remark", "memberName", "orderAmount", "giftAmount", "tName", "agent"})
        edit(QString::fromUtf8(key), hidden);
    // The editor stores all five fields of a line: the alignment comes from the saved line too.
    edit(QStringLiteral("title"), {{"font", 2}, {"isBold", true}, {"isPrint", true}, {"align", 1}});
    edit(QStringLiteral("topSpace"), {{"feedPaperCount", 3}, {"isPrint", true}});
    edit(QStringLiteral("subbranchName"), {{"align", 2}, {"isPrint", true}});
    CacheManage::getInstance()->settingTemplate->setCheckoutTempalte(saved);

    const std::unique_ptr<TradeData> record = trade(100003, {{"remark", "加辣"}, {"giftCash", 3}});
    PrinterLogic::printCheckout(record.get(), false);
    const Receipt receipt = printed();
    const QStringList rows = receipt.trimmedTexts();
    // Hidden in the editor and hidden on paper, although the trade has them.
    for (const QString& prefix :
         {QStringLiteral("备注："), QStringLiteral("会员名称："), QStringLiteral("订单金额：")}) {
        for (const QString& row : rows)
            QVERIFY2(!row.startsWith(prefix), qPrintable(row));
    }
    // Lines the editor does not let the cashier change follow the trade alone.
    QVERIFY(rows.contains(QStringLiteral("赠送金额：3.00")));
    QVERIFY(rows.contains(QStringLiteral("技术支持")));
    QVERIFY(rows.contains(QStringLiteral("佩尔托")));
    QVERIFY(rows.contains(QStringLiteral("会员卡号：") + record->memberInfoObject()->cardNumber()));
    QCOMPARE(receipt.rows.first().kind, EscPosReader::Row::Feed);
    QCOMPARE(receipt.rows.first().feedDots, 150);
    const EscPosReader::Row* title = receipt.rowStartingWith(QStringLiteral("会员钱包凭证"));
    QVERIFY(title && title->size() == 2 && title->bold() && title->align == 1);
    QCOMPARE(receipt.rowStartingWith(QStringLiteral("门店名称："))->align, 2);
    // The bottom feed keeps its five steps.
    QCOMPARE(receipt.rows.at(receipt.rows.size() - 2).feedDots, 250);
}

void TestReceipts::voucherCopies() {
    const std::unique_ptr<TradeData> payment = trade(100001);
    const std::unique_ptr<TradeData> recharge = trade(100015);
    printSettings()->setCheckoutPrintCount(3);
    PrinterLogic::printCheckout(payment.get(), false);
    const Receipt three = printed();
    QCOMPARE(three.count(EscPosReader::Row::Cut), 3);
    QCOMPARE(three.copies().size(), 3);
    for (int copy = 0; copy < 3; ++copy) {
        const QStringList rows = three.copies()[copy].trimmedTexts();
        QCOMPARE(rows.value(0), QStringLiteral("------------(Page %1)------------").arg(copy + 1));
        QCOMPARE(rows.value(1), QStringLiteral("微信支付凭证"));
    }

    // A reprint is one copy, marked, whatever the count.
    PrinterLogic::printCheckout(payment.get(), true);
    Receipt reprint = printed();
    QCOMPARE(reprint.count(EscPosReader::Row::Cut), 1);
    QVERIFY(reprint.trimmedTexts().contains(QStringLiteral("重打印/REPEAT PRINT")));

    // Count 0: nothing and no message; a reprint still prints.
    printSettings()->setCheckoutPrintCount(0);
    printSettings()->setRechargePrintCount(2);
    PrinterLogic::printCheckout(payment.get(), false);
    QCOMPARE(jobCount(), 0);
    QVERIFY(toastTexts().isEmpty());
    PrinterLogic::printCheckout(payment.get(), true);
    reprint = printed();
    QCOMPARE(reprint.count(EscPosReader::Row::Cut), 1);

    // A recharge takes its own count.
    PrinterLogic::printCheckout(recharge.get(), false);
    QCOMPARE(printed().count(EscPosReader::Row::Cut), 2);
    printSettings()->setRechargePrintCount(0);
    PrinterLogic::printCheckout(recharge.get(), false);
    QCOMPARE(jobCount(), 0);
    QVERIFY(toastTexts().isEmpty());
}

void TestReceipts::refusedWithoutPrinter_data() {
    QTest::addColumn<bool>("hasSettings");
    QTest::addColumn<QVariantMap>("printer");
    QTest::newRow("no print settings") << false << QVariantMap();
    QTest::newRow("no printer chosen") << true << QVariantMap();
    QTest::newRow("type 0 with a name") << true << printerMap(0, QStringLiteral("127.0.0.1"));
    QTest::newRow("network without a name") << true << printerMap(1, QString());
    QTest::newRow("unknown type") << true << printerMap(9, QStringLiteral("127.0.0.1"));
}

void TestReceipts::refusedWithoutPrinter() {
    QFETCH(bool, hasSettings);
    QFETCH(QVariantMap, printer);
    CacheManage* cache = CacheManage::getInstance();
    if (hasSettings)
        cache->settingPrint->setPrinter(printer);
    else
        delete cache->settingPrint.data();
    const std::unique_ptr<TradeData> record = trade(100001);
    PrinterLogic::printCheckout(record.get(), false);
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("打印失败，请设置打印机")});
    QCOMPARE(jobCount(), 0);
}

void TestReceipts::testPageUsesThePrinterPassedIn() {
    CacheManage::getInstance()->settingPrint->setPrinter(QVariantMap());
    QPrinterDevice printer;
    printer.setType(1);
    printer.setName(QStringLiteral("127.0.0.1"));
    PrinterLogic::printTest(&printer);
    const Receipt receipt = printed();
    QCOMPARE(receipt.trimmedTexts(),
             QStringList({"打印测试", "门店名称：佩尔托演示店", "打印机：127.0.0.1", "打印内容：正常"}));
    QCOMPARE(receipt.count(EscPosReader::Row::Feed), 4);
    QVERIFY(toastTexts().isEmpty());
    savePicture(receipt, QStringLiteral("test_page"));

    // A printer passed in without a name is refused like a missing one.
    printer.setName(QString());
    PrinterLogic::printTest(&printer);
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("打印失败，请设置打印机")});
    QCOMPARE(jobCount(), 0);
}

void TestReceipts::failedWriteToldOnce() {
    // A printer that hangs up after 100 bytes of a document far larger than the socket buffers.
    ReceiptPrinterListener hangingUp(100);
    PrinterTransportSettings::setNetworkPortForTesting(hangingUp.port());
    printSettings()->setCheckoutPrintCount(12000);
    const std::unique_ptr<TradeData> record = trade(100001);
    PrinterLogic::printCheckout(record.get(), false);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("打印失败，错误码：1")});
    QVERIFY(hangingUp.waitForJobs(1));
    QCOMPARE(hangingUp.jobs().first().size(), 100);
}

void TestReceipts::refundVoucher_data() {
    QTest::addColumn<int>("posType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("module");
    QTest::newRow("0") << 0 << "退款凭证"
                       << "交易类型：退款";
    QTest::newRow("2") << 2 << "退款凭证"
                       << "交易类型：退款";
    QTest::newRow("3") << 3 << "押金退款"
                       << "交易类型：退款[押金退款]";
    QTest::newRow("4") << 4 << "退款凭证"
                       << "交易类型：退款";
    QTest::newRow("5") << 5 << "押金退款"
                       << "交易类型：退款[押金退款]";
}

void TestReceipts::refundVoucher() {
    QFETCH(int, posType);
    QFETCH(QString, title);
    QFETCH(QString, module);
    const std::unique_ptr<TradeData> refunded = trade(100004);
    const std::unique_ptr<TradeData> withMember = trade(100003);
    QCOMPARE(refunded->refundListObjects().size(), 1);
    const QPointer<RefundData> refund = refunded->refundListObjects().first();
    refund->setPosType(posType);
    refund->setPosTypeText(QStringLiteral("押金退款"));
    PrinterLogic::printRefund(refund, refunded.get(), withMember->memberInfoObject(), false);
    const Receipt receipt = printed();
    const QStringList rows = receipt.trimmedTexts();
    const QStringList expected{title,
                               "门店名称：佩尔托演示店",
                               "操作人：王芳",
                               module,
                               "退款编号：100004",
                               "退款方式：微信支付",
                               "退款金额：30.00",
                               "会员名称：张三",
                               "会员等级：金卡会员",
                               "手机号码：" + withMember->memberInfoObject()->cellphone(),
                               "剩余积分：1500.00",
                               "当前余额：200.00",
                               "备注：顾客退货"};
    QCOMPARE(rows.mid(0, expected.size()), expected);
    QCOMPARE(rows.mid(expected.size() + 1), QStringList({"电话：020-88880000", "地址：演示路1号"}));
    QVERIFY(rows.at(expected.size()).startsWith(QStringLiteral("打印时间：")));
    if (posType == 0)
        savePicture(receipt, QStringLiteral("refund_voucher"));
}

void TestReceipts::refundCopiesAndMissingParts() {
    const std::unique_ptr<TradeData> refunded = trade(100004);
    const QPointer<RefundData> refund = refunded->refundListObjects().first();
    // No member, no staff member, no remark: empty texts, hidden lines, no crash.
    refund->setUserInfo(QVariantMap());
    refund->setRemark(QString());
    CacheManage::getInstance()->loginResult->setShopInfo(QVariantMap());
    printSettings()->setRefundPrintCount(2);
    PrinterLogic::printRefund(refund, refunded.get(), nullptr, false);
    const Receipt two = printed();
    QCOMPARE(two.count(EscPosReader::Row::Cut), 2);
    const QStringList rows = two.copies().first().trimmedTexts();
    QVERIFY(rows.contains(QStringLiteral("操作人：")));
    QVERIFY(rows.contains(QStringLiteral("门店名称：")));
    for (const QString& row : rows) {
        for (const char* prefix : {"会员", "手机号码：", "剩余积分：", "当前余额：", "备注：", "重打印"})
            QVERIFY2(!row.startsWith(QString::fromUtf8(prefix)), qPrintable(row));
    }

    printSettings()->setRefundPrintCount(0);
    PrinterLogic::printRefund(refund, refunded.get(), nullptr, false);
    QCOMPARE(jobCount(), 0);
    QVERIFY(toastTexts().isEmpty());
    PrinterLogic::printRefund(refund, refunded.get(), nullptr, true);
    const Receipt reprint = printed();
    QCOMPARE(reprint.count(EscPosReader::Row::Cut), 1);
    QCOMPARE(reprint.trimmedTexts().value(1), QStringLiteral("重打印/REPEAT PRINT"));
}

void TestReceipts::writeOffReceipt() {
    const std::unique_ptr<TradeData> record = trade(100003);
    QCOMPARE(record->consumeCouponListObjects().size(), 1);
    const QPointer<MemberCouponsData> coupon = record->consumeCouponListObjects().first();
    coupon->setUserRealname(QStringLiteral("王芳"));
    coupon->setMemberData(record->memberInfoObject());
    PrinterLogic::printVerify(coupon);
    const Receipt receipt = printed();
    QStringList rows = receipt.trimmedTexts();
    const QStringList expected{"卡券核销",           "门店名称：佩尔托演示店",
                               "操作人：王芳",       "卡券标题：满30减5元券",
                               "卡券编号：600",      "会员名称：张三",
                               "会员等级：金卡会员", "手机号码：" + record->memberInfoObject()->cellphone(),
                               "剩余积分：1500.00",  "当前余额：200.00"};
    QCOMPARE(rows.mid(0, expected.size()), expected);
    QCOMPARE(receipt.count(EscPosReader::Row::Feed), 4);
    savePicture(receipt, QStringLiteral("write_off"));

    coupon->setMemberData(nullptr);
    PrinterLogic::printVerify(coupon);
    rows = printed().trimmedTexts();
    QCOMPARE(rows.value(5).left(5), QStringLiteral("打印时间："));
}

void TestReceipts::handoverReceipt_data() {
    QTest::addColumn<int>("gasSwitch");
    QTest::addColumn<int>("codeId");
    QTest::addColumn<bool>("isRePrint");
    QTest::addColumn<QString>("cashierName");
    QTest::addColumn<QStringList>("head");
    const QStringList times{"开始时间：2024-04-30 08:00:00", "结束时间：2024-04-30 16:00:00"};
    QTest::newRow("staff, no gas") << 0 << 0 << false << QString()
                                   << (QStringList{"员工交班单", "门店名称：佩尔托演示店"} + times +
                                       QStringList{"收银员工：王芳", "统计方式：交班统计",
                                                   "订单金额：￥300.00"});
    QTest::newRow("desk, gas") << 1 << 301 << false << QString()
                               << (QStringList{"款台交班单", "门店名称：佩尔托演示店"} + times +
                                   QStringList{"收银员工：王芳", "款台码：1号收银台", "统计方式：交班统计",
                                               "加油金额/升数：￥120.50/30.25", "非油品金额：￥300.00"});
    QTest::newRow("unknown desk, reprint of another cashier's shift")
        << 0 << 999 << true << QStringLiteral("李明")
        << (QStringList{"款台交班单", "重打印/REPEAT PRINT", "门店名称：佩尔托演示店"} + times +
            QStringList{"收银员工：李明", "款台码：999", "统计方式：交班统计", "订单金额：￥300.00"});
}

void TestReceipts::handoverReceipt() {
    QFETCH(int, gasSwitch);
    QFETCH(int, codeId);
    QFETCH(bool, isRePrint);
    QFETCH(QString, cashierName);
    QFETCH(QStringList, head);
    QVariantMap shop = m_shop;
    shop.insert(QStringLiteral("gasSwitch"), gasSwitch);
    CacheManage::getInstance()->loginResult->setShopInfo(shop);
    const std::unique_ptr<SettleDetailData> detail = statistics({{"codeId", codeId}});
    // The times printed are the ones passed in, not the statistics' own.
    PrinterLogic::printHandover(detail.get(), QStringLiteral("2024-04-30 08:00:00"),
                                QStringLiteral("2024-04-30 16:00:00"), isRePrint, cashierName);
    const Receipt receipt = printed();
    const QStringList rows = receipt.trimmedTexts();
    const QStringList tail{"应收金额：￥280.00",
                           "退款金额：￥10.00",
                           "优惠金额：￥20.00",
                           "实收金额：￥270.00",
                           "------------收款方式------------",
                           "微信支付       3          150.00",
                           "支付宝         2           99.50",
                           "--------------退款--------------",
                           "微信支付       1           10.00",
                           "--------------空的--------------",
                           "技术支持",
                           "佩尔托",
                           "400-000-0000"};
    QCOMPARE(rows, head + tail);
    const EscPosReader::Row* row = receipt.rowStartingWith(QStringLiteral("微信支付       3"));
    QCOMPARE(row->segments.size(), 3);
    QCOMPARE(gbkColumns(row->segments[0].text), 12);
    QCOMPARE(gbkColumns(row->segments[1].text), 8);
    QCOMPARE(gbkColumns(row->segments[2].text), 12);
    QCOMPARE(receipt.rowStartingWith(QStringLiteral("------------收款方式"))->align, 1);
    if (codeId == 301)
        savePicture(receipt, QStringLiteral("handover"));
}

void TestReceipts::settlementReceipt() {
    const std::unique_ptr<SettleDetailData> detail =
        statistics({{"codeId", 301}, {"acountTypeText", "结算统计"}});
    PrinterLogic::printSettle(detail.get());
    Receipt receipt = printed();
    QStringList rows = receipt.trimmedTexts();
    QCOMPARE(rows.mid(0, 7), QStringList({"款台结算单", "门店名称：佩尔托演示店",
                                          "开始时间：2024-05-01 08:00:00", "结束时间：2024-05-01 16:00:00",
                                          "收银员工：王芳", "款台码：1号收银台", "统计方式：结算统计"}));
    QCOMPARE(rows.value(7), QStringLiteral("------------收款方式------------"));
    QCOMPARE(rows.mid(rows.size() - 3), QStringList({"技术支持", "佩尔托", "400-000-0000"}));
    savePicture(receipt, QStringLiteral("settlement"));

    detail->setCodeId(0);
    PrinterLogic::printSettle(detail.get());
    rows = printed().trimmedTexts();
    QCOMPARE(rows.value(0), QStringLiteral("员工结算单"));
    QVERIFY(!rows.contains(QStringLiteral("款台码：")));
}

void TestReceipts::agentFooter_data() {
    QTest::addColumn<QVariantMap>("agentChanges");
    QTest::addColumn<bool>("noAgent");
    QTest::addColumn<QStringList>("voucher");
    QTest::addColumn<QStringList>("statisticsFooter");
    const QVariantMap hidden{{"isPrint", 0}};
    const QVariantMap nameOnly{{"printJson", QVariantMap{{"printShortName", "佩尔托"}, {"printPhone", ""}}}};
    const QVariantMap noPrintJson{{"printJson", QVariantMap()}};
    const QVariantMap nothingAtAll{{"printJson", QVariantMap()}, {"telephone", ""}, {"agentName", ""}};
    QTest::newRow("print json") << QVariantMap() << false << QStringList{"技术支持", "佩尔托", "400-000-0000"}
                                << QStringList{"技术支持", "佩尔托", "400-000-0000"};
    QTest::newRow("not printed") << hidden << false << QStringList() << QStringList();
    QTest::newRow("print json without phone") << nameOnly << false << QStringList{"技术支持", "佩尔托"}
                                              << QStringList{"技术支持", "佩尔托服务中心", "400-000-0000"};
    QTest::newRow("empty print json")
        << noPrintJson << false << QStringList{"技术支持", "佩尔托服务中心", "400-000-0000"}
        << QStringList{"技术支持", "佩尔托服务中心", "400-000-0000"};
    // The agent's line prints even empty; its telephone only when there is one.
    QTest::newRow("no name, no phone")
        << nothingAtAll << false << QStringList{"技术支持", ""} << QStringList{"技术支持", ""};
    QTest::newRow("no agent") << QVariantMap() << true << QStringList() << QStringList();
}

void TestReceipts::agentFooter() {
    QFETCH(QVariantMap, agentChanges);
    QFETCH(bool, noAgent);
    QFETCH(QStringList, voucher);
    QFETCH(QStringList, statisticsFooter);
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<LoginResult> session = cache->loginResult;
    // A login reply without agent: a record whose agentInfo was never written.
    LoginResult withoutAgent;
    if (noAgent) {
        withoutAgent.setShopInfo(m_shop);
        withoutAgent.setUserInfo(m_user);
        cache->loginResult = &withoutAgent;
    } else {
        QVariantMap agent = m_agent;
        for (auto it = agentChanges.cbegin(); it != agentChanges.cend(); ++it)
            agent.insert(it.key(), it.value());
        session->setAgentInfo(agent);
    }
    // The footer follows the address (voucher) or the last section (statistics).
    const std::unique_ptr<TradeData> record = trade(100001);
    PrinterLogic::printCheckout(record.get(), false);
    const QStringList voucherRows = printed().trimmedTexts();
    const std::unique_ptr<SettleDetailData> detail = statistics();
    PrinterLogic::printHandover(detail.get(), detail->startTime(), detail->endTime(), false);
    const QStringList handoverRows = printed().trimmedTexts();
    PrinterLogic::printSettle(detail.get());
    const QStringList settleRows = printed().trimmedTexts();
    cache->loginResult = session;

    QCOMPARE(voucherRows.mid(voucherRows.indexOf(QStringLiteral("地址：演示路1号")) + 1), voucher);
    const QString lastSection = QStringLiteral("--------------空的--------------");
    QCOMPARE(handoverRows.mid(handoverRows.indexOf(lastSection) + 1), statisticsFooter);
    QCOMPARE(settleRows.mid(settleRows.indexOf(lastSection) + 1), statisticsFooter);
}

void TestReceipts::nothingWithoutLogin() {
    CacheManage* cache = CacheManage::getInstance();
    const QPointer<LoginResult> session = cache->loginResult;
    const std::unique_ptr<TradeData> record = trade(100004);
    const std::unique_ptr<SettleDetailData> detail = statistics();
    QPrinterDevice printer;
    printer.setType(1);
    printer.setName(QStringLiteral("127.0.0.1"));
    cache->loginResult = nullptr;
    PrinterLogic::printCheckout(record.get(), true);
    PrinterLogic::printRefund(record->refundListObjects().first(), record.get(), nullptr, true);
    PrinterLogic::printVerify(record->consumeCouponListObjects().value(0));
    PrinterLogic::printHandover(detail.get(), QString(), QString(), true);
    PrinterLogic::printSettle(detail.get());
    PrinterLogic::printTest(&printer);
    cache->loginResult = session;
    QCOMPARE(jobCount(), 0);
    QVERIFY(toastTexts().isEmpty());

    // Missing records print nothing either.
    PrinterLogic::printCheckout(nullptr, true);
    PrinterLogic::printRefund(nullptr, record.get(), nullptr, true);
    PrinterLogic::printHandover(nullptr, QString(), QString(), true);
    PrinterLogic::printSettle(nullptr);
    PrinterLogic::printTest(nullptr);
    QCOMPARE(jobCount(), 0);
}

void TestReceipts::handoverOverTheServiceReachesThePrinter() {
    HttpAction* action = HttpAction::getInstance();
    QSignalSpy handover(KvUiManage::getInstance(), &KvUiManage::handover_load_data);
    action->nearbyStatRecord(0);
    QTRY_COMPARE_WITH_TIMEOUT(handover.size(), 1, 10000);
    const auto stat = handover[0][0].value<QSharedPointer<SettleResult>>();
    QVERIFY(stat && stat->dataObject());
    const QString start = stat->dataObject()->startTime();
    const QString end = stat->dataObject()->endTime();
    closeToastsAndDialogs();
    action->printCount(stat.data());
    QVERIFY(m_printer->waitForJobs(1, 10000));
    QTRY_VERIFY_WITH_TIMEOUT(toastTexts().contains(QStringLiteral("交班成功")), 10000);
    const Receipt receipt = printed();
    const QStringList rows = receipt.trimmedTexts();
    QVERIFY2(rows.value(0).endsWith(QStringLiteral("交班单")), qPrintable(rows.join('\n')));
    QVERIFY(rows.contains(QStringLiteral("开始时间：") + start));
    QVERIFY(rows.contains(QStringLiteral("结束时间：") + end));
    QVERIFY(rows.contains(QStringLiteral("收银员工：王芳")));
    QVERIFY(rows.contains(QStringLiteral("------------收款方式------------")));
    QVERIFY(!action->hooks.unwiredCalls.contains(QStringLiteral("printHandover")));
    QCOMPARE(m_sandbox.requests(QStringLiteral("/api/StaffStat/printCount")).size(), 1);
}

QTEST_MAIN(TestReceipts)
#include "tst_receipts.moc"
