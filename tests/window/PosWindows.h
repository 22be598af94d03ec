#pragma once

// Builds window trees of a POS in the fake desktop.

#include "platform/fake/FakeDesktop.h"

#include <string>

struct PosWindows {
    platform::FakeDesktop* desktop = nullptr;

    // Adds a window below parent (0: top-level) with the given class and height; the rectangle
    // starts at (x, y) and is 80 pixels wide.
    platform::WindowHandle add(platform::WindowHandle parent, const std::string& className, int height,
                               const std::string& text = std::string(), int x = 0, int y = 0) {
        platform::FakeWindow w;
        w.parent = parent;
        w.className = className;
        w.text = text;
        w.left = x;
        w.top = y;
        w.right = x + 80;
        w.bottom = y + height;
        return desktop->addWindow(w);
    }

    // Adds a top-level window with the rectangle from (left, top) to (right, bottom) whose client
    // area starts (clientLeft, clientTop) inside it (the frame and the caption).
    platform::WindowHandle addFramed(const std::string& className, const std::string& text, int left, int top,
                                     int right, int bottom, int clientLeft, int clientTop) {
        platform::FakeWindow w;
        w.className = className;
        w.text = text;
        w.left = left;
        w.top = top;
        w.right = right;
        w.bottom = bottom;
        w.clientLeft = clientLeft;
        w.clientTop = clientTop;
        return desktop->addWindow(w);
    }
};
