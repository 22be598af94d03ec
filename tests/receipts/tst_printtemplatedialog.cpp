// The voucher template editor driven offscreen: its entries, the choices, Esc, and saving into
// "config.ini" so that the next voucher at a loopback printer carries the edits.
#include "EscPosReader.h"
#include "HttpTestSupport.h"
#include "ReceiptPrinterListener.h"
#include "TempProgramDir.h"

#include "AppInfo.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "printing/PrintTemplateDialog.h"
#include "printing/PrinterLogic.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"

#include "printer/PrinterTransportSettings.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

QList<QPushButton*> entries(PrintTemplateDialog* dialog) {
    QList<QPushButton*> found;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->whatsThis() == PrintTemplateDialog::ENTRY_TAG)
            found << button;
    }
    // In the column's order.
    std::sort(found.begin(), found.end(), [](QPushButton* a, QPushButton* b) { return a->y() < b->y(); });
    return found;
}

QPushButton* entry(PrintTemplateDialog* dialog, const QString& text) {
    for (QPushButton* button : entries(dialog)) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QComboBox* combo(PrintTemplateDialog* dialog, const char* name) {
    return dialog->findChild<QComboBox*>(QString::fromLatin1(name));
}

QPrintData* lineOf(PrintTemplateDialog* dialog, const QString& key) {
    for (const QPointer<QPrintData>& line : dialog->lines()) {
        if (line && line->key() == key)
            return line;
    }
    return nullptr;
}

} // namespace

class TestPrintTemplateDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesAsOpened();
    void choicesBeforeASelectionDoNothing();
    void selectingAndRestyling();
    void escDiscards();
    void savedEditsReachTheNextVoucher();
    void unwritableFileKeepsTheDialogOpen();

private:
    // A new editor, shown and filled.
    PrintTemplateDialog* open();

    TempProgramDir m_programDir;
    ReceiptPrinterListener m_printer;
    std::unique_ptr<TradeData> m_trade;
    QPointer<PrintTemplateDialog> m_dialog;
};

void TestPrintTemplateDialog::initTestCase() {
    initAppResources();
    QVERIFY(m_programDir.isValid());
    QVERIFY(m_printer.port() != 0);
    PrinterTransportSettings::setNetworkPortForTesting(m_printer.port());
    auto* login = new LoginResult();
    QVERIFY(jsonToQObject(
        QByteArray(R"({"shopInfo": {"shopName": "测试门店", "telephone": "020-1", "address": "一号路"},
                                          "userInfo": {"realname": "店长"}})"),
        login));
    CacheManage::getInstance()->replaceLoginResult(login);
    CacheManage::getInstance()->settingPrint = new SettingPrint();
    CacheManage::getInstance()->settingPrint->setPrinter({{"type", 1}, {"name", "127.0.0.1"}});
    m_trade = std::make_unique<TradeData>();
    QVERIFY(jsonToQObject(QByteArray(R"({"tradeId": 7, "payType": "wx_pay", "payTypeText": "微信支付",
                                          "module": "pay", "remark": "少冰", "incomeAmount": 9.5, "orderAmount": 9.5,
                                          "payStatusText": "支付成功", "realname": "店长"})"),
                          m_trade.get()));
}

void TestPrintTemplateDialog::init() {
    QFile::remove(m_programDir.filePath(QStringLiteral("config.ini")));
    delete CacheManage::getInstance()->settingTemplate.data();
    CacheManage::getInstance()->settingTemplate = new SettingTemplate();
    m_printer.settledJobs();
    m_printer.clear();
    closeToastsAndDialogs();
}

void TestPrintTemplateDialog::cleanup() {
    if (m_dialog)
        m_dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
}

PrintTemplateDialog* TestPrintTemplateDialog::open() {
    m_dialog = new PrintTemplateDialog();
    m_dialog->show();
    QCoreApplication::processEvents();
    return m_dialog;
}

