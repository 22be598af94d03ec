#!/usr/bin/env python3
"""Starts the sandbox service (and makes test CAs, and types on the X display) on the Linux side for
test programs that run under Wine, where no Linux program can be started as a child process.

    sandbox_launcher.py PORT_FILE

listens on a free loopback port, writes it to PORT_FILE, and serves one request per connection:
a JSON line {"run": "sandbox" | "make-test-ca" | "x-input", "args": [...]}. Arguments that are
Windows paths ("C:\\...", "Z:/...") are turned into the Linux paths of the Wine prefix
($WINEPREFIX). For "sandbox" every line the sandbox prints is passed back, and the sandbox is
stopped when the connection closes; for "make-test-ca" and "x-input" (the X server's pointer and
keyboard, tests/wine/x_input.py) one line "EXIT <code>" comes back. Nothing else is run.
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAMS = {
    "sandbox": ["/usr/bin/python3", "-B", os.path.join(ROOT, "tools", "sandbox", "run_sandbox.py")],
    "make-test-ca": [os.path.join(ROOT, "scripts", "make-test-ca")],
    "x-input": ["/usr/bin/python3", "-B", os.path.join(ROOT, "tests", "wine", "x_input.py")],
}
# Programs that run to their end and answer with their exit code.
ONE_SHOT = ("make-test-ca", "x-input")
CHILDREN = set()
WINDOWS_PATH = re.compile(r"^([A-Za-z]):[\\/](.*)$")


def linux_path(arg):
    match = WINDOWS_PATH.match(arg)
    if not match:
        return arg
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    drive = os.path.realpath(os.path.join(prefix, "dosdevices", match.group(1).lower() + ":"))
    return os.path.join(drive, match.group(2).replace("\\", "/"))


def serve(conn):
    with conn:
        stream = conn.makefile("rwb", buffering=0)
        try:
            request = json.loads(stream.readline().decode("utf-8"))
            argv = list(PROGRAMS[request["run"]])
            argv += [linux_path(str(a)) for a in request.get("args", [])]
        except (ValueError, KeyError, TypeError) as error:
            stream.write(("ERROR %s\n" % error).encode())
            return
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        if request["run"] in ONE_SHOT:
            code = subprocess.call(argv, stdout=subprocess.DEVNULL, env=env)
            stream.write(b"EXIT %d\n" % code)
            return
        child = subprocess.Popen(argv, stdout=subprocess.PIPE, env=env)
        CHILDREN.add(child)

        def relay():
            for line in child.stdout:
                try:
                    stream.write(line)
                except OSError:
                    break

        threading.Thread(target=relay, daemon=True).start()
        # The test closes the connection when it is done with the sandbox (or ends).
        while True:
            try:
                if not conn.recv(1024):
                    break
            except OSError:
                break
        child.terminate()
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        CHILDREN.discard(child)


def stop(_signum, _frame):
    # Stopped with the test program: no sandbox outlives it.
    for child in list(CHILDREN):
        child.terminate()
    for child in list(CHILDREN):
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()
    os._exit(0)


def main():
    signal.signal(signal.SIGTERM, stop)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port_file = sys.argv[1]
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % listener.getsockname()[1])
    os.replace(port_file + ".tmp", port_file)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
