#pragma once

#include "platform/MouseHookSource.h"

#include <array>
#include <functional>

// What became of each mouse button's press that the scanner hook took, so that its release goes
// the same way: a press that never reaches a window (refused by the system, too old to send at a
// stop, taken on its way by another program's hook) takes its release with it, and a window never
// gets half a click. A press that was sent keeps its release, however late, and a release the
// system refused is owed to the window until it goes: a window never keeps a button down. What a
// press waiting to be sent becomes, and whether a release of the same button is still owed, are
// kept apart: a press that waits, or never reaches its window, settles nothing owed.
// Hook thread only.
class ClickPairs {
public:
    // A press or a release of one button; index -1 for a move or a wheel turn.
    struct Button {
        int index = -1;
        bool down = false;
    };
    static Button of(const platform::MouseHookEvent& event);

    // A press the hook took, waiting to be sent again.
    void taken(int button) { setFate(button, Fate::Waiting); }
    // A press that reached its window: passed unchanged, or sent again.
    void passed(int button) { reached(button, Fate::None); }
    void sent(int button) { reached(button, Fate::Sent); }
    // A press that was not sent (refused, or too old at a stop).
    void dropped(int button) { setFate(button, Fate::Dropped); }
    // A press that was sent and taken on its way, unless its release went already.
    void lost(int button);
    // Whether the press of this button was dropped: its release is to be dropped too.
    bool pressDropped(int button) const;
    // Whether the press of this button was sent again, and its release has not gone yet.
    bool pressSent(int button) const;
    // The release of this button went its press's way: the pair is settled. A release that
    // reached its window (sent or passed, not dropped with its press) also settles one owed.
    void released(int button, bool reachedWindow);
    // The system refused to send this release: it is owed until it goes, or until another press
    // or release of its button reaches the window.
    void owe(const platform::MouseHookEvent& release);
    bool anyOwed() const;
    // Hands each owed release to send, which answers whether it went.
    void payOwed(const std::function<bool(const platform::MouseHookEvent&)>& send);
    // Nothing is owed any more (the hook can no longer see what the hand does with the buttons).
    void forgetOwed() { m_owes.fill(false); }

private:
    enum class Fate { None, Waiting, Sent, Dropped };
    static constexpr int kButtons = 5; // left, right, middle, two X buttons
    static bool valid(int button) { return button >= 0 && button < kButtons; }
    void setFate(int button, Fate fate);
    void reached(int button, Fate fate);

    std::array<Fate, kButtons> m_fates{};
    std::array<bool, kButtons> m_owes{};
    std::array<platform::MouseHookEvent, kButtons> m_owed{};
};
