// What a cashier waits for when a voucher prints: a typical payment voucher from printCheckout to
// its last byte at a network printer on a loopback listener; then the steps alone (template,
// merge of saved edits, the whole fill, conversion, ordering), and the device library's part
// (the same sorted lines straight to the printer).
//
//     bench/bin/bench_receipts [-iterations N]
#include "ReceiptPrinterListener.h"
#include "TempProgramDir.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/TradeData.h"
#include "printing/PrintTemplateManage.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"

#include "printer/PrinterHelper.h"
#include "printer/PrinterTransportSettings.h"

#include <QtTest>

#include <memory>

namespace {

const char kLogin[] =
    R"({"shopInfo": {"shopName": "佩尔托演示店", "telephone": "020-88880000", "address": "演示路1号"},
  "agentInfo": {"isPrint": 1, "agentName": "佩尔托服务中心", "telephone": "400-000-0000",
                "printJson": {"printShortName": "佩尔托", "printPhone": "400-000-0000"}},
  "userInfo": {"realname": "王芳"}})";

// A member-wallet payment with discounts, a remark and two custom form fields.
const char kTrade[] = R"({"tradeId": 100003, "payType": "member_wallet", "payTypeText": "会员钱包",
  "payStatus": "SUCCESS", "payStatusText": "支付成功", "module": "pay", "posType": 0, "consumeCount": 12,
  "orderAmount": 50, "incomeAmount": 42.5, "memberCoupon": 2.5, "cardCoupon": 5, "principalBaseCash": 42.5,
  "createTime": "2026-12-14 15:20:00", "realname": "李明", "remark": "打包带走",
  "customForm": [{"formName": "桌号", "value": "8"}, {"formName": "人数", "value": "3"}],
  "memberInfo": {"memberId": 5001, "nickname": "张三", "cardNumber": "88000001", "levelName": "金卡会员",
                 "cellphone": "13800000001", "remainAmount": 200, "remainPoint": 1500}})";

} // namespace

class BenchReceipts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void voucherToLastByte();
    void sortedLinesToLastByte();
    void templateAlone();
    void mergeAlone();
    void fillWithTemplateMergeAndConversion();
    void templateAndConversion();
    void orderingAlone();

private:
    TempProgramDir m_programDir;
    ReceiptPrinterListener m_printer;
    std::unique_ptr<TradeData> m_trade;
    int m_jobs = 0;
};

void BenchReceipts::initTestCase() {
    QVERIFY(m_printer.port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer.port());
    CacheManage* cache = CacheManage::getInstance();
    auto* login = new LoginResult();
    QVERIFY(jsonToQObject(QByteArray(kLogin), login));
    cache->replaceLoginResult(login);
    cache->settingPrint = new SettingPrint();
    cache->settingPrint->setPrinter({{"type", 1}, {"name", "127.0.0.1"}});
    // Saved edits for every line, as the editor stores them.
    cache->settingTemplate = new SettingTemplate();
    QVariantList saved;
    for (const QPointer<QPrintData>& line : PrintTemplateManage::checkoutTemplate()) {
        saved << qobjectToVariantMap<QPrintData>(line.data(), JsonBindingCore::defaultIgnoreList());
        delete line.data();
    }
    cache->settingTemplate->setCheckoutTempalte(saved);
    m_trade = std::make_unique<TradeData>();
    QVERIFY(jsonToQObject(QByteArray(kTrade), m_trade.get()));
}

void BenchReceipts::voucherToLastByte() {
    QBENCHMARK {
        PrinterLogic::printCheckout(m_trade.get(), false);
        QVERIFY(m_printer.waitForJobs(++m_jobs));
    }
}

void BenchReceipts::sortedLinesToLastByte() {
    const QList<PrintData> sorted =
        PrintTemplateManage::toSortedList(PrinterLogic::checkoutLines(m_trade.get(), false));
    const PrinterDevice device = CacheManage::getInstance()->settingPrint->printerObject()->toPrinterDevice();
    QBENCHMARK {
        PrinterHelper::print(device, sorted, PrinterHelper::Callback(), 1);
        QVERIFY(m_printer.waitForJobs(++m_jobs));
    }
}

void BenchReceipts::templateAlone() {
    QBENCHMARK {
        const PrintTemplateManage::Lines lines = PrintTemplateManage::checkoutTemplate();
        for (const QPointer<QPrintData>& line : lines)
            delete line.data();
    }
}

void BenchReceipts::mergeAlone() {
    const PrintTemplateManage::Lines lines = PrintTemplateManage::checkoutTemplate();
    const PrintTemplateManage::Lines saved =
        CacheManage::getInstance()->settingTemplate->checkoutTempalteObjects();
    QBENCHMARK {
        PrintTemplateManage::applySaved(lines, saved);
    }
    for (const QPointer<QPrintData>& line : lines)
        delete line.data();
}

void BenchReceipts::fillWithTemplateMergeAndConversion() {
    QBENCHMARK {
        const QHash<QString, PrintData> lines = PrinterLogic::checkoutLines(m_trade.get(), false);
        QVERIFY(lines.size() == 35);
    }
}

// The conversion deletes what it converts, so each round needs a new template: the conversion's
// share is this minus templateAlone (which builds and deletes the lines).
void BenchReceipts::templateAndConversion() {
    QBENCHMARK {
        const QHash<QString, PrintData> table =
            PrintTemplateManage::toPrintMap(PrintTemplateManage::checkoutTemplate());
        QVERIFY(table.size() == 35);
    }
}

void BenchReceipts::orderingAlone() {
    const QHash<QString, PrintData> lines = PrinterLogic::checkoutLines(m_trade.get(), false);
    QBENCHMARK {
        const QList<PrintData> sorted = PrintTemplateManage::toSortedList(lines);
        QVERIFY(sorted.size() == 35);
    }
}

QTEST_MAIN(BenchReceipts)
#include "bench_receipts.moc"