void TestPrintTemplateDialog::entriesAsOpened() {
    PrintTemplateDialog* dialog = open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("修改模板"));
    QCOMPARE(dialog->size(), QSize(400, 475));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(dialog->currentLine().isNull());

    QStringList texts;
    QStringList disabled;
    for (QPushButton* button : entries(dialog)) {
        // The column scrolls; it never squeezes an entry below its height.
        QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
        texts << button->text();
        if (!button->isEnabled())
            disabled << button->text();
    }
    QStringList expected{"空白行", "支付凭证"};
    expected << "门店名称：xxxx测试门店"
             << "交易类型：收银"
             << "操作人：店长"
             << "流水编号：1000000001"
             << "凭证号：12345678"
             << "交易时间：2019-01-01 12:00:00"
             << "交易金额：808.88"
             << "实付金额：800.00"
             << "微信代金券优惠：8.88"
             << "支付方式：微信支付"
             << "支付状态：支付成功"
             << "订单金额：888.88"
             << "消费本金金额：720.00"
             << "消费赠送金额：80.00"
             << "优惠金额：80.00"
             << "优惠详情：高级会员享受折扣"
             << "会员名称：测试会员[第12次消费]"
             << "会员卡号：666666"
             << "会员等级：高级会员"
             << "手机号码：138*****888"
             << "当前余额：9999.99"
             << "剩余积分：8888"
             << "备注：xxxxxxx"
             << "打印时间：2021-01-01 12:00:00"
             << "电话：400-000-xxxx"
             << "地址：xxx省xxx市xxx街xxx店"
             << "技术支持"
             << "xxx有限公司"
             << "400-000-xxxx"
             << "空白行";
    QCOMPARE(texts, expected);
    QCOMPARE(disabled,
             QStringList({"空白行", "支付凭证", "技术支持", "xxx有限公司", "400-000-xxxx", "空白行"}));
    QCOMPARE(dialog->lineButtons().size(), 30);
    QCOMPARE(dialog->lines().size(), 35);

    // Preview styles: a centred large title, plain lines, grey blank lines.
    QCOMPARE(entry(dialog, QStringLiteral("支付凭证"))->styleSheet(),
             QStringLiteral("text-align: center;font-size:20px;font-weight:initial;color:#333333;"));
    QCOMPARE(entry(dialog, QStringLiteral("备注：xxxxxxx"))->styleSheet(),
             QStringLiteral("font-weight:initial;color:#333333;"));
    QCOMPARE(entries(dialog).first()->styleSheet(),
             QStringLiteral("background-color: rgba(0,0,0,10%);text-align: center;"));
    QCOMPARE(combo(dialog, "cbFont")->currentText(), QStringLiteral("小号"));
    QCOMPARE(combo(dialog, "cbTopSpace")->currentIndex(), 0);
    QCOMPARE(combo(dialog, "cbBottomSpace")->currentIndex(), 5);
    QCOMPARE(combo(dialog, "cbTopSpace")->count(), 10);
    // The tag's rules are in force.
    QVERIFY(dialog->styleSheet().contains(QStringLiteral("print_template")));
}

void TestPrintTemplateDialog::choicesBeforeASelectionDoNothing() {
    PrintTemplateDialog* dialog = open();
    const QStringList ignore{QStringLiteral("objectName")};
    QList<QVariantMap> before;
    for (const QPointer<QPrintData>& line : dialog->lines())
        before << JsonBindingCore::objectToVariantMap(line, ignore);
    combo(dialog, "cbFont")->setCurrentIndex(2);
    combo(dialog, "cbIsPrint")->setCurrentIndex(1);
    combo(dialog, "cbIsBold")->setCurrentIndex(1);
    for (int i = 0; i < dialog->lines().size(); ++i)
        QCOMPARE(JsonBindingCore::objectToVariantMap(dialog->lines()[i], ignore), before[i]);
    QCOMPARE(entry(dialog, QStringLiteral("备注：xxxxxxx"))->styleSheet(),
             QStringLiteral("font-weight:initial;color:#333333;"));
}

