"""Reply faults of the control endpoint: delays, HTML, empty, truncated, dropped and odd statuses."""

import http.client
import json
import threading
import time

import pytest

from sandbox_client import compact, signed_headers

PATH = "/api/Staff/userList"


def call(sb, token):
    text = compact({"getTime": int(time.time() * 1000)})
    return sb.raw("POST", PATH, text.encode(), signed_headers(text, token))


@pytest.fixture
def token(sb):
    return sb.login()[0]


@pytest.mark.parametrize("fault, check", [
    ({"kind": "html"}, lambda s, b: s == 200 and b.startswith(b"<!DOCTYPE html>")),
    ({"kind": "html", "http_status": 502}, lambda s, b: s == 502 and b.startswith(b"<")),
    ({"kind": "http500"}, lambda s, b: s == 500 and b.startswith(b"<")),
    ({"kind": "empty"}, lambda s, b: s == 200 and b == b""),
    ({"kind": "status", "status": -1}, lambda s, b: json.loads(b)["status"] == -1),
    ({"kind": "status", "status": -2, "message": "登录过期"},
     lambda s, b: json.loads(b) == {"status": -2, "message": "登录过期", "data": {}}),
    ({"kind": "status", "status": 2}, lambda s, b: json.loads(b)["status"] == 2),
])
def test_reply_faults(sb, token, fault, check):
    sb.ctl("/control/fault", dict(fault, path=PATH))
    status, body = call(sb, token)
    assert check(status, body), (status, body)
    # one time by default; the next reply is normal again
    status, body = call(sb, token)
    assert json.loads(body)["status"] == 1


@pytest.mark.parametrize("body", ['{"status":true,"message":"","data":{}}',
                                  '{"status":4294967297}', "not json at all", ""])
def test_raw_reply_is_sent_as_given(sb, token, body):
    sb.ctl("/control/fault", {"path": PATH, "kind": "raw", "body": body})
    status, reply = call(sb, token)
    assert status == 200 and reply == body.encode()
    assert sb.control("GET", "/control/requests?path=" + PATH)[1]["requests"][-1]["status"] is None


def test_truncated_reply_is_the_real_reply_cut_short(sb, token):
    sb.ctl("/control/fault", {"path": PATH, "kind": "truncated"})
    status, body = call(sb, token)
    assert body.startswith(b'{"data":{"userList":[')
    with pytest.raises(ValueError):
        json.loads(body)


def test_dropped_connection(sb, token):
    sb.ctl("/control/fault", {"path": PATH, "kind": "drop"})
    with pytest.raises((http.client.HTTPException, OSError)):
        call(sb, token)
    assert json.loads(call(sb, token)[1])["status"] == 1


def test_drop_after_processing_loses_only_the_reply(sb, token):
    from test_payments import pay_body
    sb.ctl("/control/fault", {"path": "/api/Pay/v3Micropay", "kind": "drop", "process": True})
    with pytest.raises((http.client.HTTPException, OSError)):
        text = compact(pay_body(payAmount="7.00"))
        sb.raw("POST", "/api/Pay/v3Micropay", text.encode(), signed_headers(text, token))
    entry = sb.control("GET", "/control/requests?path=/api/Pay/v3Micropay")[1]["requests"][-1]
    assert entry["status"] == 1 and entry["verdict"] == "dropped after processing"


def test_delay_and_repeated_faults(sb, token):
    sb.ctl("/control/fault", {"path": "*", "kind": "delay", "delay_ms": 300, "times": 2})
    started = time.monotonic()
    call(sb, token)
    call(sb, token)
    assert time.monotonic() - started >= 0.6
    started = time.monotonic()
    call(sb, token)
    assert time.monotonic() - started < 0.3


@pytest.mark.parametrize("fault, let_go, verdict", [
    ({"kind": "delay"}, {"path": PATH}, "ok"),
    ({"kind": "delay", "path": "*"}, {}, "ok"),
    ({"kind": "late", "process": True}, {"path": PATH}, "answered late"),
    ({"kind": "drop"}, {"path": PATH}, "dropped"),
])
def test_held_requests_wait_until_released(sb, token, fault, let_go, verdict):
    sb.ctl("/control/fault", dict({"path": PATH, "hold": True, "times": 0}, **fault))
    replies = []

    def ask():
        try:
            replies.append(call(sb, token))
        except (http.client.HTTPException, OSError) as e:
            replies.append(e)

    asking = [threading.Thread(target=ask) for _ in range(2)]
    for thread in asking:
        thread.start()
    deadline = time.monotonic() + 10
    while len(sb.control("GET", "/control/requests?path=" + PATH)[1]["requests"]) < 2:
        assert time.monotonic() < deadline, "the requests did not arrive"
        time.sleep(0.02)
    assert replies == []  # both arrived, and both are held
    sb.ctl("/control/release", let_go)
    for thread in asking:
        thread.join(10)
    assert len(replies) == 2
    entries = sb.control("GET", "/control/requests?path=" + PATH)[1]["requests"]
    assert [e.get("verdict") for e in entries] == [verdict, verdict]
    if verdict != "dropped":
        assert all(json.loads(r[1])["status"] == 1 for r in replies)
    # released: the rule holds nothing any more
    if verdict != "dropped":
        assert json.loads(call(sb, token)[1])["status"] == 1


