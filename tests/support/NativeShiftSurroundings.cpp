// The shift's surroundings on Windows' own backends, run under Wine: the POS is a stand-in program
// (pelto-stand-in-pos, built with the tests) whose total the program reads from its static control
// by message and whose tender field receives the program's replayed keys; the scanner is a burst
// of keys sent with SendInput, which the program's low-level keyboard hook takes; the hot keys are
// pressed with SendInput and reach the program through RegisterHotKey; the receipt printer is a
// queue of the Wine prefix's print spooler whose port hands every job to a shell command that
// writes it into a folder of this machine.
//
// The sound engine stays in memory (the road's own): Wine here has no audio device.
#include "NativeShiftSurroundings.h"

#include "LoggedInFixture.h"
#include "SyntheticKeys.h"
#include "WinePrinterQueue.h"

#include "model/settings/HwndFormData.h"
#include "model/settings/SettingIdentify.h"
#include "platform/Desktop.h"
#include "platform/Input.h"
#include "platform/KeyboardHookSource.h"
#include "scanner/ScannerHook.h"
#include "window/HwndHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <thread>
#include <vector>

#include <windows.h>

namespace {

constexpr int kWaitMs = 15000;
const QString kPosTitle = QStringLiteral("收银台");
const QString kQueueName = QStringLiteral("收银小票 PeltoDesk");
const wchar_t kQueuePort[] = L"PELTOSHIFT:";
// The POS sits at the bottom left of the 1280 x 1024 display, clear of the program's windows.
constexpr int kPosLeft = 20, kPosTop = 740, kPosWidth = 320, kPosHeight = 240;
constexpr int kTotalId = 101;    // the total due
constexpr int kTenderedId = 103; // what the last Enter took as tendered

HWND hwnd(quintptr window) {
    return reinterpret_cast<HWND>(window);
}

// The default hot keys F1 ... F7 that somebody still holds: RegisterHotKey on a thread of its own
// fails for a combination that is registered anywhere.
QStringList heldHotKeys() {
    QStringList held;
    std::thread probe([&held]() {
        for (UINT vk = VK_F1; vk <= VK_F7; ++vk) {
            if (::RegisterHotKey(nullptr, 1, 0, vk))
                ::UnregisterHotKey(nullptr, 1);
            else
                held << QStringLiteral("F%1").arg(vk - VK_F1 + 1);
        }
    });
    probe.join();
    return held;
}

} // namespace

NativeShiftSurroundings::NativeShiftSurroundings() : m_folder(QStringLiteral("Z:/tmp/pelto-shift-XXXXXX")) {}

NativeShiftSurroundings::~NativeShiftSurroundings() {
    if (m_pos.state() != QProcess::NotRunning) {
        m_pos.kill();
        m_pos.waitForFinished(5000);
    }
}

bool NativeShiftSurroundings::setUp(LoggedInFixture&, QString* error) {
    if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("jobs"))) {
        *error = QStringLiteral("no temporary folder under Z:/tmp");
        return false;
    }
    // The spooler hands each job to /bin/sh on this machine: the job lands whole, named by the
    // time it arrived, in the jobs folder (the folder's path seen from Linux: without "Z:").
    m_jobsFolder = m_folder.filePath(QStringLiteral("jobs"));
    const QString unixJobs = m_jobsFolder.mid(2);
    const QString command =
        QStringLiteral("|f='%1'/$(date +%s%N); cat > \"$f.part\" && mv \"$f.part\" \"$f.prn\"").arg(unixJobs);
    m_queue =
        std::make_unique<WinePrinterQueue>(kQueueName.toStdWString(), kQueuePort, command.toStdWString(),
                                           QDir::toNativeSeparators(m_folder.path()).toStdWString());
    if (!m_queue->ready()) {
        *error = QStringLiteral("the printer queue: ") + QString::fromStdString(m_queue->error());
        return false;
    }

    // The POS, started as the shop starts it, in front.
    m_keysLog = m_folder.filePath(QStringLiteral("pos-keys.log"));
    m_pos.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/pelto-stand-in-pos.exe"));
    m_pos.setArguments(
        {QStringLiteral("--title"), kPosTitle, QStringLiteral("--keys"), QDir::toNativeSeparators(m_keysLog),
         QStringLiteral("--rect"),
         QStringLiteral("%1,%2,%3,%4").arg(kPosLeft).arg(kPosTop).arg(kPosWidth).arg(kPosHeight)});
    m_pos.start();
    if (!m_pos.waitForStarted(kWaitMs)) {
        *error = QStringLiteral("the stand-in POS did not start: ") + m_pos.errorString();
        return false;
    }
    static_cast<void>(QTest::qWaitFor(
        [this]() {
            m_posWindow = HwndHelper::findWindow(QStringLiteral("TPosMain"), kPosTitle);
            m_totalControl = m_posWindow ? quintptr(::GetDlgItem(hwnd(m_posWindow), kTotalId)) : 0;
            return m_totalControl != 0;
        },
        kWaitMs));
    if (m_totalControl == 0) {
        *error = QStringLiteral("no window of the stand-in POS");
        return false;
    }
    return true;
}

