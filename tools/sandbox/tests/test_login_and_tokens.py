"""Password and QR login, access tokens and their refresh, and the lists fetched after login."""

import time

import pytest

NOW = lambda: int(time.time() * 1000)  # noqa: E731


@pytest.mark.parametrize("body, message", [
    ({"username": "cashier01", "password": "654321", "shopId": "200", "appAppid": ""},
     "账号或密码错误"),
    ({"username": "nobody", "password": "123456", "shopId": "200", "appAppid": ""},
     "账号或密码错误"),
    ({"username": "cashier01", "password": "123456", "shopId": "999", "appAppid": ""},
     "门店不存在"),
    ({"username": "cashier01", "password": "123456", "shopId": "200"}, "缺少参数appAppid"),
    ({"username": "cashier01", "password": 123456, "shopId": "200", "appAppid": ""},
     "参数password有误"),
])
def test_login_refusals(sb, body, message):
    assert sb.post("/api/User/login", body) == {"status": 0, "message": message, "data": {}}


def test_login_result_carries_tokens_and_the_records_of_the_shop(sb):
    _, data = sb.login("admin")
    assert data["userInfo"]["terminalPermission"].split(",")[:2] == ["cashier", "pay_refund"]
    assert data["userInfo"]["password"] == ""
    assert data["shopInfo"]["shopId"] == 200
    assert data["agentInfo"]["printJson"]["printShortName"]
    assert len(data["oemInfo"]) == 14 and len(data["merchantInfo"]) == 11
    assert data["shopMallSetting"]["module"]
    assert data["accessTokenExpiresIn"] > 0 and data["refreshToken"]


def test_lists_after_login(sb):
    token, _ = sb.login()
    body = {"getTime": NOW()}
    users = sb.post("/api/Staff/userList", body, token)["data"]["userList"]
    assert {u["username"] for u in users} == {"admin", "cashier01", "cashier02"}
    perms = sb.post("/api/Rest/permissionList", body, token)["data"]["permissionList"]
    assert {"cashier", "pay_refund", "pay_record_view"} <= {p["key"] for p in perms}
    assert all(set(p) == {"title", "key", "type", "tips"} for p in perms)
    levels = sb.post("/api/Member/memberLevelList", body, token)["data"]
    assert isinstance(levels, list) and levels[0]["isDefault"] == 1
    filt = sb.post("/api/Trade/getV3TradeSearchInfo", body, token)["data"]
    assert filt["payTypeData"]["wxPay"] == "微信支付" and "SUCCESS" in filt["payStatusData"]
    desks = sb.post("/api/Staff/getDeskCode", {"bindCode": "DEV-1"}, token)["data"]["codeList"]
    assert sum(1 for d in desks if d["isSelected"]) == 1
    # getTime must be the number of milliseconds
    assert sb.post("/api/Staff/userList", {"getTime": "1"}, token)["message"] == "参数getTime有误"


def test_requests_without_a_valid_token(sb):
    body = {"getTime": NOW()}
    assert sb.post("/api/Staff/userList", body, "")["status"] == -2
    assert sb.post("/api/Staff/userList", body, "0" * 32)["status"] == -2


def test_expired_access_token_is_refreshed_and_the_request_repeated(sb):
    token, login = sb.login()
    sb.ctl("/control/tokens", {"expire": "access"})
    body = {"getTime": NOW()}
    assert sb.post("/api/Staff/userList", body, token)["status"] == -1
    r = sb.post("/api/User/refreshToken", {"refreshToken": login["refreshToken"]}, token)
    assert r["status"] == 1
    new = r["data"]["accessToken"]
    assert new != token and r["data"]["accessTokenExpiresIn"] > 0
    assert sb.post("/api/Staff/userList", body, new)["status"] == 1
    assert sb.post("/api/Staff/userList", body, token)["status"] == -2


