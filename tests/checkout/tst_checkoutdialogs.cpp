// The small dialogs of a payment, offscreen and driven by keys: the waiting prompt (cash offer,
// closing ends the payment), the operator chooser (what it reports) and the remark dialog (what
// it keeps).
#include "CheckoutTestSupport.h"

#include "AppInfo.h"
#include "HeldDebounce.h"
#include "TempProgramDir.h"
#include "checkout/OperatorChooseDialog.h"
#include "checkout/RemarkDialog.h"
#include "checkout/ScanCodeDialog.h"
#include "model/LoginResult.h"
#include "model/PayData.h"
#include "model/UserResult.h"
#include "service/CacheManage.h"
#include "ui/UiTimings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using checkout_test::key;

namespace {

void logIn(int cashStatus, const QString& remarkTags = QString()) {
    auto* login = new LoginResult();
    login->setAgentInfo({{QStringLiteral("cashStatus"), cashStatus}});
    login->setShopInfo({{QStringLiteral("proceedsRemarkTags"), remarkTags}});
    CacheManage::getInstance()->replaceLoginResult(login);
}

QVariantMap user(qint64 id, const QString& username, const QString& realname) {
    return {{QStringLiteral("userId"), static_cast<qlonglong>(id)},
            {QStringLiteral("username"), username},
            {QStringLiteral("realname"), realname}};
}

} // namespace

