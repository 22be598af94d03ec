// The shift's surroundings on the platform fakes: the POS is a window of the fake desktop that
// writes its total to a customer display on a pseudo-terminal (relayed by the program to the real
// display's pseudo-terminal), the scanner and the replay go through the fake keyboard hook, and the
// receipt printer is a network printer on loopback.
#include "FakeShiftSurroundings.h"

#include "../autocheckout/ReplayRecorder.h"
#include "../scanner/KeyScript.h"
#include "../window/PosWindows.h"
#include "LoggedInFixture.h"
#include "PtyPair.h"
#include "ReceiptPrinterListener.h"

#include "model/settings/DisplayData.h"
#include "model/settings/SettingIdentify.h"
#include "ui/KvUiManage.h"

#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeHotKeys.h"
#include "platform/fake/FakeKeyboardHookSource.h"
#include "printer/PrinterTransportSettings.h"

#include <QtTest>

namespace {
constexpr std::int64_t kPosPid = 4242;
constexpr int kWaitMs = 15000;
} // namespace

FakeShiftSurroundings::FakeShiftSurroundings() = default;

FakeShiftSurroundings::~FakeShiftSurroundings() {
    PrinterTransportSettings::setNetworkPortForTesting(0);
}

bool FakeShiftSurroundings::setUp(LoggedInFixture& program, QString* error) {
    m_fakes = program.fakes();
    m_printer = std::make_unique<ReceiptPrinterListener>();
    m_pos = std::make_unique<PtyPair>();
    m_display = std::make_unique<PtyPair>();
    if (m_printer->port() == 0 || !m_pos->open() || !m_display->open()) {
        *error = QStringLiteral("the printer listener or the display's pseudo-terminals could not be opened");
        return false;
    }
    PrinterTransportSettings::setNetworkPortForTesting(m_printer->port());
    // The POS: a window of another process in front; the keys the replay sends reach it through
    // the keyboard hook, as injected keys do.
    m_replay = std::make_unique<ReplayRecorder>();
    m_replay->attach(m_fakes.input, m_fakes.keyboard);
    m_posWindow = PosWindows{m_fakes.desktop}.addProgram("TPosMain", "收银台", kPosPid);
    m_fakes.desktop->setForegroundWindow(m_posWindow);
    KvUiManage::getInstance()->foreignWindow = m_posWindow;
    return true;
}

void FakeShiftSurroundings::setCapture(SettingIdentify* identify) {
    // The POS's display line is relayed from a virtual port to the real display's port.
    identify->setType(SettingIdentify::ModeDisplay);
    DisplayData* display = identify->ensureDisplayData();
    display->setType(2);
    display->setName(m_pos->slavePath);
    display->setTranspondName(m_display->slavePath);
    display->setAmountType(0);
}

QVariantMap FakeShiftSurroundings::printer() const {
    return {{QStringLiteral("type"), 1}, {QStringLiteral("name"), QStringLiteral("127.0.0.1")}};
}

void FakeShiftSurroundings::bringPosToFront(QStringList*) {
    m_fakes.desktop->setForegroundWindow(m_posWindow);
}

void FakeShiftSurroundings::posShows(const QString& amount, QStringList* problems) {
    bringPosToFront(problems);
    // The POS writes the total to its customer display; the real display gets the same bytes.
    const QByteArray line = QByteArray("\x1bQA") + amount.toLatin1() + '\r';
    if (!m_pos->writeAll(line))
        *problems << QStringLiteral("the POS could not write its display line");
    QByteArray relayed;
    if (!QTest::qWaitFor(
            [this, &relayed, &line]() { return (relayed += m_display->readAvailable()) == line; }, kWaitMs))
        *problems << QStringLiteral("not seen within %1 ms: the display line at the real display's port")
                         .arg(kWaitMs);
}

void FakeShiftSurroundings::scan(const QString& code) {
    m_keyTime += 60000;
    for (const platform::KeyboardHookEvent& event : keyscript::parse(code + QLatin1Char('#'), m_keyTime))
        m_fakes.keyboard->push(event);
}

void FakeShiftSurroundings::pressHotKey(int virtualKey) {
    m_fakes.hotKeys->press(virtualKey, 0);
}

void FakeShiftSurroundings::clearPosKeys() {
    m_fakes.keyboard->clearRecords();
    m_replay->clear();
}

QList<int> FakeShiftSurroundings::posKeys() {
    QList<int> downs;
    for (const platform::KeyboardHookEvent& event : m_fakes.keyboard->passed())
        if (!event.isUp())
            downs << int(event.vkCode);
    return downs;
}

QList<int> FakeShiftSurroundings::replayedKeys() {
    return m_replay->downs();
}

QString FakeShiftSurroundings::posTendered() {
    return QString(); // the fake desktop's POS window has no controls
}

QList<QByteArray> FakeShiftSurroundings::takeReceipts(int atLeast, int timeoutMs) {
    m_printer->waitForJobs(atLeast, timeoutMs);
    const QList<QByteArray> jobs = m_printer->settledJobs();
    m_printer->clear();
    return jobs;
}

QStringList FakeShiftSurroundings::leftRunning() const {
    QStringList running;
    if (m_fakes.keyboard->isInstalled())
        running << QStringLiteral("scanner hook");
    if (!m_fakes.hotKeys->registered().empty())
        running << QStringLiteral("hot keys");
    return running;
}
