// The trade filter dialog on the logged-in state it reads (shop flags, the cached filter options
// and staff list), offscreen: module items by shop, the mode each sends, the option boxes and
// their codes, reset, confirm and Esc.
#include "HttpTestSupport.h"
#include "TempProgramDir.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/TradeSearchFilter.h"
#include "model/UserResult.h"
#include "records/TradeFilterDialog.h"
#include "service/CacheManage.h"
#include "ui/Button.h"
#include "ui/UiTimings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const char kLogin[] = R"({"userInfo": {"userId": 1002, "realname": "李明"},
                          "shopInfo": {"shopId": 200, "shopName": "店", "usePreAuth": %1, "gasSwitch": %2}})";

// What the page got back, if anything.
struct Answer {
    std::optional<SearchTrade> search;
    bool dialogVisible = false;
};

} // namespace

class TestTradeFilter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modulesByShopFlags_data();
    void modulesByShopFlags();
    void modeSelectsItemAndConfirmSendsItsMode_data();
    void modeSelectsItemAndConfirmSendsItsMode();
    void optionBoxesEditTheirLists();
    void rebuildKeepsStatesAndDeletesOldBoxes();
    void amountsTakenAsTyped();
    void resetThenEscOrConfirm();
    void worksWithoutCachedOptions();
    void enterConfirmsThroughDebounce();

private:
    void logIn(int usePreAuth, int gasSwitch);
    TradeFilterDialog* open(const SearchTrade& search = SearchTrade());
    QCheckBox* box(const QString& text);
    QComboBox* modules() { return m_dialog->findChild<QComboBox*>(QStringLiteral("cbModule")); }
    QStringList moduleTexts();
    void confirm() { m_dialog->findChild<Button*>(QStringLiteral("btnConfirm"))->click(); }

    TempProgramDir m_programDir;
    QPointer<TradeFilterDialog> m_dialog;
    Answer m_answer;
};

void TestTradeFilter::initTestCase() {
    UiTimings timings;
    timings.buttonDebounceMs = 150;
    UiTimings::set(timings);
}

void TestTradeFilter::init() {
    m_answer = Answer();
    logIn(1, 0);
    CacheManage* cache = CacheManage::getInstance();
    auto* filter = new TradeSearchFilter(cache);
    jsonToQObject(QStringLiteral(R"({"payTypeData": {"wxPay": "微信支付", "aliPay": "支付宝", "cash": "现金"},
                                     "payStatusData": {"SUCCESS": "支付成功", "REFUND": "部分退款", "NOTPAY": "未支付"},
                                     "posTypeData": {"1": "扫码", "2": "预授权"}})"),
                  filter);
    cache->tradeSearchFilter = filter;
    auto* staff = new UserResult(cache);
    jsonToQObject(QStringLiteral(R"({"userList": [{"userId": 1002, "realname": "李明"},
                                                  {"userId": 1003, "realname": "赵静"}]})"),
                  staff);
    cache->userCodeResult = staff;
}

void TestTradeFilter::cleanup() {
    if (m_dialog)
        m_dialog->close();
    CacheManage::getInstance()->closeAll();
    closeToastsAndDialogs();
}

void TestTradeFilter::logIn(int usePreAuth, int gasSwitch) {
    auto* login = new LoginResult();
    QVERIFY(jsonToQObject(QString::fromUtf8(kLogin).arg(usePreAuth).arg(gasSwitch), login));
    CacheManage::getInstance()->replaceLoginResult(login);
}

TradeFilterDialog* TestTradeFilter::open(const SearchTrade& search) {
    m_dialog = new TradeFilterDialog(search, [this](SearchTrade answer) {
        m_answer.search = answer;
        m_answer.dialogVisible = m_dialog && m_dialog->isVisible();
    });
    m_dialog->show();
    return m_dialog;
}

QCheckBox* TestTradeFilter::box(const QString& text) {
    for (QCheckBox* found : m_dialog->findChildren<QCheckBox*>())
        if (found->text() == text)
            return found;
    return nullptr;
}

QStringList TestTradeFilter::moduleTexts() {
    QStringList texts;
    for (int i = 0; i < modules()->count(); ++i)
        texts << modules()->itemText(i);
    return texts;
}

