// The bridge to the outside recognition library: missing, loaded (a stand-in built with the
// tests), failing and over-long answers.
#include "AppPaths.h"
#include "TempProgramDir.h"
#include "ocr/OpencvLite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QtTest>

class TestOpencvLite : public QObject {
    Q_OBJECT
private slots:
    void missingLibraryGivesEmptyText();
    void loadedLibraryRecognises();

private:
    TempProgramDir m_programDir;
};

void TestOpencvLite::missingLibraryGivesEmptyText() {
    OpencvLite* lite = OpencvLite::getInstance();
    lite->reload();
    QVERIFY(!lite->isLoaded());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCOMPARE(lite->getCaptureResult(image), QString());
    QCOMPARE(lite->getCaptureResult(QImage()), QString());

    // Something of that name that is no library changes nothing.
    QFile junk(m_programDir.filePath(QString::fromLatin1(OpencvLite::kLibraryName)));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("MZ not a library");
    junk.close();
    lite->reload();
    QVERIFY(!lite->isLoaded());
    QCOMPARE(lite->getCaptureResult(image), QString());
    QVERIFY(junk.remove());
}

void TestOpencvLite::loadedLibraryRecognises() {
    const QString target = m_programDir.filePath(QString::fromLatin1(OpencvLite::kLibraryName));
    QVERIFY(QFile::copy(QStringLiteral(OCR_STANDIN_PATH), target));
    OpencvLite* lite = OpencvLite::getInstance();
    lite->reload();
    QVERIFY(lite->isLoaded());

    QLibrary standIn(target);
    QVERIFY(standIn.load());
    auto initPaths = reinterpret_cast<const char* (*)()>(standIn.resolve("standInInitPaths"));
    auto initCalls = reinterpret_cast<int (*)()>(standIn.resolve("standInInitCalls"));
    QVERIFY(initPaths && initCalls);
    QCOMPARE(initCalls(), 1);
    // The library is given the system's own form of the paths.
    const QString expected = QDir::toNativeSeparators(AppPaths::filePath("opencv_layer340.lib")) +
                             QLatin1Char('|') +
                             QDir::toNativeSeparators(AppPaths::filePath("opencv_layer340.dll"));
    QCOMPARE(QFile::decodeName(initPaths()), expected);

    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QCOMPARE(lite->getCaptureResult(image), QStringLiteral("40x20"));
    // Any format is encoded as PNG.
    QCOMPARE(lite->getCaptureResult(image.convertToFormat(QImage::Format_Mono)), QStringLiteral("40x20"));
    // A non-zero result is a failure.
    QCOMPARE(lite->getCaptureResult(QImage(13, 5, QImage::Format_RGB32)), QString());
    // An answer that fills the whole buffer is cut inside it.
    QCOMPARE(lite->getCaptureResult(QImage(17, 5, QImage::Format_RGB32)),
             QString(OpencvLite::kResultBufferSize - 1, QLatin1Char('A')));
    // A null image has no PNG form: the library refuses it.
    QCOMPARE(lite->getCaptureResult(QImage()), QString());
    QCOMPARE(initCalls(), 1);
}

QTEST_MAIN(TestOpencvLite)
#include "tst_opencvlite.moc"