void NativeShiftSurroundings::setCapture(SettingIdentify* identify) {
    // The control that shows the total, as the window picker records it.
    identify->setType(SettingIdentify::ModeWindow);
    identify->ensureHwndFormData()->setFromHwndData(HwndHelper::describeControl(WId(m_totalControl)));
}

QVariantMap NativeShiftSurroundings::printer() const {
    return {{QStringLiteral("type"), 2}, {QStringLiteral("name"), kQueueName}};
}

void NativeShiftSurroundings::bringPosToFront(QStringList* problems) {
    // Without a window manager the X server gives the focus to the window under the pointer.
    platform::input().moveCursor(kPosLeft + kPosWidth / 2, kPosTop + kPosHeight / 2);
    platform::desktop().forceForegroundWindow(m_posWindow);
    if (!QTest::qWaitFor([this]() { return platform::desktop().foregroundWindow() == m_posWindow; }, kWaitMs))
        *problems << QStringLiteral("the POS did not come to the front");
}

void NativeShiftSurroundings::posShows(const QString& amount, QStringList* problems) {
    bringPosToFront(problems);
    const std::wstring text = amount.toStdWString();
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(hwnd(m_totalControl), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_ABORTIFHUNG, 5000, &result))
        *problems << QStringLiteral("the POS's total could not be set");
}

void NativeShiftSurroundings::scan(const QString& code) {
    std::vector<WORD> keys;
    for (const QChar c : code)
        keys.push_back(WORD(c.unicode()));
    keys.push_back(VK_RETURN);
    synthetic_keys::type(keys);
}

void NativeShiftSurroundings::pressHotKey(int virtualKey) {
    synthetic_keys::type({WORD(virtualKey)});
}

QList<NativeShiftSurroundings::Key> NativeShiftSurroundings::keysSinceClear() const {
    QFile log(m_keysLog);
    QList<Key> keys;
    if (!log.open(QIODevice::ReadOnly))
        return keys;
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (int i = m_keysSeen; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.size() == 2)
            keys.append({fields.at(0).toInt(), fields.at(1).toULongLong() == platform::kSyntheticKeyMarker});
    }
    return keys;
}

void NativeShiftSurroundings::clearPosKeys() {
    QFile log(m_keysLog);
    m_keysSeen = log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
}

QList<int> NativeShiftSurroundings::posKeys() {
    QList<int> downs;
    for (const Key& key : keysSinceClear())
        downs << key.virtualKey;
    return downs;
}

QList<int> NativeShiftSurroundings::replayedKeys() {
    QList<int> downs;
    for (const Key& key : keysSinceClear())
        if (key.synthetic)
            downs << key.virtualKey;
    return downs;
}

QString NativeShiftSurroundings::posTendered() {
    const HWND tendered = ::GetDlgItem(hwnd(m_posWindow), kTenderedId);
    wchar_t text[64] = {};
    DWORD_PTR length = 0;
    if (!tendered || !::SendMessageTimeoutW(tendered, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text),
                                            SMTO_ABORTIFHUNG, 5000, &length))
        return QStringLiteral("(no answer)");
    return QString::fromWCharArray(text, int(length));
}

QList<QByteArray> NativeShiftSurroundings::takeReceipts(int atLeast, int timeoutMs) {
    const QDir jobs(m_jobsFolder);
    const QStringList filter{QStringLiteral("*.prn")};
    // Fewer than atLeast after the time-out: the caller compares what arrived.
    static_cast<void>(
        QTest::qWaitFor([&]() { return jobs.entryList(filter, QDir::Files).size() >= atLeast; }, timeoutMs));
    QList<QByteArray> received;
    for (const QString& name : jobs.entryList(filter, QDir::Files, QDir::Name)) {
        QFile job(jobs.filePath(name));
        if (job.open(QIODevice::ReadOnly))
            received << job.readAll();
        job.close();
        job.remove();
    }
    return received;
}

QStringList NativeShiftSurroundings::leftRunning() const {
    QStringList running;
    if (ScannerHook::getInstance()->isStarted())
        running << QStringLiteral("scanner hook");
    const QStringList held = heldHotKeys();
    if (!held.isEmpty())
        running << QStringLiteral("hot keys ") + held.join(QLatin1Char(' '));
    return running;
}
