"""The secure websocket: login, heartbeat, payments, pushes, kicks and broken links."""

import asyncio
import hashlib
import json
import time

import aiohttp
import pytest

from sandbox_client import recv_env, recv_text, sign_envelope, ws_login
from test_payments import pay_body


@pytest.fixture
def token(sb):
    return sb.login()[0]


def ws_pay_data(**kw):
    """A payment as the client sends it over the socket: every property, ids as text."""
    data = pay_body(**kw)
    data.update({"amount": data["payAmount"], "codeId": "0", "gunCategoryId": "0", "gunId": "0",
                 "giftAmount": "", "incomeAmount": "", "isAuthorization": False,
                 "isNeedCash": True, "memberId": str(data["memberId"]), "message": "",
                 "module": "pay", "oldTradeId": "0", "operateUserId": "0", "payFor": 1,
                 "productAmount": "", "productName": "", "rechargeId": "0", "spbillCreateIp": "",
                 "uuid": "f" * 32})
    return data


def test_login_and_heartbeat(sb, token):
    async def run(ws):
        reply = await ws_login(ws, token)
        await ws.send_str("heartbeat")
        beat = await recv_text(ws)
        return reply, beat

    reply, beat = sb.ws_run(run)
    assert reply["data"]["errCode"] == 0 and reply["errCode"] == 0
    assert set(reply) == {"action", "data", "errCode", "errMsg", "sign", "timestamp", "uuid"}
    assert beat == "heartbeat"
    assert sb.state()["sockets"] == []  # the connection ended with the run


@pytest.mark.parametrize("mode, check", [
    ("envelope", lambda m: json.loads(m)["action"] == 1),
    ("none", lambda m: m is None),
])
def test_heartbeat_answer_modes(sb, token, mode, check):
    sb.ctl("/control/scenario", {"ws": {"heartbeat": mode}})

    async def run(ws):
        await ws.send_str("heartbeat")
        try:
            return await recv_text(ws, timeout=0.5)
        except asyncio.TimeoutError:
            return None

    assert check(sb.ws_run(run))


def test_link_dropped_at_unanswered_heartbeats(sb, token):
    sb.ctl("/control/scenario", {"ws": {"heartbeat": "none", "drop_after_unanswered": 2}})

    async def run(ws):
        await ws_login(ws, token)
        await ws.send_str("heartbeat")
        await ws.send_str("heartbeat")
        return (await ws.receive(timeout=5)).type

    assert sb.ws_run(run) in (aiohttp.WSMsgType.CLOSED, aiohttp.WSMsgType.ERROR)
    beats = sb.control("GET", "/control/requests?path=heartbeat")[1]["requests"]
    assert [e["verdict"] for e in beats] == ["ok", "dropped"]
    # Once only: the next link's heartbeats are answered.
    assert sb.state()["scenario"]["switches"]["ws"]["drop_after_unanswered"] == 0

    async def answered(ws):
        await ws_login(ws, token)
        await ws.send_str("heartbeat")
        return await recv_text(ws)

    assert sb.ws_run(answered) == "heartbeat"


def test_heartbeat_text_must_match_exactly(sb):
    async def run(ws):
        await ws.send_str("Heartbeat ")
        try:
            return await recv_text(ws, timeout=0.5)
        except asyncio.TimeoutError:
            return None

    assert sb.ws_run(run) is None


def test_login_refusals(sb, token):
    def login_code(tok):
        async def run(ws):
            return (await ws_login(ws, tok))["data"]["errCode"]
        return run

    sb.ctl("/control/tokens", {"expire": "access"})
    assert sb.ws_run(login_code(token)) == 40001
    assert sb.ws_run(login_code("nope")) == 2
    fresh, _ = sb.login("admin")
    sb.ctl("/control/scenario", {"ws": {"login_errcode": 40003}})
    assert sb.ws_run(login_code(fresh)) == 40003
    assert sb.ws_run(login_code(fresh)) == 0  # applies to one login only
    sb.ctl("/control/scenario", {"ws": {"login_errcode": 40001, "login_refusals": 2}})
    assert [sb.ws_run(login_code(fresh)) for _ in range(3)] == [40001, 40001, 0]


def test_payment_over_the_socket_is_acknowledged_then_answered(sb, token):
    async def run(ws):
        await ws_login(ws, token)
        text, env = sign_envelope(1007, ws_pay_data(payAmount="9.90"))
        await ws.send_str(text)
        return env, await recv_env(ws), await recv_env(ws)

    env, ack, result = sb.ws_run(run)
    assert (ack["action"], ack["uuid"]) == (1008, env["uuid"])
    assert (result["action"], result["uuid"]) == (1007, env["uuid"])
    assert result["data"]["errCode"] == 0 and result["data"]["status"] == 1
    assert result["data"]["data"]["amount"] == 9.9


