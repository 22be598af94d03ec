"""Which TLS connection carried each HTTPS request, so that tests can count handshakes.

Every connection gets a number the first time a request arrives on it; a request log entry says
which connection it came on, whether that connection was new (its handshake happened for this
request) and whether the handshake resumed an earlier TLS session.
"""

import weakref


class TlsConnections:
    def __init__(self):
        self._known = weakref.WeakKeyDictionary()  # transport -> its number and resumption
        self.count = 0
        self.resumed = 0

    def note(self, request):
        """The connection of a request: {"connection": n, "new": bool, "resumed": bool}."""
        transport = request.transport
        if transport is None:
            return None
        known = self._known.get(transport)
        if known is not None:
            return dict(known, new=False)
        ssl_object = transport.get_extra_info("ssl_object")
        self.count += 1
        known = {"connection": self.count,
                 "resumed": bool(ssl_object is not None and ssl_object.session_reused)}
        if known["resumed"]:
            self.resumed += 1
        self._known[transport] = known
        return dict(known, new=True)

    def to_json(self):
        return {"connections": self.count, "resumed": self.resumed}
