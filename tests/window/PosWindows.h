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
};
