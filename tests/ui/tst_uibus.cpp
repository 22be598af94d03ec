// The event bus and window switcher: functions carried to the GUI thread, the form registry,
// pages inside the main window behind the permission check, and the remembered POS window.

#include "AppInfo.h"
#include "TempProgramDir.h"
#include "UiTestForms.h"
#include "platform/Desktop.h"
#include "ui/KvRunnable.h"
#include "ui/KvUiManage.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Where the window system reported a window: its spontaneous move events.
class ReportedPlaces : public QObject {
public:
    explicit ReportedPlaces(QWidget* window) { window->installEventFilter(this); }
    QList<QPoint> places;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Move && event->spontaneous())
            places << static_cast<QMoveEvent*>(event)->pos();
        return false;
    }
};

} // namespace

class TestUiBus : public QObject {
    Q_OBJECT
private:
    TempProgramDir m_dir;
    DesktopRecorder m_desktop;

private slots:
    void initTestCase() {
        initAppResources();
        // The first callers of getInstance are pool threads racing each other: one instance,
        // and it lives on the GUI thread all the same.
        std::atomic<KvUiManage*> seen[8];
        for (auto& s : seen) {
            s = nullptr;
        }
        for (int i = 0; i < 8; ++i) {
            QThreadPool::globalInstance()->start(
                new KvRunnable([&seen, i]() { seen[i] = KvUiManage::getInstance(); }), 0);
        }
        QThreadPool::globalInstance()->waitForDone();
        KvUiManage* ui = KvUiManage::getInstance();
        for (auto& s : seen) {
            QCOMPARE(s.load(), ui);
        }
        QCOMPARE(ui->thread(), qApp->thread());
        m_desktop.install();
    }

    void runOnUiFromPoolThreadsRunsEachOnceInOrder() {
        constexpr int kThreads = 6;
        constexpr int kPerThread = 300;
        std::vector<std::vector<int>> received(kThreads);
        int offGuiThread = 0;
        for (int t = 0; t < kThreads; ++t) {
            QThreadPool::globalInstance()->start(new KvRunnable([&received, &offGuiThread, t]() {
                                                     for (int i = 0; i < kPerThread; ++i) {
                                                         emit KvUiManage::getInstance()->runOnUi([&, t, i]() {
                                                             if (QThread::currentThread() != qApp->thread()) {
                                                                 ++offGuiThread;
                                                             }
                                                             received[t].push_back(i);
                                                         });
                                                     }
                                                 }),
                                                 0);
        }
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(std::all_of(received.begin(), received.end(),
                                [](const std::vector<int>& r) { return int(r.size()) == kPerThread; }));
        QCoreApplication::processEvents();
        QCOMPARE(offGuiThread, 0);
        for (const auto& r : received) {
            QCOMPARE(int(r.size()), kPerThread);
            QVERIFY(std::is_sorted(r.begin(), r.end()));
        }
    }

    void runOnUiFromGuiThreadRunsAfterTheSenderReturns() {
        std::vector<int> order;
        emit KvUiManage::getInstance()->runOnUi([&order]() { order.push_back(2); });
        order.push_back(1);
        QCOMPARE(order, std::vector<int>({1}));
        emit KvUiManage::getInstance()->runOnUi(std::function<void()>()); // an empty function is skipped
        QTRY_COMPARE(order, std::vector<int>({1, 2}));
    }

    void runnableRunsOnceAndReleasesItsCapture() {
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> watch = token;
        QThread* ranOn = nullptr;
        QThreadPool::globalInstance()->start(new KvRunnable([token, &ranOn]() {
                                                 ++*token;
                                                 ranOn = QThread::currentThread();
                                             }),
                                             0);
        token.reset();
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(ranOn && ranOn != qApp->thread());
        QVERIFY(watch.expired());
    }

