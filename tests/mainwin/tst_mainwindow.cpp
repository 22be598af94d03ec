// The main window, the tray icon and the payment notice with the whole program assembled by its
// own wiring, a cashier logged in at the sandbox over TLS, and stand-in pages behind the page
// openers (each announces its tab when shown, as the real pages do).
#include "LoggedInFixture.h"

#include "model/JsonBinding.h"
#include "model/TradeData.h"
#include "model/settings/SettingCheckout.h"
#include "service/CacheManage.h"
#include "service/SocketAction.h"
#include "service/SocketTimings.h"
#include "session/TipsSuspend.h"
#include "session/WindowsMenu.h"
#include "shell/InitLogic.h"
#include "shell/MainForm.h"
#include "shell/TrayIcon.h"
#include "ui/BaseForm.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QCursor>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString kNotOpen = QStringLiteral("功能暂未开放，敬请期待");
const QString kTradeKey = QStringLiteral("pay_record_view");

// A page of the main window that only says which tab it belongs to.
class StandInPage : public BaseForm {
    Q_OBJECT
public:
    StandInPage(QWidget* parent, int tab) : BaseForm(parent), m_tab(tab) {
        isChildForm = true;
        initForm();
    }

protected:
    void initView() override { emit KvUiManage::getInstance()->main_check(m_tab); }

private:
    int m_tab;
};

class CheckoutPage : public StandInPage {
    Q_OBJECT
public:
    explicit CheckoutPage(QWidget* parent) : StandInPage(parent, 0) {}
};
class TradePage : public StandInPage {
    Q_OBJECT
public:
    explicit TradePage(QWidget* parent) : StandInPage(parent, 1) {}
};
class SettlePage : public StandInPage {
    Q_OBJECT
public:
    explicit SettlePage(QWidget* parent) : StandInPage(parent, 4) {}
};
class HandoverPage : public StandInPage {
    Q_OBJECT
public:
    explicit HandoverPage(QWidget* parent) : StandInPage(parent, 5) {}
};

template <class T> bool pageShown() {
    QWidget* page =
        KvUiManage::getInstance()->forms.value(QString::fromLatin1(T::staticMetaObject.className()));
    return page && page->isVisible();
}

MainForm* mainForm() {
    return qobject_cast<MainForm*>(KvUiManage::getInstance()->forms.value(QStringLiteral("MainForm")));
}

template <class T> T* child(QWidget* window, const QString& name) {
    return window ? window->findChild<T*>(name) : nullptr;
}

QString checkedTab() {
    const QList<QRadioButton*> tabs = mainForm()->findChildren<QRadioButton*>();
    for (QRadioButton* tab : tabs)
        if (tab->isChecked())
            return tab->objectName();
    return QString();
}

int toastCount(const QString& text) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (Toast* toast = qobject_cast<Toast*>(widget))
            count += toast->text() == text ? 1 : 0;
    return count;
}

