// The trade list page with the whole program assembled by its own wiring and a cashier logged in
// at the sandbox: the query it sends (read back from the sandbox), the pages it shows (the
// sandbox's own or canned ones handed to the page's reply signal), paging, search, the detail of a
// row and the ownership of the row trades under ASan.
#include "HeldDebounce.h"
#include "HttpTestSupport.h"
#include "LoggedInFixture.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/QueryTradeListResult.h"
#include "records/TradeAdapter.h"
#include "records/TradeChildForm.h"
#include "records/TradeFilterDialog.h"
#include "service/CacheManage.h"
#include "service/HttpAction.h"
#include "shell/InitLogic.h"
#include "ui/BaseForm.h"
#include "ui/Button.h"
#include "ui/KvListView.h"
#include "ui/KvUiManage.h"
#include "ui/UiTimings.h"
#include "ui/calendar/ZDateTimeEdit.h"

#include "DateTimeUtil.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

constexpr int kDebounceMs = 150;
constexpr int kWaitMs = 15000;
const QString kListPath = QStringLiteral("/api/Trade/v3TradeList");
const QString kDetailPath = QStringLiteral("/api/Trade/tradeDetail");

QJsonObject bodyOf(const QJsonValue& entry) {
    const QJsonValue body = entry.toObject().value(QStringLiteral("body"));
    return body.isObject() ? body.toObject() : QJsonDocument::fromJson(body.toString().toUtf8()).object();
}

// One trade of a canned page.
QJsonObject cannedTrade(int id, int type = 1, const QString& payStatusText = QStringLiteral("支付成功")) {
    return QJsonObject{{"tradeId", id},
                       {"type", type},
                       {"incomeAmount", 10.5},
                       {"payType", "wx_pay"},
                       {"payTypeText", "微信支付"},
                       {"payStatus", "SUCCESS"},
                       {"payStatusText", payStatusText},
                       {"realname", "李明"},
                       {"module", "pay"},
                       {"createTime", "2024-05-01 10:00:00"}};
}

// Page index of a list of total trades, pageCount 20, ids from 1 in list order.
// A reply page as the request layer hands it over: bound into a record.
QSharedPointer<QueryTradeListResult> page(const QJsonObject& json) {
    QSharedPointer<QueryTradeListResult> record(new QueryTradeListResult);
    jsonObjectToQObject<QueryTradeListResult>(json, record.data());
    return record;
}

QSharedPointer<QueryTradeListResult> cannedPage(int index, int total) {
    QJsonArray trades;
    for (int id = (index - 1) * 20 + 1; id <= qMin(total, index * 20); ++id)
        trades.append(cannedTrade(id));
    return page(
        QJsonObject{{"index", index}, {"pageCount", 20}, {"totalCount", total}, {"tradeList", trades}});
}

QSharedPointer<QueryTradeListResult> pageOf(const QJsonArray& trades, int total) {
    return page(QJsonObject{{"index", 1}, {"pageCount", 20}, {"totalCount", total}, {"tradeList", trades}});
}

// The main window as far as the pages need it: a page layout.
class MainStandIn : public BaseForm {
public:
    MainStandIn() {
        resize(400, 480);
        pageLayout = new QVBoxLayout(centralWidget());
        initForm();
    }
};

} // namespace

class TestTradeList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showSendsTheDefaultQuery();
    void showResetsRangeAndFilter();
    void pagesAppendAndFailedPageAskedAgain();
    void uniqueHitOpensDetail_data();
    void uniqueHitOpensDetail();
    void rowTexts();
    void refundRowOpensOwnTrade();
    void rowTradesSurviveDetailAndNewPages();
    void keysSearchAndOpenDebounced();
    void filterDialogQueriesFromPageOne();
    void tradeListLinkShowsThePage();

private:
    TradeChildForm* page() { return m_page.get(); }
    KvListView* rows() { return m_page->listView(); }
    TradeAdapter* row(int i) { return qobject_cast<TradeAdapter*>(rows()->itemWidget(rows()->item(i))); }
    // Shows the page and waits for its first query to be answered.
    void showPage();
    // Widens the range to the last three days and searches text.
    void searchWide(const QString& text);
    QJsonArray listRequests() { return m_program.sandbox().requests(kListPath); }
    int detailRequests() { return m_program.sandbox().requests(kDetailPath).size(); }
    // Clicks "更多" and returns the filter dialog it opened.
    TradeFilterDialog* openFilter();
    // Makes every list request refused (its body still read), so only canned pages reach the page.
    void refuseListRequests();

    LoggedInFixture m_program;
    std::unique_ptr<TradeChildForm> m_page;
    int m_detailShown = 0;
};