    void registryMakesOneFormPerClassAndSwitchesInPlace() {
        KvUiManage* ui = KvUiManage::getInstance();
        m_desktop.activated.clear();
        QCOMPARE(KvUiManage::createForm(QStringLiteral("NoSuchForm"), nullptr),
                 static_cast<QWidget*>(nullptr));

        QWidget* a = ui->showForm<FormA>(false);
        QVERIFY(a && a->isVisible());
        QCOMPARE(ui->currentForm.data(), a);
        a->move(120, 80);
        QCOMPARE(ui->showForm<FormA>(false), a);
        QCOMPARE(FormA::made, 1);
        QCOMPARE(a->pos(), QPoint(120, 80)); // showing the current form again moves nothing

        QWidget* b = ui->showForm<FormB>(false);
        QCOMPARE(FormB::made, 1);
        QVERIFY(!a->isVisible());
        QVERIFY(b->isVisible());
        QCOMPARE(b->pos(), QPoint(120, 80));
        QCOMPARE(ui->currentForm.data(), b);
        // A switch between the program's own forms never hands the foreground to the POS.
        QVERIFY(m_desktop.activated.empty());

        // onlyIfExists: the existing form becomes current but stays hidden.
        QCOMPARE(ui->showForm<FormA>(true), a);
        QCOMPARE(ui->currentForm.data(), a);
        QVERIFY(!a->isVisible());
        QVERIFY(!b->isVisible());
        QCOMPARE(FormA::made, 1);
        QCOMPARE(ui->forms.size(), 2);
        a->hide();
    }

    // The window system may report another place for a hidden window (under Wine the main
    // window, closed and opened again, came back in the screen's corner and stayed there): a form
    // comes back where it was, and the next form takes that place, not the reported one.
    void formsComeBackWhereTheyWereThoughMovedWhileHidden() {
        KvUiManage* ui = KvUiManage::getInstance();
        QWidget* a = ui->showForm<FormA>(false);
        a->move(150, 90); // the hand dragged it
        a->hide();        // its close button
        a->move(0, 0);    // the window system, while it is hidden
        QCOMPARE(ui->showForm<FormA>(false), a);
        QCOMPARE(a->pos(), QPoint(150, 90));

        QWidget* b = ui->showForm<FormB>(false);
        QCOMPARE(b->pos(), QPoint(150, 90));
        b->hide();
        b->move(0, 0);
        a->move(0, 0);
        QCOMPARE(ui->showForm<FormA>(false), a);
        QCOMPARE(a->pos(), QPoint(150, 90));
        a->hide();
    }

