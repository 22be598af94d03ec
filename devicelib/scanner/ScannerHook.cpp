#include "ScannerHook.h"

#include "CodeDelivery.h"
#include "StoppedHook.h"
#include "platform/KeyboardHookSource.h"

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

ScannerHook::ScannerHook() : m_delivery(std::make_unique<CodeDelivery>()) {
    // The worker notices the silence and judges finished bursts; what is given back is sent from
    // the hook's thread, in order with everything the hook sends. Codes go from the worker to the
    // delivery thread. After each of the worker's ticks, a Stop under way (or the watch after it)
    // takes its turn.
    m_codes = std::make_unique<ScannerCodes>(
        [this](std::function<void()> tick) {
            platform::keyboardHookSource().post([this, tick = std::move(tick)] {
                tick();
                m_stopped->ticked();
            });
        },
        [this](QString code) {
            std::shared_ptr<const Callback> callback;
            {
                QMutexLocker locker(&m_configMutex);
                callback = m_callback;
            }
            if (callback) // without one, a matching burst is still swallowed
                m_delivery->deliver(std::move(callback), 0, std::move(code));
        });
    m_stopped = std::make_unique<StoppedHook>(*m_codes);
    m_watchCheck.setInterval(int(kWatchCheckMs));
    connect(&m_watchCheck, &QTimer::timeout, this, [this] {
        if (!m_stopped->needsWatch())
            endWatch();
    });
}

ScannerHook::~ScannerHook() {
    m_watchCheck.stop();
    if (m_installed || m_watching) {
        platform::KeyboardHookSource& source = platform::keyboardHookSource();
        if (!source.remove())
            forgetRefusedHook(source);
    }
    m_installed = false;
    m_watching = false;
    // Nothing runs on the hook's thread any more: what it held goes now, with the worker still
    // there to judge finished bursts. Nothing watches the mouse after the program.
    m_stopped->giveBackNow();
    m_codes->stopWorker(); // nothing more is posted to the hook's thread nor delivered
    m_stopped.reset();
    m_codes.reset();
    m_delivery.reset();
    QMutexLocker locker(&m_Mutex);
    if (m_pInstance.load() == this)
        m_pInstance.store(nullptr);
}

bool ScannerHook::Start() {
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    // Installing replaces a hook still installed, or the watch: the hook decides again, and carries
    // on with the releases still owed.
    m_watchCheck.stop();
    m_watching = false;
    m_installed = false;
    m_keyReceived = false;
    m_stopped->resume();
    // The mouse comes to the same thread as the keys: a click must not overtake the digits held.
    m_installed = source.install([this](const KeyEvent& event) { return keyboardProc(event); },
                                 [this](const MouseEvent& event) { return mouseProc(event); });
    if (!m_installed) {
        qCritical() << "ScannerHook: the keyboard hook could not be installed";
        // The hook it replaced is gone too: what it still held reaches the foreground program now,
        // not minutes later at a Start that succeeds.
        m_stopped->giveBackNow();
        return false;
    }
    // Work posted to the hook replaced here was dropped with it: verdicts reached and a silence
    // passed meanwhile are carried out now, not at the next key. What the old hook had sent may
    // have passed while no hook was there, and holds nothing back any more. Without its mouse side
    // the hook sees none of the hand's clicks: a release still owed is given up, not tried blind
    // (it would follow the hand's own click of its button).
    ScannerCodes* codes = m_codes.get();
    StoppedHook* stopped = m_stopped.get();
    const bool seesMouse = source.isMouseInstalled();
    source.post([codes, stopped, seesMouse] {
        codes->hookReplaced();
        if (!seesMouse)
            stopped->forgetOwed();
        codes->tick();
    });
    return true;
}

