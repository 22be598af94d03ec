#include "ScannerHook.h"

#include "CodeDelivery.h"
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
    // delivery thread.
    m_codes = std::make_unique<ScannerCodes>(
        [](std::function<void()> task) { platform::keyboardHookSource().post(std::move(task)); },
        [this](QString code) {
            std::shared_ptr<const Callback> callback;
            {
                QMutexLocker locker(&m_configMutex);
                callback = m_callback;
            }
            if (callback) // without one, a matching burst is still swallowed
                m_delivery->deliver(std::move(callback), 0, std::move(code));
        });
    m_watchCheck.setInterval(int(kWatchCheckMs));
    connect(&m_watchCheck, &QTimer::timeout, this, [this] {
        if (!m_codes->owesReleases())
            endWatch();
    });
}

ScannerHook::~ScannerHook() {
    // Keys still held are given back first, with the worker still there to judge finished bursts;
    // nothing watches the mouse after the program.
    const bool stopped = stop(false);
    m_codes->stopWorker(); // nothing more is posted to the hook's thread nor delivered
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    if (!stopped)
        forgetRefusedHook(source);
    m_codes.reset();
    m_delivery.reset();
    QMutexLocker locker(&m_Mutex);
    if (m_pInstance.load() == this)
        m_pInstance.store(nullptr);
}

bool ScannerHook::Start() {
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    // Installing replaces a hook still installed, or the watch (the hook carries on with the
    // releases still owed).
    m_watchCheck.stop();
    m_watching = false;
    m_installed = false;
    m_keyReceived = false;
    // The mouse comes to the same thread as the keys: a click must not overtake the digits held.
    m_installed = source.install([this](const KeyEvent& event) { return keyboardProc(event); },
                                 [this](const MouseEvent& event) {
                                     m_mouseReceived.store(true, std::memory_order_relaxed);
                                     return m_codes->inputMouse(event);
                                 });
    if (!m_installed) {
        qCritical() << "ScannerHook: the keyboard hook could not be installed";
        // The hook it replaced is gone too: what it still held reaches the foreground program now,
        // not minutes later at a Start that succeeds.
        m_codes->giveBackAfterStop();
        watchOwedReleases();
        return false;
    }
    // Work posted to the hook replaced here was dropped with it: verdicts reached and a silence
    // passed meanwhile are carried out now, not at the next key. What the old hook had sent may
    // have passed while no hook was there, and holds nothing back any more.
    ScannerCodes* codes = m_codes.get();
    source.post([codes] {
        codes->hookReplaced();
        codes->tick();
    });
    return true;
}

bool ScannerHook::Stop() {
    return stop(true);
}

bool ScannerHook::stop(bool watch) {
    if (m_installed) {
        if (!platform::keyboardHookSource().remove()) {
            qCritical() << "ScannerHook: the system did not remove the keyboard hook";
            return false;
        }
        m_installed = false;
    }
    endWatch();
    // Nothing runs on the hook's thread any more: what it still holds reaches the foreground
    // program now (a cashier's last keys before a logout), not at a later Start.
    m_codes->giveBackAfterStop();
    if (watch)
        watchOwedReleases();
    else
        m_codes->forgetOwed();
    return true;
}

void ScannerHook::watchOwedReleases() {
    if (!m_codes->owesReleases())
        return;
    // A release the system refused goes as soon as it takes it, not at a Start that may never
    // come; the watch sees whether the hand pressed or released its button meanwhile, in which
    // case the window no longer needs it.
    platform::KeyboardHookSource& source = platform::keyboardHookSource();
    ScannerCodes* codes = m_codes.get();
    const bool installed = source.install([](const KeyEvent&) { return false; },
                                          [codes](const MouseEvent& event) {
                                              codes->watchMouse(event);
                                              return false;
                                          });
    if (!installed) {
        m_codes->forgetOwed();
        return;
    }
    m_watching = true;
    source.post([codes] { codes->tick(); }); // ticks follow as long as a release is owed
    m_watchCheck.start();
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

bool ScannerHook::checkMouseReceived() {
    return m_installed && m_mouseReceived.exchange(false);
}

bool ScannerHook::renewMouseHook() {
    if (!m_installed)
        return false;
    if (!platform::keyboardHookSource().renewMouseHook()) {
        qWarning() << "ScannerHook: the mouse hook could not be installed anew";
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
    if (m_shield && event.dwExtraInfo == 0)
        return true; // neither held nor passed on
    return m_codes->input(event).intercept;
}
