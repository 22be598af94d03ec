#include "GlobalShortCut.h"

#include "WinEventFilter.h"

#include <QCoreApplication>
#include <QPointer>

GlobalShortCut::GlobalShortCut(QObject* parent) : QObject(parent), m_filter(new WinEventFilter(this)) {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(m_filter);
}

GlobalShortCut::~GlobalShortCut() {
    unregisterAll();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(m_filter);
    delete m_filter;
}

bool GlobalShortCut::registerHotKey(uint nativeKey, uint nativeMods, uint tag,
                                    platform::HotKeyResult* outcome) {
    m_hotkeys.insert(Combination(nativeKey, nativeMods), tag);
    platform::HotKeys& backend = platform::hotKeys();
    // The backend in use reports its hot keys here; a callback outliving this object does nothing.
    const QPointer<GlobalShortCut> self(this);
    backend.setCallback([self](int key, int mods) {
        if (self)
            self->onHotKey(key, mods);
    });
    const platform::HotKeyResult result =
        backend.registerHotKey(static_cast<int>(nativeKey), static_cast<int>(nativeMods));
    if (outcome)
        *outcome = result;
    return result == platform::HotKeyResult::Registered;
}

bool GlobalShortCut::unregisterAll() {
    const QList<Combination> combinations = m_hotkeys.keys();
    platform::HotKeys& backend = platform::hotKeys();
    for (const Combination& combination : combinations) {
        m_hotkeys.remove(combination);
        backend.unregisterHotKey(static_cast<int>(combination.first), static_cast<int>(combination.second));
    }
    return true;
}

bool GlobalShortCut::handleNativeMessage(const void* message) {
    return platform::hotKeys().handleNativeMessage(message);
}

void GlobalShortCut::onHotKey(int nativeKey, int nativeMods) {
    // Windows posts the hot-key message, and a thread takes posted messages before its input: a
    // click made just before the hot key is still in the queue when the hot key arrives, and Qt
    // hands the clicks it takes from the queue to their widgets only in the pass after. So the hot
    // key waits one pass for that delivery (the first queued call runs before it, the second one,
    // queued from the first, after it): the page a double click asked for just before F5 opens
    // first, and the one F5 asked for ends on top.
    // Both calls are queued to this object: they go with it when it is deleted before they run.
    QMetaObject::invokeMethod(
        this,
        [this, nativeKey, nativeMods]() {
            QMetaObject::invokeMethod(
                this, [this, nativeKey, nativeMods]() { emitHotKey(nativeKey, nativeMods); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void GlobalShortCut::emitHotKey(int nativeKey, int nativeMods) {
    const Combination combination(static_cast<uint>(nativeKey), static_cast<uint>(nativeMods));
    const auto found = m_hotkeys.constFind(combination);
    if (found == m_hotkeys.constEnd())
        return;
    emit activated(combination.first, combination.second, found.value());
}
