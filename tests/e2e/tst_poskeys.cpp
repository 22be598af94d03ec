// The keyboard goes with the program's forms and back to the POS, with the person's own keys: on
// Windows' own backends under Wine, the X server's keyboard and pointer typing (through the Linux
// side's x_input, tests/wine), the program's floating never-activated window on screen and the
// scanner hook installed. A form that comes up while the cashier works in the POS takes the keys:
// a scanner's burst ended by a key that is not Enter goes into it as typing, and so does
// everything typed next (letters, the point and BackSpace as the hook passes them on, digits as
// it gives them back). When the form is put away, everything typed next reaches the POS.
#include "TempProgramDir.h"
#include "XServerInput.h"

#include "scanner/ScannerHook.h"
#include "ui/BaseForm.h"
#include "ui/KvUiManage.h"

#include "WindowsApiUtil.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <windows.h>

namespace {

constexpr int kWaitMs = 10000;
const QString kPosTitle = QStringLiteral("StandInPos-keys");
const QRect kPosRect(40, 560, 400, 240);

QString hex(int key) {
    return QString::number(key, 16);
}

} // namespace

class TestPosKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!x_server::available())
            QSKIP("needs the X side of a run under Wine (scripts/test-win64)");
        QVERIFY(m_folder.isValid());
        m_keysLog = QDir::toNativeSeparators(m_folder.filePath(QStringLiteral("pos-keys.log")));
        m_pos.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/pelto-stand-in-pos.exe"));
        m_pos.setArguments({QStringLiteral("--title"), kPosTitle, QStringLiteral("--keys"), m_keysLog,
                            QStringLiteral("--rect"),
                            QStringLiteral("%1,%2,%3,%4")
                                .arg(kPosRect.x())
                                .arg(kPosRect.y())
                                .arg(kPosRect.width())
                                .arg(kPosRect.height())});
        m_pos.start();
        QVERIFY(m_pos.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [this] {
                return (m_posWindow = FindWindowW(L"TPosMain", LPCWSTR(kPosTitle.utf16()))) != nullptr;
            },
            kWaitMs));
        KvUiManage::getInstance()->foreignWindow = quintptr(m_posWindow);

        // The floating amount window's kind: a tool window on top that is never activated.
        m_floating.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        WindowsApiUtil::hideInTaskbar(&m_floating, true);
        m_floating.setGeometry(1000, 80, 170, 46);
        m_floating.show();
        // As the program's checkout page, the form comes up at a double click on the floating window.
        m_floating.installEventFilter(this);

        auto* field = new QLineEdit(m_form.centralWidget());
        field->setObjectName(QStringLiteral("field"));
        new QVBoxLayout(m_form.centralWidget());
        m_form.centralWidget()->layout()->addWidget(field);
        m_form.setGeometry(440, 160, 400, 300);

        ScannerHook* hook = ScannerHook::getInstance();
        hook->setMatchString({QStringLiteral("1[0-5]\\d{16}")});
        hook->setCallback([](int, QString) {});
        hook->setDelayInputTime(150);
        QVERIFY(hook->Start());
    }

    void cleanupTestCase() {
        delete ScannerHook::getInstance();
        if (m_pos.state() != QProcess::NotRunning) {
            m_pos.kill();
            m_pos.waitForFinished(5000);
        }
    }

    // Three times: the keys went astray in two of three tries.
    void keysReachThePosAfterTheFormIsPutAway_data() {
        QTest::addColumn<int>("round");
        QTest::newRow("first") << 1;
        QTest::newRow("second") << 2;
        QTest::newRow("third") << 3;
    }
    void keysReachThePosAfterTheFormIsPutAway() {
        // The cashier works in the POS.
        QVERIFY(x_server::input(x_server::click(kPosRect.center())));
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundWindow(), m_posWindow, kWaitMs);

        // The form comes up; a scanner's burst ended by Linefeed is typing, and goes into it.
        auto* field = m_form.findChild<QLineEdit*>(QStringLiteral("field"));
        field->clear();
        m_form.show();
        QTRY_VERIFY_WITH_TIMEOUT(m_form.isActiveWindow(), kWaitMs);
        QVERIFY(x_server::input(x_server::click(field->mapToGlobal(field->rect().center()))));
        QStringList burst{QStringLiteral("burst")};
        for (const QChar digit : QStringLiteral("134567890123456789"))
            burst << QString(digit);
        burst << QStringLiteral("Linefeed");
        QVERIFY(x_server::input(burst));
        QTRY_VERIFY_WITH_TIMEOUT(field->text().startsWith(QStringLiteral("134567890123456789")), kWaitMs);
        QTest::qWait(600); // past the hook's silence

        // The form is put away (as Esc or a finished payment do); the POS has the keys again.
        m_form.hide();
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundWindow(), m_posWindow, kWaitMs);
        const qint64 mark = logSize();
        QVERIFY(x_server::input({QStringLiteral("keys"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("period"), QStringLiteral("BackSpace"), QStringLiteral("4"),
                                 QStringLiteral("2")}));
        const QStringList expected{hex('A'), hex('B'), hex(VK_OEM_PERIOD), hex(VK_BACK), hex('4'), hex('2')};
        QTRY_COMPARE_WITH_TIMEOUT(keysSince(mark), expected, kWaitMs);
    }

    // The form comes up while the POS has the keyboard. The keys went to the POS's window and were
    // lost, all but the digits the hook gives back, when the form was activated before it was on
    // screen: it looked as if a burst ended by an unknown key had left the hook holding them.
    void keysReachAFormThatComesUp_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("typed");
        QTest::newRow("burst ended by Linefeed") << QStringLiteral("Linefeed") << QString();
        QTest::newRow("burst ended by a letter") << QStringLiteral("z") << QStringLiteral("z");
    }
    void keysReachAFormThatComesUp() {
        QFETCH(QString, end);
        QFETCH(QString, typed);
        QVERIFY(x_server::input(x_server::click(kPosRect.center())));
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundWindow(), m_posWindow, kWaitMs);

        auto* field = m_form.findChild<QLineEdit*>(QStringLiteral("field"));
        field->clear();
        const QPoint floating = m_floating.geometry().center();
        QVERIFY(x_server::input(x_server::click(floating) + x_server::click(floating)));
        QTRY_VERIFY_WITH_TIMEOUT(m_form.isActiveWindow(), kWaitMs);
        QVERIFY(x_server::input(x_server::click(field->mapToGlobal(field->rect().center()))));
        const QString code = QStringLiteral("134567890123456789");
        QStringList burst{QStringLiteral("burst")};
        for (const QChar digit : code)
            burst << QString(digit);
        burst << end;
        QVERIFY(x_server::input(burst));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), code + typed, kWaitMs);
        QTest::qWait(600); // past the hook's silence

        QVERIFY(x_server::input({QStringLiteral("keys"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("period"), QStringLiteral("BackSpace"), QStringLiteral("4"),
                                 QStringLiteral("2")}));
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), code + typed + QStringLiteral("ab42"), kWaitMs);
        m_form.hide();
        QTRY_COMPARE_WITH_TIMEOUT(GetForegroundWindow(), m_posWindow, kWaitMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_floating && event->type() == QEvent::MouseButtonDblClick)
            m_form.show();
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 logSize() const { return QFileInfo(m_keysLog).size(); }

    // The keys the POS received since the log had size from, in hexadecimal.
    QStringList keysSince(qint64 from) const {
        QFile file(m_keysLog);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
            return {};
        QStringList keys;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                keys << QString::number(line.split(' ').first().toInt(), 16);
        return keys;
    }

    TempProgramDir m_programDir;
    QTemporaryDir m_folder;
    QString m_keysLog;
    QProcess m_pos;
    HWND m_posWindow = nullptr;
    QWidget m_floating;
    BaseForm m_form;
};

QTEST_MAIN(TestPosKeys)
#include "tst_poskeys.moc"