def test_member_calculation_over_the_socket(sb, token):
    async def run(ws):
        await ws_login(ws, token)
        text, env = sign_envelope(1006, {"payAmount": "40.00", "payType": "wx_pay",
                                         "memberId": "5001", "cardList": [], "usePoint": True,
                                         "point": 0, "unDiscountAmount": ""})
        await ws.send_str(text)
        return await recv_env(ws)

    result = sb.ws_run(run)
    assert result["action"] == 1006 and result["data"]["status"] == 1
    assert result["data"]["data"]["memberInfo"]["nickname"] == "张三"


def test_request_before_login_asks_for_a_login(sb, token):
    async def run(ws):
        text, env = sign_envelope(1007, ws_pay_data())
        await ws.send_str(text)
        return await recv_env(ws)

    reply = sb.ws_run(run)
    assert reply["action"] == 1007 and reply["data"]["errCode"] == 40003


@pytest.mark.parametrize("switch", [{"answer": False}, {"ack": False, "answer": False}])
def test_unanswered_payments(sb, token, switch):
    sb.ctl("/control/scenario", {"ws": switch})

    async def run(ws):
        await ws_login(ws, token)
        await ws.send_str(sign_envelope(1007, ws_pay_data())[0])
        got = []
        try:
            while True:
                got.append((await recv_env(ws, timeout=0.5))["action"])
        except asyncio.TimeoutError:
            return got

    assert sb.ws_run(run) == ([1008] if switch.get("ack", True) else [])


def test_request_error_code_and_dropped_link(sb, token):
    sb.ctl("/control/scenario", {"ws": {"request_errcode": 40001}})

    async def refused(ws):
        await ws_login(ws, token)
        await ws.send_str(sign_envelope(1007, ws_pay_data())[0])
        return await recv_env(ws)

    assert sb.ws_run(refused)["data"]["errCode"] == 40001

    sb.ctl("/control/scenario", {"ws": {"drop_on_request": True}})

    async def dropped(ws):
        await ws_login(ws, token)
        await ws.send_str(sign_envelope(1007, ws_pay_data())[0])
        msg = await ws.receive(timeout=5)
        return msg.type

    assert sb.ws_run(dropped) in (aiohttp.WSMsgType.CLOSED, aiohttp.WSMsgType.ERROR,
                                  aiohttp.WSMsgType.CLOSE)


def test_silent_link_answers_nothing(sb, token):
    sb.ctl("/control/scenario", {"ws": {"silent": True}})

    async def run(ws):
        await ws.send_str("heartbeat")
        await ws.send_str(sign_envelope(1000, {"accessToken": token, "deviceNumber": "",
                                               "deviceType": 4, "versionName": "3.1.2"})[0])
        try:
            return await recv_text(ws, timeout=0.7)
        except asyncio.TimeoutError:
            return None

    assert sb.ws_run(run) is None


def _control_while_connected(sb, token, control, receive=2):
    """Logs in, lets the control endpoint act, and collects what arrives."""

    async def run(ws):
        await ws_login(ws, token)
        loop = asyncio.get_running_loop()
        await loop.run_in_executor(None, control)
        got = []
        for _ in range(receive):
            msg = await ws.receive(timeout=3)
            got.append(msg)
            if msg.type != aiohttp.WSMsgType.TEXT:
                break
        return ws, got

    return sb.ws_run(run)


def test_push_is_sent_to_logged_in_sockets_and_acknowledged(sb, token):
    result = {}

    def push():
        result.update(sb.ctl("/control/push", {"count": 2, "amount": "18.00",
                                               "payType": "ali_pay"}))

    async def run(ws):
        await ws_login(ws, token)
        await asyncio.get_running_loop().run_in_executor(None, push)
        env = await recv_env(ws)
        ids = [n["id"] for n in env["data"]["broadcastList"]]
        await ws.send_str(sign_envelope(2000, {"broadcastList": ids,
                                               "taskId": env["data"]["taskId"]})[0])
        await asyncio.sleep(0.3)
        return env

    env = sb.ws_run(run)
    assert env["action"] == 2000 and env["data"]["errCode"] == 0
    notices = env["data"]["broadcastList"]
    assert [n["id"] for n in notices] == result["ids"] and result["sockets"] == 1
    assert notices[0]["data"]["payStatus"] == "SUCCESS" and notices[0]["data"]["incomeAmount"] == 18
    state = sb.state()
    assert state["acks"][0]["broadcastList"] == result["ids"] and state["unackedNotices"] == []


