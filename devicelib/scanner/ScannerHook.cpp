#include "ScannerHook.h"

#include "platform/KeyboardHookSource.h"

#include <QRegExp>
#include <QThreadPool>
#include <QtDebug>

std::atomic<ScannerHook*> ScannerHook::m_pInstance{nullptr};
QMutex ScannerHook::m_Mutex;

ScannerHook* ScannerHook::getInstance() {
    ScannerHook* instance = m_pInstance.load(std::memory_order_acquire);
    if (!instance) {
        QMutexLocker locker(&m_Mutex);
        instance = m_pInstance.load(std::memory_order_relaxed);
        if (!instance) {
            instance = new ScannerHook();
            m_pInstance.store(instance, std::memory_order_release);
        }
    }
    return instance;
}

ScannerHook::ScannerHook() {
    // The worker only notices the silence; the held keys are given back on this object's thread,
    // the hook's, so that they are sent in order with everything the hook sends.
    m_codes = std::make_unique<ScannerCodes>([this] {
        QMetaObject::invokeMethod(
            this, [this] { m_codes->replayHeldIfSilent(); }, Qt::QueuedConnection);
    });
}

ScannerHook::~ScannerHook() {
    Stop(); // no key reaches this object once the hook is gone
    m_codes.reset();
    QMutexLocker locker(&m_Mutex);
    if (m_pInstance.load() == this)
        m_pInstance.store(nullptr);
}

bool ScannerHook::Start() {
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    if (m_installed) {
        source.remove();
        m_installed = false;
    }
    m_codes->forgetInFlight();
    m_installed = source.install([this](const KeyEvent& event) { return keyboardProc(event); });
    if (!m_installed)
        qCritical() << "ScannerHook: the keyboard hook could not be installed";
    return m_installed;
}

bool ScannerHook::Stop() {
    if (!m_installed)
        return true;
    m_installed = false;
    return platform::keyboardHookSource().remove();
}

bool ScannerHook::isStarted() const {
    return m_installed;
}

void ScannerHook::setCallback(std::function<void(int, QString)> callback) {
    QMutexLocker locker(&m_configMutex);
    m_callback = std::move(callback);
}

void ScannerHook::setMatchString(QList<QString> patterns) {
    QMutexLocker locker(&m_configMutex);
    m_matchList = std::move(patterns);
}

void ScannerHook::setDelayInputTime(long ms) {
    m_codes->setDelayInputTime(ms);
}

void ScannerHook::setDelayOutputTime(long ms) {
    m_codes->setDelayOutputTime(ms);
}

void ScannerHook::setShieldEntityInput(bool shield) {
    m_shield = shield;
}

bool ScannerHook::keyboardProc(const KeyEvent& event) {
    if (m_shield && event.dwExtraInfo == 0)
        return true; // neither held nor passed on
    ScanResult result = m_codes->input(event);
    if (!result.intercept)
        return false;
    if (result.finished && !result.keys.empty()) {
        if (!result.text.isEmpty() && matches(result.text))
            runCallback(0, result.text); // the scanned keys never reach the foreground program
        else
            m_codes->replay(result.keys);
    }
    return true;
}

bool ScannerHook::matches(const QString& text) const {
    QList<QString> patterns;
    {
        QMutexLocker locker(&m_configMutex);
        patterns = m_matchList; // shares the data; no copy
    }
    for (const QString& pattern : patterns) {
        QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp);
        if (expression.isValid() && expression.exactMatch(text))
            return true;
    }
    return false;
}

void ScannerHook::runCallback(int kind, const QString& code) const {
    std::function<void(int, QString)> callback;
    {
        QMutexLocker locker(&m_configMutex);
        callback = m_callback;
    }
    if (!callback)
        return; // a matching burst is still swallowed; nobody asked for its code
    QThreadPool::globalInstance()->start([callback, kind, code] { callback(kind, code); });
}
