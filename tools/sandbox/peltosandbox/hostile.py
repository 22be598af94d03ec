"""A websocket peer that breaks the rules on purpose, for the client's robustness tests.

It listens on a TLS port of its own (the sandbox's certificate), answers the upgrade by hand and
then does what the request path names:

  /frames?f=<frame>,<frame>...[&early=1]
      writes the frames given, each "<first byte>:<payload>" in hexadecimal ("81:6869" is the
      text "hi"; "01:..." a first fragment, "80:..." the last continuation, "89:" an empty ping,
      "88:03e8" a close with code 1000); with early=1 in the same write as the 101 reply.
      Afterwards it echoes every text the client sends.
  /flood?pings=N
      writes N empty pings as fast as the client takes them while reading nothing, then the text
      "flood over".
  /texts?count=N&size=S
      writes N texts of S bytes each as fast as the client takes them, then "stream over".
  /no-read
      reads nothing after the upgrade.

Every connection is one entry of the request log, channel "hostile" and the path without its
query; the entry is updated as the connection goes: "texts" (what the client sent, up to 20),
"pongs" (pong frames received), "closeCode" (the code of the client's close frame, 0 for a close
without a code, null while none came), "sent" (the flood or stream is written whole) and "ended".
"""

import asyncio
import base64
import hashlib
import logging
from urllib.parse import parse_qs, urlsplit

from .websocket import raw_frame

log = logging.getLogger("sandbox.hostile")

ACCEPT_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
MAX_REQUEST = 16 * 1024
CHUNK = 256 * 1024


def parse_frames(text):
    """The frames of an f= parameter."""
    frames = []
    for item in filter(None, text.split(",")):
        first, _, payload = item.partition(":")
        frames.append(raw_frame(int(first, 16), bytes.fromhex(payload)))
    return frames


class Hostile:
    def __init__(self, ctx):
        self.ctx = ctx
        self.ids = 0

    async def serve(self, reader, writer):
        self.ids += 1
        entry = None
        try:
            request = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 10)
            if len(request) > MAX_REQUEST:
                return
            lines = request.decode("latin-1").split("\r\n")
            target = lines[0].split(" ")[1] if len(lines[0].split(" ")) > 2 else "/"
            headers = {}
            for line in lines[1:]:
                name, sep, value = line.partition(":")
                if sep:
                    headers[name.strip().lower()] = value.strip()
            url = urlsplit(target)
            query = {k: v[-1] for k, v in parse_qs(url.query).items()}
            entry = self.ctx.log.add("hostile", url.path)
            entry.update(connection=self.ids, texts=[], pongs=0, closeCode=None, sent=False,
                         ended=False, query=query)
            key = headers.get("sec-websocket-key", "").encode("latin-1")
            accept = base64.b64encode(hashlib.sha1(key + ACCEPT_GUID).digest())
            reply = (b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                     b"Connection: Upgrade\r\nSec-WebSocket-Accept: " + accept + b"\r\n\r\n")
            behaviour = {"/frames": self.frames, "/flood": self.flood, "/texts": self.texts,
                         "/no-read": self.no_read}.get(url.path)
            if behaviour is None or headers.get("upgrade", "").lower() != "websocket":
                writer.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
                await writer.drain()
                return
            await behaviour(reader, writer, reply, query, entry)
        except (asyncio.IncompleteReadError, asyncio.TimeoutError, asyncio.LimitOverrunError,
                ConnectionError, ValueError, IndexError):
            pass
        finally:
            if entry is not None:
                entry["ended"] = True
            writer.transport.abort()

    # -- behaviours ----------------------------------------------------------------------------

    async def frames(self, reader, writer, reply, query, entry):
        frames = parse_frames(query.get("f", ""))
        if query.get("early") == "1":
            writer.write(reply + b"".join(frames))
        else:
            writer.write(reply)
            await writer.drain()
            await asyncio.sleep(0.05)
            writer.write(b"".join(frames))
        await writer.drain()
        await self.answer(reader, writer, entry, closed=any((f[0] & 0x0F) == 0x8 for f in frames))

    async def flood(self, reader, writer, reply, query, entry):
        writer.write(reply)
        ping = raw_frame(0x89, b"")
        left = int(query.get("pings", "1000000"))
        while left > 0:
            n = min(left, CHUNK // len(ping))
            writer.write(ping * n)
            await writer.drain()
            left -= n
        writer.write(raw_frame(0x81, b"flood over"))
        await writer.drain()
        entry["sent"] = True
        await self.answer(reader, writer, entry)

    async def texts(self, reader, writer, reply, query, entry):
        writer.write(reply)
        text = raw_frame(0x81, b"t" * int(query.get("size", "100000")))
        for _ in range(int(query.get("count", "100"))):
            writer.write(text)
            await writer.drain()
        writer.write(raw_frame(0x81, b"stream over"))
        await writer.drain()
        entry["sent"] = True
        await self.answer(reader, writer, entry)

    async def no_read(self, reader, writer, reply, query, entry):
        writer.write(reply)
        await writer.drain()
        await asyncio.sleep(120)

    # -- the client's frames -------------------------------------------------------------------

    async def answer(self, reader, writer, entry, closed=False):
        """Reads the client's frames until it closes: texts are logged and echoed, pings
        answered, pongs counted; a close is answered with the same code (unless this side closed
        first) and ends the link."""
        message = b""
        while True:
            head = await reader.readexactly(2)
            opcode = head[0] & 0x0F
            length = head[1] & 0x7F
            if length == 126:
                length = int.from_bytes(await reader.readexactly(2), "big")
            elif length == 127:
                length = int.from_bytes(await reader.readexactly(8), "big")
            mask = await reader.readexactly(4) if head[1] & 0x80 else b"\0\0\0\0"
            data = await reader.readexactly(length)
            if length:
                key = (mask * (length // 4 + 1))[:length]
                data = (int.from_bytes(data, "big") ^ int.from_bytes(key, "big")).to_bytes(length, "big")
            if opcode == 0x9:
                writer.write(raw_frame(0x8A, data))
            elif opcode == 0xA:
                entry["pongs"] += 1
            elif opcode == 0x8:
                entry["closeCode"] = int.from_bytes(data[:2], "big") if len(data) >= 2 else 0
                if not closed:
                    writer.write(raw_frame(0x88, data[:2]))
                    await writer.drain()
                return
            elif opcode in (0x0, 0x1):
                message += data
                if head[0] & 0x80:
                    text = message.decode("utf-8", "replace")
                    if len(entry["texts"]) < 20:
                        entry["texts"].append(text)
                    writer.write(raw_frame(0x81, message))
                    message = b""
            await writer.drain()


async def start(ctx, host, port, tls):
    """Starts the listener; returns the server and the port it bound."""
    hostile = Hostile(ctx)
    server = await asyncio.start_server(hostile.serve, host, port, ssl=tls,
                                        limit=MAX_REQUEST, reuse_address=True)
    return server, server.sockets[0].getsockname()[1]
