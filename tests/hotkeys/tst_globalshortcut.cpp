// GlobalShortCut and its native event filter over the fake hot keys: the table of combinations
// and tags, what reaches activated and when, refusals, and giving everything back; on Windows
// also the order of a click and a hot key of the system's own.
#include "settings/GlobalShortCut.h"

#include "platform/Input.h"
#include "platform/fake/FakeHotKeys.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {
constexpr uint kF1 = 0x70, kF2 = 0x71, kF3 = 0x72, kF9 = 0x78;
constexpr uint kCtrl = 2;

// The tags that reached activated, as "key+mods:tag".
QStringList fired(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << QStringLiteral("%1+%2:%3")
                   .arg(args.at(0).toUInt(), 0, 16)
                   .arg(args.at(1).toUInt())
                   .arg(args.at(2).toUInt());
    return out;
}

// Offers a message to every native event filter of the application, as the GUI thread's
// dispatcher does with each Windows message.
bool dispatchNative(const QByteArray& eventType, platform::FakeHotKeys::Message message) {
    long result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, &message, &result);
}

// Lets the pressed hot keys through: activated comes from queued calls.
void settle() {
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
}

// Records where its mouse presses and events of the test's own type fall among the hot keys.
class Recorder : public QWidget {
public:
    static QEvent::Type earlierEventType() {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }
    QStringList* order = nullptr;

protected:
    bool event(QEvent* event) override {
        if (event->type() == earlierEventType()) {
            *order << QStringLiteral("earlier event");
            return true;
        }
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent*) override { *order << QStringLiteral("press"); }
};
} // namespace

class TestGlobalShortCut : public QObject {
    Q_OBJECT

    platform::FakeHotKeys* hotKeys = nullptr;

private slots:
    void init() {
        auto fake = std::make_unique<platform::FakeHotKeys>();
        hotKeys = fake.get();
        platform::installHotKeys(std::move(fake));
    }

    void combinationsFireWithTheirLatestTag() {
        GlobalShortCut shortCut;
        QSignalSpy spy(&shortCut, &GlobalShortCut::activated);
        QVERIFY(shortCut.registerHotKey(kF1, 0, 1));
        QVERIFY(shortCut.registerHotKey(kF1, kCtrl, 2)); // F1 with Ctrl and F3 alone share key XOR modifiers
        QVERIFY(shortCut.registerHotKey(kF3, 0, 8));
        QVERIFY(shortCut.registerHotKey(kF1, 0, 5)); // again, another tag: the last one holds
        QCOMPARE(shortCut.hotkeys().size(), 3);

        hotKeys->press(kF1, 0);
        hotKeys->press(kF1, kCtrl);
        hotKeys->press(kF3, 0);
        hotKeys->press(kF2, 0);   // not registered: nothing
        QCOMPARE(spy.count(), 0); // not yet: see theHotKeyFollowsWhatCameBeforeIt
        settle();
        QCOMPARE(fired(spy), QStringList({"70+0:5", "70+2:2", "72+0:8"}));
    }

    void refusedCombinationsStayInTheTable() {
        GlobalShortCut shortCut;
        QSignalSpy spy(&shortCut, &GlobalShortCut::activated);
        hotKeys->holdElsewhere(kF2, 0);
        platform::HotKeyResult outcome = platform::HotKeyResult::Registered;
        QVERIFY(!shortCut.registerHotKey(kF2, 0, 2, &outcome));
        QCOMPARE(outcome, platform::HotKeyResult::Taken);
        QCOMPARE(shortCut.hotkeys().value({kF2, 0}), 2u);
        QVERIFY(!hotKeys->press(kF2, 0));

        hotKeys->setAvailable(false);
        QVERIFY(!shortCut.registerHotKey(kF1, 0, 1, &outcome));
        QCOMPARE(outcome, platform::HotKeyResult::Unavailable);
        QCOMPARE(shortCut.hotkeys().size(), 2);
        QCOMPARE(spy.count(), 0);
    }