    // The press of a drag can reach the form late (the scanner hook holds a click while it judges
    // the keys typed before it; the pointer's moves go ahead): the point the hand pressed is put
    // back under the pointer before the window system drags, else the form lagged behind.
    void aDragBegunLateKeepsThePressedPointUnderThePointer() {
        if (platform::desktop().primaryButtonDown().has_value())
            QSKIP("The window system drags with the real button here: synthetic presses start no drag");
        KvUiManage* ui = KvUiManage::getInstance();
        QWidget* a = ui->showForm<FormA>(false);
        a->move(200, 150);
        const QPoint grip(20, 20);
        QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, grip);
        const QPoint pointer = a->mapToGlobal(grip) + QPoint(130, 40);
        QCursor::setPos(pointer);
        QMouseEvent move(QEvent::MouseMove, a->mapFromGlobal(pointer), pointer, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(a, &move);
        QCOMPARE(a->pos(), QPoint(330, 190));
        QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, a->mapFromGlobal(pointer));
        a->hide();
    }

    // A logout hides the main window while the hand holds a keypad button: the release goes
    // elsewhere. The button is let go, and no click comes of it.
    void aButtonHeldWhenItsFormGoesIsLetGoWithoutAClick() {
        KvUiManage* ui = KvUiManage::getInstance();
        QWidget* a = ui->showForm<FormA>(false);
        auto* key = new QPushButton(QStringLiteral("5"), a);
        key->setGeometry(10, 10, 40, 40);
        key->show();
        QSignalSpy clicked(key, &QAbstractButton::clicked);
        QTest::mousePress(key, Qt::LeftButton);
        QVERIFY(key->isDown());
        a->hide();
        QCOMPARE(ui->showForm<FormA>(false), a);
        QVERIFY(!key->isDown());
        QCOMPARE(clicked.count(), 0);
        delete key;
        a->hide();
    }

    // Under Wine a window being mapped or handed to the window manager is reported in the
    // screen's corner: taken as the form's place when it was closed, the main window opened
    // there from then on. A place the window system reports while the form shows is not the
    // form's, and the form goes back to its own; the hand's drag is the form's.
    void aShownFormKeepsItsPlaceAgainstTheWindowSystem() {
        KvUiManage* ui = KvUiManage::getInstance();
        auto* a = qobject_cast<BaseForm*>(ui->showForm<FormA>(false));
        QVERIFY(a && a->windowHandle());
        a->placeAt(QPoint(150, 90));
        QTRY_COMPARE(a->windowHandle()->position(), QPoint(150, 90));

        ReportedPlaces reported(a);
        a->windowHandle()->setPosition(0, 0); // the window system, while it maps the form
        QTRY_VERIFY(reported.places.contains(QPoint(0, 0)));
        QTRY_COMPARE(a->pos(), QPoint(150, 90));
        a->hide();
        QCOMPARE(ui->showForm<FormA>(false), a);
        QCOMPARE(a->pos(), QPoint(150, 90));
        QWidget* b = ui->showForm<FormB>(false);
        QCOMPARE(b->pos(), QPoint(150, 90));
        QCOMPARE(ui->showForm<FormA>(false), a);

        // The hand drags the form: the window system moves it while the button is held.
        if (platform::desktop().primaryButtonDown().has_value()) {
            a->hide();
            QSKIP("The window system drags with the real button here: synthetic presses start no drag");
        }
        QWindow* window = a->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCursor::setPos(window->mapToGlobal(QPoint(60, 20)));
        QTest::mouseMove(window, QPoint(60, 20));
        QTRY_COMPARE(a->pos(), QPoint(190, 90)); // the pressed point under the pointer
        window->setPosition(230, 140);
        QTRY_VERIFY(reported.places.contains(QPoint(230, 140)));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(60, 20));
        QCoreApplication::processEvents();
        QCOMPARE(a->pos(), QPoint(230, 140));
        a->hide();
        QCOMPARE(ui->showForm<FormA>(false), a);
        QCOMPARE(a->pos(), QPoint(230, 140));
        a->hide();
    }

    void showChildChecksThePermissionFirst() {
        KvUiManage* ui = KvUiManage::getInstance();
        ui->setMainFormProvider([ui]() { return qobject_cast<BaseForm*>(ui->showForm<FakeMainForm>(true)); });
        QWidget* before = ui->currentForm;

        // No permission check installed: a keyed page is refused.
        ui->setPermissionCheck(nullptr);
        ui->showChild<PageOne>(QStringLiteral("pay_record_view"));
        QCOMPARE(ui->currentForm.data(), before);
        QVERIFY(!ui->forms.contains(QStringLiteral("FakeMainForm")));

        QStringList asked;
        bool grant = false;
        bool answerAtOnce = true;
        std::function<void(bool)> laterAnswer;
        ui->setPermissionCheck([&](const QString& key, std::function<void(bool)> answer) {
            asked << key;
            if (answerAtOnce)
                answer(grant); // an answer before the return is not acted on twice
            else
                laterAnswer = answer;
            return grant;
        });
        ui->showChild<PageOne>(QStringLiteral("pay_record_view"));
        QCOMPARE(asked, QStringList{QStringLiteral("pay_record_view")});
        QCOMPARE(ui->currentForm.data(), before);
        QVERIFY(!ui->forms.contains(QStringLiteral("PageOne")));

        grant = true;
        ui->showChild<PageOne>(QStringLiteral("pay_record_view"));
        auto* mainForm = qobject_cast<FakeMainForm*>(ui->forms.value(QStringLiteral("FakeMainForm")));
        auto* one = qobject_cast<PageOne*>(ui->forms.value(QStringLiteral("PageOne")));
        QVERIFY(mainForm && one);
        QCOMPARE(ui->currentForm.data(), static_cast<QWidget*>(mainForm));
        QVERIFY(mainForm->isVisible() && one->isVisible());
        QCOMPARE(one->parentWidget()->window(), static_cast<QWidget*>(mainForm));
        QCOMPARE(one->parentForm.data(), static_cast<BaseForm*>(mainForm));
        QCOMPARE(one->views, 1);

        // An empty key is not checked; the first page is hidden but stays in the layout.
        asked.clear();
        ui->showChild<PageTwo>(QString());
        QVERIFY(asked.isEmpty());
        auto* two = qobject_cast<PageTwo*>(ui->forms.value(QStringLiteral("PageTwo")));
        QVERIFY(two && two->isVisible());
        QVERIFY(!one->isVisible());
        QCOMPARE(mainForm->pageLayout->count(), 2);
        QCOMPARE(mainForm->pageLayout->indexOf(one), 0);

        // Esc on a page hides the whole main window.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(two, &esc);
        QVERIFY(!mainForm->isVisible());
        ui->showChild<PageOne>(QString());
        QVERIFY(mainForm->isVisible() && one->isVisible() && !two->isVisible());
        QCOMPARE(one->views, 2);
        QCOMPARE(mainForm->pageLayout->count(), 2);
        mainForm->hide();

        // Authorised later by another staff member: the page shows when the grant arrives, and
        // not for a refusal.
        grant = false;
        answerAtOnce = false;
        ui->showChild<PageTwo>(QStringLiteral("pay_record_view"));
        QVERIFY(!mainForm->isVisible() && laterAnswer);
        laterAnswer(false);
        QVERIFY(!mainForm->isVisible());
        ui->showChild<PageTwo>(QStringLiteral("pay_record_view"));
        laterAnswer(true);
        QVERIFY(mainForm->isVisible() && two->isVisible() && !one->isVisible());
        QCOMPARE(asked.size(), 2);
        mainForm->hide();
    }

    // The window system may minimise a form (Wine does when the window manager iconifies its
    // window): the form stays "visible" to Qt, and showing it again did nothing, so the floating
    // window's double click opened nothing. Opening the main window restores it at its place.
    void aMinimizedMainWindowOpensAgainAtItsPlace() {
        KvUiManage* ui = KvUiManage::getInstance();
        ui->setMainFormProvider([ui]() { return qobject_cast<BaseForm*>(ui->showForm<FakeMainForm>(true)); });
        ui->showChild<PageOne>(QString());
        auto* mainForm = qobject_cast<BaseForm*>(ui->forms.value(QStringLiteral("FakeMainForm")));
        QVERIFY(mainForm && mainForm->isVisible());
        mainForm->placeAt(QPoint(120, 60));
        QTRY_COMPARE(mainForm->windowHandle()->position(), QPoint(120, 60));

        mainForm->windowHandle()->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(mainForm->isMinimized());
        ui->showChild<PageOne>(QString()); // the floating window's double click
        QVERIFY(!mainForm->isMinimized());
        QVERIFY(mainForm->isVisible());
        QTRY_COMPARE(mainForm->pos(), QPoint(120, 60));

        // Minimised, then closed: opened again, it is not shown minimised.
        mainForm->windowHandle()->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(mainForm->isMinimized());
        mainForm->hide();
        ui->showChild<PageOne>(QString());
        QVERIFY(mainForm->isVisible() && !mainForm->isMinimized());
        QCOMPARE(mainForm->windowHandle()->windowState(), Qt::WindowNoState);
        QTRY_COMPARE(mainForm->pos(), QPoint(120, 60));
        mainForm->hide();
    }

    void posWindowIsRememberedAndGetsTheFocusBack() {
        KvUiManage* ui = KvUiManage::getInstance();
        for (QWidget* form : ui->forms) {
            form->hide();
        }
        m_desktop.activated.clear();
        ui->foreignWindow = 0;

        // The foreground belongs to the program itself: nothing is remembered.
        m_desktop.foreground = {0x51, QCoreApplication::applicationPid()};
        QWidget* a = ui->showForm<FormA>(false);
        QCOMPARE(ui->foreignWindow, quintptr(0));
        a->hide();

        // The POS has the foreground when the switch starts: it is remembered, and hiding the
        // form with Esc hands the foreground back to it.
        m_desktop.setForeignForeground(0x7001);
        a = ui->showForm<FormA>(false);
        QCOMPARE(ui->foreignWindow, quintptr(0x7001));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(a, &esc);
        QVERIFY(!a->isVisible());
        QCOMPARE(m_desktop.activated, std::vector<quintptr>({0x7001}));

        // The foreground cannot be read: the record keeps its value.
        m_desktop.foreground = {};
        ui->showForm<FormA>(false);
        QCOMPARE(ui->foreignWindow, quintptr(0x7001));
        ui->currentForm->hide();
    }
};

QTEST_MAIN(TestUiBus)
#include "tst_uibus.moc"
