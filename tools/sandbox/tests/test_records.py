"""Trade list, shift handover, handover records and settlement statistics."""

from datetime import datetime, timedelta

import pytest

FMT = "%Y-%m-%d %H:%M:%S"


def today():
    """The last four hours, which hold the demo trades of the day whatever the hour."""
    now = datetime.now()
    return (now - timedelta(hours=4)).strftime(FMT), (now + timedelta(minutes=5)).strftime(FMT)


def search(**kw):
    start, end = today()
    q = {"wordRecordId": 0, "mode": "1", "startTime": start, "endTime": end, "beginAmount": "",
         "endAmount": "", "index": 1, "pageCount": 20, "search": "", "staffList": [],
         "payTypeList": [], "payStatusList": [], "posTypeList": []}
    q.update(kw)
    return q


@pytest.fixture
def token(sb):
    return sb.login("admin")[0]


def rows(sb, token, **kw):
    r = sb.post("/api/Trade/v3TradeList", search(**kw), token)
    assert r["status"] == 1, r
    return r["data"]


def test_trade_list_holds_every_state_and_refund_rows(sb, token):
    data = rows(sb, token, pageCount=100)
    states = {t["payStatus"] for t in data["tradeList"] if t["type"] == 1}
    assert {"SUCCESS", "OPERATE_SUCCESS", "REFUND", "REFUND_SUCCESS", "REVOKED_SUCCESS",
            "NOTPAY", "USERPAYING", "CLOSED", "PAYERROR", "OPERATE_SETTLING"} <= states
    refunds = [t for t in data["tradeList"] if t["type"] == 2]
    assert refunds and all(t["refundId"] for t in refunds)
    times = [t["createTime"] for t in data["tradeList"]]
    assert times == sorted(times, reverse=True)
    assert data["totalCount"] == len(data["tradeList"])
    assert set(data["sumInfo"]) == {"incomeAmount", "incomeCount", "refundAmount", "refundCount",
                                    "count", "amount"}


@pytest.mark.parametrize("filters, check", [
    ({"payTypeList": ["aliPay"]}, lambda t: t["payType"] == "ali_pay"),
    ({"payStatusList": ["CLOSED"]}, lambda t: t["payStatus"] == "CLOSED"),
    ({"posTypeList": [2]}, lambda t: t["posType"] == 2),
    ({"staffList": [1003]}, lambda t: t["realname"] == "赵静"),
    ({"beginAmount": "100", "endAmount": "300"}, lambda t: 100 <= t["amount"] <= 300),
    ({"mode": "3"}, lambda t: t["module"] == "recharge"),
    ({"search": "100001"}, lambda t: "100001" in str(t["tradeId"])),
    ({"relevancePosType": 4}, lambda t: t["relevancePosType"] == 4),
])
def test_trade_list_filters(sb, token, filters, check):
    found = rows(sb, token, pageCount=100, **filters)["tradeList"]
    assert found and all(check(t) for t in found), found


def test_trade_list_dates_and_paging(sb, token):
    two_days = datetime.now() - timedelta(days=2)
    wide = rows(sb, token, pageCount=100, startTime=two_days.strftime(FMT))["totalCount"]
    narrow = rows(sb, token, pageCount=100)["totalCount"]
    assert wide > narrow
    page2 = rows(sb, token, pageCount=5, index=2)
    assert page2["index"] == 2 and len(page2["tradeList"]) == 5


@pytest.mark.parametrize("changes, message", [
    ({"mode": 1}, "参数mode有误"),
    ({"staffList": None}, "参数staffList有误"),
])
def test_trade_list_refusals(sb, token, changes, message):
    assert sb.post("/api/Trade/v3TradeList", search(**changes), token)["message"] == message


def test_shift_handover(sb):
    token, _ = sb.login("cashier01")
    nearby = sb.post("/api/StaffStat/nearbyStatRecord",
                     {"codeId": 301, "sn": "DEV-1", "settleType": "hand"}, token)["data"]
    detail = nearby["data"]
    assert nearby["isCurrent"] == 1 and nearby["userid"] == 1002
    assert detail["acountTypeText"] == "交班统计" and detail["receivableAmount"] > 0
    assert detail["recordList"][0]["title"] and len(detail["recordList"][0]["item"][0]) == 3
    assert sb.post("/api/StaffStat/printCount", {"statRecordId": 1, "settleType": "hand"},
                   token)["status"] == 0
    done = sb.post("/api/StaffStat/printCount",
                   {"statRecordId": nearby["statRecordId"], "settleType": "hand"}, token)
    assert done["status"] == 1
    after = sb.post("/api/StaffStat/nearbyStatRecord",
                    {"codeId": 301, "sn": "DEV-1", "settleType": "hand"}, token)["data"]
    assert after["statRecordId"] != nearby["statRecordId"]
    assert after["data"]["receivableAmount"] == 0

    start = (datetime.now() - timedelta(days=3)).strftime(FMT)
    end = (datetime.now() + timedelta(minutes=5)).strftime(FMT)
    records = sb.post("/api/StaffStat/printRecordList",
                      {"startTime": start, "endTime": end, "settleType": "hand", "index": 1,
                       "pageCount": 20}, token)["data"]
    assert records["totalCount"] == 3
    newest = records["recordList"][0]
    assert newest["statRecordId"] == nearby["statRecordId"]
    assert newest["statInfo"]["data"]["receivableAmount"] == detail["receivableAmount"]


def test_settlement_statistics(sb, token):
    start, end = today()
    body = {"startTime": start, "endTime": end}
    shop = sb.post("/api/StaffStat/stat", body, token)["data"]
    one = sb.post("/api/StaffStat/stat", dict(body, staffList=["1003"]), token)["data"]
    assert shop["receivableAmount"] > one["receivableAmount"] > 0
    assert shop["sumInfo"]["amount"] == "%.2f" % (shop["receivableAmount"] - shop["refundAmount"])
    assert sb.post("/api/StaffStat/stat", dict(body, staffList=[]), token)["status"] == 0
    assert sb.post("/api/StaffStat/stat", {"startTime": "x", "endTime": end},
                   token)["message"] == "请选择正确的时间范围"


@pytest.mark.parametrize("clock", ["00:00:30", "00:20:00", "02:59:00", "15:00:00"])
def test_seeded_trades_of_today_stay_on_today(clock):
    # A client asks for "today" from midnight: the demo trades of today must not spill into
    # yesterday when the sandbox starts shortly after midnight.
    from peltosandbox.config import Settings
    from peltosandbox.store import Store

    now = datetime.strptime("2026-12-15 " + clock, FMT)
    store = Store(Settings(), clock=now.timestamp)
    today = [t for t in store.trades.values() if now - t.created < timedelta(hours=12)]
    assert len(today) > 9
    for trade in today:
        assert trade.created.date() == now.date() and trade.created <= now
        for refund in trade.refunds:
            assert refund.created.date() == now.date() and refund.created <= now
    # Drawn closer together, they keep the order they have in the afternoon.
    afternoon = Store(Settings(), clock=now.replace(hour=15).timestamp)

    def order(s):
        return [t.trade_id for t in sorted(s.trades.values(), key=lambda t: t.created)]

    assert order(store) == order(afternoon)