void TestTradeFilter::modulesByShopFlags_data() {
    QTest::addColumn<int>("usePreAuth");
    QTest::addColumn<int>("gasSwitch");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("plain shop") << 0 << 0 << QStringList();
    QTest::newRow("pre-authorisation") << 1 << 0 << QStringList{"押金收款"};
    QTest::newRow("fuel") << 0 << 1 << QStringList{"油品收款"};
    QTest::newRow("both") << 1 << 1 << QStringList{"押金收款", "油品收款"};
}

// Five fixed items, then deposit and fuel by the shop's flags; the acquiring kinds only for a
// pre-authorisation shop.
void TestTradeFilter::modulesByShopFlags() {
    QFETCH(int, usePreAuth);
    QFETCH(int, gasSwitch);
    QFETCH(QStringList, extra);
    logIn(usePreAuth, gasSwitch);
    open();
    QCOMPARE(moduleTexts(), QStringList({"消费收款", "商城", "充值", "付费卡券", "次/月卡"}) + extra);
    QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("lbPosType"))->isVisible(), usePreAuth == 1);
    QCOMPARE(box(QStringLiteral("预授权")) != nullptr, usePreAuth == 1);
}

void TestTradeFilter::modeSelectsItemAndConfirmSendsItsMode_data() {
    QTest::addColumn<int>("usePreAuth");
    QTest::addColumn<int>("gasSwitch");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("selected"); // the item the dialog opens on
    QTest::addColumn<QString>("choose");   // empty: no change
    QTest::addColumn<int>("sent");
    QTest::newRow("top-up kept") << 0 << 0 << 3 << "充值"
                                 << "" << 3;
    QTest::newRow("mall chosen") << 0 << 0 << 3 << "充值"
                                 << "商城" << 2;
    QTest::newRow("mode 0 selects nothing") << 0 << 0 << 0 << "消费收款"
                                            << "" << 1;
    QTest::newRow("mode 6 selects nothing") << 1 << 1 << 6 << "消费收款"
                                            << "次/月卡" << 5;
    QTest::newRow("deposit") << 1 << 0 << 8 << "押金收款"
                             << "" << 8;
    QTest::newRow("deposit chosen") << 1 << 1 << 1 << "消费收款"
                                    << "押金收款" << 8;
    QTest::newRow("fuel keeps the mode") << 1 << 1 << 4 << "付费卡券"
                                         << "油品收款" << 4;
    // A fuel shop without pre-authorisation: its sixth item is fuel, which sends 8 and is what
    // mode 8 opens on.
    QTest::newRow("fuel in sixth place") << 0 << 1 << 2 << "商城"
                                         << "油品收款" << 8;
    QTest::newRow("mode 8 at a fuel shop") << 0 << 1 << 8 << "油品收款"
                                           << "" << 8;
}

void TestTradeFilter::modeSelectsItemAndConfirmSendsItsMode() {
    QFETCH(int, usePreAuth);
    QFETCH(int, gasSwitch);
    QFETCH(int, mode);
    QFETCH(QString, selected);
    QFETCH(QString, choose);
    QFETCH(int, sent);
    logIn(usePreAuth, gasSwitch);
    SearchTrade search;
    search.mode = mode;
    open(search);
    QCOMPARE(modules()->currentText(), selected);
    if (!choose.isEmpty())
        modules()->setCurrentIndex(modules()->findText(choose));
    confirm();
    QVERIFY(m_answer.search);
    QCOMPARE(m_answer.search->mode, sent);
}

// Tender boxes stand for the under-line form of their camel-case key; states and acquiring
// kinds for their keys; staff for the user id. A box checks when its list holds the value, and
// each click edits the list at once.
void TestTradeFilter::optionBoxesEditTheirLists() {
    SearchTrade search;
    search.payTypeList = {QStringLiteral("wx_pay")};
    search.staffList = {1003};
    open(search);
    QVERIFY(box("微信支付")->isChecked());
    QVERIFY(!box("支付宝")->isChecked());
    QVERIFY(box("赵静")->isChecked());
    QCOMPARE(box("微信支付")->whatsThis(), QStringLiteral("common"));

    box("微信支付")->click();
    box("支付宝")->click();
    box("支付成功")->click();
    box("未支付")->click();
    box("支付成功")->click();
    box("预授权")->click();
    box("李明")->click();
    box("赵静")->click();
    QCOMPARE(m_dialog->search().payTypeList, QVariantList{"ali_pay"});
    QCOMPARE(m_dialog->search().payStatusList, QVariantList{"NOTPAY"});
    QCOMPARE(m_dialog->search().posTypeList, QVariantList{"2"});
    QCOMPARE(m_dialog->search().staffList, QVariantList{1002});
    confirm();
    QVERIFY(m_answer.search);
    QCOMPARE(m_answer.search->payTypeList, QVariantList{"ali_pay"});
    QCOMPARE(m_answer.search->staffList, QVariantList{1002});
}

