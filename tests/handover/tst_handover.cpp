// The handover page (in the main window), the handover records and the handover detail, with the
// whole program assembled on the platform fakes and a cashier logged in at the sandbox: the shift the service
// counts, the handover with and without its receipt, refusals, canned replies for the figures,
// sections and footer, the paging of the records, and the detail with its reprint.
#include "HandoverTestSupport.h"
#include "HeldDebounce.h"
#include "LoggedInFixture.h"
#include "ShownMessages.h"

#include "model/JsonBinding.h"
#include "model/LoginResult.h"
#include "model/SettleRecordData.h"
#include "model/SettleRecordResult.h"
#include "model/SettleResult.h"
#include "records/HandoverChildForm.h"
#include "records/HandoverDetailForm.h"
#include "records/HandoverRecordAdapter.h"
#include "records/HandoverRecordForm.h"
#include "shell/InitLogic.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvListView.h"
#include "ui/calendar/ZDateTimeEdit.h"

#include "DateTimeUtil.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kDebounceMs = 300;
const QString kNearby = QStringLiteral("/api/StaffStat/nearbyStatRecord");
const QString kPrintCount = QStringLiteral("/api/StaffStat/printCount");
const QString kRecords = QStringLiteral("/api/StaffStat/printRecordList");

// One handover record of a canned page.
QJsonObject cannedRecord(int n, const QJsonValue& statInfo = QJsonValue(QJsonValue::Undefined)) {
    QJsonObject record{{"realname", QStringLiteral("员工%1").arg(n)},
                       {"startTime", "2020-01-02 08:00:00"},
                       {"endTime", "2020-01-02 16:30:00"}};
    if (!statInfo.isUndefined())
        record.insert("statInfo", statInfo);
    return record;
}

// A canned page of count records numbered from first.
QSharedPointer<SettleRecordResult> cannedPage(int index, int first, int count, int total) {
    QJsonArray records;
    for (int n = first; n < first + count; ++n)
        records << cannedRecord(n);
    return bound<SettleRecordResult>(
        {{"index", index}, {"pageCount", 20}, {"totalCount", total}, {"recordList", records}});
}

// The row numbers, amounts, cashiers and times of a records list.
QStringList rowTexts(KvListView* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        auto* row = qobject_cast<HandoverRecordAdapter*>(list->itemWidget(list->item(i)));
        rows << QStringList{row->lbIndex->text(), row->lbAmount->text(), row->lbAccount->text(),
                            row->lbTime->text()}
                    .join('|');
    }
    return rows;
}

void pressEnter(QWidget* form, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(form, &press);
}

// Answers the confirmation on screen.
bool answer(bool confirm) {
    const QList<MessageDialog*> dialogs = shown::messageDialogs();
    if (dialogs.size() != 1)
        return false;
    dialogs.first()->findChild<QPushButton*>(confirm ? "btnConfirm" : "btnCancel")->click();
    return QTest::qWaitFor([]() { return shown::messageDialogs().isEmpty(); }, 5000);
}

} // namespace

class TestHandover : public QObject {
    Q_OBJECT

    LoggedInFixture m_program;
    std::unique_ptr<LoopbackPrinter> m_printer;

    SandboxProcess& sandbox() { return m_program.sandbox(); }

    // Every request on path is refused with message; with process, after it was handled (so that
    // the request log keeps its body).
    void fault(const QString& path, const QString& message, bool process = false) {
        QVERIFY(sandbox()
                    .control("fault", {{"path", path},
                                       {"kind", "status"},
                                       {"status", 0},
                                       {"message", message},
                                       {"times", 0},
                                       {"process", process}})
                    .value("ok")
                    .toBool());
    }

    // Logs in and chooses the loopback printer.
    void logIn(const QString& user = QStringLiteral("cashier01"), bool handoverPrint = true) {
        QVERIFY(m_program.logIn(user));
        m_printer->choose(handoverPrint);
        shown::deleteToasts();
    }

    // Shows the handover page in the main window, as its tab and menu entry do.
    HandoverChildForm* showPage() {
        return showThroughLink<HandoverChildForm>(InitLogic::getInstance()->links.showHandover);
    }