bool samePicture(const QLabel* label, const char* resource) {
    return label->pixmap(Qt::ReturnByValue).toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SocketTimings socket;
        socket.reconnectMs = 200;
        SocketTimings::set(socket);
        QVERIFY2(m_program.setUp(), qPrintable(m_program.errorString()));

        // The pages behind the openers, as their owners will wire them.
        CoreLinks& links = InitLogic::getInstance()->links;
        KvUiManage* manage = KvUiManage::getInstance();
        links.setShowCheckout([this, manage]() {
            m_opened << QStringLiteral("checkout");
            manage->showChild<CheckoutPage>(QString());
        });
        links.setShowTradeList([this, manage]() {
            m_opened << QStringLiteral("trade");
            manage->showChild<TradePage>(kTradeKey);
        });
        links.setShowSettle([this, manage]() {
            m_opened << QStringLiteral("settle");
            manage->showChild<SettlePage>(QString());
        });
        links.setShowHandover([this, manage]() {
            m_opened << QStringLiteral("handover");
            manage->showChild<HandoverPage>(QString());
        });
        links.setShowSettings([this]() { m_opened << QStringLiteral("settings"); });
        manage->setPermissionCheck([this](const QString& key, std::function<void(bool)> answer) {
            m_asked << key;
            answer(m_grant);
            return m_grant;
        });
    }

    void init() {
        QVERIFY(m_program.logIn());
        QVERIFY(m_program.waitForSocketLogin());
        m_grant = true;
        m_opened.clear();
        m_asked.clear();
    }

    void cleanup() {
        m_program.logOut();
        WindowsMenu::closeMenu();
        for (TipsSuspend* tips : TipsSuspend::openTips())
            tips->close();
        QTRY_VERIFY(TipsSuspend::openTips().isEmpty());
    }

    // The first page makes the main window; its network state follows the websocket's login.
    void networkState() {
        InitLogic::getInstance()->links.showCheckout();
        MainForm* form = mainForm();
        QVERIFY(form && form->isVisible());
        QVERIFY(pageShown<CheckoutPage>());
        QCOMPARE(checkedTab(), QStringLiteral("rbCheckout"));
        QLabel* text = child<QLabel>(form, QStringLiteral("lbNetwork"));
        QLabel* icon = child<QLabel>(form, QStringLiteral("imgNetwork"));
        QCOMPARE(text->text(), QStringLiteral("网络良好"));
        QVERIFY(samePicture(icon, ":/image/Resources/image/bar_wifi_green_icon.png"));

        // A main window made while the websocket is logged in shows it at once.
        {
            MainForm late;
            QCOMPARE(child<QLabel>(&late, QStringLiteral("lbNetwork"))->text(), QStringLiteral("网络良好"));
        }

        QVERIFY(m_program.sandbox().control(QStringLiteral("ws"), {{"action", "drop"}}).value("ok").toBool());
        QTRY_COMPARE(text->text(), QStringLiteral("网络异常"));
        QVERIFY(samePicture(icon, ":/image/Resources/image/bar_wifi_red_icon.png"));
        QTRY_COMPARE_WITH_TIMEOUT(text->text(), QStringLiteral("网络良好"), 10000); // reconnected
    }

    // tab_check (KvUiManage::main_check) checks the tab and shows its page once more; 2 and 3
    // check a hidden tab and say the function is not open; other values change nothing.
    void tabCheck_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("checked"); // empty: unchanged
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("toast");
        QTest::newRow("0") << 0 << "rbCheckout"
                           << "checkout" << false;
        QTest::newRow("1") << 1 << "rbTrade"
                           << "trade" << false;
        QTest::newRow("2") << 2 << "rbMember"
                           << "" << true;
        QTest::newRow("3") << 3 << "rbRecharge"
                           << "" << true;
        QTest::newRow("4") << 4 << "rbSettle"
                           << "settle" << false;
        QTest::newRow("5") << 5 << "rbHandover"
                           << "handover" << false;
        QTest::newRow("9") << 9 << ""
                           << "" << false;
        QTest::newRow("-1") << -1 << ""
                            << "" << false;
    }
    void tabCheck() {
        QFETCH(int, index);
        QFETCH(QString, checked);
        QFETCH(QString, opened);
        QFETCH(bool, toast);
        CoreLinks& links = InitLogic::getInstance()->links;
        // From another page than the one asked for.
        if (index == 0)
            links.showSettle();
        else
            links.showCheckout();
        const QString before = checkedTab();
        m_opened.clear();
        const int toasts = toastCount(kNotOpen);

        emit KvUiManage::getInstance()->main_check(index);
        QCOMPARE(checkedTab(), checked.isEmpty() ? before : checked);
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(toastCount(kNotOpen), toasts + (toast ? 1 : 0));
        if (opened == QLatin1String("trade"))
            QCOMPARE(m_asked, QStringList{kTradeKey});
        QVERIFY(!child<QRadioButton>(mainForm(), QStringLiteral("rbMember"))->isVisibleTo(mainForm()));
        QVERIFY(!child<QRadioButton>(mainForm(), QStringLiteral("rbRecharge"))->isVisibleTo(mainForm()));
    }

    // Clicking the tabs; a refused trade tab goes back to the page still on show.
    void clickedTabs() {
        InitLogic::getInstance()->links.showSettle();
        MainForm* form = mainForm();
        m_opened.clear();
        QTest::mouseClick(child<QRadioButton>(form, QStringLiteral("rbHandover")), Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{QStringLiteral("handover")});
        QVERIFY(pageShown<HandoverPage>() && !pageShown<SettlePage>());

        m_grant = false;
        QTest::mouseClick(child<QRadioButton>(form, QStringLiteral("rbTrade")), Qt::LeftButton);
        QCOMPARE(m_asked, QStringList{kTradeKey});
        QCOMPARE(checkedTab(), QStringLiteral("rbHandover"));
        QVERIFY(pageShown<HandoverPage>() && !pageShown<TradePage>());

        m_grant = true;
        QTest::mouseClick(child<QRadioButton>(form, QStringLiteral("rbTrade")), Qt::LeftButton);
        QCOMPARE(checkedTab(), QStringLiteral("rbTrade"));
        QVERIFY(pageShown<TradePage>() && !pageShown<HandoverPage>());

        // The settings button opens the settings window; the close button hides the window.
        m_opened.clear();
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("btnSetting")), Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{QStringLiteral("settings")});
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // A page opened from elsewhere (here the menu) shows the window again with its tab.
        WindowsMenu::getInstance()->popupAt(10, 10);
        QTest::mouseClick(child<QPushButton>(WindowsMenu::getInstance(), QStringLiteral("btnHandover")),
                          Qt::LeftButton);
        QVERIFY(form->isVisible());
        QCOMPARE(checkedTab(), QStringLiteral("rbHandover"));
    }

    // refreshTrayIcon: 0 hides, 1 shows, -1 deletes (later calls find nothing), others nothing.
    void trayVisibility_data() {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("expected"); // 1 shown, 0 hidden, -1 deleted
        QTest::newRow("made visible") << QList<int>{} << 1;
        QTest::newRow("hide") << QList<int>{0} << 0;
        QTest::newRow("hide, show") << QList<int>{0, 1} << 1;
        QTest::newRow("5 ignored") << QList<int>{0, 5} << 0;
        QTest::newRow("delete") << QList<int>{-1} << -1;
        QTest::newRow("1 after -1") << QList<int>{-1, 1} << -1;
    }
    void trayVisibility() {
        QFETCH(QList<int>, states);
        QFETCH(int, expected);
        TrayIcon tray;
        QVERIFY(tray.trayIcon());
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("PeltoDesk"));
        QVERIFY(!tray.trayIcon()->icon().isNull());
        for (int state : states)
            emit KvUiManage::getInstance()->refresh_tray_icon(state);
        if (expected < 0)
            QVERIFY(!tray.trayIcon());
        else
            QCOMPARE(tray.trayIcon()->isVisible(), expected == 1);
    }

    // Before login no activation acts; then the context request pops the menu 130 px above the
    // cursor and a click or double click opens the checkout page.
    void trayClicks() {
        TrayIcon tray;
        m_program.logOut();
        for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context})
            tray.icon_clicked(reason);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!WindowsMenu::getInstance()->isVisible());

        QVERIFY(m_program.logIn());
        tray.icon_clicked(QSystemTrayIcon::MiddleClick);
        QVERIFY(m_opened.isEmpty());
        // (The page checks its tab, which shows it once more.)
        tray.icon_clicked(QSystemTrayIcon::Trigger);
        QVERIFY(!m_opened.isEmpty());
        QCOMPARE(m_opened.count(QStringLiteral("checkout")), m_opened.size());
        QVERIFY(pageShown<CheckoutPage>());
        QCOMPARE(checkedTab(), QStringLiteral("rbCheckout"));
        InitLogic::getInstance()->links.showSettle();
        m_opened.clear();
        tray.icon_clicked(QSystemTrayIcon::DoubleClick);
        QVERIFY(m_opened.contains(QStringLiteral("checkout")));
        QVERIFY(pageShown<CheckoutPage>());

        QCursor::setPos(300, 500);
        const QPoint cursor = QCursor::pos();
        tray.icon_clicked(QSystemTrayIcon::Context);
        QVERIFY(WindowsMenu::getInstance()->isVisible());
        QCOMPARE(WindowsMenu::getInstance()->pos(), cursor - QPoint(0, 130));
    }

    // The notice of a real trade of the sandbox, through the dialog manager: its texts, its
    // display time from the checkout settings; none when that setting is 0.
    void payNoticeOfATrade() {
        const QJsonObject json = m_program.sandbox()
                                     .controlGet(QStringLiteral("trades/100003"))
                                     .value(QStringLiteral("trade"))
                                     .toObject();
        QVERIFY(!json.isEmpty());
        TradeData trade;
        QVERIFY(jsonToQObject(QJsonDocument(json).toJson(QJsonDocument::Compact), &trade));
        SettingCheckout* checkout = CacheManage::getInstance()->settingCheckout;
        QVERIFY(checkout);

        checkout->setSelfConsumeSupendTime(0);
        DialogManage::showPayTips(&trade);
        QVERIFY(TipsSuspend::openTips().isEmpty());

        checkout->setSelfConsumeSupendTime(7);
        DialogManage::showPayTips(&trade);
        QCOMPARE(TipsSuspend::openTips().size(), 1);
        TipsSuspend* tips = TipsSuspend::openTips().first();
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->seconds, 7);
        QCOMPARE(child<QLabel>(tips, QStringLiteral("lbTopLeft"))->text(),
                 QString::number(json.value(QStringLiteral("incomeAmount")).toDouble(), 'f', 2));
        QCOMPARE(child<QLabel>(tips, QStringLiteral("lbBottomLeft"))->text(), QStringLiteral("已优惠7.50"));
        QCOMPARE(child<QLabel>(tips, QStringLiteral("lbTopRight"))->text(),
                 json.value(QStringLiteral("createTime")).toString().mid(5, 14));
        QCOMPARE(child<QLabel>(tips, QStringLiteral("lbBottomRight"))->text(),
                 json.value(QStringLiteral("merchantUserName")).toString());
    }

private:
    LoggedInFixture m_program;
    QStringList m_opened;
    QStringList m_asked;
    bool m_grant = true;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
