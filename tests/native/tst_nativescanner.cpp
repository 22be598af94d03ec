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

    // A burst ended by a key that is not Enter (a scanner sending Linefeed, a key Wine knows no
    // virtual key for) is no code: it reaches the field as typing, and so does everything typed
    // after it (letters, the point, BackSpace), not only the digits the hook holds and gives back.
    void burstEndedByAnUnknownKeyThenTyping_data() {
        QTest::addColumn<int>("endKey");
        QTest::addColumn<int>("endScan");
        QTest::newRow("oem key of Linefeed") << 0xE4 << 0x63;
        QTest::newRow("no name") << int(VK_NONAME) << 0;
        QTest::newRow("no virtual key") << 0 << 0x76;
    }
    void burstEndedByAnUnknownKeyThenTyping() {
        QFETCH(int, endKey);
        QFETCH(int, endScan);
        for (int round = 1; round <= 3; ++round) {
            m_field->clear();
            std::vector<INPUT> burst;
            for (const QChar c : kCode) {
                burst.push_back(synthetic_keys::key(WORD(c.unicode()), false));
                burst.push_back(synthetic_keys::key(WORD(c.unicode()), true));
            }
            for (const bool up : {false, true}) {
                INPUT end{};
                end.type = INPUT_KEYBOARD;
                end.ki.wVk = WORD(endKey);
                end.ki.wScan = WORD(endScan);
                end.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
                burst.push_back(end);
            }
            QVERIFY(SendInput(UINT(burst.size()), burst.data(), sizeof(INPUT)) == burst.size());
            QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), kCode, 10000);
            QTest::qWait(600); // past the hook's silence

            QVERIFY(synthetic_keys::type({'A', 'B', VK_OEM_PERIOD, 'X', VK_BACK, '4', '2'}));
            QTRY_COMPARE_WITH_TIMEOUT(m_field->text(), kCode + QStringLiteral("ab.42"), 10000);
        }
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
