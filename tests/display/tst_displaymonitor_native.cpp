#include "display/DisplayHelper.h"

#include <QtTest>

// Without a serial-port monitor control on this system, the monitor mode fails cleanly.
class TestDisplayMonitorNative : public QObject {
    Q_OBJECT
private slots:
    void monitorModeFails() {
        DisplayMonitor::setElevationCheck([] { return true; }); // even elevated: nothing to register
        DisplayHelper helper;
        int amounts = 0;
        helper.amountCallback = [&amounts](DisplayHelper::DisplayType, QString, QString) { ++amounts; };
        QVERIFY(!helper.startMonitor("COM1"));
        QVERIFY(!helper.startMonitorAll(QString()));
        QVERIFY(!helper.stopMonitor());
        QCOMPARE(amounts, 0);
    }
};

QTEST_GUILESS_MAIN(TestDisplayMonitorNative)
#include "tst_displaymonitor_native.moc"
