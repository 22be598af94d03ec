// GlobalShortCut and its native event filter over the fake hot keys: the table of combinations
// and tags, what reaches activated, refusals, and giving everything back.
#include "settings/GlobalShortCut.h"

#include "platform/fake/FakeHotKeys.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr uint kF1 = 0x70, kF2 = 0x71, kF3 = 0x72;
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
        hotKeys->press(kF2, 0); // not registered: nothing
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
        QCOMPARE(spy.count(), 0);

        // Destroying it gives its combinations back as well.
        {
            GlobalShortCut other;
            other.registerHotKey(kF2, 0, 2);
            QVERIFY(hotKeys->isRegistered(kF2, 0));
        }
        QVERIFY(hotKeys->registered().empty());
    }

    void theFilterConsumesOnlyClaimedHotKeyMessages() {
        {
            GlobalShortCut shortCut;
            QSignalSpy activated(&shortCut, &GlobalShortCut::activated);
            shortCut.registerHotKey(kF1, kCtrl, 2);

            // Another platform's event type is never looked at.
            QVERIFY(!dispatchNative("xcb_generic_event_t", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
            QCOMPARE(activated.count(), 0);
            // A message of another kind, and a hot key that is not the program's, go on to Qt.
            QVERIFY(!dispatchNative("windows_generic_MSG", {0x0100, int(kF1), int(kCtrl)}));
            QVERIFY(!dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), 0}));
            QCOMPARE(activated.count(), 0);
            // The program's own hot key is consumed and emitted.
            QVERIFY(dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
            QCOMPARE(fired(activated), QStringList({"70+2:2"}));
        }
        // The filter left with its owner.
        hotKeys->registerHotKey(kF1, kCtrl);
        QVERIFY(!dispatchNative("windows_generic_MSG", {platform::kHotKeyMessage, int(kF1), int(kCtrl)}));
    }
};

QTEST_MAIN(TestGlobalShortCut)
#include "tst_globalshortcut.moc"
