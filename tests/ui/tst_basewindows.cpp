// The base dialog's list and close accounting, its foreground hand-back, its placement over the
// current form, the debounced button, the base form's foreground timer, and a window asking for
// the keys.

#include "AppInfo.h"
#include "HeldDebounce.h"
#include "TempProgramDir.h"
#include "UiTestForms.h"
#include "ui/BaseDialog.h"
#include "ui/Button.h"
#include "ui/DialogManage.h"
#include "ui/KvUiManage.h"
#include "ui/MessageDialog.h"
#include "ui/Toast.h"
#include "ui/UiTimings.h"
#include "ui/UiWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// A dialog that refuses to close until allowed, like the payment result dialog.
class StubbornDialog : public BaseDialog {
public:
    bool closable = false;
    int fills = 0;
    // Runs in an accepted close, as the operator choice starts the payment there.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (closable) {
            event->accept();
            if (onClose)
                onClose();
        } else {
            event->ignore();
        }
    }
    void initData() override { ++fills; }
};

// What a dialog opens before it closes.
enum Opened { Confirmation, Dialog, ModalDialog };

MessageDialog* shownMessage() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* message = qobject_cast<MessageDialog*>(w); message && message->isVisible())
            return message;
    }
    return nullptr;
}

QList<Toast*> toasts() {
    QList<Toast*> result;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* t = qobject_cast<Toast*>(w)) {
            result << t;
        }
    }
    return result;
}

// A window system that answers late: for as long as it is slow, every activation of the window it
// watches gives the keys back to the window that had them (still busy with the click that opened
// the window), as a window manager does that handles requests in its own time.
class SlowWindowSystem : public QObject {
public:
    SlowWindowSystem(QWidget* watched, QWidget* holder, int slowForMs)
        : m_holder(holder), m_slowForMs(slowForMs) {
        watched->installEventFilter(this);
        m_clock.start();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && m_clock.elapsed() < m_slowForMs && m_holder) {
            ++givenBack;
            m_holder->activateWindow(); // answered by the window system in its turn
        }
        return false;
    }
    // From here on the window system answers at once. A real one refuses as the request is made;
    // this one refuses when the program hears of the activation, which can be after a window shown
    // since took the keys, and it would then hand them back to the holder.
    void answerAtOnce() { m_holder = nullptr; }
    int givenBack = 0;

private:
    QPointer<QWidget> m_holder;
    int m_slowForMs;
    QElapsedTimer m_clock;
};

// A window system the test steps: until it answers, every activation of a window it watches gives
// the keys back to the holder, as a window manager still busy with the click that opened them.
class SteppedWindowSystem : public QObject {
public:
    explicit SteppedWindowSystem(QWidget* holder) : m_holder(holder) {}
    void watch(QWidget* window) { window->installEventFilter(this); }
    // Gives back the next activation of window too, then leaves every activation as it is.
    void answerAfterTheNextOf(QWidget* window) { m_lastGivenBack = window; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowActivate)
            return false;
        if (!m_holder) {
            kept.append(watched);
            return false;
        }
        ++givenBack;
        m_holder->activateWindow();
        if (watched == m_lastGivenBack)
            m_holder = nullptr;
        return false;
    }
    int givenBack = 0;
    // The windows whose activation was left as it came, in order.
    QObjectList kept;

private:
    QPointer<QWidget> m_holder;
    QObject* m_lastGivenBack = nullptr;
};

// A window that asks for the keys as it is shown, before the system shows it (as the dialogs do).
class AskingWindow : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        UiWindow::bringToFront(this);
    }
};

// Counts the raises of a window: every ask for the keys raises the window first.
class RaiseCounter : public QObject {
public:
    explicit RaiseCounter(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }
    int raises = 0;
};

