#pragma once

#include "platform/KeyboardHookSource.h"
#include "platform/MouseHookSource.h"

#include <chrono>
#include <cstdint>
#include <vector>

// One hooked key as held back by the scanner buffer: the hook record and its message.
using KeyEvent = platform::KeyboardHookEvent;
using KeyEventList = std::vector<KeyEvent>;
using MouseEvent = platform::MouseHookEvent;

// A physical key or mouse event the scanner hook took: to be sent on, or to wait in a held run,
// behind a burst being judged, or behind a window drawing keys sent just before it.
struct HookedEvent {
    using Clock = std::chrono::steady_clock;

    HookedEvent() = default;
    HookedEvent(const KeyEvent& event, std::uint64_t order) : key(event), seq(order) {}
    HookedEvent(const MouseEvent& event, Clock::time_point at, std::uint64_t order)
        : isMouse(true), mouse(event), takenAt(at), seq(order) {}

    bool isMove() const { return isMouse && mouse.message == platform::mousemsg::Move; }
    // A mouse button or a wheel turn: what a window takes as a person's action.
    bool isButtonOrWheel() const { return isMouse && platform::mousemsg::isButtonOrWheel(mouse.message); }

    bool isMouse = false;
    KeyEvent key;
    MouseEvent mouse;
    Clock::time_point takenAt; // mouse events: when the hook took it
    std::uint64_t seq = 0;     // the order the hook took the events in
};
using HookedList = std::vector<HookedEvent>;