bool ScannerHook::Stop() {
    if (!m_installed)
        return true; // nothing is held; a watch carries on
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    // The hook's thread gives back what the hook holds, with the hook still installed: what it
    // sends comes back through it, and the hand's use of a button meanwhile is seen. The hook then
    // only watches the mouse while releases are still owed.
    StoppedHook* stopped = m_stopped.get();
    const bool seesMouse = source.isMouseInstalled();
    stopped->expectGiveBack();
    const auto deadline = StoppedHook::Clock::now() + std::chrono::milliseconds(kStopWaitMs);
    const bool posted = source.post([stopped, seesMouse] { stopped->begin(seesMouse); });
    if (!posted || !stopped->waitGivenBack(deadline)) {
        qCritical("ScannerHook: the hook's thread did not give back what the hook held in time; it is "
                  "given back without the hook");
        m_installed = false;
        if (!source.remove())
            forgetRefusedHook(source);
        stopped->giveBackNow(); // nothing runs on the hook's thread any more
        return true;
    }
    m_installed = false;
    if (stopped->needsWatch()) {
        m_watching = true;
        m_watchCheck.start();
        return true;
    }
    if (!source.remove()) {
        qCritical() << "ScannerHook: the system did not remove the keyboard hook";
        stopped->resume();
        m_installed = true;
        return false;
    }
    return true;
}

void ScannerHook::endWatch() {
    m_watchCheck.stop();
    if (!m_watching)
        return;
    m_watching = false;
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    if (!source.remove())
        forgetRefusedHook(source);
}

void ScannerHook::forgetRefusedHook(platform::KeyboardHookSource& source) {
    // A hook that reaches nothing takes its place, and the old one, with its callbacks and its
    // waiting tasks, is forgotten.
    source.install([](const KeyEvent&) { return false; });
    source.remove();
}

bool ScannerHook::isStarted() const {
    return m_installed;
}

bool ScannerHook::checkKeysReceived() {
    return m_installed && m_keyReceived.exchange(false);
}

bool ScannerHook::holdsMouse() const {
    return m_installed && m_codes->holdsMouse();
}

bool ScannerHook::checkMouseReceived() {
    return m_installed && m_mouseReceived.exchange(false);
}

bool ScannerHook::renewMouseHook() {
    if (!m_installed)
        return false;
    if (!platform::keyboardHookSource().renewMouseHook()) {
        qCritical() << "ScannerHook: the mouse hook could not be installed anew";
        return false;
    }
    return true;
}

void ScannerHook::setCallback(std::function<void(int, QString)> callback) {
    auto shared = callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr;
    QMutexLocker locker(&m_configMutex);
    m_callback = std::move(shared);
}

void ScannerHook::setMatchString(QList<QString> patterns) {
    // Every pattern is checked on its own, and the valid ones become one expression that matches
    // when any of them does (a branch reset keeps each pattern's own group numbers), so that a
    // burst costs one match. Patterns that cannot be joined are matched one by one.
    QStringList valid;
    for (const QString& pattern : patterns) {
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
        if (expression.isValid())
            valid << pattern;
        else
            qCritical() << "ScannerHook: pattern ignored:" << pattern << expression.errorString();
    }
    auto compiled = std::make_shared<ScannerCodes::Patterns>();
    if (!valid.isEmpty()) {
        QRegularExpression joined(QRegularExpression::anchoredPattern(
            QStringLiteral("(?|(?:%1))").arg(valid.join(QStringLiteral(")|(?:")))));
        if (joined.isValid()) {
            compiled->push_back(std::move(joined));
        } else {
            for (const QString& pattern : valid)
                compiled->emplace_back(QRegularExpression::anchoredPattern(pattern));
        }
    }
    for (QRegularExpression& expression : *compiled)
        expression.optimize(); // compiled now, not at the first burst
    m_codes->setPatterns(std::move(compiled));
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

void ScannerHook::holdVerdictsForTesting(bool hold) {
    m_codes->holdVerdictsForTesting(hold);
}

bool ScannerHook::keyboardProc(const KeyEvent& event) {
    m_keyReceived.store(true, std::memory_order_relaxed);
    if (m_stopped->watching())
        return m_stopped->key(event);
    if (m_shield && event.dwExtraInfo == 0)
        return true; // neither held nor passed on
    return m_codes->input(event).intercept;
}

bool ScannerHook::mouseProc(const MouseEvent& event) {
    m_mouseReceived.store(true, std::memory_order_relaxed);
    if (m_stopped->watching())
        return m_stopped->mouse(event);
    return m_codes->inputMouse(event);
}