class TestCheckoutDialogs : public QObject {
    Q_OBJECT

private:
    TempProgramDir m_dir;

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.buttonDebounceMs = 300;
        UiTimings::set(timings);
        CacheManage::getInstance()->settingCheckout = new SettingCheckout();
    }

    void cleanup() {
        CacheManage::getInstance()->closeAll();
        CacheManage::getInstance()->settingCheckout->setIsOpenCash(true);
        RemarkDialog::remarkText.clear();
        shown::deleteToasts();
    }

    // ---- waiting prompt ---------------------------------------------------------------------

    void cashIsOfferedWhereAllowed_data() {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("cashStatus");
        QTest::addColumn<bool>("openCash");
        QTest::addColumn<bool>("authorization");
        QTest::addColumn<int>("payFor");
        QTest::addColumn<bool>("offered");
        QTest::newRow("allowed") << true << 1 << true << false << 1 << true;
        QTest::newRow("pre-authorisation") << true << 1 << true << true << 1 << false;
        QTest::newRow("member recharge") << true << 1 << true << false << 2 << false;
        QTest::newRow("cash off in the settings") << true << 1 << false << false << 1 << false;
        QTest::newRow("agent without cash") << true << 0 << true << false << 1 << false;
        QTest::newRow("nobody logged in") << false << 1 << true << false << 1 << false;
    }

    void cashIsOfferedWhereAllowed() {
        QFETCH(bool, loggedIn);
        QFETCH(int, cashStatus);
        QFETCH(bool, openCash);
        QFETCH(bool, authorization);
        QFETCH(int, payFor);
        QFETCH(bool, offered);
        if (loggedIn)
            logIn(cashStatus);
        CacheManage::getInstance()->settingCheckout->setIsOpenCash(openCash);
        auto* payData = new PayData();
        payData->setIsAuthorization(authorization);
        payData->setPayFor(payFor);
        QPointer<PayData> guard(payData);

        auto* dialog = new ScanCodeDialog();
        dialog->showPay(payData, QStringLiteral("12.5"));
        QCOMPARE(dialog->cashShown, offered);
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("btnCashPay"))->isVisible(), offered);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lbTips2"))->isVisible(), offered);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lbAmount"))->text(),
                 QStringLiteral("收款：<font color = red>￥12.50</font>"));
        if (!offered) {
            // X does nothing without the cash button.
            key(dialog, Qt::Key_X);
            QVERIFY(dialog->isVisible());
            QVERIFY(guard);
        }
        // Closing ends the payment: its PayData goes.
        key(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!guard);
    }

    void closeButtonEndsThePayment() {
        QPointer<PayData> payData(new PayData());
        QPointer<ScanCodeDialog> dialog(new ScanCodeDialog());
        dialog->showPay(payData, QStringLiteral("8"));
        dialog->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        QVERIFY(!payData);
        QTRY_VERIFY(!dialog); // deleted after the close
    }

    // ---- operator chooser -------------------------------------------------------------------

    void operatorChooserReports_data() {
        QTest::addColumn<QVariantList>("staff");
        QTest::addColumn<int>("pick");
        QTest::addColumn<Qt::Key>("keyPressed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("isSelect");
        QTest::addColumn<qlonglong>("id");
        const QVariantList staff{user(1001, QStringLiteral("admin"), QStringLiteral("王芳")),
                                 user(1004, QString(), QStringLiteral("无账号")),
                                 user(1002, QStringLiteral("cashier01"), QStringLiteral("李明")),
                                 user(1003, QStringLiteral("cashier02"), QStringLiteral("赵静"))};
        const QStringList names{QStringLiteral("王芳"), QStringLiteral("李明"), QStringLiteral("赵静")};
        QTest::newRow("confirm, empty list")
            << QVariantList() << -1 << Qt::Key_Return << QStringList() << true << 0LL;
        QTest::newRow("Esc, empty list")
            << QVariantList() << -1 << Qt::Key_Escape << QStringList() << false << 0LL;
        QTest::newRow("confirm the first") << staff << -1 << Qt::Key_Return << names << true << 1001LL;
        QTest::newRow("confirm the third shown") << staff << 2 << Qt::Key_Return << names << true << 1003LL;
        QTest::newRow("Esc after picking the second")
            << staff << 1 << Qt::Key_Escape << names << false << 1002LL;
    }

    void operatorChooserReports() {
        QFETCH(QVariantList, staff);
        QFETCH(int, pick);
        QFETCH(Qt::Key, keyPressed);
        QFETCH(QStringList, shown);
        QFETCH(bool, isSelect);
        QFETCH(qlonglong, id);
        if (!staff.isEmpty()) {
            auto* result = new UserResult(CacheManage::getInstance());
            result->setUserList(staff);
            CacheManage::getInstance()->userResult = result;
        }
        auto* dialog = new OperatorChooseDialog();
        QSignalSpy reports(dialog, &OperatorChooseDialog::chooseStaff);
        dialog->show();
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cbAccount"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, shown);
        if (pick >= 0)
            combo->setCurrentIndex(pick);
        key(dialog, keyPressed);
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).toBool(), isSelect);
        QCOMPARE(reports.at(0).at(1).toLongLong(), id);
        QVERIFY(!dialog->isVisible());
    }

    // A user deleted while shown counts as nobody; a second Enter at once clicks once.
    void operatorChooserEdges() {
        auto* result = new UserResult(CacheManage::getInstance());
        result->setUserList({user(1002, QStringLiteral("cashier01"), QStringLiteral("李明"))});
        CacheManage::getInstance()->userResult = result;
        auto* dialog = new OperatorChooseDialog();
        QSignalSpy reports(dialog, &OperatorChooseDialog::chooseStaff);
        dialog->show();
        delete result->userListObjects().value(0).data();
        key(dialog, Qt::Key_Return);
        {
            const HeldDebounce held;
            key(dialog, Qt::Key_Return);
        }
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).toBool(), true);
        QCOMPARE(reports.at(0).at(1).toLongLong(), 0LL);
    }

    // ---- remark dialog ----------------------------------------------------------------------

    void remarkTags_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("strings and a number") << QStringLiteral(R"(["打包", 3, "少辣"])")
                                              << QStringList{QStringLiteral("打包"), QStringLiteral("少辣")};
        QTest::newRow("an object") << QStringLiteral(R"({"a": "打包"})") << QStringList();
        QTest::newRow("not JSON") << QStringLiteral("打包,少辣") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
    }

    void remarkTags() {
        QFETCH(QString, json);
        QFETCH(QStringList, tags);
        QCOMPARE(RemarkDialog::parseTags(json), tags);
        logIn(1, json);
        auto* dialog = new RemarkDialog();
        dialog->show();
        QStringList buttons;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->objectName() != QStringLiteral("btnConfirm"))
                buttons << button->text();
        QCOMPARE(buttons, tags);
        dialog->close();
    }

    void remarkKeepsOnlyConfirmedText() {
        logIn(1, QStringLiteral(R"(["打包","少辣"])"));
        RemarkDialog::remarkText = QStringLiteral("旧备注");
        auto* dialog = new RemarkDialog();
        dialog->show();
        auto* edit = dialog->findChild<QTextEdit*>(QStringLiteral("etRemark"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("旧备注"));
        edit->setPlainText(QStringLiteral("新"));
        key(dialog, Qt::Key_Escape);
        QCOMPARE(RemarkDialog::remarkText, QStringLiteral("旧备注"));

        // A tag clicked twice is appended twice; Enter in the edit confirms.
        dialog = new RemarkDialog();
        dialog->show();
        edit = dialog->findChild<QTextEdit*>(QStringLiteral("etRemark"));
        edit->clear();
        QPushButton* tag = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("少辣"))
                tag = button;
        QVERIFY(tag);
        tag->click();
        tag->click();
        key(edit, Qt::Key_Return);
        QCOMPARE(RemarkDialog::remarkText, QStringLiteral("少辣少辣"));
        QVERIFY(!dialog->isVisible());

        // An empty edit confirmed stores an empty remark.
        dialog = new RemarkDialog();
        dialog->show();
        dialog->findChild<QTextEdit*>(QStringLiteral("etRemark"))->clear();
        dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm"))->click();
        QCOMPARE(RemarkDialog::remarkText, QString());
    }
};

QTEST_MAIN(TestCheckoutDialogs)
#include "tst_checkoutdialogs.moc"
