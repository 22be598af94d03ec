// The floating amount window, its menu and the payment notices, on their own: a temporary program
// folder, the shared system settings in memory and recorders behind the page openers.
#include "TempProgramDir.h"

#include "model/settings/SettingSystem.h"
#include "service/CacheManage.h"
#include "service/SettingHelper.h"
#include "session/CoreTimings.h"
#include "session/TipsSuspend.h"
#include "session/WindowSuspend.h"
#include "session/WindowsMenu.h"
#include "shell/InitLogic.h"
#include "ui/BaseForm.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"

#include "AppInfo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtTest>

namespace {

constexpr int kSettleMs = 40;
constexpr int kTipsSecondMs = 30;
// Long enough that a menu opened by a test is still opening when the test goes on.
constexpr int kMenuOpeningMs = 60000;

// The primary screen (800 x 600 offscreen) and the floating window's default place on it: 80 %
// across, 10 % down.
QSize screenSize() {
    return QGuiApplication::primaryScreen()->size();
}
QPoint defaultPlace() {
    return QPoint(screenSize().width() * 80 / 100, screenSize().height() * 10 / 100);
}

// What "config.ini" holds for the floating window's place; empty when nothing was saved.
QString savedPlace() {
    QSettings ini(SettingHelper::configPath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SettingSystem"));
    if (!ini.contains(QStringLiteral("supspendX")))
        return QString();
    return ini.value(QStringLiteral("supspendX")).toString() + QLatin1Char(',') +
           ini.value(QStringLiteral("supspendY")).toString();
}

QString shownQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!qobject_cast<MessageDialog*>(widget) || !widget->isVisible())
            continue;
        if (QLabel* label = widget->findChild<QLabel*>(QStringLiteral("lbMsg")))
            return label->text();
    }
    return QString();
}

QLabel* label(QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromLatin1(name));
}

// The application loses its activation, as Qt tells it when none of the program's windows has
// the focus any more (QApplication closes its pop-ups on it).
void loseActivation() {
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
}

// Returns once the event loop has run what was due when it was called (timers of 0 ms included).
void turnEventLoop() {
    bool turned = false;
    QTimer::singleShot(0, [&turned]() { turned = true; });
    QTRY_VERIFY(turned);
}

