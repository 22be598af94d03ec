// The digit reader as the program reaches it: its library, with OpenCV, is opened at the first
// image, not before; without the library every image reads as nothing.
#include "DigitStrip.h"
#include "EngineFolder.h"
#include "LoadedLibraries.h"
#include "TempProgramDir.h"
#include "ocr/OcrEngine.h"

#include <QtTest>

class TestOcrEngine : public QObject {
    Q_OBJECT
private slots:
    void opensTheLibraryAtTheFirstImage() {
        QVERIFY(m_programDir.isValid());
        digitstrip::Style style;
        QVERIFY(digitstrip::writeTemplates(m_programDir.filePath(QStringLiteral("template")), style,
                                           QStringLiteral("t"), QStringLiteral("0123456789")));
        const QImage strip = digitstrip::render(QStringLiteral("40719"), style);
#ifdef Q_OS_WIN
        const QString kOpencvCore = QStringLiteral("libopencv_core.dll");
#else
        const QString kOpencvCore = QStringLiteral("libopencv_core.so");
#endif
        QVERIFY(!loaded::library(kOpencvCore));

        // Not in the folder: nothing is read, the reason is kept, and the next image tries again.
        EngineFolder::set(m_programDir.path());
        QCOMPARE(OcrEngine::identify(strip), QString());
        QVERIFY(OcrEngine::errorText().contains(QStringLiteral("KvOcrEngine")));
        QVERIFY(!loaded::library(kOpencvCore));

        EngineFolder::set(QStringLiteral(PELTO_ENGINE_DIR));
        QCOMPARE(OcrEngine::identify(strip), QStringLiteral("40719"));
        QVERIFY(OcrEngine::errorText().isEmpty());
        QVERIFY(loaded::library(kOpencvCore));
        EngineFolder::set(QString());
    }

private:
    TempProgramDir m_programDir;
};

QTEST_MAIN(TestOcrEngine)
#include "tst_ocrengine.moc"
