#include "AppInfo.h"

#include <QFile>
#include <QtTest>

class TestAppResources : public QObject {
    Q_OBJECT
private slots:
    void styleSheetIsCompiledIn() {
        initAppResources();
        QVERIFY(QFile::exists(":/qss/main.qss"));
    }
};

QTEST_GUILESS_MAIN(TestAppResources)
#include "tst_appresources.moc"
