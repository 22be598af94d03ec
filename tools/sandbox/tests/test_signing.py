"""Signed headers of REST requests and signed websocket envelopes: accepted and refused."""

import json
import time

import pytest

from sandbox_client import (Sandbox, compact, recv_env, sign_envelope, signed_headers,
                            ws_login)

LOGIN = {"appAppid": "", "password": "123456", "shopId": "200", "username": "cashier01"}


def post_with(sb, headers, body_text):
    status, data = sb.raw("POST", "/api/User/login", body_text.encode("utf-8"), headers)
    assert status == 200
    return json.loads(data)


def test_signed_request_is_accepted_and_logged_as_sent(sb):
    text = compact(LOGIN)
    headers = signed_headers(text)
    r = post_with(sb, headers, text)
    assert r["status"] == 1 and r["data"]["accessToken"]
    entry = sb.control("GET", "/control/requests?path=/api/User/login")[1]["requests"][-1]
    assert entry["verdict"] == "ok"
    names = [h[0] for h in entry["headers"]]
    # the client's own names and order reach the log; the password does not
    assert names.index("accessToken") < names.index("sign") < names.index("user-agent")
    assert entry["body"]["password"] == "***"


def _replace(headers, name, value):
    return [(n, value if n == name else v) for n, v in headers]


def _drop(headers, name):
    return [(n, v) for n, v in headers if n != name]


def _case_wrong_key(text):
    return signed_headers(text, key="X" * 32), text


def _case_lower_case_sign(text):
    h = signed_headers(text)
    return _replace(h, "sign", dict(h)["sign"].lower()), text


def _case_body_changed(text):
    return signed_headers(text), text.replace("cashier01", "admin")


def _case_missing(name):
    def case(text):
        return _drop(signed_headers(text), name), text
    return case


def _case_user_agent(text):
    return _replace(signed_headers(text), "user-agent", "pc_v3 3.1.2"), text


def _case_old_timestamp(text):
    return signed_headers(text, timestamp=str(int((time.time() - 3600) * 1000))), text


def _case_upper_uuid(text):
    return signed_headers(text, uuid="A" * 32), text


def _case_update_app_type(text):
    # Update's own client type is only good for the check-update address
    return signed_headers(text, app_type="pc", app_version="3.0.0"), text


def _case_form_content_type(text):
    return _replace(signed_headers(text), "Content-Type", "application/json"), text


@pytest.mark.parametrize("case, message", [
    (_case_wrong_key, "签名错误"),
    (_case_lower_case_sign, "签名错误"),
    (_case_body_changed, "签名错误"),
    (_case_missing("appVersion"), "缺少请求头appVersion"),
    (_case_missing("nonceStr"), "缺少请求头nonceStr"),
    (_case_missing("isCamel"), "缺少请求头isCamel"),
    (_case_user_agent, "请求头user-agent有误"),
    (_case_old_timestamp, "请求时间与服务器时间不符"),
    (_case_upper_uuid, "请求头uuid有误"),
    (_case_update_app_type, "不支持的客户端类型"),
    (_case_form_content_type, "Content-Type有误"),
])
def test_bad_signature_or_headers_are_refused(sb, case, message):
    headers, body = case(compact(LOGIN))
    r = post_with(sb, headers, body)
    assert r == {"status": 0, "message": message, "data": {}}


def test_a_missing_access_token_header_is_refused(sb):
    # nobody logged in still sends the header, with an empty value
    text = compact(LOGIN)
    r = post_with(sb, _drop(signed_headers(text, token=""), "accessToken"), text)
    assert r == {"status": 0, "message": "缺少请求头accessToken", "data": {}}
    assert post_with(sb, signed_headers(text, token=""), text)["status"] == 1


def test_a_replayed_request_is_refused(sb):
    text = compact(LOGIN)
    headers = signed_headers(text)
    assert post_with(sb, headers, text)["status"] == 1
    assert post_with(sb, headers, text)["message"] == "重复的请求"


def test_the_token_is_part_of_the_signature(sb):
    token, _ = sb.login()
    body = compact({"getTime": int(time.time() * 1000)})
    headers = _replace(signed_headers(body, token=""), "accessToken", token)
    status, data = sb.raw("POST", "/api/Staff/userList", body.encode(), headers)
    assert json.loads(data)["message"] == "签名错误"
    assert sb.post("/api/Staff/userList", body, token)["status"] == 1


