// One cashier's shift through the whole program, assembled by its own wiring on the platform fakes
// and talking to the sandbox over TLS: login, a captured amount, a scanned payment with its
// voucher and announcement, the trade list, the websocket and lost answers, the handover. The
// steps run in order and each builds on the one before; at the end no seam has recorded a call
// and nothing the login started is left running.
#include "ShiftRoad.h"

#include <QtTest>

class TestShift : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_road.setUp(), qPrintable(m_road.errorString())); }

    void start() { verify(m_road.start()); }
    void amount() { verify(m_road.amount()); }
    void pay() { verify(m_road.pay()); }
    void afterPayment() { verify(m_road.afterPayment()); }
    void records() { verify(m_road.records()); }
    void otherRoads() { verify(m_road.otherRoads()); }
    void handover() { verify(m_road.handover()); }

    // Nothing of the login is left, and every seam the road used had its owner.
    void nothingLeft() {
        QCOMPARE(m_road.leftRunning(), QStringList());
        QCOMPARE(ShiftRoad::unwiredCalls(), QStringList());
    }

private:
    static void verify(const RoadStep& step) {
        QVERIFY2(step.ok(),
                 qPrintable(step.name + QStringLiteral(": ") + step.problems.join(QStringLiteral("; "))));
    }

    ShiftRoad m_road;
};

QTEST_MAIN(TestShift)
#include "tst_shift.moc"
