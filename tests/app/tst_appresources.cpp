#include "AppInfo.h"

#include <QFile>
#include <QtTest>

class TestAppResources : public QObject {
    Q_OBJECT
private slots:
    void programResourcesAreCompiledIn() {
        initAppResources();
        QVERIFY(QFile::exists(":/file/ThemeStyle.css"));
        // Qt reads it while the application object is made: the process runs DPI-unaware.
        QFile conf(":/qt/etc/qt.conf");
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QCOMPARE(conf.readAll(), QByteArray("[Platforms]\r\nWindowsArguments = dpiawareness=0"));
    }
};

QTEST_GUILESS_MAIN(TestAppResources)
#include "tst_appresources.moc"
