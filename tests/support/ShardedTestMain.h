#pragma once
// The main of a test program that may run in parts: with PELTO_TEST_SHARD=K/N in its environment
// (1 <= K <= N) and no test function named on its command line, it runs the K-th of N runs of
// its test functions that follow one another in the order they are declared, so that N runs of
// the same program between them run every function once. Without it the program runs whole, as
// QTEST_MAIN's does. The Windows part registers its longest programs so (tests/wine), each part
// a test of its own with its own sandbox, so that none of them runs near its time limit on a
// loaded machine.
#include <QApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QtTest>

namespace pelto_test {

// The test functions Qt Test would run, in their declared order: private slots without
// parameters, less the data functions and the ones it calls around them.
inline QStringList testFunctions(const QObject& test) {
    static const QStringList kAround{QStringLiteral("initTestCase"), QStringLiteral("initTestCase_data"),
                                     QStringLiteral("cleanupTestCase"), QStringLiteral("init"),
                                     QStringLiteral("cleanup")};
    QStringList names;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private ||
            method.parameterCount() != 0 || name.endsWith(QLatin1String("_data")) || kAround.contains(name))
            continue;
        names << name;
    }
    return names;
}

// The part "K/N" of those functions; false when the text is not one.
inline bool shardOf(const QStringList& functions, const QString& shard, QStringList* part) {
    const QStringList numbers = shard.split(QLatin1Char('/'));
    bool kOk = false;
    bool nOk = false;
    const int k = numbers.value(0).toInt(&kOk);
    const int n = numbers.value(1).toInt(&nOk);
    if (numbers.size() != 2 || !kOk || !nOk || n < 1 || k < 1 || k > n)
        return false;
    const int count = functions.size();
    *part = functions.mid((k - 1) * count / n, k * count / n - (k - 1) * count / n);
    return true;
}

// Whether the command line names test functions itself (arguments that are not options or the
// values of the options that take one).
inline bool namesFunctions(int argc, char** argv) {
    static const QStringList kWithValue{QStringLiteral("-o"),
                                        QStringLiteral("-eventdelay"),
                                        QStringLiteral("-keydelay"),
                                        QStringLiteral("-mousedelay"),
                                        QStringLiteral("-maxwarnings"),
                                        QStringLiteral("-platform"),
                                        QStringLiteral("-minimumvalue"),
                                        QStringLiteral("-minimumtotal"),
                                        QStringLiteral("-iterations"),
                                        QStringLiteral("-median"),
                                        QStringLiteral("-callgrindprefix")};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (kWithValue.contains(arg))
            ++i;
        else if (!arg.startsWith(QLatin1Char('-')))
            return true;
    }
    return false;
}

inline int exec(QObject* test, int argc, char** argv) {
    const QString shard = qEnvironmentVariable("PELTO_TEST_SHARD");
    if (shard.isEmpty() || namesFunctions(argc, argv))
        return QTest::qExec(test, argc, argv);
    QStringList part;
    if (!shardOf(testFunctions(*test), shard, &part)) {
        qCritical("PELTO_TEST_SHARD=%s is not K/N with 1 <= K <= N", qPrintable(shard));
        return 2;
    }
    // Qt Test runs every function when none is named: a part left empty is a mistake of the
    // test's registration (more parts than functions).
    if (part.isEmpty()) {
        qCritical("PELTO_TEST_SHARD=%s: this part has no test function", qPrintable(shard));
        return 2;
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return QTest::qExec(test, arguments + part);
}

} // namespace pelto_test

#define PELTO_TEST_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[]) {                                                                       \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return pelto_test::exec(&tc, argc, argv);                                                            \
    }
