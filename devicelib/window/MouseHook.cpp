#include "MouseHook.h"

#include "platform/MouseHookSource.h"

#include <QMetaObject>

MouseHook* MouseHook::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static MouseHook* const instance = new MouseHook();
    return instance;
}

MouseHook::MouseHook() = default;

void MouseHook::setCallback(std::function<void()> callback) {
    auto shared = callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = std::move(shared);
}

bool MouseHook::Start() {
    return platform::mouseHookSource().install(
        [this](const platform::MouseHookEvent& event) { return mouseProc(event); });
}

bool MouseHook::Stop() {
    platform::MouseHookSource& source = platform::mouseHookSource();
    if (!source.isInstalled())
        return true;
    return source.remove();
}

bool MouseHook::mouseProc(const platform::MouseHookEvent& event) {
    if (event.message != platform::mousemsg::LeftButtonDown &&
        event.message != platform::mousemsg::RightButtonDown)
        return false;
    std::shared_ptr<const std::function<void()>> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
    }
    if (!callback)
        return false;
    // The callback usually stops the hook and may set another callback: the copy taken here runs.
    QMetaObject::invokeMethod(
        &m_owner, [callback] { (*callback)(); }, Qt::QueuedConnection);
    return true;
}
