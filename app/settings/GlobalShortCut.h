#pragma once

#include "platform/HotKeys.h"

#include <QHash>
#include <QObject>
#include <QPair>

class WinEventFilter;

// System-wide hot keys as a Qt signal: each registered combination (Windows virtual-key code and
// hot-key modifier bits 1 Alt, 2 Control, 4 Shift) carries a tag chosen by the caller, and a
// pressed one is emitted as activated with its tag. The combinations go to the platform's hot
// keys; their messages come back through the application's native event filter, and activated
// follows the input that reached the program before the hot key. GUI thread only.
class GlobalShortCut : public QObject {
    Q_OBJECT
public:
    using Combination = QPair<uint, uint>; // native key, native modifiers

    // Installs the native event filter on the application.
    explicit GlobalShortCut(QObject* parent = nullptr);
    // Gives every combination back and removes the filter.
    ~GlobalShortCut() override;

    // Enters the combination with its tag (replacing an earlier tag), then registers it; true when
    // it now reaches the program. The entry stays when the registration is refused. The outcome,
    // when asked for, tells a combination another program holds from a system without hot keys.
    bool registerHotKey(uint nativeKey, uint nativeMods, uint tag, platform::HotKeyResult* outcome = nullptr);
    // Empties the table and gives every combination in it back; true.
    bool unregisterAll();

    // Combination -> tag of every combination registered since the last unregisterAll, refused
    // ones included.
    QHash<Combination, uint> hotkeys() const { return m_hotkeys; }

    // Hands a native message of the GUI thread to the platform: true when it was a hot-key message
    // of this program's own (it has then been emitted when its combination is in the table).
    bool handleNativeMessage(const void* message);

signals:
    void activated(uint nativeKey, uint nativeMods, uint tag);

private:
    // A pressed hot key: emitted once the input received before it has reached its widgets.
    void onHotKey(int nativeKey, int nativeMods);
    void emitHotKey(int nativeKey, int nativeMods);

    QHash<Combination, uint> m_hotkeys;
    WinEventFilter* m_filter = nullptr;
};