bool neverActivates(QWidget* window) {
    return window->testAttribute(Qt::WA_ShowWithoutActivating) &&
           (window->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
           (window->windowFlags() & Qt::WindowStaysOnTopHint) &&
           (window->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

class TestFloatingWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        initAppResources();
        CoreTimings timings;
        timings.floatingMoveSettleMs = kSettleMs;
        timings.payTipsSecondMs = kTipsSecondMs;
        timings.menuOpeningMs = kMenuOpeningMs;
        CoreTimings::set(timings);

        CoreLinks& links = InitLogic::getInstance()->links;
        links.setShowCheckout([this]() { m_opened << QStringLiteral("checkout"); });
        links.setShowTradeList([this]() { m_opened << QStringLiteral("trade"); });
        links.setShowSettle([this]() { m_opened << QStringLiteral("settle"); });
        links.setShowHandover([this]() { m_opened << QStringLiteral("handover"); });
        links.setShowSettings([this]() { m_opened << QStringLiteral("settings"); });
        m_floating = WindowSuspend::getInstance();
        m_menu = WindowsMenu::getInstance();
    }

    void init() {
        QFile::remove(SettingHelper::configPath());
        delete CacheManage::getInstance()->settingSystem.data();
        CacheManage::getInstance()->settingSystem = new SettingSystem();
        m_opened.clear();
    }

    void cleanup() {
        WindowsMenu::closeMenu();
        m_floating->hide();
        DialogManage::closeAllMessages();
        for (TipsSuspend* tips : TipsSuspend::openTips())
            tips->close();
        QTRY_VERIFY(TipsSuspend::openTips().isEmpty());
    }

    // Place, opacity and visibility as the system settings say; nothing is saved by placing.
    void applySetting_data() {
        QTest::addColumn<QPoint>("saved");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QPoint>("expected"); // (-1, -1): pulled into the work area's corner
        QTest::addColumn<qreal>("expectedOpacity");
        QTest::newRow("fresh config") << QPoint(-1, -1) << 100 << true << defaultPlace() << 1.0;
        QTest::newRow("half opacity") << QPoint(-1, -1) << 50 << true << defaultPlace() << 0.5;
        QTest::newRow("saved place") << QPoint(120, 300) << 100 << true << QPoint(120, 300) << 1.0;
        QTest::newRow("saved at 0, 0") << QPoint(0, 0) << 100 << true << QPoint(0, 0) << 1.0;
        QTest::newRow("one coordinate unset") << QPoint(120, -1) << 100 << true << defaultPlace() << 1.0;
        const QPoint partly(screenSize().width() - 100, screenSize().height() - 20);
        QTest::newRow("partly on screen") << partly << 100 << true << partly << 1.0;
        QTest::newRow("off every screen") << QPoint(5000, 3000) << 100 << true << QPoint(-1, -1) << 1.0;
        QTest::newRow("opacity out of range") << QPoint(-1, -1) << 0 << true << defaultPlace() << 1.0;
        QTest::newRow("hidden by the setting") << QPoint(-1, -1) << 100 << false << defaultPlace() << 1.0;
    }
    void applySetting() {
        QFETCH(QPoint, saved);
        QFETCH(int, opacity);
        QFETCH(bool, show);
        QFETCH(QPoint, expected);
        QFETCH(qreal, expectedOpacity);
        SettingSystem* system = CacheManage::getInstance()->settingSystem;
        system->setSupspendX(saved.x());
        system->setSupspendY(saved.y());
        system->setOpacity(opacity);
        system->setIsShowSuspend(show);
        m_floating->applySetting();
        if (expected == QPoint(-1, -1)) {
            // The work area leaves out what the system keeps on the screen (Wine's tray).
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            expected =
                QPoint(area.right() + 1 - m_floating->width(), area.bottom() + 1 - m_floating->height());
        }
        QCOMPARE(m_floating->pos(), expected);
        QVERIFY(qAbs(m_floating->windowOpacity() - expectedOpacity) < 0.01); // kept in 1/255 steps
        QCOMPARE(m_floating->isVisible(), show);
        QCOMPARE(m_floating->topMostTimer.isActive(), show);
        QTest::qWait(3 * kSettleMs);
        QCOMPARE(savedPlace(), QString());
    }

    // Two decimals; the window follows the width of the text.
    void setAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one decimal") << "5.5"
                                     << "5.50";
        QTest::newRow("whole") << "128"
                               << "128.00";
        QTest::newRow("rounded") << "128.499"
                                 << "128.50";
        QTest::newRow("not a number") << "abc"
                                      << "0.00";
        QTest::newRow("empty") << ""
                               << "0.00";
    }
    void setAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, shown);
        m_floating->setAmount(amount);
        QCOMPARE(label(m_floating, "lbAmount")->text(), shown);
    }
    void windowFollowsTheAmount() {
        CacheManage::getInstance()->settingSystem->setSupspendX(100);
        CacheManage::getInstance()->settingSystem->setSupspendY(100);
        m_floating->applySetting();
        m_floating->setAmount(QStringLiteral("1"));
        const int narrow = m_floating->width();
        QVERIFY(narrow >= 46 + 120);
        m_floating->setAmount(QStringLiteral("1234567890123.45"));
        QTRY_VERIFY(m_floating->width() > narrow);
        const QLabel* amount = label(m_floating, "lbAmount");
        QVERIFY(amount->width() >= amount->sizeHint().width()); // not clipped
        m_floating->setAmount(QStringLiteral("2"));
        QCOMPARE(m_floating->width(), narrow);
        QCOMPARE(m_floating->height(), 46);
    }

    // Every left release saves the place, without a move too; a move by the window system whose
    // release never arrives is saved once the window stands still.
    void placeIsSaved() {
        SettingSystem* system = CacheManage::getInstance()->settingSystem;
        system->setSupspendX(200);
        system->setSupspendY(150);
        m_floating->applySetting();
        QTest::mouseClick(label(m_floating, "lbAmount"), Qt::LeftButton);
        QCOMPARE(savedPlace(), QStringLiteral("200,150"));
        QVERIFY(!m_floating->isPressed);

        m_floating->move(330, 240); // the window manager's drag
        QTRY_COMPARE(savedPlace(), QStringLiteral("330,240"));
        QCOMPARE(system->supspendX(), 330);
        QCOMPARE(system->supspendY(), 240);
    }

    // Right press: the menu 50 px below the window's top; a double click opens the checkout page.
    void mouseOpensMenuAndCheckout() {
        SettingSystem* system = CacheManage::getInstance()->settingSystem;
        system->setSupspendX(300);
        system->setSupspendY(100);
        m_floating->applySetting();
        QTest::mousePress(label(m_floating, "lbAmount"), Qt::RightButton);
        QVERIFY(m_menu->isVisible());
        QCOMPARE(m_menu->pos(), QPoint(300, 150));
        QTest::mouseRelease(label(m_floating, "lbAmount"), Qt::RightButton);
        WindowsMenu::closeMenu();
        QVERIFY(m_opened.isEmpty());

        QTest::mouseDClick(label(m_floating, "lbAmount"), Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{QStringLiteral("checkout")});
    }

    // popupAt(0, 0) keeps the last place; the current form stops pulling itself to the front.
    void popupKeepsItsPlace() {
        BaseForm form;
        form.show();
        form.foregroundTimer.start(1000);
        KvUiManage::getInstance()->currentForm = &form;
        m_menu->popupAt(250, 260);
        QVERIFY(m_menu->isVisible());
        QCOMPARE(m_menu->pos(), QPoint(250, 260));
        QVERIFY(!form.foregroundTimer.isActive());
        WindowsMenu::closeMenu();
        m_menu->popupAt(0, 0);
        QVERIFY(m_menu->isVisible());
        QCOMPARE(m_menu->pos(), QPoint(250, 260));
        WindowsMenu::closeMenu();
        KvUiManage::getInstance()->currentForm = nullptr;
    }

    // A click outside the menu and Esc close it, although it never takes activation.
    void outsideClickAndEscClose() {
        QWidget outside;
        openMenuBeside(outside);
        if (QTest::currentTestFailed())
            return;
        // Through the window system, where Qt's pop-up handling sees it.
        QTest::mouseClick(outside.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QTRY_VERIFY(!m_menu->isVisible());

        m_menu->popupAt(400, 400);
        QTest::keyClick(m_menu, Qt::Key_Escape);
        QTRY_VERIFY(!m_menu->isVisible());
        QTest::qWait(50);
        QVERIFY(m_opened.isEmpty());
    }

    // The application losing its activation while the menu opens (under Wine with a window
    // manager: the manager taking the menu's new window over at Qt's activation of it, and giving
    // the focus back to the POS) closes it through Qt's pop-up handling: it opens again where it
    // was, each time that happens while it opens.
    void lostActivationWhileOpeningReopens() {
        m_menu->popupAt(120, 140);
        for (int loss = 1; loss <= 2; ++loss) {
            loseActivation();
            QVERIFY(!m_menu->isVisible());
            QTRY_VERIFY2(m_menu->isVisible(), qPrintable(QStringLiteral("loss %1").arg(loss)));
            QCOMPARE(m_menu->pos(), QPoint(120, 140));
        }
    }

    // Closed by the cashier or the program while opening, the menu stays closed when the
    // application loses its activation next (under Wine a click on the POS is only that).
    void closedWhileOpeningStaysClosed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("click outside") << "outside";
        QTest::newRow("entry") << "entry";
        QTest::newRow("program") << "program";
    }
    void closedWhileOpeningStaysClosed() {
        QFETCH(QString, how);
        QWidget outside;
        openMenuBeside(outside);
        if (QTest::currentTestFailed())
            return;
        if (how == QLatin1String("Esc"))
            QTest::keyClick(m_menu, Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(outside.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        else if (how == QLatin1String("entry"))
            QTest::mouseClick(m_menu->findChild<QPushButton*>(QStringLiteral("btnTrade")), Qt::LeftButton);
        else
            WindowsMenu::closeMenu();
        QTRY_VERIFY(!m_menu->isVisible());

        loseActivation();
        turnEventLoop();
        QVERIFY(!m_menu->isVisible());
    }

    // The first five entries close the menu and open their page; logout and exit only ask first
    // (the question, a modal dialog, closes the pop-up).
    void menuEntries_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("question");
        QTest::newRow("checkout") << "btnCheckout"
                                  << "收银"
                                  << "checkout"
                                  << "";
        QTest::newRow("trade") << "btnTrade"
                               << "流水"
                               << "trade"
                               << "";
        QTest::newRow("settle") << "btnSettle"
                                << "结算"
                                << "settle"
                                << "";
        QTest::newRow("handover") << "btnHandover"
                                  << "交班"
                                  << "handover"
                                  << "";
        QTest::newRow("settings") << "btnSetting"
                                  << "设置"
                                  << "settings"
                                  << "";
        QTest::newRow("logout") << "btnLogout"
                                << "注销"
                                << ""
                                << "是否确认退出帐号？";
        QTest::newRow("exit") << "btnExit"
                              << "退出"
                              << ""
                              << "是否确认退出程序？";
    }
    void menuEntries() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, opens);
        QFETCH(QString, question);
        m_menu->popupAt(100, 100);
        QPushButton* entry = m_menu->findChild<QPushButton*>(button);
        QVERIFY(entry);
        QCOMPARE(entry->text(), caption);
        QTest::mouseClick(entry, Qt::LeftButton);
        if (question.isEmpty()) {
            QVERIFY(!m_menu->isVisible());
            QCOMPARE(m_opened, QStringList{opens});
        } else {
            QTRY_COMPARE(shownQuestion(), question);
            QVERIFY(m_opened.isEmpty());
            QVERIFY(!InitLogic::isExiting());
        }
    }

    // The floating window, its menu and the notices never take the focus from the POS and have
    // no task-bar button (offscreen activates every window, so the flags are what can be checked).
    void windowsNeverActivate() {
        QVERIFY(neverActivates(m_floating));
        QCOMPARE(m_floating->windowType(), Qt::Tool);
        QVERIFY(neverActivates(m_menu));
        QCOMPARE(m_menu->windowType(), Qt::Popup);
        auto* tips = new TipsSuspend();
        QVERIFY(neverActivates(tips));
        QCOMPARE(tips->windowType(), Qt::Tool);
        QVERIFY(tips->testAttribute(Qt::WA_DeleteOnClose));
        delete tips;
    }

    // Three notices stack right-aligned under the visible floating window, 10 px apart; when the
    // first closes the others move up by its height + 10, a dragged one from where it was dropped.
    void noticesStackAndCloseUp() {
        showFloatingAt(QPoint(420, 80));
        const QList<TipsSuspend*> tips = presentThree();
        const QRect floating = m_floating->geometry();
        QCOMPARE(tips[0]->pos(), QPoint(floating.right() + 1 - tips[0]->width(), floating.bottom() + 1 + 10));
        QCOMPARE(tips[1]->pos(), QPoint(tips[0]->x(), tips[0]->y() + tips[0]->height() + 10));
        QCOMPARE(tips[2]->pos(), QPoint(tips[1]->x(), tips[1]->y() + tips[1]->height() + 10));
        QCOMPARE(TipsSuspend::openTips(), tips);

        tips[2]->move(30, 400); // dragged away
        const QPoint second = tips[1]->pos();
        const int step = tips[0]->height() + 10;
        QPointer<TipsSuspend> first(tips[0]);
        first->close();
        QTRY_VERIFY(!first);
        QCOMPARE(tips[1]->pos(), second - QPoint(0, step));
        QCOMPARE(tips[2]->pos(), QPoint(30, 400 - step));
        QCOMPARE(TipsSuspend::openTips(), tips.mid(1));
    }

    // When the middle notice closes only the one after it moves up.
    void closingTheMiddleMovesOnlyTheLast() {
        showFloatingAt(QPoint(420, 80));
        const QList<TipsSuspend*> tips = presentThree();
        const QPoint first = tips[0]->pos();
        const QPoint last = tips[2]->pos();
        const int step = tips[1]->height() + 10;
        QPointer<TipsSuspend> middle(tips[1]);
        middle->close();
        QTRY_VERIFY(!middle);
        QCOMPARE(tips[0]->pos(), first);
        QCOMPARE(tips[2]->pos(), last - QPoint(0, step));
    }

    // With the floating window hidden the first notice goes to its default place.
    void firstNoticeAtTheDefaultPlace() {
        m_floating->hide();
        TipsSuspend::present(PayTipsText{QStringLiteral("8.00"), QString(), QString(), QString(), QString()},
                             5);
        QCOMPARE(TipsSuspend::openTips().size(), 1);
        QCOMPARE(TipsSuspend::openTips().first()->pos(), defaultPlace());
    }

    // Only the amount line shows when the other texts are empty.
    void emptyTextsHidden() {
        auto* tips = new TipsSuspend();
        tips->setData(QStringLiteral("12.00"), QString(), QString(), QString(), QStringLiteral("wx_pay"));
        tips->show();
        QVERIFY(label(tips, "lbTopLeft")->isVisible());
        QCOMPARE(label(tips, "lbTopLeft")->text(), QStringLiteral("12.00"));
        for (const char* name : {"lbBottomLeft", "lbTopRight", "lbBottomRight"})
            QVERIFY2(label(tips, name)->isHidden(), name);
        QVERIFY(!label(tips, "img")->pixmap(Qt::ReturnByValue).isNull());

        tips->setData(QStringLiteral("12.00"), QStringLiteral("已优惠2.00"), QStringLiteral("05-01 10:00:00"),
                      QStringLiteral("<b>收银员</b>"), QStringLiteral("ali_pay"));
        for (const char* name : {"lbBottomLeft", "lbTopRight", "lbBottomRight"})
            QVERIFY2(label(tips, name)->isVisible(), name);
        QCOMPARE(label(tips, "lbBottomRight")->textFormat(), Qt::PlainText);
        tips->close();
    }

    // Display time: 0 (or less) is 5 s; the notice closes and deletes itself when it runs out.
    void displayTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 means 5") << 0 << 5;
        QTest::newRow("negative means 5") << -2 << 5;
        QTest::newRow("as set") << 3 << 3;
    }
    void displayTime() {
        QFETCH(int, seconds);
        QFETCH(int, expected);
        QPointer<TipsSuspend> tips(new TipsSuspend());
        tips->setSeconds(seconds);
        tips->show();
        QCOMPARE(tips->seconds, expected);
        QCOMPARE(tips->closeTimer.interval(), expected * kTipsSecondMs);
        QVERIFY(tips->closeTimer.isActive());
        QTRY_VERIFY(!tips);
        QVERIFY(TipsSuspend::openTips().isEmpty());
    }