    static QWidget* currentForm() { return KvUiManage::getInstance()->currentForm; }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(startProgram(m_program, m_printer, kDebounceMs, &error), qPrintable(error));
    }

    void init() {
        QVERIFY(sandbox().control("reset").value("ok").toBool());
        shown::deleteToasts();
    }

    void cleanup() {
        m_program.logOut();
        DialogManage::closeAllMessages();
        shown::deleteToasts();
    }

    // The page shows what the service counts for the cashier's shift and hands that shift over:
    // the receipt when the print settings ask for it, then the logout; the next shift is new.
    void handoverOfTheShiftOnShow_data() {
        QTest::addColumn<bool>("print");
        QTest::newRow("with receipt") << true;
        QTest::newRow("without receipt") << false;
    }
    void handoverOfTheShiftOnShow() {
        QFETCH(bool, print);
        logIn(QStringLiteral("cashier01"), print);
        QSignalSpy tabs(KvUiManage::getInstance(), &KvUiManage::main_check);
        QSignalSpy replies(KvUiManage::getInstance(), &KvUiManage::handover_load_data);
        HandoverChildForm* page = showPage();
        QVERIFY(page && page->isVisible());
        QCOMPARE(tabs.value(0).value(0).toInt(), 5);
        QCOMPARE(checkedTab(), "rbHandover");
        QCOMPARE(replies.size(), 1);
        const QSharedPointer<SettleResult> reply = replies[0][0].value<QSharedPointer<SettleResult>>();
        QVERIFY(reply);
        const SettleResult& shift = *reply;
        const SettleDetailData* d = shift.dataObject();
        QVERIFY(d);
        QCOMPARE(bodiesSent(sandbox(), kNearby).value(0),
                 QJsonObject({{"codeId", 0}, {"sn", InitLogic::deviceCode()}, {"settleType", "hand"}}));

        const StatisticsView* v = page->view;
        QCOMPARE(v->lbSubbranchName->text(), "门店名称：佩尔托演示店");
        QCOMPARE(v->lbStartTime->text(), "开始时间：" + d->startTime());
        QCOMPARE(v->lbEndTime->text(), "结束时间：" + d->endTime());
        QCOMPARE(v->lbDeviceCode->text(), "设备编号：" + InitLogic::deviceCode());
        QCOMPARE(v->lbAccount->text(), "收银员工：李明");
        QCOMPARE(v->lbSettleType->text(), "统计方式：交班统计");
        QVERIFY(v->lbGasAmount->isHidden() && v->lbCashCode->isHidden());
        QCOMPARE(v->lbAllOrderAmount->text(), "订单金额：￥" + money(d->allOrderAmount()));
        QCOMPARE(v->lbReceivableAmount->text(), "应收金额：￥" + money(d->receivableAmount()));
        QCOMPARE(v->lbRefundAmount->text(), QStringLiteral("退款金额：￥%1(已退优惠￥%2)")
                                                .arg(money(d->refundAmount()), money(d->refundTimeAmount())));
        QCOMPARE(v->lbDiscountAmount->text(), "优惠金额：￥" + money(d->discountAmount()));
        QCOMPARE(v->lbIncomeAmount->text(), "实收金额：￥" + money(d->officialAmount()));
        QVERIFY(d->receivableAmount() > 0); // the demo trades of the last hours fall into the shift
        // The sections as the service sent them: amounts as text stay as they are.
        QStringList expected;
        for (const QVariant& section : d->recordList()) {
            expected << "—" << section.toMap().value("title").toString() << "—";
            for (const QVariant& item : section.toMap().value("item").toList())
                expected << item.toList().value(0).toString() << item.toList().value(1).toString()
                         << item.toList().value(2).toString();
        }
        QVERIFY(expected.size() > 9);
        QCOMPARE(sectionTexts(v), expected);

        page->btnHandover->click();
        QCOMPARE(shown::messageTexts(), QStringList{"确定交班？"});
        QVERIFY(answer(true));
        QTRY_VERIFY_WITH_TIMEOUT(!CacheManage::getInstance()->loginResult, 10000);
        QVERIFY(shown::toastTexts().contains("交班成功"));
        QCOMPARE(bodiesSent(sandbox(), kPrintCount),
                 QList<QJsonObject>{
                     QJsonObject({{"statRecordId", qint64(shift.statRecordId())}, {"settleType", "hand"}})});
        const QList<EscPosReader::Receipt> receipts = m_printer->receipts();
        QCOMPARE(receipts.size(), print ? 1 : 0);
        if (print) {
            const QStringList rows = receipts.first().trimmedTexts();
            QVERIFY2(rows.contains("收银员工：李明") && rows.contains("开始时间：" + d->startTime()),
                     qPrintable(rows.join('\n')));
        }
        QVERIFY(!page->current());

        logIn();
        page = showPage();
        QVERIFY(page->current());
        QVERIFY(page->current()->statRecordId() != shift.statRecordId());
    }

    // The page is shown again while its handover is on the way: the shift sent is the one printed.
    void handoverOutlivesANewShow() {
        logIn();
        HandoverChildForm* page = showPage();
        const QString start = page->current()->dataObject()->startTime();
        QVERIFY(sandbox()
                    .control("fault", {{"path", kPrintCount}, {"kind", "delay"}, {"delay_ms", 300}})
                    .value("ok")
                    .toBool());
        page->btnHandover->click();
        QVERIFY(answer(true));
        page = showPage(); // drops the shift on show; its reply comes while this show's request runs
        QTRY_VERIFY_WITH_TIMEOUT(!CacheManage::getInstance()->loginResult, 10000);
        const QList<EscPosReader::Receipt> receipts = m_printer->receipts();
        QCOMPARE(receipts.size(), 1);
        QVERIFY(receipts.first().trimmedTexts().contains("开始时间：" + start));
    }

    // A refused handover leaves the cashier logged in with the same shift to try again; Enter leads
    // to the same question, and cancelling it sends nothing.
    void refusedHandoverKeepsTheLogin() {
        logIn();
        HandoverChildForm* page = showPage();
        const QPointer<SettleResult> shift = page->current();
        QVERIFY(shift);
        fault(kPrintCount, QStringLiteral("本班次已被锁定"));
        page->btnHandover->click();
        QVERIFY(answer(true));
        QTRY_VERIFY_WITH_TIMEOUT(shown::toastTexts().contains("本班次已被锁定"), 10000);
        LoggedInFixture::settle();
        QVERIFY(CacheManage::getInstance()->loginResult);
        QCOMPARE(page->current(), shift);
        QCOMPARE(m_printer->receipts().size(), 0);

        pressEnter(page);
        QCOMPARE(shown::messageTexts(), QStringList{"确定交班？"});
        QVERIFY(answer(false));
        LoggedInFixture::settle();
        QCOMPARE(bodiesSent(sandbox(), kPrintCount).size(), 1);
    }

    // Every show drops the shift of the previous reply: when this show's statistics are refused,
    // there is nothing to hand over and "交班" sends nothing.
    void refusedStatisticsLeaveNothingToHandOver() {
        logIn();
        HandoverChildForm* page = showPage();
        QVERIFY(page->current());
        fault(kNearby, QStringLiteral("统计服务维护中"));
        page = showPage();
        QVERIFY(shown::toastTexts().contains("统计服务维护中"));
        QVERIFY(!page->current());
        QCOMPARE(page->view->lbAllOrderAmount->text(), "订单金额");
        QCOMPARE(page->view->lbStartTime->text(), "开始时间：");
        QVERIFY(sectionTexts(page->view).isEmpty());

        shown::deleteToasts();
        page->btnHandover->click();
        QCOMPARE(shown::toastTexts(), QStringList{HandoverChildForm::NOT_READY_TEXT});
        QVERIFY(shown::messageDialogs().isEmpty());
        QCOMPARE(bodiesSent(sandbox(), kPrintCount).size(), 0);
    }

    // Figures of a fuel shop, the refund line, section items of every shape and the section rules.
    void cannedStatistics() {
        logIn();
        HandoverChildForm* page = showPage();
        LoginResult* login = CacheManage::getInstance()->loginResult;
        QVariantMap shop = login->shopInfo();
        shop.insert("gasSwitch", 1);
        login->setShopInfo(shop);
        const QJsonObject data{
            {"acountTypeText", "交班统计"},
            {"gasAmount", 200},
            {"gasCount", 28.5},
            {"allOrderAmount", 80},
            {"refundAmount", 12.5},
            {"refundTimeAmount", 1},
            {"recordList", QJsonArray{QJsonObject{{"title", "收款方式"},
                                                  {"item", QJsonArray{QJsonArray{"微信支付", 2, 3},
                                                                      QJsonArray{"支付宝", "1", "3"},
                                                                      QJsonArray{"两个值", 1}, "不是一行",
                                                                      QJsonArray{"现金", 1, 0.5, "多余"}}}},
                                      QJsonObject{{"title", "退款"}}}}};
        emit KvUiManage::getInstance()->handover_load_data(
            bound<SettleResult>({{"statRecordId", 77}, {"data", data}}));

        const StatisticsView* v = page->view;
        QVERIFY(v->lbGasAmount->isVisibleTo(page));
        QCOMPARE(v->lbGasAmount->text(), "加油金额/升数：￥200.00/28.50");
        QCOMPARE(v->lbAllOrderAmount->text(), "非油品金额：￥80.00");
        QCOMPARE(v->lbRefundAmount->text(), "退款金额：￥12.50(已退优惠￥1.00)");
        QCOMPARE(sectionTexts(v), QStringList({"—", "收款方式", "—", "微信支付", "2", "3.00", "支付宝", "1",
                                               "3", "现金", "1", "0.50", "—", "退款", "—"}));
        QCOMPARE(page->current()->statRecordId(), Q_INT64_C(77));
        // Each rule takes half of what the title leaves, 18 pixels short.
        QList<QWidget*> pieces;
        for (int i = 0; i < 3; ++i)
            pieces << v->flow->itemAt(i)->widget();
        const int rule = (v->widget()->width() - pieces[1]->width()) / 2 - 18;
        QVERIFY(rule > 0);
        QCOMPARE(pieces[0]->width(), rule);
        QCOMPARE(pieces[2]->width(), rule);

        // A new reply deletes what the last one put up.
        QList<QPointer<QWidget>> old;
        for (QWidget* piece : pieces)
            old << piece;
        emit KvUiManage::getInstance()->handover_load_data(bound<SettleResult>({{"data", QJsonObject()}}));
        for (const QPointer<QWidget>& piece : old)
            QVERIFY(!piece);
        QVERIFY(sectionTexts(v).isEmpty());
        shop.insert("gasSwitch", 0);
        login->setShopInfo(shop);
    }

    // The agent footer follows the login's agent when the page is shown.
    void agentFooter_data() {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::newRow("print texts") << QVariantMap() << true << "佩尔托"
                                     << "400-000-0000";
        QTest::newRow("print phone empty")
            << QVariantMap{{"printJson", QVariantMap{{"printShortName", "佩尔托"}, {"printPhone", ""}}}}
            << true << "佩尔托服务中心"
            << "400-000-0000";
        QTest::newRow("no footer") << QVariantMap{{"isPrint", 0}} << false << ""
                                   << "";
    }
    void agentFooter() {
        QFETCH(QVariantMap, changes);
        QFETCH(bool, shown);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        logIn();
        LoginResult* login = CacheManage::getInstance()->loginResult;
        QVariantMap agent = login->agentInfo();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            agent.insert(it.key(), it.value());
        login->setAgentInfo(agent);
        HandoverChildForm* page = showPage();
        const StatisticsView* v = page->view;
        QCOMPARE(v->lbSupport->isVisibleTo(page), shown);
        QCOMPARE(v->lbAgent->isVisibleTo(page), shown);
        QCOMPARE(v->lbAgentPhone->isVisibleTo(page), shown);
        if (shown) {
            QCOMPARE(v->lbAgent->text(), name);
            QCOMPARE(v->lbAgentPhone->text(), phone);
        }
    }

    // Pages of 20 by the reply's index: rows numbered across pages, each load-more over page 1's
    // range and for the page after the last one received (a refused page is asked again), the end
    // toast, and a page 1 that replaces the list.
    void recordPages() {
        logIn();
        showPage()->btnRecord->click();
        auto* records = qobject_cast<HandoverRecordForm*>(currentForm());
        QVERIFY(records && records->isVisible());
        LoggedInFixture::settle();
        QVERIFY(records->btnFilterAccount->isHidden());
        const QList<QJsonObject> first = bodiesSent(sandbox(), kRecords);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0], QJsonObject({{"startTime", DateTimeUtil::OneDayStartMinuteStr()},
                                        {"endTime", DateTimeUtil::OneDayLastMinuteStr()},
                                        {"settleType", "hand"},
                                        {"index", 1},
                                        {"pageCount", 20}}));
        QCOMPARE(records->lv->count(), 0);

        fault(kRecords, QStringLiteral("稍后再试"), true);
        KvUiManage* bus = KvUiManage::getInstance();
        emit bus->handover_record_load_data(cannedPage(1, 1, 20, 45));
        QCOMPARE(records->lv->count(), 20);
        // The edits change, but more of the same list comes from the same range.
        records->dtStartTime->setDateTime(records->dtStartTime->dateTime().addDays(-3));
        emit records->lv->onLoadMore();
        emit records->lv->onLoadMore(); // page 2 was refused: asked again
        LoggedInFixture::settle();
        const QList<QJsonObject> more = bodiesSent(sandbox(), kRecords).mid(1);
        QCOMPARE(more.size(), 2);
        for (const QJsonObject& body : more) {
            QCOMPARE(body.value("index").toInt(), 2);
            QCOMPARE(body.value("startTime"), first[0].value("startTime"));
        }
        emit bus->handover_record_load_data(cannedPage(2, 21, 20, 45));
        emit bus->handover_record_load_data(cannedPage(2, 21, 20, 45)); // the repeat is not added
        emit records->lv->onLoadMore();
        LoggedInFixture::settle();
        QCOMPARE(bodiesSent(sandbox(), kRecords).last().value("index").toInt(), 3);
        emit bus->handover_record_load_data(cannedPage(3, 41, 5, 45));
        const QStringList rows = rowTexts(records->lv);
        QCOMPARE(rows.size(), 45);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].section('|', 0, 0), QString::number(i + 1));
        QCOMPARE(rows.last(), "45|￥0.00|员工45|上班时间：2020-01-02 08:00 - 2020-01-02 16:30");

        shown::deleteToasts();
        const int asked = bodiesSent(sandbox(), kRecords).size();
        emit records->lv->onLoadMore();
        QCOMPARE(shown::toastTexts(), QStringList{"已经没有更多数据啦！"});
        LoggedInFixture::settle();
        QCOMPARE(bodiesSent(sandbox(), kRecords).size(), asked);

        // Page 1 replaces the list; a short time stays whole, the turnover comes from the statistics.
        QJsonObject short_ = cannedRecord(
            1, QJsonObject{{"data", QJsonObject{{"sumInfo", QJsonObject{{"amount", "88.50"}}}}}});
        short_.insert("startTime", "2020-01-02 8:00");
        emit bus->handover_record_load_data(
            bound<SettleRecordResult>({{"index", 1}, {"totalCount", 1}, {"recordList", QJsonArray{short_}}}));
        QCOMPARE(rowTexts(records->lv),
                 QStringList{"1|￥88.50|员工1|上班时间：2020-01-02 8:00 - 2020-01-02 16:30"});
    }

    // The older handovers of another cashier: the detail shows that cashier and the shift's times,
    // and prints them again under that cashier's name, also after the rows were replaced; Enter prints
    // once however long it is held; Esc goes back to the records, reset to today.
    void recordsDetailAndReprint() {
        logIn(QStringLiteral("admin"));
        showPage()->btnRecord->click();
        auto* records = qobject_cast<HandoverRecordForm*>(currentForm());
        QVERIFY(records);
        LoggedInFixture::settle();
        QCOMPARE(records->lv->count(), 0);
        records->dtStartTime->setDateTime(DateTimeUtil::OneDayStartMinute().addDays(-3));
        records->btnQuery->click();
        LoggedInFixture::settle();
        QCOMPARE(records->lv->count(), 2);
        const QList<QJsonObject> asked = bodiesSent(sandbox(), kRecords);
        QCOMPARE(
            asked.last().value("startTime").toString(),
            DateTimeUtil::dateToString(DateTimeUtil::OneDayStartMinute().addDays(-3), "yyyy-MM-dd hh:mm:ss"));
        auto* row = qobject_cast<HandoverRecordAdapter*>(records->lv->itemWidget(records->lv->item(0)));
        SettleRecordData* listed = row->record();
        QCOMPARE(row->lbAccount->text(), "李明");
        const QString start = listed->startTime();
        const QString end = listed->endTime();
        QCOMPARE(row->lbTime->text(), QStringLiteral("上班时间：%1 - %2").arg(start.left(16), end.left(16)));
        QCOMPARE(row->lbAmount->text(),
                 "￥" + listed->statInfoObject()->dataObject()->sumInfoObject()->amount());

        row->btnDetail->click();
        auto* detail = qobject_cast<HandoverDetailForm*>(currentForm());
        QVERIFY(detail && detail->isVisible());
        QCOMPARE(detail->view->lbAccount->text(), "收银员工：李明");
        QCOMPARE(detail->view->lbStartTime->text(), "开始时间：" + start);
        QCOMPARE(detail->view->lbEndTime->text(), "结束时间：" + end);
        QVERIFY(detail->view->lbDeviceCode == nullptr);
        QVERIFY(!sectionTexts(detail->view).isEmpty());

        pressEnter(detail);
        {
            const HeldDebounce held;  // however long the printing took
            pressEnter(detail, true); // the key held down
            pressEnter(detail);       // pressed again at once
        }
        QVERIFY(shown::toastTexts().contains(Button::tooFastText()));
        QList<EscPosReader::Receipt> printed = m_printer->receipts();
        QCOMPARE(printed.size(), 1);
        QStringList rows = printed.first().trimmedTexts();
        QVERIFY2(rows.contains("收银员工：李明") && rows.contains("开始时间：" + start) &&
                     rows.contains("结束时间：" + end),
                 qPrintable(rows.join('\n')));

        // A first page arrives while the detail is open: the listed records go, the detail's stays.
        const QPointer<SettleRecordData> gone = listed;
        emit KvUiManage::getInstance()->handover_record_load_data(cannedPage(1, 1, 3, 3));
        QVERIFY(!gone);
        detail->btnPrint->click();
        printed = m_printer->receipts();
        QCOMPARE(printed.size(), 1);
        rows = printed.first().trimmedTexts();
        QVERIFY2(rows.contains("收银员工：李明"), qPrintable(rows.join('\n')));

        QTest::keyClick(detail, Qt::Key_Escape);
        QCOMPARE(currentForm(), records);
        QCOMPARE(records->dtStartTime->dateTime(), DateTimeUtil::OneDayStartMinute());
    }

    // A record without statistics: the tip on show and on reprint, nothing printed.
    void recordWithoutStatistics() {
        logIn();
        SettleRecordData bare;
        bare.setRealname("李明");
        CacheManage::getInstance()->handoverRecord = &bare;
        KvUiManage::getInstance()->showForm<HandoverDetailForm>(false);
        auto* detail = qobject_cast<HandoverDetailForm*>(currentForm());
        QVERIFY(detail);
        QCOMPARE(shown::toastTexts(), QStringList{"数据有误，请返回重新进入。"});
        QCOMPARE(detail->view->lbAccount->text(), "收银员工：");
        detail->btnPrint->click();
        QCOMPARE(shown::toastTexts().size(), 2);
        QCOMPARE(m_printer->receipts().size(), 0);
        CacheManage::getInstance()->handoverRecord = nullptr;
    }
};

QTEST_MAIN(TestHandover)
#include "tst_handover.moc"
