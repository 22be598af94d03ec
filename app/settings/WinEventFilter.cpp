#include "WinEventFilter.h"

#include "GlobalShortCut.h"

WinEventFilter::WinEventFilter(GlobalShortCut* owner) : m_owner(owner) {}

WinEventFilter::~WinEventFilter() = default;

bool WinEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* result) {
    Q_UNUSED(result)
    if (eventType != "windows_generic_MSG" || !m_owner)
        return false;
    return m_owner->handleNativeMessage(message);
}
