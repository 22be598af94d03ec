"""Payments that went through while their answer was lost, the refusal of a payment code used
again at once, and the control listing that ties every charge to the request that made it."""

import http.client
import json
import socket
import ssl
import time

import aiohttp
import pytest

from sandbox_client import compact, recv_env, sign_envelope, signed_headers, ws_login
from test_payments import WX, WX2, pay, pay_body, query
from test_websocket import ws_pay_data

PAY = "/api/Pay/v3Micropay"


@pytest.fixture
def token(sb):
    return sb.login()[0]


def trades(sb):
    return sb.control("GET", "/control/trades")[1]["trades"]


def send_payment(sb, token, timeout, **kw):
    """Posts a payment; returns (status, reply or None when no answer came, sent headers)."""
    text = compact(pay_body(**kw))
    headers = signed_headers(text, token)
    conn = http.client.HTTPSConnection("localhost", sb.https, context=sb.tls, timeout=timeout)
    try:
        conn.putrequest("POST", PAY, skip_accept_encoding=True)
        for name, value in headers:
            conn.putheader(name, value)
        conn.putheader("Content-Length", str(len(text.encode())))
        conn.endheaders(text.encode())
        resp = conn.getresponse()
        return resp.status, json.loads(resp.read()), dict(headers)
    except (http.client.HTTPException, OSError, ssl.SSLError, socket.timeout):
        return None, None, dict(headers)
    finally:
        conn.close()


@pytest.mark.parametrize("fault, client_timeout", [
    ({"kind": "lost"}, 5),                     # closed right after the payment went through
    ({"kind": "lost", "delay_ms": 800}, 0.3),  # silent: the client gives up first
    ({"kind": "late", "delay_ms": 800}, 0.3),  # the answer comes after the client gave up
])
def test_rest_payment_processed_then_answer_lost(sb, token, fault, client_timeout):
    sb.ctl("/control/fault", dict(fault, path=PAY))
    started = time.monotonic()
    status, reply, headers = send_payment(sb, token, client_timeout)
    assert reply is None
    if fault.get("delay_ms") and fault["kind"] == "lost":
        assert time.monotonic() - started < 0.8  # the client's own time-out ended it

    listed = trades(sb)
    assert len(listed) == 1
    made = listed[0]
    assert (made["uuid"], made["nonce"]) == (headers["uuid"], headers["nonceStr"])
    assert (made["channel"], made["codeTail"], made["payStatus"]) == ("https", WX[-4:], "SUCCESS")
    # the client's later status query of the order finds it paid
    assert query(sb, token, made["tradeId"])["data"]["payStatus"] == "SUCCESS"
    # sent again with the same code within the minute: refused, still one charge
    again = pay(sb, token)
    assert again == {"status": 0, "message": "付款码已使用，请顾客刷新付款码后重试", "data": {}}
    assert len(trades(sb)) == 1
    # another code pays as usual
    assert pay(sb, token, authCode=WX2)["status"] == 1


def test_late_answer_still_arrives_for_a_patient_client(sb, token):
    sb.ctl("/control/fault", {"path": PAY, "kind": "late", "delay_ms": 300})
    started = time.monotonic()
    status, reply, _ = send_payment(sb, token, 5)
    assert time.monotonic() - started >= 0.3
    assert reply["status"] == 1 and reply["data"]["tradeId"] == trades(sb)[0]["tradeId"]


def test_reuse_window_is_a_switch(sb, token):
    assert pay(sb, token, payAmount="3.44")["status"] == 0   # a failed payment spends nothing
    assert pay(sb, token)["status"] == 1
    assert pay(sb, token)["status"] == 0
    sb.ctl("/control/scenario", {"pay": {"reuse_window_ms": 0}})
    assert pay(sb, token)["status"] == 1
    sb.ctl("/control/scenario", {"pay": {"reuse_window_ms": 200}})
    assert pay(sb, token, authCode=WX2)["status"] == 1
    time.sleep(0.3)
    assert pay(sb, token, authCode=WX2)["status"] == 1


def test_socket_payment_processed_then_link_dropped(sb, token):
    sb.ctl("/control/scenario", {"ws": {"drop_after_processing": True}})

    async def run(ws):
        await ws_login(ws, token)
        text, env = sign_envelope(1007, ws_pay_data(payAmount="6.00"))
        await ws.send_str(text)
        ack = await recv_env(ws)
        closed = await ws.receive(timeout=5)
        return env, ack, closed.type

    env, ack, closed = sb.ws_run(run)
    assert (ack["action"], ack["uuid"]) == (1008, env["uuid"])
    assert closed in (aiohttp.WSMsgType.CLOSED, aiohttp.WSMsgType.ERROR, aiohttp.WSMsgType.CLOSE)

    listed = trades(sb)
    assert [(t["channel"], t["uuid"], t["codeTail"]) for t in listed] == \
        [("wss", env["uuid"], WX[-4:])]
    # the notice poll reports the payment whose answer was lost
    notices = sb.post("/api/Order/getBroadcast", {"getTime": int(time.time() * 1000)},
                      token)["data"]["broadcastList"]
    assert [n["data"]["tradeId"] for n in notices] == [listed[0]["tradeId"]]
    assert notices[0]["data"]["payStatus"] == "SUCCESS"
    # the switch applied to one request: the next socket payment is answered
    assert sb.state()["scenario"]["switches"]["ws"]["drop_after_processing"] is False


def test_listing_ties_each_trade_to_its_request_in_order(sb, token):
    sent = []
    for code, amount in ((WX, "1.00"), (WX2, "2.00"), ("280000000000000099", "3.00")):
        pay_type = "ali_pay" if code.startswith("28") else "wx_pay"
        status, reply, headers = send_payment(sb, token, 5, authCode=code, payAmount=amount,
                                              payType=pay_type)
        assert reply["status"] == 1
        sent.append((reply["data"]["tradeId"], headers["uuid"], headers["nonceStr"], code[-4:]))
    listed = trades(sb)
    assert [(t["tradeId"], t["uuid"], t["nonce"], t["codeTail"]) for t in listed] == sent
    assert [t["amount"] for t in listed] == ["1.00", "2.00", "3.00"]
    # a reset forgets them, and the demo trades are never listed
    sb.ctl("/control/reset")
    assert trades(sb) == []
