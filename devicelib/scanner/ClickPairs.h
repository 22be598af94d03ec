#pragma once

#include "platform/MouseHookSource.h"

#include <array>

// What became of each mouse button's press that the scanner hook took, so that its release goes
// the same way: a press that never reaches a window (too old to send, refused by the system,
// taken on its way by another program's hook) takes its release with it, and a window never gets
// half a click. A press that was sent keeps its release, however late: a window never keeps a
// button down. Hook thread only.
class ClickPairs {
public:
    // A press or a release of one button; index -1 for a move or a wheel turn.
    struct Button {
        int index = -1;
        bool down = false;
    };
    static Button of(const platform::MouseHookEvent& event);

    // A press the hook took, waiting to be sent again.
    void taken(int button) { set(button, Fate::Waiting); }
    // A press that passed to its window.
    void passed(int button) { set(button, Fate::None); }
    void sent(int button) { set(button, Fate::Sent); }
    // A press that was not sent (too old, or refused).
    void dropped(int button) { set(button, Fate::Dropped); }
    // A press that was sent and not seen again: lost on its way, unless its release went already.
    void lost(int button);
    // Whether the press of this button was dropped: its release is to be dropped too.
    bool pressDropped(int button) const;
    // The release of this button went (sent, passed or dropped): the pair is settled.
    void released(int button) { set(button, Fate::None); }

private:
    enum class Fate { None, Waiting, Sent, Dropped };
    static constexpr int kButtons = 5; // left, right, middle, two X buttons
    void set(int button, Fate fate);

    std::array<Fate, kButtons> m_fates{};
};