    void unregisterAllEmptiesTheTableAndNothingFires() {
        GlobalShortCut shortCut;
        QSignalSpy spy(&shortCut, &GlobalShortCut::activated);
        hotKeys->holdElsewhere(kF3, 0);
        shortCut.registerHotKey(kF1, 0, 1);
        shortCut.registerHotKey(kF1, kCtrl, 2);
        shortCut.registerHotKey(kF3, 0, 8);
        QVERIFY(shortCut.unregisterAll());
        QVERIFY(shortCut.hotkeys().isEmpty());
        QVERIFY(hotKeys->registered().empty());
        hotKeys->press(kF1, 0);
        hotKeys->press(kF1, kCtrl);
        settle();
        QCOMPARE(spy.count(), 0);

        // Destroying it gives its combinations back as well.
        {
            GlobalShortCut other;
            other.registerHotKey(kF2, 0, 2);
            QVERIFY(hotKeys->isRegistered(kF2, 0));
        }
        QVERIFY(hotKeys->registered().empty());

        // Pressed just before it goes: what it had queued goes with it.
        {
            GlobalShortCut leaving;
            leaving.registerHotKey(kF2, 0, 2);
            QVERIFY(hotKeys->press(kF2, 0));
        }
        settle();
    }

    void theFilterConsumesOnlyClaimedHotKeyMessages() {
        {
            GlobalShortCut shortCut;
            QSignalSpy activated(&shortCut, &GlobalShortCut::activated);
            shortCut.registerHotKey(kF1, kCtrl, 2);

            // Another platform's event type is never looked at.
            QVERIFY(!dispatchNative("xcb_generic_event_t", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
            settle();
            QCOMPARE(activated.count(), 0);
            // A message of another kind, and a hot key that is not the program's, go on to Qt.
            QVERIFY(!dispatchNative("windows_generic_MSG", {0x0100, int(kF1), int(kCtrl)}));
            QVERIFY(!dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), 0}));
            settle();
            QCOMPARE(activated.count(), 0);
            // The program's own hot key is consumed and emitted.
            QVERIFY(dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
            settle();
            QCOMPARE(fired(activated), QStringList({"70+2:2"}));
        }
        // The filter left with its owner.
        hotKeys->registerHotKey(kF1, kCtrl);
        QVERIFY(!dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
    }

    // What the program received before a hot key is handled before it: Windows posts the hot
    // key's message, which the thread takes before the input still waiting in its queue, and Qt
    // gives the input to its widgets only in the pass after it took it. A double click on the
    // floating window made just before F5 must not open its page over the one F5 asked for.
    void theHotKeyFollowsWhatCameBeforeIt() {
        QStringList order;
        Recorder recorder;
        recorder.order = &order;
        GlobalShortCut shortCut;
        connect(&shortCut, &GlobalShortCut::activated, [&order]() { order << QStringLiteral("hot key"); });
        QVERIFY(shortCut.registerHotKey(kF1, 0, 1));

        // An event already waiting for the widget.
        QCoreApplication::postEvent(&recorder, new QEvent(Recorder::earlierEventType()));
        QVERIFY(hotKeys->press(kF1, 0));
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, QStringList({"earlier event", "hot key"}));
    }

    // The same with the system's own hot keys and input: a click and then a hot key, both sent
    // before the program looks at its queue.
    void aClickJustBeforeASystemHotKeyReachesItsWidgetFirst() {
#ifndef Q_OS_WIN
        QSKIP("the system's hot-key messages and queued input are Windows'");
#else
        platform::installHotKeys(platform::createNativeHotKeys());
        platform::Input& input = platform::input();
        QVERIFY(input.isAvailable());
        QStringList order;
        Recorder recorder;
        recorder.order = &order;
        recorder.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        recorder.setGeometry(200, 200, 240, 160);
        recorder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&recorder));
        GlobalShortCut shortCut;
        connect(&shortCut, &GlobalShortCut::activated, [&order]() { order << QStringLiteral("hot key"); });
        QVERIFY(shortCut.registerHotKey(kF9, 0, 9));

        for (int round = 0; round < 3; ++round) {
            order.clear();
            const QPoint centre = recorder.mapToGlobal(recorder.rect().center());
            QVERIFY(input.moveCursor(centre.x(), centre.y()));
            QVERIFY(input.sendMouseButton(platform::MouseButton::Left, true));
            QVERIFY(input.sendMouseButton(platform::MouseButton::Left, false));
            QVERIFY(input.sendKey(int(kF9), true, 0));
            QVERIFY(input.sendKey(int(kF9), false, 0));
            QTRY_COMPARE(order.size(), 2);
            QCOMPARE(order, QStringList({"press", "hot key"}));
            QTest::qWait(600); // no double click with the next round's press
        }
        shortCut.unregisterAll();
#endif
    }
};

QTEST_MAIN(TestGlobalShortCut)
#include "tst_globalshortcut.moc"