void pressKey(QWidget* target, QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestBaseWindows : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;
    DesktopRecorder m_desktop;
    BaseForm* m_form = nullptr;

private slots:
    void initTestCase() {
        initAppResources();
        UiTimings timings;
        timings.buttonDebounceMs = 300;
        timings.toastFadeMs = 20;
        timings.toastStayMs = 40;
        timings.foregroundMs = 20;
        UiTimings::set(timings);
        m_desktop.install();
        m_form = qobject_cast<BaseForm*>(KvUiManage::getInstance()->showForm<FormA>(false));
        QVERIFY(m_form);
        m_form->setFixedSize(400, 500);
        m_form->move(100, 100);
    }

    void init() {
        m_desktop.activated.clear();
        QTRY_VERIFY(toasts().isEmpty());
    }

    // Dialogs a failed test left open.
    void cleanup() {
        DialogManage::closeAllMessages();
        const QList<QPointer<QWidget>> open = BaseDialog::openDialogs;
        for (const QPointer<QWidget>& dialog : open) {
            if (auto* stubborn = dynamic_cast<StubbornDialog*>(dialog.data()))
                stubborn->closable = true;
            if (dialog)
                dialog->close();
        }
    }

    void dialogIsListedWhileOpenAndHandsTheForegroundBack() {
        m_desktop.setForeignForeground(0x4242);
        QPointer<StubbornDialog> dialog = new StubbornDialog;
        dialog->closable = true;
        dialog->show();
        QCOMPARE(BaseDialog::openDialogs.size(), 1);
        QCOMPARE(BaseDialog::openDialogs.first().data(), static_cast<QWidget*>(dialog.data()));
        QCOMPARE(BaseDialog::openDialogCount, 1);
        QCOMPARE(dialog->previousForeground, quintptr(0x4242));
        QCOMPARE(dialog->fills, 1);
        QVERIFY(!m_form->foregroundTimer.isActive());

        // Shown again after a hide: filled again, listed once.
        dialog->hide();
        dialog->show();
        QCOMPARE(dialog->fills, 2);
        QCOMPARE(BaseDialog::openDialogs.size(), 1);
        QCOMPARE(BaseDialog::openDialogCount, 1);

        pressKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
        QVERIFY(BaseDialog::openDialogs.isEmpty());
        QCOMPARE(BaseDialog::openDialogCount, 0);
        QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x4242}));
        QTRY_VERIFY(dialog.isNull()); // deleted on close
    }

    void dialogThatRefusesToCloseStaysListed() {
        m_desktop.setForeignForeground(0x77);
        QPointer<StubbornDialog> dialog = new StubbornDialog;
        dialog->show();
        pressKey(dialog, QEvent::KeyPress, Qt::Key_Escape);
        dialog->close();
        QCoreApplication::processEvents();
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QCOMPARE(BaseDialog::openDialogs.size(), 1);
        QCOMPARE(BaseDialog::openDialogCount, 1);
        QVERIFY(m_desktop.activated.empty());

        // The logout's way: walk a copy of the list and close each.
        dialog->closable = true;
        const QList<QPointer<QWidget>> open = BaseDialog::openDialogs;
        for (const QPointer<QWidget>& d : open) {
            if (d) {
                d->close();
            }
        }
        QVERIFY(BaseDialog::openDialogs.isEmpty());
        QCOMPARE(BaseDialog::openDialogCount, 0);
        QTRY_VERIFY(dialog.isNull());
    }

    void dialogDeletedWithoutCloseIsNotLeftCounted() {
        auto* dialog = new StubbornDialog;
        dialog->show();
        QCOMPARE(BaseDialog::openDialogCount, 1);
        delete dialog;
        QVERIFY(BaseDialog::openDialogs.isEmpty());
        QCOMPARE(BaseDialog::openDialogCount, 0);

        // accept() hides and deletes the dialog without a close event.
        QPointer<StubbornDialog> accepted = new StubbornDialog;
        accepted->show();
        accepted->accept();
        QTRY_VERIFY(accepted.isNull());
        QCOMPARE(BaseDialog::openDialogCount, 0);
    }

    // A dialog that opens another window and then closes (the completion asks its confirmation,
    // then goes): the window opened keeps the keys, and the foreground is not handed back over it
    // to the window the dialog came from (the confirmation sat under the
    // trade detail window, which it blocked, and a blind Enter answered it). A base dialog opened
    // so gives the foreground, when it closes, to where the first one came from. A window opened
    // and closed again before the dialog closes changes nothing.
    void aWindowOpenedBeforeADialogClosesKeepsTheKeys_data() {
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("inItsClose");
        QTest::addColumn<bool>("goneFirst");
        QTest::newRow("a confirmation") << int(Confirmation) << false << false;
        QTest::newRow("a base dialog") << int(Dialog) << false << false;
        QTest::newRow("a modal base dialog") << int(ModalDialog) << false << false;
        QTest::newRow("a confirmation, in its close") << int(Confirmation) << true << false;
        QTest::newRow("a modal base dialog, in its close") << int(ModalDialog) << true << false;
        QTest::newRow("a confirmation answered first") << int(Confirmation) << false << true;
    }

    void aWindowOpenedBeforeADialogClosesKeepsTheKeys() {
        QFETCH(int, opened);
        QFETCH(bool, inItsClose);
        QFETCH(bool, goneFirst);
        m_desktop.setForeignForeground(0x4242);
        QPointer<StubbornDialog> dialog = new StubbornDialog;
        dialog->closable = true;
        dialog->setModal(false);
        dialog->show();
        // The desktop's foreground is the dialog when it opens the next window.
        m_desktop.foreground = {UiWindow::handleOf(dialog), QCoreApplication::applicationPid()};
        QPointer<QWidget> later;
        const auto open = [opened, &later] {
            if (opened == Confirmation) {
                DialogManage::showConfirm(QStringLiteral("是否确认预授权完成？"), nullptr);
                later = shownMessage();
                return;
            }
            auto* next = new StubbornDialog;
            next->closable = true;
            next->setModal(opened == ModalDialog);
            next->show();
            later = next;
        };
        if (inItsClose) {
            dialog->onClose = open;
        } else {
            open();
            QVERIFY(later);
        }
        if (goneFirst) {
            later->close();
            QTRY_VERIFY(later.isNull());
        }

        dialog->close();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(goneFirst || later);
        if (goneFirst) {
            QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x4242}));
            return;
        }
        // Which window the system then activates and shows in front is the window manager's: the
        // tests on an X display with one (tst_authorisationwindows) look at it.
        QVERIFY(m_desktop.activated.empty());
        later->close();
        QTRY_VERIFY(later.isNull());
        QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x4242}));
    }

    // A confirmation opened in a dialog's close whose answer opens a base dialog (the completion's
    // confirmation starts the payment): that dialog keeps the keys, and gives the foreground back,
    // when it closes, to where the first dialog came from.
    void aConfirmationsAnswerTakesOverTheHandBack_data() {
        QTest::addColumn<bool>("modal");
        QTest::newRow("a modal base dialog") << true;
        QTest::newRow("a base dialog") << false;
    }

    void aConfirmationsAnswerTakesOverTheHandBack() {
        QFETCH(bool, modal);
        const qint64 pid = QCoreApplication::applicationPid();
        m_desktop.setForeignForeground(0x4242);
        QPointer<StubbornDialog> dialog = new StubbornDialog;
        dialog->closable = true;
        dialog->setModal(false);
        dialog->show();
        m_desktop.foreground = {UiWindow::handleOf(dialog), pid};
        QPointer<StubbornDialog> next;
        dialog->onClose = [this, modal, pid, &next] {
            DialogManage::showConfirm(QStringLiteral("是否确认预授权完成？"), [modal, &next](bool) {
                next = new StubbornDialog;
                next->closable = true;
                next->setModal(modal);
                next->show();
            });
            m_desktop.foreground = {UiWindow::handleOf(shownMessage()), pid};
        };
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
        QPointer<MessageDialog> confirmation = shownMessage();
        QVERIFY(confirmation);

        confirmation->close();
        QTRY_VERIFY(confirmation.isNull());
        QVERIFY(next);
        QVERIFY(m_desktop.activated.empty());
        next->close();
        QTRY_VERIFY(next.isNull());
        QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x4242}));
    }

    void dialogIsPlacedOverTheCurrentForm_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        // The form is 400 x 500 at (100, 100).
        QTest::newRow("40 px shorter: level with the top") << QSize(300, 460) << QPoint(100 + 50 - 7, 100);
        QTest::newRow("60 px shorter: centred") << QSize(300, 440) << QPoint(100 + 50 - 7, 100 + 30);
        QTest::newRow("wider than the form") << QSize(500, 200) << QPoint(100 - 7, 100 + 150);
        QTest::newRow("odd spare space rounds down") << QSize(301, 200) << QPoint(100 + 49 - 7, 100 + 150);
    }

    void dialogIsPlacedOverTheCurrentForm() {
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QPointer<StubbornDialog> dialog = new StubbornDialog;
        dialog->closable = true;
        dialog->setFixedSize(size);
        dialog->show();
        QCOMPARE(dialog->pos(), expected);
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
    }

    void buttonRefusesASecondClickWithinTheInterval() {
        Button button(QStringLiteral("确定(Enter)"), nullptr);
        button.show();
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        QVERIFY(!button.autoDefault());

        QTest::mouseClick(&button, Qt::LeftButton);
        {
            const HeldDebounce held;
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(clicks.count(), 1);
            QTRY_COMPARE(toasts().size(), 1);
            QCOMPARE(toasts().first()->text(), QStringLiteral("操作太快了，请稍息一会。"));

            // limitClick, as forms use it for keys, obeys the same rule.
            button.limitClick();
            QCOMPARE(clicks.count(), 1);
        }
        QTest::qWait(UiTimings::current().buttonDebounceMs + 50);
        button.limitClick();
        QCOMPARE(clicks.count(), 2);
        {
            const HeldDebounce held;
            button.limitClick();
            QCOMPARE(clicks.count(), 2);
        }
        QTest::qWait(UiTimings::current().buttonDebounceMs + 50);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 3);
    }

    void refusedSpaceReleaseDoesNotClick() {
        Button button(QStringLiteral("收款"), nullptr);
        button.show();
        QSignalSpy clicks(&button, &QAbstractButton::clicked);
        pressKey(&button, QEvent::KeyPress, Qt::Key_Space);
        pressKey(&button, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        pressKey(&button, QEvent::KeyPress, Qt::Key_Space);
        QVERIFY(button.isDown());
        pressKey(&button, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!button.isDown());
        QTRY_COMPARE(toasts().size(), 1);
    }

    void aWindowTakesTheKeysHoweverLateTheWindowSystemAnswers_data();
    void aWindowTakesTheKeysHoweverLateTheWindowSystemAnswers();
    void aWindowBroughtToTheFrontAgainAsksNoMoreOften();
    void theWindowAskedForLastTakesTheKeys();

    void formKeepsItselfInFrontOnlyAsTheSettingAllows() {
        KvUiManage* ui = KvUiManage::getInstance();
        QEvent activate(QEvent::WindowActivate);
        m_form->foregroundTimer.stop();
        ui->setTopMostSetting([]() { return false; });
        QApplication::sendEvent(m_form, &activate);
        QVERIFY(!m_form->foregroundTimer.isActive());

        ui->setTopMostSetting(nullptr); // no settings loaded yet: kept in front
        QApplication::sendEvent(m_form, &activate);
        QVERIFY(m_form->foregroundTimer.isActive());
        QCOMPARE(m_form->foregroundTimer.interval(), UiTimings::current().foregroundMs);

        PageOne page(m_form);
        QApplication::sendEvent(&page, &activate);
        QVERIFY(!page.foregroundTimer.isActive());

        // Hidden through the switcher: the timer stops and the POS does not get the foreground.
        m_desktop.foreground = {};
        ui->foreignWindow = 0x99;
        ui->showForm<FormB>(false);
        QVERIFY(!m_form->foregroundTimer.isActive());
        QVERIFY(m_desktop.activated.empty());
        ui->showForm<FormA>(false);
        ui->currentForm->hide();
        QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x99}));
    }
};