void TestTradeList::initTestCase() {
    UiTimings timings;
    timings.buttonDebounceMs = kDebounceMs;
    UiTimings::set(timings);
    QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));
    // The detail window, as it will open.
    HttpAction::getInstance()->hooks.showTradeDetail = [this]() { ++m_detailShown; };
}

void TestTradeList::init() {
    QVERIFY(m_program.sandbox().control(QStringLiteral("reset")).value(QStringLiteral("ok")).toBool());
    QVERIFY(m_program.logIn());
    m_program.sandbox().control(QStringLiteral("requests"), QJsonObject(), "DELETE");
    m_detailShown = 0;
    m_page = std::make_unique<TradeChildForm>();
    closeToastsAndDialogs();
}

void TestTradeList::cleanup() {
    m_page.reset();
    m_program.logOut();
    m_program.sandbox().control(QStringLiteral("fault"), QJsonObject{{"clear", true}});
    closeToastsAndDialogs();
    QVERIFY(!InitLogic::getInstance()->links.unwiredCalls.contains(QStringLiteral("showTradeList")));
}

void TestTradeList::showPage() {
    page()->show();
    LoggedInFixture::settle();
}

TradeFilterDialog* TestTradeList::openFilter() {
    page()->findChild<Button*>(QStringLiteral("btnFilter"))->click();
    TradeFilterDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<TradeFilterDialog*>(widget);
        if (found && found->isVisible())
            dialog = found;
    }
    return dialog;
}

void TestTradeList::searchWide(const QString& text) {
    page()
        ->findChild<ZDateTimeEdit*>(QStringLiteral("startDateTime"))
        ->setDateTime(DateTimeUtil::OneDayStartMinute().addDays(-3));
    page()->findChild<QLineEdit*>(QStringLiteral("etSearch"))->setText(text);
    page()->findChild<Button*>(QStringLiteral("btnSearch"))->click();
    LoggedInFixture::settle();
}

void TestTradeList::refuseListRequests() {
    m_program.sandbox().control(QStringLiteral("fault"), QJsonObject{{"path", kListPath},
                                                                     {"kind", "status"},
                                                                     {"status", 0},
                                                                     {"message", "查询失败"},
                                                                     {"times", 0},
                                                                     {"process", true}});
}

// The first query of a show: mode "1", page 1 of 20, today's whole range, no search, four empty
// lists and no relevancePosType.
void TestTradeList::showSendsTheDefaultQuery() {
    QSignalSpy tabs(KvUiManage::getInstance(), &KvUiManage::main_check);
    showPage();
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(tabs.first().first().toInt(), 1);
    const QJsonArray sent = listRequests();
    QCOMPARE(sent.size(), 1);
    const QJsonObject body = bodyOf(sent.first());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(body.value("mode"), QJsonValue("1"));
    QCOMPARE(body.value("index"), QJsonValue(1));
    QCOMPARE(body.value("pageCount"), QJsonValue(20));
    QCOMPARE(body.value("wordRecordId"), QJsonValue(0));
    QCOMPARE(body.value("search"), QJsonValue(""));
    QCOMPARE(body.value("startTime"), QJsonValue(today + " 00:00:00"));
    QCOMPARE(body.value("endTime"), QJsonValue(today + " 23:59:59"));
    for (const char* list : {"staffList", "payTypeList", "payStatusList", "posTypeList"})
        QCOMPARE(body.value(QLatin1String(list)), QJsonValue(QJsonArray()));
    QVERIFY(!body.contains("relevancePosType"));
    QCOMPARE(rows()->count(), qMin(20, page()->totalCount()));
}

