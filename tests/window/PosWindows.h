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
        return addWindow(parent, className, text, {x, y, x + 80, y + height}, 0, 0);
    }

    // Adds a top-level window with the rectangle from (left, top) to (right, bottom) whose client
    // area starts (clientLeft, clientTop) inside it (the frame and the caption).
    platform::WindowHandle addFramed(const std::string& className, const std::string& text, int left, int top,
                                     int right, int bottom, int clientLeft, int clientTop) {
        return addWindow(0, className, text, {left, top, right, bottom}, clientLeft, clientTop);
    }

    // Adds the 800 x 600 top-level window of a program running as another process.
    platform::WindowHandle addProgram(const std::string& className, const std::string& text,
                                      std::int64_t processId) {
        return addWindow(0, className, text, {0, 0, 800, 600}, 0, 0, processId);
    }

private:
    struct Edges {
        int left, top, right, bottom;
    };
    platform::WindowHandle addWindow(platform::WindowHandle parent, const std::string& className,
                                     const std::string& text, Edges edges, int clientLeft, int clientTop,
                                     std::int64_t processId = 0) {
        platform::FakeWindow w;
        w.parent = parent;
        w.className = className;
        w.text = text;
        w.left = edges.left;
        w.top = edges.top;
        w.right = edges.right;
        w.bottom = edges.bottom;
        w.clientLeft = clientLeft;
        w.clientTop = clientTop;
        w.processId = processId;
        return desktop->addWindow(w);
    }
};
