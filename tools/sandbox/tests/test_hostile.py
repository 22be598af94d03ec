"""The websocket peer that breaks the rules on purpose: what it writes and what it logs."""

import asyncio

import aiohttp


def hostile_run(sb, path, coro_fn, timeout=15):
    port = sb.state()["ports"]["hostile"]

    async def main():
        async with aiohttp.ClientSession() as session:
            async with session.ws_connect("wss://localhost:%d%s" % (port, path), ssl=sb.tls,
                                          autoping=False) as ws:
                return await coro_fn(ws)

    return asyncio.run(asyncio.wait_for(main(), timeout))


def entries(sb, path):
    return sb.control("GET", "/control/requests?path=" + path)[1]["requests"]


def test_frames_with_the_reply_then_echo_and_close(sb):
    async def run(ws):
        first = await ws.receive(timeout=5)
        ping = await ws.receive(timeout=5)
        await ws.pong(ping.data)
        await ws.send_str("back")
        echo = await ws.receive(timeout=5)
        await ws.close(code=3000)
        return first.data, ping.type, echo.data

    first, ping, echo = hostile_run(sb, "/frames?early=1&f=81:6869,89:6869", run)
    assert (first, ping, echo) == ("hi", aiohttp.WSMsgType.PING, "back")
    [entry] = entries(sb, "/frames")
    assert entry["channel"] == "hostile" and entry["texts"] == ["back"]
    assert entry["pongs"] == 1 and entry["closeCode"] == 3000


def test_flood_ends_with_its_text(sb):
    async def run(ws):
        pings = 0
        while True:
            msg = await ws.receive(timeout=5)
            if msg.type == aiohttp.WSMsgType.PING:
                pings += 1
            else:
                return pings, msg.data

    assert hostile_run(sb, "/flood?pings=1000", run) == (1000, "flood over")
    assert entries(sb, "/flood")[0]["sent"] is True


def test_unknown_path_is_refused(sb):
    async def run(ws):
        return None

    try:
        hostile_run(sb, "/nothing", run)
        assert False, "the upgrade was accepted"
    except aiohttp.WSServerHandshakeError as e:
        assert e.status == 404