def test_an_ended_login_cannot_be_refreshed(sb):
    token, login = sb.login()
    sb.ctl("/control/tokens", {"expire": "login"})
    assert sb.post("/api/Staff/userList", {"getTime": NOW()}, token)["status"] == -2
    r = sb.post("/api/User/refreshToken", {"refreshToken": login["refreshToken"]}, token)
    assert r["status"] == -2


def test_token_lifetime_flag(ca_dir):
    from sandbox_client import Sandbox
    sb = Sandbox(ca_dir, "--token-ttl", "1")
    try:
        token, _ = sb.login()
        time.sleep(1.2)
        assert sb.post("/api/Staff/userList", {"getTime": NOW()}, token)["status"] == -1
    finally:
        sb.stop()


def test_a_new_login_ends_the_earlier_one_of_the_same_account(sb):
    first, _ = sb.login()
    second, _ = sb.login()
    assert sb.post("/api/Staff/userList", {"getTime": NOW()}, first)["status"] == -2
    assert sb.post("/api/Staff/userList", {"getTime": NOW()}, second)["status"] == 1


def test_qr_login_through_the_control_endpoint(sb):
    code = sb.post("/api/User/getLoginCode", {"userType": "shop"})["data"]
    assert code["codeNum"] and code["url"].startswith("https://") and code["expireIn"] > 0
    poll = lambda: sb.post("/api/User/queryLoginCode", {"codeNum": code["codeNum"]})  # noqa
    assert poll()["data"]["status"] == "wait"
    sb.ctl("/control/qr", {"action": "scan"})
    assert [poll()["data"]["status"] for _ in range(2)] == ["scan", "scan"]
    sb.ctl("/control/qr", {"action": "confirm", "username": "admin"})
    r = poll()
    assert r["status"] == 1 and r["data"]["userInfo"]["username"] == "admin"
    assert poll()["data"]["status"] == "used"


def test_qr_login_confirms_by_itself_with_the_auto_switch(sb):
    sb.ctl("/control/scenario", {"qr": {"auto": 2}})
    code = sb.post("/api/User/getLoginCode", {"userType": "shop"})["data"]["codeNum"]
    states = [sb.post("/api/User/queryLoginCode", {"codeNum": code}) for _ in range(4)]
    assert [s["status"] for s in states] == [0, 0, 0, 1]
    assert [s["data"].get("status") for s in states[:3]] == ["wait", "scan", "scan"]


def test_verify_user_permission(sb):
    token, _ = sb.login("cashier02")
    ask = lambda **kw: sb.post("/api/Staff/verifyUserPermission", dict(kw), token)  # noqa
    assert ask(permission="pay_refund", username="admin", password="123456")["data"] == \
        {"hasPermission": 1}
    assert ask(permission="pay_refund", username="cashier01",
               password="123456")["data"]["hasPermission"] == 0
    assert ask(permission="pay_refund", username="admin", password="x")["status"] == 0
    assert ask(permission="pay_refund")["status"] == 0


def test_qr_code_lifetime_switch(sb):
    sb.ctl("/control/scenario", {"qr": {"expire_in": 3}})
    assert sb.post("/api/User/getLoginCode", {"userType": "shop"})["data"]["expireIn"] == 3
    assert sb.control("POST", "/control/scenario", {"qr": {"expire_in": 0}})[1]["ok"] is False


def test_login_replies_can_leave_members_out(sb):
    sb.ctl("/control/scenario", {"login": {"omit": "shopInfo, oemInfo"}})
    _, data = sb.login("admin")
    assert "shopInfo" not in data and "oemInfo" not in data
    assert data["userInfo"]["username"] == "admin" and "merchantInfo" in data
    code = sb.post("/api/User/getLoginCode", {"userType": "shop"})["data"]["codeNum"]
    sb.ctl("/control/qr", {"action": "confirm", "codeNum": code})
    reply = sb.post("/api/User/queryLoginCode", {"codeNum": code})
    assert reply["status"] == 1 and "shopInfo" not in reply["data"]
    assert sb.control("POST", "/control/scenario", {"login": {"omit": "nothing"}})[1]["ok"] is False
