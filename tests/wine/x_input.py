#!/usr/bin/env python3
"""The X server's own pointer and keyboard, through its test extension, for test programs that
run under Wine: Wine takes these as a person's input (its X driver turns them into hardware
events), where SendInput inside Wine is synthetic input that follows other paths.

    x_input.py COMMAND [ARGUMENTS...] [COMMAND ...]

    click X Y          a left click at X, Y of the screen
    keys NAME...       each key pressed and released in turn (X key symbol names, such as "a",
                       "period", "BackSpace", "Return", "Linefeed"), 40 ms apart
    burst NAME...      the same as fast as a barcode scanner types (5 ms apart)
    type MS NAME...    the same as a person types: a key pressed every MS ms, held for 20 ms
                       (at most half of MS); the next command follows the last key's release
    move X Y           the pointer goes to X, Y
    pause MS           nothing happens for MS ms
    press              a left click where the pointer is (the button held 30 ms)
    down, up           the left button pressed, or released, where the pointer is
    wheel              one notch of the wheel (away from the user) where the pointer is

The commands run one after the other in one go, so that the times between them hold.

Runs on the display in $DISPLAY; exits 0, or non-zero with one line saying why.
"""
import ctypes
import sys
import time


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x_input: no X display")

    def keys(names, held, between, after_last=True):
        """Each key down, held, up; the next one `between` seconds after the last one went down
        (after the last one too, unless after_last is false)."""
        for index, name in enumerate(names):
            code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
            if not code:
                sys.exit("x_input: no key for " + name)
            started = time.monotonic()
            xtst.XTestFakeKeyEvent(display, code, 1, 0)
            x11.XSync(display, 0)
            time.sleep(held)
            xtst.XTestFakeKeyEvent(display, code, 0, 0)
            x11.XSync(display, 0)
            if after_last or index + 1 < len(names):
                time.sleep(max(0.0, between - (time.monotonic() - started)))

    def button(held):
        for down in (1, 0):
            xtst.XTestFakeButtonEvent(display, 1, down, 0)
            x11.XSync(display, 0)
            time.sleep(held)

    def move(x, y):
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        x11.XSync(display, 0)

    def wheel():
        for down in (1, 0):
            xtst.XTestFakeButtonEvent(display, 4, down, 0)
            x11.XSync(display, 0)

    commands = ("click", "keys", "burst", "type", "move", "pause", "press", "down", "up", "wheel")
    args = sys.argv[1:]
    while args:
        command = args.pop(0)
        if command == "click":
            move(int(args.pop(0)), int(args.pop(0)))
            time.sleep(0.1)
            button(0.05)
        elif command == "move":
            move(int(args.pop(0)), int(args.pop(0)))
        elif command == "pause":
            time.sleep(int(args.pop(0)) / 1000.0)
        elif command == "press":
            button(0.03)
        elif command in ("down", "up"):
            xtst.XTestFakeButtonEvent(display, 1, 1 if command == "down" else 0, 0)
            x11.XSync(display, 0)
        elif command == "wheel":
            wheel()
        elif command in ("keys", "burst", "type"):
            between = int(args.pop(0)) / 1000.0 if command == "type" else None
            names = []
            while args and args[0] not in commands:
                names.append(args.pop(0))
            if command == "type":
                keys(names, min(0.02, between / 2), between, after_last=False)
            else:
                pause = 0.04 if command == "keys" else 0.005
                keys(names, pause, 2 * pause)
        else:
            sys.exit("x_input: unknown command " + command)


if __name__ == "__main__":
    main()
