// A test program that hangs on purpose, for the Windows part's check of its own hang report
// (check-hang-report): one function passes, the next waits for ever in a function of its own.
#include <QThread>
#include <QtTest>

__attribute__((noinline)) void hangProbeWaitsForever() {
    for (;;)
        QThread::msleep(200);
}

class HangProbe : public QObject {
    Q_OBJECT

private slots:
    void passesFirst() { QVERIFY(true); }

    void waitsForEver() { hangProbeWaitsForever(); }
};

QTEST_GUILESS_MAIN(HangProbe)
#include "hang_probe.moc"
