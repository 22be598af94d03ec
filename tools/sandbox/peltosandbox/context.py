"""What the parts of the running service share, and the log of what clients sent."""

import time
from collections import deque

from .scenarios import Scenario
from .signing import ReplayGuard
from .store import Store
from .tlsconnections import TlsConnections
from .updates import UpdateChain

SECRET_KEYS = ("password", "psw")


def redact(value):
    """A copy of a request body without passwords, for the request log."""
    if isinstance(value, dict):
        return {k: ("***" if k in SECRET_KEYS and v else redact(v)) for k, v in value.items()}
    if isinstance(value, list):
        return [redact(v) for v in value]
    return value


class RequestLog:
    def __init__(self, size=5000):
        self.entries = deque(maxlen=size)
        self.seq = 0

    def add(self, channel, path, headers=None, body=None):
        self.seq += 1
        entry = {
            "seq": self.seq,
            "time": round(time.time(), 3),
            "channel": channel,  # "https", "files" (the file server) or "wss"
            "path": path,
            "headers": headers or [],
            "body": redact(body),
            "verdict": "ok",
            "status": None,
        }
        self.entries.append(entry)
        return entry

    def query(self, since=0, path=None):
        return [e for e in self.entries
                if e["seq"] > since and (path is None or e["path"] == path)]

    def clear(self):
        self.entries.clear()


class Context:
    def __init__(self, settings):
        self.settings = settings
        self.store = Store(settings)
        self.scenario = Scenario(settings.scenario, settings.qr_auto)
        self.updates = UpdateChain()
        self.log = RequestLog()
        self.tls = TlsConnections()  # counts on across resets: connections outlive them
        self.replay = ReplayGuard(settings.max_clock_skew)
        self.hub = None  # the websocket hub, set by the server
        # the client request whose operation runs now: channel, path, uuid, nonce (payments
        # keep it with the trade they make); None between requests
        self.current_request = None
        self.https_port = settings.https_port
        self.wss_port = settings.wss_port
        self.control_port = settings.control_port
        self.files_port = settings.files_port
        self.hostile_port = settings.hostile_port

    def base_url(self):
        return self.settings.base_url(self.https_port)

    def files_url(self):
        return "https://%s:%d" % (self.settings.files_host, self.files_port)

    def reset(self):
        self.store.reset()
        self.scenario.reset()
        self.updates.reset()
        self.log.clear()
        self.replay.clear()