void TestPrintTemplateDialog::selectingAndRestyling() {
    PrintTemplateDialog* dialog = open();
    QPushButton* remark = entry(dialog, QStringLiteral("备注：xxxxxxx"));
    QPushButton* phone = entry(dialog, QStringLiteral("电话：400-000-xxxx"));
    QTest::mouseClick(remark, Qt::LeftButton);
    QCOMPARE(dialog->currentLine().data(), lineOf(dialog, QStringLiteral("remark")));
    QCOMPARE(remark->styleSheet(), QStringLiteral("font-weight:initial;color:red;"));

    // Hidden and still selected: red; once another line is selected: grey, and still selectable.
    combo(dialog, "cbIsPrint")->setCurrentIndex(1);
    QVERIFY(!lineOf(dialog, QStringLiteral("remark"))->isPrint());
    QCOMPARE(remark->styleSheet(), QStringLiteral("font-weight:initial;color:red;"));
    QTest::mouseClick(phone, Qt::LeftButton);
    QCOMPARE(remark->styleSheet(), QStringLiteral("font-weight:initial;color:#999999;"));
    QCOMPARE(combo(dialog, "cbIsPrint")->currentIndex(), 0); // the phone line's own state

    combo(dialog, "cbFont")->setCurrentIndex(2);
    combo(dialog, "cbIsBold")->setCurrentIndex(1);
    QCOMPARE(phone->styleSheet(), QStringLiteral("font-size:24px;font-weight:bold;color:red;"));
    QCOMPARE(lineOf(dialog, QStringLiteral("subbranchPhone"))->font(), 2);
    QVERIFY(lineOf(dialog, QStringLiteral("subbranchPhone"))->isBold());

    // Back on the hidden line, the choices show its state.
    QTest::mouseClick(remark, Qt::LeftButton);
    QCOMPARE(combo(dialog, "cbIsPrint")->currentIndex(), 1);
    QCOMPARE(combo(dialog, "cbFont")->currentIndex(), 0);
    QCOMPARE(phone->styleSheet(), QStringLiteral("font-size:24px;font-weight:bold;color:#333333;"));
    // Greyed-out entries cannot be selected.
    QTest::mouseClick(entry(dialog, QStringLiteral("技术支持")), Qt::LeftButton);
    QCOMPARE(dialog->currentLine().data(), lineOf(dialog, QStringLiteral("remark")));
}

void TestPrintTemplateDialog::escDiscards() {
    PrintTemplateDialog* dialog = open();
    const QPointer<SettingTemplate> shared = CacheManage::getInstance()->settingTemplate;
    const QPointer<QPrintData> remark = lineOf(dialog, QStringLiteral("remark"));
    QTest::mouseClick(entry(dialog, QStringLiteral("备注：xxxxxxx")), Qt::LeftButton);
    combo(dialog, "cbIsPrint")->setCurrentIndex(1);
    combo(dialog, "cbTopSpace")->setCurrentIndex(4);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
    QVERIFY(remark.isNull()); // the dialog's lines went with it
    QVERIFY(!QFile::exists(m_programDir.filePath(QStringLiteral("config.ini"))));
    QCOMPARE(CacheManage::getInstance()->settingTemplate, shared);
    QVERIFY(toastTexts().isEmpty());
}