def test_push_without_a_socket_waits_for_the_http_poll(sb, token):
    pushed = sb.ctl("/control/push", {"count": 1, "ids": [42]})
    assert pushed["sockets"] == 0 and pushed["queued"] == 1
    r = sb.post("/api/Order/getBroadcast", {"getTime": int(time.time() * 1000)}, token)
    assert [n["id"] for n in r["data"]["broadcastList"]] == [42]
    again = sb.post("/api/Order/getBroadcast", {"getTime": int(time.time() * 1000)}, token)
    assert again["data"]["broadcastList"] == []


def test_push_of_an_existing_trade_with_a_repeated_id(sb, token):
    sb.ctl("/control/push", {"tradeIds": [100001], "ids": [7], "via": "http"})
    sb.ctl("/control/push", {"tradeIds": [100001], "ids": [7], "via": "http"})
    r = sb.post("/api/Order/getBroadcast", {"getTime": int(time.time() * 1000)}, token)
    assert [(n["id"], n["data"]["tradeId"]) for n in r["data"]["broadcastList"]] == \
        [(7, 100001), (7, 100001)]


def test_kick_sends_2002_records_the_echo_and_ends_the_login(sb, token):
    async def run(ws):
        await ws_login(ws, token)
        await asyncio.get_running_loop().run_in_executor(None, lambda: sb.ctl("/control/kick"))
        env = await recv_env(ws)
        await ws.send_str(json.dumps(env["data"], separators=(",", ":")))
        await asyncio.sleep(0.3)
        return env

    env = sb.ws_run(run)
    assert env["action"] == 2002 and env["data"]["errCode"] == 0
    assert len(sb.state()["kickEchoes"]) == 1
    assert sb.post("/api/Staff/userList", {"getTime": int(time.time() * 1000)},
                   token)["status"] == -2


@pytest.mark.parametrize("action, closed_cleanly", [("drop", False), ("close", True)])
def test_drop_and_close_from_the_control_endpoint(sb, token, action, closed_cleanly):
    ws, got = _control_while_connected(sb, token, lambda: sb.ctl("/control/ws", {"action": action}))
    kinds = [m.type for m in got]
    if closed_cleanly:
        assert kinds[0] == aiohttp.WSMsgType.CLOSE
    else:
        assert kinds[0] in (aiohttp.WSMsgType.CLOSED, aiohttp.WSMsgType.ERROR)


def test_send_raw_text_and_envelopes(sb, token):
    def send():
        sb.ctl("/control/ws", {"action": "send", "text": "not json"})
        sb.ctl("/control/ws", {"action": "send", "envelope": {"action": 1007, "data": {
            "errCode": 0, "status": 1, "message": "", "data": {}}}})

    ws, got = _control_while_connected(sb, token, send)
    assert got[0].data == "not json" and json.loads(got[1].data)["action"] == 1007


@pytest.mark.parametrize("fragment, ping, split", [(0, False, True), (700, True, False), (300, False, True)])
def test_frames_written_by_hand_arrive_as_one_message(sb, token, fragment, ping, split):
    text = "分片" * 500 + "end"
    ws, got = _control_while_connected(
        sb, token, lambda: sb.ctl("/control/ws", {"action": "frames", "text": text, "fragment": fragment,
                                                   "ping": ping, "split": split}), receive=1)
    assert got[0].type == aiohttp.WSMsgType.TEXT and got[0].data == text


def test_text_that_is_not_an_envelope_is_logged_with_its_length_and_hash(sb, token):
    text = "x" * 70000

    async def run(ws):
        await ws_login(ws, token)
        await ws.send_str(text)
        await asyncio.sleep(0.3)

    sb.ws_run(run)
    entry = sb.control("GET", "/control/requests?path=text")[1]["requests"][-1]
    assert entry["length"] == 70000
    assert entry["sha256"] == hashlib.sha256(text.encode()).hexdigest()


def test_refused_connections(sb):
    sb.ctl("/control/scenario", {"ws": {"refuse": True}})
    with pytest.raises((aiohttp.ClientError, asyncio.TimeoutError)):
        sb.ws_run(lambda ws: asyncio.sleep(0), timeout=5)


def test_answer_delay(sb, token):
    sb.ctl("/control/scenario", {"ws": {"answer_delay_ms": 400}})

    async def run(ws):
        await ws_login(ws, token)
        await ws.send_str(sign_envelope(1007, ws_pay_data())[0])
        ack = await recv_env(ws)
        started = time.monotonic()
        result = await recv_env(ws)
        return ack["action"], result["action"], time.monotonic() - started

    ack, result, waited = sb.ws_run(run)
    assert (ack, result) == (1008, 1007) and waited >= 0.35