// The window that asks for the keys takes them however late the window system gives them, until
// another window takes them meanwhile.
void TestBaseWindows::aWindowTakesTheKeysHoweverLateTheWindowSystemAnswers_data() {
    QTest::addColumn<bool>("anotherWindowTakesThem");
    QTest::newRow("the window system answers after 2 s") << false;
    QTest::newRow("a window shown meanwhile took them") << true;
}

void TestBaseWindows::aWindowTakesTheKeysHoweverLateTheWindowSystemAnswers() {
    QFETCH(bool, anotherWindowTakesThem);
    // The form of the other tests does not keep itself in front meanwhile (nor activates itself
    // once shown).
    KvUiManage::getInstance()->setTopMostSetting([]() { return false; });
    QCoreApplication::processEvents();
    m_form->foregroundTimer.stop();
    QWidget holder;
    AskingWindow asking;
    QWidget later;
    holder.setObjectName("holder");
    asking.setObjectName("asking");
    later.setObjectName("later");
    holder.show();
    holder.activateWindow();
    // The program's own idea of the window with the keys (under Windows the system's foreground
    // window changes first).
    QTRY_COMPARE(QApplication::activeWindow(), &holder);

    const int slowForMs = 2000;
    SlowWindowSystem windowSystem(&asking, &holder, slowForMs);
    asking.show();
    QTRY_VERIFY(windowSystem.givenBack > 0);
    if (anotherWindowTakesThem) {
        windowSystem.answerAtOnce();
        later.show();
        later.activateWindow();
        // The program hears that the later window took the keys (under Windows isActiveWindow()
        // is true once the system's foreground window changed, before the program hears of it).
        QTRY_COMPARE(QApplication::activeWindow(), &later);
    }
    QTest::qWait(slowForMs + 500);
    QVERIFY2(
        asking.isActiveWindow() != anotherWindowTakesThem,
        qPrintable(QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString()));
    QCOMPARE(later.isActiveWindow(), anotherWindowTakesThem);
}