void TestPrintTemplateDialog::savedEditsReachTheNextVoucher() {
    PrintTemplateDialog* dialog = open();
    const QPointer<SettingTemplate> before = CacheManage::getInstance()->settingTemplate;
    QTest::mouseClick(entry(dialog, QStringLiteral("备注：xxxxxxx")), Qt::LeftButton);
    combo(dialog, "cbIsPrint")->setCurrentIndex(1);
    QTest::mouseClick(entry(dialog, QStringLiteral("门店名称：xxxx测试门店")), Qt::LeftButton);
    combo(dialog, "cbFont")->setCurrentIndex(1);
    combo(dialog, "cbIsBold")->setCurrentIndex(1);
    combo(dialog, "cbTopSpace")->setCurrentIndex(2);
    combo(dialog, "cbBottomSpace")->setCurrentIndex(0);
    const QPointer<QPrintData> dialogLine = lineOf(dialog, QStringLiteral("remark"));
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("保存成功!")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog.isNull());
    QVERIFY(dialogLine.isNull()); // no setting took the dialog's lines over

    // All 35 lines with their 13 properties, in template order.
    QSettings file(m_programDir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    const QJsonArray stored =
        QJsonDocument::fromJson(
            file.value(QStringLiteral("SettingTemplate/checkoutTempalte")).toString().toUtf8())
            .array();
    QCOMPARE(stored.size(), 35);
    const QStringList properties{"align",          "font", "type", "isPrint", "isBold", "isLn",    "width",
                                 "feedPaperCount", "sort", "text", "value",   "key",    "listData"};
    QStringList keys = stored.first().toObject().keys();
    QStringList sortedProperties = properties;
    keys.sort();
    sortedProperties.sort();
    QCOMPARE(keys, sortedProperties);
    QCOMPARE(stored.first().toObject().value("feedPaperCount").toInt(), 2);
    QCOMPARE(stored.last().toObject().value("feedPaperCount").toInt(), 0);
    QCOMPARE(stored.at(26).toObject().value("key").toString(), QStringLiteral("customFormList"));
    QCOMPARE(stored.at(27).toObject().value("isPrint").toBool(), false);

    // The shared setting is a new one, loaded from the file.
    const QPointer<SettingTemplate> after = CacheManage::getInstance()->settingTemplate;
    QVERIFY(before.isNull());
    QVERIFY(after);
    QCOMPARE(after->checkoutTempalteObjects().size(), 35);

    PrinterLogic::printCheckout(m_trade.get(), false);
    QVERIFY(m_printer.waitForJobs(1));
    const EscPosReader::Receipt receipt = EscPosReader::read(m_printer.jobs().first());
    QCOMPARE(receipt.rows.first().kind, EscPosReader::Row::Feed);
    QCOMPARE(receipt.rows.first().feedDots, 100);
    QCOMPARE(receipt.rows.at(receipt.rows.size() - 2).kind, EscPosReader::Row::Text); // no bottom feed
    QVERIFY(!receipt.rowStartingWith(QStringLiteral("备注：")));
    const EscPosReader::Row* shop = receipt.rowStartingWith(QStringLiteral("门店名称：测试门店"));
    QVERIFY(shop && shop->size() == 1 && shop->bold());

    // Opened again, the editor shows the saved edits.
    dialog = open();
    QCOMPARE(entry(dialog, QStringLiteral("备注：xxxxxxx"))->styleSheet(),
             QStringLiteral("font-weight:initial;color:#999999;"));
    QCOMPARE(combo(dialog, "cbTopSpace")->currentIndex(), 2);
    QCOMPARE(combo(dialog, "cbBottomSpace")->currentIndex(), 0);
}

void TestPrintTemplateDialog::unwritableFileKeepsTheDialogOpen() {
    // A folder where "config.ini" should be: the file cannot be written.
    QVERIFY(QDir(m_programDir.path()).mkdir(QStringLiteral("config.ini")));
    PrintTemplateDialog* dialog = open();
    const QPointer<SettingTemplate> shared = CacheManage::getInstance()->settingTemplate;
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(toastTexts(), QStringList{QStringLiteral("保存失败")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_dialog && m_dialog->isVisible());
    QCOMPARE(CacheManage::getInstance()->settingTemplate, shared);
    QVERIFY(QDir(m_programDir.path()).rmdir(QStringLiteral("config.ini")));
}

QTEST_MAIN(TestPrintTemplateDialog)
#include "tst_printtemplatedialog.moc"
