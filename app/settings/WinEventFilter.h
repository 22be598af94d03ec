#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>

class GlobalShortCut;

// The application's native event filter for hot keys: every Windows message the GUI thread
// dispatches ("windows_generic_MSG") is offered to the owner, and the hot-key messages it claims
// are consumed; everything else goes on to Qt.
class WinEventFilter : public QAbstractNativeEventFilter {
public:
    explicit WinEventFilter(GlobalShortCut* owner);
    ~WinEventFilter() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    QPointer<GlobalShortCut> m_owner;
};