// Another module item builds the boxes again from the working copy: the states stay, and the
// boxes taken out are deleted.
void TestTradeFilter::rebuildKeepsStatesAndDeletesOldBoxes() {
    open();
    box("部分退款")->click();
    const QPointer<QCheckBox> old = box("部分退款");
    const int boxes = m_dialog->findChildren<QCheckBox*>().size();
    modules()->setCurrentIndex(3);
    QVERIFY(!old);
    QCOMPARE(m_dialog->findChildren<QCheckBox*>().size(), boxes);
    QVERIFY(box("部分退款")->isChecked());
    QVERIFY(!box("支付成功")->isChecked());
}

// Amounts go back as typed; the validator keeps out what is no amount.
void TestTradeFilter::amountsTakenAsTyped() {
    SearchTrade search;
    search.beginAmount = QStringLiteral("5.00");
    open(search);
    auto* low = m_dialog->findChild<QLineEdit*>(QStringLiteral("etStartAmount"));
    auto* high = m_dialog->findChild<QLineEdit*>(QStringLiteral("etEndAmount"));
    QCOMPARE(low->text(), QStringLiteral("5.00"));
    low->clear();
    QTest::keyClicks(low, QStringLiteral("12"));
    QTest::keyClicks(high, QStringLiteral("1234567a.999"));
    QCOMPARE(high->text(), QStringLiteral("123456.99"));
    confirm();
    QVERIFY(m_answer.search);
    QCOMPARE(m_answer.search->beginAmount, QStringLiteral("12"));
    QCOMPARE(m_answer.search->endAmount, QStringLiteral("123456.99"));
    // Closed before the page hears of it.
    QVERIFY(!m_answer.dialogVisible);
}

// Reset clears the working copy and the fields and stays open; Esc then sends nothing, confirm
// sends the defaults.
void TestTradeFilter::resetThenEscOrConfirm() {
    SearchTrade search;
    search.mode = 3;
    search.beginAmount = QStringLiteral("1.00");
    search.payStatusList = {QStringLiteral("SUCCESS")};
    open(search);
    QVERIFY(box("支付成功")->isChecked());
    m_dialog->findChild<Button*>(QStringLiteral("btnReset"))->click();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(modules()->currentIndex(), 0);
    QVERIFY(!box("支付成功")->isChecked());
    QVERIFY(m_dialog->findChild<QLineEdit*>(QStringLiteral("etStartAmount"))->text().isEmpty());
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QTRY_VERIFY(!m_dialog);
    QVERIFY(!m_answer.search);

    open(search);
    m_dialog->findChild<Button*>(QStringLiteral("btnReset"))->click();
    confirm();
    QVERIFY(m_answer.search);
    QCOMPARE(m_answer.search->mode, 1);
    QVERIFY(m_answer.search->beginAmount.isEmpty());
    QVERIFY(m_answer.search->payStatusList.isEmpty());
}

// No options cached yet: the option areas stay empty, module and amounts still work.
void TestTradeFilter::worksWithoutCachedOptions() {
    CacheManage* cache = CacheManage::getInstance();
    delete cache->tradeSearchFilter.data();
    delete cache->userCodeResult.data();
    open();
    QVERIFY(m_dialog->findChildren<QCheckBox*>().isEmpty());
    modules()->setCurrentIndex(4);
    confirm();
    QVERIFY(m_answer.search);
    QCOMPARE(m_answer.search->mode, 5);
}

// Enter confirms through the button's debounce.
void TestTradeFilter::enterConfirmsThroughDebounce() {
    open();
    QTest::keyClick(m_dialog, Qt::Key_Return);
    QVERIFY(m_answer.search);
    QTRY_VERIFY(!m_dialog);
}

QTEST_MAIN(TestTradeFilter)
#include "tst_tradefilter.moc"