def test_sign_key_comes_from_the_environment(ca_dir):
    other = "OtherSandboxKey-0123456789abcdef"
    sb = Sandbox(ca_dir, env={"PELTO_SANDBOX_SIGN_KEY": other})
    try:
        assert sb.post("/api/User/login", LOGIN)["message"] == "签名错误"
        r = sb.post("/api/User/login", LOGIN, key=other)
        assert r["status"] == 1
    finally:
        sb.stop()


def test_envelopes_are_checked(sb):
    token, _ = sb.login()

    async def run(ws):
        out = []
        # wrong key
        text, env = sign_envelope(1000, {"accessToken": token, "deviceNumber": "",
                                         "deviceType": 4, "versionName": "3.1.2"}, key="k" * 32)
        await ws.send_str(text)
        # data changed after signing
        text, env = sign_envelope(1000, {"accessToken": token, "deviceNumber": "",
                                         "deviceType": 4, "versionName": "3.1.2"})
        await ws.send_str(text.replace('"deviceType":4', '"deviceType":5'))
        # keys out of order, correctly signed over that text
        body = ('{"data":{},"action":1000,"errCode":0,"sign":"","timestamp":%d,"uuid":"%s"}'
                % (env["timestamp"], env["uuid"]))
        await ws.send_str(body)
        # a good one gets its answer; the three before got none
        reply = await ws_login(ws, token)
        out.append(reply)
        return out

    replies = sb.ws_run(run)
    assert replies[0]["data"]["errCode"] == 0
    verdicts = [e["verdict"] for e in sb.control("GET", "/control/requests")[1]["requests"]
                if e["channel"] == "wss" and e["path"] == "text"]
    assert verdicts == ["签名错误", "签名错误", "消息字段有误"]


def test_payload_text_that_looks_like_a_sign_member_is_signed_like_any_other(sb):
    token, _ = sb.login()
    # a payload text that itself contains the characters of an empty sign member
    data = {"accessToken": token, "deviceNumber": '"sign":"",', "deviceType": 4,
            "versionName": "3.1.2"}

    async def run(ws):
        text, env = sign_envelope(1000, data)
        await ws.send_str(text)
        return await recv_env(ws)

    reply = sb.ws_run(run)
    assert reply["action"] == 1000 and reply["data"]["errCode"] == 0


# Signatures written down once, computed outside both signers: the client's C++ tests hold the
# same values, so neither side can drift together with the other.
KNOWN_KEY = "KnownAnswerKey-0123456789abcdefg"
KNOWN_UUID = "0123456789abcdef0123456789abcdef"
KNOWN_BODY = '{"authCode":"130000000000000001","payAmount":"1.00","remark":"\\u6253\\u5305"}'
KNOWN_REST_SIGN = "905B686E8CC5144CCBFB8DC261C5FA85"
KNOWN_ENVELOPE_DATA = {"authCode": "130000000000000001", "payAmount": "1.00", "remark": "打包"}
KNOWN_ENVELOPE_SIGN = "0101E8AF44A5BB6740821CCF88C3F753"


def test_known_answer_signatures():
    from peltosandbox import signing
    assert signing.rest_sign("3f2a9c", "pc_v3", "3.1.2", "zh-cn", "abcdefghijklmnop",
                             "1700000000000", KNOWN_UUID, KNOWN_BODY, KNOWN_KEY) == KNOWN_REST_SIGN
    headers = dict(signed_headers(KNOWN_BODY, "3f2a9c", key=KNOWN_KEY, timestamp="1700000000000",
                                  uuid=KNOWN_UUID, nonce_str="abcdefghijklmnop"))
    assert headers["sign"] == KNOWN_REST_SIGN

    text = signing.make_envelope(1007, KNOWN_ENVELOPE_DATA, KNOWN_KEY, KNOWN_UUID,
                                 timestamp=1700000000000)
    assert json.loads(text)["sign"] == KNOWN_ENVELOPE_SIGN
    assert signing.verify_envelope(text, KNOWN_KEY)["data"] == KNOWN_ENVELOPE_DATA
    own, _ = sign_envelope(1007, KNOWN_ENVELOPE_DATA, key=KNOWN_KEY, uuid=KNOWN_UUID,
                           timestamp=1700000000000)
    assert own == text