private:
    // Shows a window of the program away from the menu (a click there is a click outside it) and
    // opens the menu.
    void openMenuBeside(QWidget& outside) {
        outside.setGeometry(10, 10, 100, 100);
        outside.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outside));
        m_menu->popupAt(400, 400);
        QVERIFY(m_menu->isVisible());
    }

    void showFloatingAt(const QPoint& place) {
        SettingSystem* system = CacheManage::getInstance()->settingSystem;
        system->setSupspendX(place.x());
        system->setSupspendY(place.y());
        m_floating->applySetting();
        QVERIFY(m_floating->isVisible());
    }

    // Three notices in quick succession, one with a discount line; long enough not to close.
    static QList<TipsSuspend*> presentThree() {
        TipsSuspend::present(PayTipsText{QStringLiteral("12.00"), QString(), QStringLiteral("05-01 10:00:00"),
                                         QStringLiteral("收银员一"), QStringLiteral("wx_pay")},
                             100);
        TipsSuspend::present(PayTipsText{QStringLiteral("30.00"), QStringLiteral("已优惠5.00"),
                                         QStringLiteral("05-01 10:00:05"), QStringLiteral("收银员一"),
                                         QStringLiteral("ali_pay")},
                             100);
        TipsSuspend::present(PayTipsText{QStringLiteral("8.80"), QString(), QStringLiteral("05-01 10:00:09"),
                                         QStringLiteral("收银员二"), QStringLiteral("wx_pay")},
                             100);
        return TipsSuspend::openTips();
    }

    TempProgramDir m_dir;
    WindowSuspend* m_floating = nullptr;
    WindowsMenu* m_menu = nullptr;
    QStringList m_opened;
};

QTEST_MAIN(TestFloatingWindow)
#include "tst_floatingwindow.moc"