// A window brought to the front many times while the window system leaves the keys elsewhere has
// one pending ask: it is asked again once per interval, not once per call.
void TestBaseWindows::aWindowBroughtToTheFrontAgainAsksNoMoreOften() {
    KvUiManage::getInstance()->setTopMostSetting([]() { return false; });
    QCoreApplication::processEvents();
    m_form->foregroundTimer.stop();
    QWidget holder;
    QWidget asking;
    holder.show();
    holder.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &holder);
    SlowWindowSystem windowSystem(&asking, &holder, 60000);
    asking.show();
    QTRY_COMPARE(QApplication::activeWindow(), &holder);

    RaiseCounter counter(&asking);
    QElapsedTimer clock;
    clock.start();
    const int calls = 10;
    for (int i = 0; i < calls; ++i)
        UiWindow::bringToFront(&asking);
    QCOMPARE(counter.raises, calls); // each call asks at once
    // The asks that follow: one every 150 ms at most, however many calls were made.
    QTRY_VERIFY(counter.raises >= calls + 3);
    const int askedAgain = counter.raises - calls;
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(askedAgain <= elapsed / 150 + 1,
             qPrintable(QStringLiteral("asked again %1 times in %2 ms").arg(askedAgain).arg(elapsed)));
    // The window system still hands the keys back: an ask may have given them to the window for
    // the moment (under Wine it does), and the holder gets them again in the system's turn.
    QTRY_COMPARE(QApplication::activeWindow(), &holder);
}

