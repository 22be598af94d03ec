#include "MouseHook.h"

#include "platform/MouseHookSource.h"


MouseHook* MouseHook::getInstance() {
    // Made once, by whichever thread asks first; never deleted.
    static MouseHook* const instance = new MouseHook();
    return instance;
}

void MouseHook::setCallback(std::function<void()> callback) {
    m_callback = std::move(callback);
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
    if (!m_callback)
        return false;
    // The callback usually stops the hook and may set another callback: call a copy.
    const std::function<void()> callback = m_callback;
    callback();
    return true;
}