// Showing again clears the filter, the search and the range set before.
void TestTradeList::showResetsRangeAndFilter() {
    showPage();
    TradeFilterDialog* dialog = openFilter();
    QVERIFY(dialog);
    dialog->findChild<QComboBox*>(QStringLiteral("cbModule"))->setCurrentIndex(2);
    dialog->findChild<Button*>(QStringLiteral("btnConfirm"))->click();
    searchWide(QStringLiteral("100004"));
    QCOMPARE(page()->query().mode, 3);

    page()->hide();
    showPage();
    const QJsonObject body = bodyOf(listRequests().last());
    QCOMPARE(body.value("mode"), QJsonValue("1"));
    QCOMPARE(body.value("search"), QJsonValue(""));
    QCOMPARE(body.value("startTime"), QJsonValue(QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:00"));
    QVERIFY(page()->findChild<QLineEdit*>(QStringLiteral("etSearch"))->text().isEmpty());
}

// 45 trades: 20, 20 and 5 rows, then the end toast without a request. A page that did not come
// is asked again at the next scroll; a late repeat of a page is dropped; load-more keeps the query
// of page 1 even when the search field was edited meanwhile.
void TestTradeList::pagesAppendAndFailedPageAskedAgain() {
    refuseListRequests();
    showPage();
    QCOMPARE(rows()->count(), 0);
    emit KvUiManage::getInstance()->query_trade(cannedPage(1, 45));
    QCOMPARE(rows()->count(), 20);

    page()->findChild<QLineEdit*>(QStringLiteral("etSearch"))->setText(QStringLiteral("edited"));
    page()->onLoadMore();
    LoggedInFixture::settle();
    emit KvUiManage::getInstance()->query_trade(cannedPage(2, 45));
    QCOMPARE(rows()->count(), 40);

    page()->onLoadMore(); // page 3 is refused: nothing comes
    LoggedInFixture::settle();
    QCOMPARE(rows()->count(), 40);
    page()->onLoadMore(); // asked again, not skipped
    LoggedInFixture::settle();
    emit KvUiManage::getInstance()->query_trade(cannedPage(3, 45));
    QCOMPARE(rows()->count(), 45);
    emit KvUiManage::getInstance()->query_trade(cannedPage(3, 45));
    emit KvUiManage::getInstance()->query_trade(cannedPage(2, 45));
    QCOMPARE(rows()->count(), 45);

    closeToastsAndDialogs();
    page()->onLoadMore();
    LoggedInFixture::settle();
    QCOMPARE(toastTexts(), QStringList{TradeChildForm::NO_MORE_TEXT});

    QList<int> indexes;
    QStringList searches;
    for (const QJsonValue& entry : listRequests()) {
        indexes << bodyOf(entry).value("index").toInt();
        searches << bodyOf(entry).value("search").toString();
    }
    QCOMPARE(indexes, (QList<int>{1, 2, 3, 3}));
    QCOMPARE(searches, QStringList({"", "", "", ""}));
    for (int i = 0; i < rows()->count(); ++i)
        QCOMPARE(qobject_cast<TradeData*>(rows()->rowData.at(i).data())->tradeId(), qint64(i + 1));
}

void TestTradeList::uniqueHitOpensDetail_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("details");
    QTest::newRow("one hit") << QStringLiteral("打包") << 1;                // the remark of trade 100001
    QTest::newRow("trade and its refund") << QStringLiteral("100004") << 0; // two rows
    QTest::newRow("no search") << QString() << 0;
}

// A search with exactly one hit opens its detail at once; two hits, or no search text, only list.
void TestTradeList::uniqueHitOpensDetail() {
    QFETCH(QString, search);
    QFETCH(int, details);
    showPage();
    if (search.isEmpty()) {
        emit KvUiManage::getInstance()->query_trade(pageOf(QJsonArray{cannedTrade(100001)}, 1));
    } else {
        searchWide(search);
    }
    LoggedInFixture::settle();
    QCOMPARE(detailRequests(), details);
    QCOMPARE(m_detailShown, details);
    if (details) {
        QVERIFY(CacheManage::getInstance()->tradeData);
        QCOMPARE(CacheManage::getInstance()->tradeData->tradeId(), Q_INT64_C(100001));
        QCOMPARE(CacheManage::getInstance()->tradeData->type(), 1);
    }
}

// Row texts: amount, "[state]" (empty state "[]"), and the message line with "[退款]" after the
// module name of a refund record.
void TestTradeList::rowTexts() {
    refuseListRequests();
    showPage();
    QJsonObject refund = cannedTrade(7, 2, QStringLiteral("退款成功"));
    refund.insert("module", "recharge");
    emit KvUiManage::getInstance()->query_trade(pageOf(QJsonArray{cannedTrade(6, 1, QString()), refund}, 2));
    QCOMPARE(rows()->count(), 2);
    auto label = [this](int i, const char* name) {
        return row(i)->findChild<QLabel*>(QLatin1String(name))->text();
    };
    QCOMPARE(label(0, "lbAmount"), QStringLiteral("10.50"));
    QCOMPARE(label(0, "lbPayStatus"), QStringLiteral("[]"));
    QCOMPARE(label(0, "lbMsg"), QStringLiteral("微信支付 | 李明 | 收银 | 2024-05-01 10:00:00"));
    QCOMPARE(label(1, "lbPayStatus"), QStringLiteral("[退款成功]"));
    QCOMPARE(label(1, "lbMsg"), QStringLiteral("微信支付 | 李明 | 充值[退款] | 2024-05-01 10:00:00"));
    QCOMPARE(row(0)->findChild<QLabel*>(QStringLiteral("lbMsg"))->textFormat(), Qt::PlainText);
}

// A refund record opens the detail window with its own trade, without asking the service; a
// payment record asks for the trade (mode 2).
void TestTradeList::refundRowOpensOwnTrade() {
    showPage();
    searchWide(QStringLiteral("100004"));
    QCOMPARE(rows()->count(), 2);
    int refundRow = -1;
    for (int i = 0; i < rows()->count(); ++i)
        if (qobject_cast<TradeData*>(rows()->rowData.at(i).data())->type() == 2)
            refundRow = i;
    QVERIFY(refundRow >= 0);
    row(refundRow)->findChild<Button*>(QStringLiteral("btnDetail"))->click();
    LoggedInFixture::settle();
    QCOMPARE(detailRequests(), 0);
    QCOMPARE(m_detailShown, 1);
    QCOMPARE(CacheManage::getInstance()->tradeData.data(), rows()->rowData.at(refundRow).data());

    row(1 - refundRow)->findChild<Button*>(QStringLiteral("btnDetail"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_detailShown, 2, kWaitMs);
    QCOMPARE(detailRequests(), 1);
    QCOMPARE(bodyOf(m_program.sandbox().requests(kDetailPath).first()).value("tradeId"), QJsonValue(100004));
    QCOMPARE(CacheManage::getInstance()->tradeData->type(), 1);
}

// The trade on show in the detail window is a row's: a new page 1 keeps it alive for the detail
// window, which deletes it when it closes; closing the detail first leaves the rows sound.
void TestTradeList::rowTradesSurviveDetailAndNewPages() {
    refuseListRequests();
    showPage();
    const QJsonArray refunds{cannedTrade(1, 2), cannedTrade(2, 2), cannedTrade(3, 1)};
    emit KvUiManage::getInstance()->query_trade(pageOf(refunds, 3));
    CacheManage* cache = CacheManage::getInstance();

    // Two refund rows in a row: the first stays with its rows.
    row(0)->findChild<Button*>(QStringLiteral("btnDetail"))->click();
    const QPointer<QObject> first = rows()->rowData.at(0);
    row(1)->findChild<Button*>(QStringLiteral("btnDetail"))->click();
    QVERIFY(first);
    QPointer<TradeData> shown = cache->tradeData;
    QCOMPARE(shown.data(), rows()->rowData.at(1).data());

    // A new page 1 replaces the rows; the shown trade lives on, the others go.
    emit KvUiManage::getInstance()->query_trade(pageOf(QJsonArray{cannedTrade(4, 2)}, 1));
    QVERIFY(shown);
    QVERIFY(!first);
    QCOMPARE(shown->tradeId(), Q_INT64_C(2));
    page()->hide();
    // The detail window closes and deletes its trade.
    cache->replaceTradeData(nullptr);
    QVERIFY(!shown);

    // The other order: the detail window deletes a row's trade, then the rows are replaced.
    page()->show();
    LoggedInFixture::settle();
    emit KvUiManage::getInstance()->query_trade(pageOf(QJsonArray{cannedTrade(5, 2), cannedTrade(6, 2)}, 2));
    row(0)->findChild<Button*>(QStringLiteral("btnDetail"))->click();
    cache->replaceTradeData(nullptr);
    QVERIFY(!rows()->rowData.at(0));
    row(0)->findChild<Button*>(QStringLiteral("btnDetail"))->click(); // its trade is gone: nothing
    QCOMPARE(m_detailShown, 3);
    emit KvUiManage::getInstance()->query_trade(pageOf(QJsonArray{cannedTrade(7, 1)}, 1));
    QCOMPARE(rows()->count(), 1);
    m_page.reset();
    QVERIFY(!cache->tradeData);
}

// Enter searches and Space opens the focused row, each through the button's debounce.
void TestTradeList::keysSearchAndOpenDebounced() {
    showPage();
    auto* search = page()->findChild<QLineEdit*>(QStringLiteral("etSearch"));
    search->setText(QStringLiteral("100004"));
    QTest::keyClick(search, Qt::Key_Return);
    {
        const HeldDebounce held; // however long sending the search took
        QTest::keyClick(search, Qt::Key_Return);
    }
    LoggedInFixture::settle();
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kWaitMs);
    QCOMPARE(bodyOf(listRequests().last()).value("search"), QJsonValue("100004"));
    QCOMPARE(toastTexts(), QStringList{Button::tooFastText()});
    QTest::qWait(kDebounceMs + 50);

    refuseListRequests();
    emit KvUiManage::getInstance()->query_trade(
        pageOf(QJsonArray{cannedTrade(100001), cannedTrade(100002)}, 2));
    rows()->setFocus();
    rows()->setCurrentRow(1);
    QTest::keyClick(rows(), Qt::Key_Space);
    {
        const HeldDebounce held;
        QTest::keyClick(rows(), Qt::Key_Space);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_detailShown, 1, kWaitMs);
    QCOMPARE(detailRequests(), 1);
    QCOMPARE(bodyOf(m_program.sandbox().requests(kDetailPath).first()).value("tradeId"), QJsonValue(100002));
}

// The filter dialog gets the current query; its confirmed choice is queried from page 1 with the
// page's own search and range.
void TestTradeList::filterDialogQueriesFromPageOne() {
    showPage();
    page()->findChild<QLineEdit*>(QStringLiteral("etSearch"))->setText(QStringLiteral("100"));
    TradeFilterDialog* dialog = openFilter();
    QVERIFY(dialog);
    QCOMPARE(dialog->search().mode, 1);
    dialog->findChild<QComboBox*>(QStringLiteral("cbModule"))->setCurrentIndex(2);
    dialog->findChild<Button*>(QStringLiteral("btnConfirm"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 2, kWaitMs);
    const QJsonObject body = bodyOf(listRequests().last());
    QCOMPARE(body.value("mode"), QJsonValue("3"));
    QCOMPARE(body.value("index"), QJsonValue(1));
    QCOMPARE(body.value("search"), QJsonValue("100"));
}

// The core's trade-list link shows the page in the main window once the permission is granted.
void TestTradeList::tradeListLinkShowsThePage() {
    MainStandIn mainForm;
    QStringList asked;
    KvUiManage::getInstance()->setMainFormProvider([&mainForm]() { return &mainForm; });
    KvUiManage::getInstance()->setPermissionCheck(
        [&asked](const QString& key, std::function<void(bool)> answer) {
            asked << key;
            answer(true);
            return true;
        });
    InitLogic::getInstance()->links.showTradeList();
    QCOMPARE(asked, QStringList{QStringLiteral("pay_record_view")});
    auto* shown = qobject_cast<TradeChildForm*>(KvUiManage::getInstance()->forms.value("TradeChildForm"));
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(listRequests().size(), 1, kWaitMs);
    LoggedInFixture::settle();
    KvUiManage::getInstance()->forms.remove(QStringLiteral("TradeChildForm"));
    delete shown;
    KvUiManage::getInstance()->setMainFormProvider(nullptr);
    KvUiManage::getInstance()->setPermissionCheck(nullptr);
}

QTEST_MAIN(TestTradeList)
#include "tst_tradelist.moc"
