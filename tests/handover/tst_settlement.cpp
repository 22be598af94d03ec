// The settlement page (in the main window) and its filter, with the whole program assembled on the platform
// fakes and a cashier logged in at the sandbox: the request of a show and of a filter choice, the figures and
// sections of a reply, the receipt, and printing refused while no answer is there.
#include "HandoverTestSupport.h"
#include "LoggedInFixture.h"
#include "ShownMessages.h"

#include "model/JsonBinding.h"
#include "model/SettleDetailData.h"
#include "records/SettleChildForm.h"
#include "records/SettleFilterDialog.h"
#include "ui/Button.h"
#include "ui/calendar/ZDateTimeEdit.h"

#include "DateTimeUtil.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kDebounceMs = 300;
const QString kStat = QStringLiteral("/api/StaffStat/stat");

// The filter dialog on screen.
SettleFilterDialog* filterDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<SettleFilterDialog*>(widget))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

// The dialog's check box of a staff member.
QCheckBox* box(SettleFilterDialog* dialog, const QString& name) {
    for (QCheckBox* check : dialog->layoutCode->findChildren<QCheckBox*>())
        if (check->text() == name)
            return check;
    return nullptr;
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT

    LoggedInFixture m_program;
    std::unique_ptr<LoopbackPrinter> m_printer;
    SettleChildForm* m_page = nullptr;

    SandboxProcess& sandbox() { return m_program.sandbox(); }
    QList<QJsonObject> statBodies() { return bodiesSent(sandbox(), kStat); }

    // Shows the page in the main window afresh, as its tab and menu entry do.
    void showPage() {
        m_page = showThroughLink<SettleChildForm>(InitLogic::getInstance()->links.showSettle);
        QVERIFY(m_page && m_page->isVisible());
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(startProgram(m_program, m_printer, kDebounceMs, &error), qPrintable(error));
    }

    void init() {
        QVERIFY(sandbox().control("reset").value("ok").toBool());
        QVERIFY(m_program.logIn());
        m_printer->choose(true);
        shown::deleteToasts();
    }

    void cleanup() {
        if (SettleFilterDialog* dialog = filterDialog())
            dialog->close();
        m_program.logOut();
        shown::deleteToasts();
    }

    // A show asks for today and everybody, and shows the reply; the receipt prints what it showed.
    void showAsksForTodayAndPrints() {
        QSignalSpy tabs(KvUiManage::getInstance(), &KvUiManage::main_check);
        QSignalSpy replies(KvUiManage::getInstance(), &KvUiManage::settle_load_data);
        showPage();
        QCOMPARE(tabs.value(0).value(0).toInt(), 4);
        QCOMPARE(checkedTab(), "rbSettle");
        QCOMPARE(statBodies(),
                 QList<QJsonObject>{QJsonObject({{"startTime", DateTimeUtil::OneDayStartMinuteStr()},
                                                 {"endTime", DateTimeUtil::OneDayLastMinuteStr()}})});
        QCOMPARE(replies.size(), 1);
        const QSharedPointer<SettleDetailData> reply =
            replies[0][0].value<QSharedPointer<SettleDetailData>>();
        QVERIFY(reply);
        const SettleDetailData& shown = *reply;
        const StatisticsView* v = m_page->view;
        QCOMPARE(v->lbSubbranchName->text(), "门店名称：佩尔托演示店");
        QCOMPARE(v->lbStartTime->text(), "开始时间：" + shown.startTime());
        QCOMPARE(v->lbAccount->text(), "收银员工：李明");
        QCOMPARE(v->lbSettleType->text(), "统计方式：门店结算");
        QVERIFY(!shown.sumInfoObject()->amount().isEmpty());
        QCOMPARE(m_page->lbSettleAmount->text(), "￥" + shown.sumInfoObject()->amount());
        QVERIFY(sectionTexts(v).size() > 9);

        m_page->btnPrint->click();
        const QList<EscPosReader::Receipt> receipts = m_printer->receipts();
        QCOMPARE(receipts.size(), 1);
        const QStringList rows = receipts.first().trimmedTexts();
        QVERIFY2(rows.contains("开始时间：" + shown.startTime()) &&
                     rows.contains("结束时间：" + shown.endTime()) &&
                     rows.contains("------------收款方式------------"),
                 qPrintable(rows.join('\n')));
    }

    // Amounts sent as numbers show two decimals, text as it is; no turnover shows the yuan sign alone.
    void cannedSections() {
        showPage();
        const QJsonObject data{
            {"acountTypeText", "员工结算"},
            {"sumInfo", QJsonObject{{"count", 2}}},
            {"recordList", QJsonArray{QJsonObject{{"title", "收款方式"},
                                                  {"item", QJsonArray{QJsonArray{"微信支付", 2, 12.5},
                                                                      QJsonArray{"现金", "1", "7"},
                                                                      QJsonArray{"两个值", 1}, 5}}}}}};
        emit KvUiManage::getInstance()->settle_load_data(bound<SettleDetailData>(data));
        QCOMPARE(sectionTexts(m_page->view),
                 QStringList({"—", "收款方式", "—", "微信支付", "2", "12.50", "现金", "1", "7"}));
        QCOMPARE(m_page->lbSettleAmount->text(), "￥");
        QCOMPARE(m_page->view->lbSettleType->text(), "统计方式：员工结算");
    }

    // While the answer to the latest request has not come, there is nothing to print.
    void printRefusedWithoutAnswer() {
        showPage();
        QVERIFY(m_page->detail());
        QVERIFY(sandbox()
                    .control("fault", {{"path", kStat},
                                       {"kind", "status"},
                                       {"status", 0},
                                       {"message", "统计服务维护中"},
                                       {"times", 0}})
                    .value("ok")
                    .toBool());
        showPage();
        QVERIFY(shown::toastTexts().contains("统计服务维护中"));
        QVERIFY(!m_page->detail());
        shown::deleteToasts();
        m_page->btnPrint->click();
        QCOMPARE(shown::toastTexts(), QStringList{"暂无结算数据，无法打印"});
        QCOMPARE(m_printer->receipts().size(), 0);
    }

    // The filter offers the staff payment codes; the chosen ones go out in the order checked; Esc
    // keeps the page's choice; reset confirms today and everybody at once.
    void filterChoice() {
        showPage();
        m_page->btnFilter->click();
        SettleFilterDialog* dialog = filterDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), "筛选");
        QCOMPARE(dialog->layoutCode->findChildren<QCheckBox*>().size(), 2);
        QCOMPARE(dialog->startDateTime->dateTime(), DateTimeUtil::OneDayStartMinute());
        QCheckBox* li = box(dialog, "李明");
        QCheckBox* zhao = box(dialog, "赵静");
        QVERIFY(li && zhao && !li->isChecked() && !zhao->isChecked());
        zhao->click();
        li->click();
        dialog->endTime->setDateTime(DateTimeUtil::OneDayLastMinute().addDays(-1));
        dialog->btnConfirm->click();
        QTRY_VERIFY(!filterDialog());
        LoggedInFixture::settle();
        QCOMPARE(
            statBodies().last(),
            QJsonObject({{"startTime", DateTimeUtil::OneDayStartMinuteStr()},
                         {"endTime", DateTimeUtil::dateToString(DateTimeUtil::OneDayLastMinute().addDays(-1),
                                                                "yyyy-MM-dd hh:mm:ss")},
                         {"staffList", QJsonArray{"1003", "1002"}}}));
        QCOMPARE(m_page->staffIds(), (QList<qint64>{1003, 1002}));

        // Reopened with that choice; changed, then left with Esc: nothing is asked.
        m_page->btnFilter->click();
        dialog = filterDialog();
        QVERIFY(box(dialog, "李明")->isChecked() && box(dialog, "赵静")->isChecked());
        box(dialog, "赵静")->click();
        QCOMPARE(dialog->staffIds(), QList<qint64>{1002});
        const int asked = statBodies().size();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!filterDialog());
        LoggedInFixture::settle();
        QCOMPARE(statBodies().size(), asked);
        QCOMPARE(m_page->staffIds(), (QList<qint64>{1003, 1002}));

        // Reset: today, nobody, at once.
        m_page->btnFilter->click();
        filterDialog()->btnReset->click();
        QTRY_VERIFY(!filterDialog());
        LoggedInFixture::settle();
        QCOMPARE(statBodies().last(), QJsonObject({{"startTime", DateTimeUtil::OneDayStartMinuteStr()},
                                                   {"endTime", DateTimeUtil::OneDayLastMinuteStr()}}));
        QVERIFY(m_page->staffIds().isEmpty());
        QCOMPARE(m_page->startTime(), DateTimeUtil::OneDayStartMinute());
        QCOMPARE(m_page->endTime(), DateTimeUtil::OneDayLastMinute());
    }
};

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