def test_a_reset_lets_held_requests_go(sb, token):
    sb.ctl("/control/fault", {"path": PATH, "kind": "delay", "hold": True})
    replies = []
    asking = threading.Thread(target=lambda: replies.append(call(sb, token)))
    asking.start()
    deadline = time.monotonic() + 10
    while not sb.control("GET", "/control/requests?path=" + PATH)[1]["requests"]:
        assert time.monotonic() < deadline, "the request did not arrive"
        time.sleep(0.02)
    sb.ctl("/control/reset")
    asking.join(10)
    assert len(replies) == 1 and replies[0][0] == 200


def test_global_delay_switch_and_clearing_faults(sb, token):
    sb.ctl("/control/scenario", {"delay_ms": 200})
    started = time.monotonic()
    call(sb, token)
    assert time.monotonic() - started >= 0.2
    sb.ctl("/control/scenario", {"delay_ms": 0})
    sb.ctl("/control/fault", {"path": PATH, "kind": "empty", "times": 0})
    assert call(sb, token)[1] == b"" and call(sb, token)[1] == b""
    sb.ctl("/control/fault", {"clear": True})
    assert json.loads(call(sb, token)[1])["status"] == 1


@pytest.mark.parametrize("path, body, error", [
    ("/control/scenario", {"pay": {"outcome": "maybe"}}, "pay.outcome must be one of"),
    ("/control/scenario", {"nothing": 1}, "unknown switch nothing"),
    ("/control/scenario", {"ws": {"silent": "yes"}}, "ws.silent: wrong type"),
    ("/control/scenario", {"time_discount": "x"}, "time_discount must be an amount"),
    ("/control/fault", {"kind": "explode"}, "fault.kind must be one of"),
    ("/control/fault", {"kind": "status", "colour": 1}, "unknown fault member colour"),
])
def test_bad_control_requests_are_refused_and_change_nothing(sb, path, body, error):
    status, reply = sb.control("POST", path, body)
    assert status == 400 and reply["error"].startswith(error)
    state = sb.state()["scenario"]
    assert state["switches"]["pay"]["outcome"] == "auto" and state["faults"] == []


def test_unknown_paths_get_an_html_page(sb):
    text = "{}"
    status, body = sb.raw("POST", "/api/Nothing/here", text.encode(), signed_headers(text))
    assert status == 404 and body.startswith(b"<")


@pytest.mark.parametrize("path, body", [
    ("/api/Pay/v3Micropay", {"payAmount": "1.00", "payType": "wx_pay", "authCode": 5}),
    ("/api/Pay/v3Micropay", {"payAmount": "1.00", "payType": "wx_pay",
                             "authCode": "134567890123456789", "cardList": [{"x": 1}]}),
    ("/api/Pay/couponStatic", {"memberId": [], "payAmount": None}),
    ("/api/Pay/queryTrade", {"tradeId": {"a": 1}}),
    ("/api/Pay/refund", {"tradeId": 100001, "refundFee": ["1"]}),
    ("/api/Trade/v3TradeList", {"mode": "1", "staffList": [None, "x"], "payTypeList": [{}],
                                "payStatusList": [], "posTypeList": ["a"], "search": 5,
                                "startTime": 1, "index": "2", "beginAmount": "x"}),
    ("/api/StaffStat/nearbyStatRecord", {"codeId": "x", "settleType": "hand"}),
    ("/api/StaffStat/printRecordList", {"settleType": "hand", "startTime": [], "index": -1}),
    ("/api/StaffStat/stat", {"startTime": None, "endTime": None}),
    ("/api/Staff/getDeskCode", {"bindCode": 1}),
    ("/api/Order/getBroadcast", {}),
    ("/api/Rest/checkUpdate", {"versionCode": "6"}),
    ("/api/User/queryLoginCode", {"codeNum": None}),
])
def test_malformed_bodies_get_an_answer_not_a_crash(sb, token, path, body):
    r = sb.post(path, body, token)
    assert r["status"] in (0, 1) and isinstance(r["message"], str)
    entries = sb.control("GET", "/control/requests?path=" + path)[1]["requests"]
    assert not entries[-1]["verdict"].startswith("internal error")