// Two windows asked to the front while the window system is slow: once it answers, the window
// asked for last gets the keys, whichever window's ask is repeated first.
void TestBaseWindows::theWindowAskedForLastTakesTheKeys() {
    KvUiManage::getInstance()->setTopMostSetting([]() { return false; });
    QCoreApplication::processEvents();
    m_form->foregroundTimer.stop();
    QWidget holder;
    QWidget first;
    QWidget last;
    holder.setObjectName("holder");
    first.setObjectName("first");
    last.setObjectName("last");
    first.show();
    last.show();
    holder.show();
    holder.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &holder);
    SteppedWindowSystem windowSystem(&holder);
    windowSystem.watch(&first);
    windowSystem.watch(&last);

    UiWindow::bringToFront(&first);
    QTRY_VERIFY(windowSystem.givenBack > 0);
    QTRY_COMPARE(QApplication::activeWindow(), &holder);
    // The system answers from the last window's first ask on: the first window's ask, made
    // earlier, is due again before the last one's.
    windowSystem.answerAfterTheNextOf(&last);
    RaiseCounter firstRaised(&first);
    UiWindow::bringToFront(&last);
    QTRY_VERIFY(!windowSystem.kept.isEmpty());
    QCOMPARE(windowSystem.kept.first()->objectName(), last.objectName());
    QCOMPARE(firstRaised.raises, 0); // not asked again once the last window was
    QTRY_COMPARE(QApplication::activeWindow(), &last);
}

QTEST_MAIN(TestBaseWindows)
#include "tst_basewindows.moc"
