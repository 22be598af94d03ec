// The scanner hook on the real low-level keyboard hook: a stand-in scanner types with SendInput,
// as a keyboard-wedge scanner's keys arrive. A burst that matches is swallowed and its code handed
// on; slow typing reaches the focused field.

#include "SyntheticKeys.h"
#include "TempProgramDir.h"
#include "scanner/ScannerHook.h"

#include <QLineEdit>
#include <QMutex>
#include <QStringList>
#include <QtTest>

#include <windows.h>

namespace {

const QList<QString> kPatterns = {QStringLiteral("1[0-5]\\d{16}")};
const QString kCode = QStringLiteral("134567890123456789");

// Types text (digits) and, when enter is set, Enter, as fast as a scanner sends them.
bool typeBurst(const QString& digits, bool enter) {
    std::vector<WORD> keys;
    for (const QChar c : digits)
        keys.push_back(WORD(c.unicode()));
    if (enter)
        keys.push_back(VK_RETURN);
    return synthetic_keys::type(keys);
}

} // namespace

class TestNativeScanner : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_field.reset(new QLineEdit);
        m_field->show();
        m_field->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_field.get()));
        m_field->setFocus();
        ScannerHook* hook = ScannerHook::getInstance();
        hook->setMatchString(kPatterns);
        hook->setCallback([this](int, QString code) {
            QMutexLocker lock(&m_mutex);
            m_codes << code;
        });
        hook->setDelayInputTime(400);
        QVERIFY(hook->Start());
    }
    void cleanup() {
        delete ScannerHook::getInstance();
        m_field.reset();
        QMutexLocker lock(&m_mutex);
        m_codes.clear();
    }

    // The burst never reaches the focused field; its code is handed on once.
    void scannerBurstIsSwallowedAndHandedOn() {
        QVERIFY(typeBurst(kCode, true));
        QTRY_COMPARE_WITH_TIMEOUT(codes(), QStringList{kCode}, 10000);
        QTest::qWait(800);
        QCOMPARE(m_field->text(), QString());
        QVERIFY(ScannerHook::getInstance()->checkKeysReceived());
    }

    // Digits that are no code (too short) are given back to the focused field, in order.
    void typingIsGivenBack() {
        QVERIFY(typeBurst(QStringLiteral("42"), false));
        QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), QStringLiteral("42"), 10000);
        QCOMPARE(codes(), QStringList());
    }

private:
    QStringList codes() {
        QMutexLocker lock(&m_mutex);
        return m_codes;
    }

    TempProgramDir m_programDir;
    std::unique_ptr<QLineEdit> m_field;
    QMutex m_mutex;
    QStringList m_codes;
};

QTEST_MAIN(TestNativeScanner)
#include "tst_nativescanner.moc"
