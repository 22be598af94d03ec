// The parts a long test program runs in under Wine (ShardedTestMain.h): between them they run
// every test function once, in order, and a part that is not one is refused.
#include "ShardedTestMain.h"

namespace {

class Functions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {}
    void initTestCase_data() {}
    void init() {}
    void first() {}
    void second_data() {}
    void second() {}
    void cleanup() {}
    void withArgument(int) {}
    void cleanupTestCase() {}
    void third() {}

public slots:
    void notATest() {}
};

QStringList numbered(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::number(i);
    return names;
}

} // namespace

class TestParts : public QObject {
    Q_OBJECT

private slots:
    void functionsAreTheOnesQtTestRuns() {
        Functions functions;
        QCOMPARE(pelto_test::testFunctions(functions),
                 (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    }

    void partsCoverEveryFunctionOnce_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("parts");
        QTest::newRow("one part") << 7 << 1;
        QTest::newRow("even") << 8 << 4;
        QTest::newRow("uneven") << 49 << 4;
        QTest::newRow("as many parts as functions") << 3 << 3;
    }

    void partsCoverEveryFunctionOnce() {
        QFETCH(int, count);
        QFETCH(int, parts);
        QStringList joined;
        for (int k = 1; k <= parts; ++k) {
            QStringList part;
            QVERIFY(pelto_test::shardOf(numbered(count), QStringLiteral("%1/%2").arg(k).arg(parts), &part));
            QVERIFY(!part.isEmpty());
            QVERIFY(part.size() <= count / parts + 1);
            joined += part;
        }
        QCOMPARE(joined, numbered(count));
    }

    void partsThatAreNotOneAreRefused_data() {
        QTest::addColumn<QString>("shard");
        for (const char* text : {"0/2", "3/2", "1/0", "-1/2", "1", "1/2/3", "a/b", "/"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void partsThatAreNotOneAreRefused() {
        QFETCH(QString, shard);
        QStringList part;
        QVERIFY(!pelto_test::shardOf(numbered(4), shard, &part));
    }
};

QTEST_GUILESS_MAIN(TestParts)
#include "tst_testparts.moc"
