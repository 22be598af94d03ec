"""Payments over HTTPS, member checkout, status queries, refunds and pre-authorisations."""

import pytest

WX = "134567890123456789"         # an anonymous WeChat code
ZHANG_WX = "130000000000000001"   # linked to member 张三 (5001: balance 200, 1500 points)
LISI_WALLET = "163600000000000002"  # member 李四's wallet code (balance 5.00)
WX2 = "134567890123456790"        # another anonymous WeChat code


def pay_body(**kw):
    body = {"authCode": WX, "payAmount": "10.00", "payType": "wx_pay", "remark": "",
            "unDiscountAmount": "", "fromType": "pc_v3", "cardList": [], "checkMember": 2,
            "operateUserId": 0, "posType": 0, "point": 0, "usePoint": True, "oldTradeId": 0,
            "isFromFacePay": 0, "memberId": 0}
    body.update(kw)
    return body


@pytest.fixture
def token(sb):
    return sb.login()[0]


def pay(sb, token, **kw):
    return sb.post("/api/Pay/v3Micropay", pay_body(**kw), token)


def query(sb, token, trade_id, pay_type="wx_pay"):
    return sb.post("/api/Pay/queryTrade", {"tradeId": trade_id, "payType": pay_type}, token)


def test_successful_payment_creates_a_trade(sb, token):
    r = pay(sb, token, payAmount="12.50", remark="打包")
    assert r["status"] == 1 and r["data"]["payStatus"] == "SUCCESS"
    assert r["data"]["amount"] == 12.5 and r["data"]["payTypeText"] == "微信支付"
    detail = sb.post("/api/Trade/tradeDetail", {"tradeId": r["data"]["tradeId"]}, token)["data"]
    assert detail["payStatus"] == "SUCCESS" and detail["remark"] == "打包"
    assert detail["realname"] == "李明" and len(detail) == 72


@pytest.mark.parametrize("changes, message", [
    ({"authCode": "1234"}, "付款码无效"),
    ({"authCode": ""}, "付款码不能为空"),
    ({"payType": "ali_pay"}, "付款码与支付方式不符"),
    ({"payAmount": "abc"}, "金额payAmount有误"),
    ({"payAmount": "0.00"}, "支付金额有误"),
    ({"payAmount": "5.00", "unDiscountAmount": "6.00"}, "不打折金额不能大于支付金额"),
    ({"payType": "bitcoin"}, "不支持的支付方式"),
    ({"memberId": "x"}, "参数memberId有误"),
    ({"memberId": "9223372036854775808"}, "参数memberId有误"),
])
def test_payment_refusals(sb, token, changes, message):
    assert pay(sb, token, **changes) == {"status": 0, "message": message, "data": {}}


def test_cash_needs_no_code_and_ids_may_arrive_as_text(sb, token):
    r = pay(sb, token, payType="cash", authCode="", operateUserId="1001")
    assert r["status"] == 1
    trade = sb.control("GET", "/control/trades/%d" % r["data"]["tradeId"])[1]["trade"]
    assert trade["realname"] == "王芳"  # the chosen operator


@pytest.mark.parametrize("final, polls", [("SUCCESS", 2), ("PAYERROR", 1), ("CLOSED", 0)])
def test_pending_payment_settles_after_the_set_number_of_queries(sb, token, final, polls):
    sb.ctl("/control/scenario", {"pay": {"outcome": "pending", "polls": polls, "final": final}})
    r = pay(sb, token)
    assert r["status"] == 0 and r["data"]["payStatus"] == "USERPAYING"
    states = [query(sb, token, r["data"]["tradeId"])["data"]["payStatus"]
              for _ in range(polls + 2)]
    assert states == ["USERPAYING"] * polls + [final, final]


def test_magic_amounts_fail_or_stay_pending(sb, token):
    fail = pay(sb, token, payAmount="3.44")
    assert fail["status"] == 0 and fail["data"]["payStatus"] == "PAYERROR"
    pending = pay(sb, token, payAmount="3.66")
    assert pending["data"]["payStatus"] == "USERPAYING"


def test_outcome_switch_applies_the_set_number_of_times(sb, token):
    sb.ctl("/control/scenario", {"pay": {"outcome": "fail", "message": "卡被冻结", "times": 2}})
    assert [pay(sb, token)["status"] for _ in range(3)] == [0, 0, 1]
    sb.ctl("/control/scenario", {"pay": {"outcome": "status", "status": -3}})
    assert pay(sb, token)["status"] == -3
    sb.ctl("/control/scenario", {"pay": {"outcome": "deposit"}})
    # the code paid a moment ago may not pay again: the customer shows a fresh one
    assert pay(sb, token, authCode=WX2)["data"]["payStatus"] == "OPERATE_SETTLING"


def test_member_found_then_member_checkout_with_coupons_points_and_wallet(sb, token):
    found = pay(sb, token, authCode=ZHANG_WX, payAmount="40.00", checkMember=1)
    assert found["status"] == -6
    first = found["data"]
    assert first["memberInfo"]["id"] == 5001 and first["memberInfo"]["remainAmount"] == "200.00"
    cards = {c["cardMemberRelationId"]: c for c in first["cardData"]["cardList"]}
    assert cards[7004]["canUse"] == 0 and cards[7004]["reason"] == ["仅限周末使用"]
    assert cards[7001]["canUse"] == 1
    assert first["discountParams"]["memberCoupon"] == 2.0  # gold level, 5 %

    calc = {"payAmount": "40.00", "payType": "member_wallet", "attach": "", "remark": "",
            "fromType": "pc_v3", "unDiscountAmount": "", "memberId": 5001, "usePoint": True,
            "point": 200, "module": "pay",
            "cardList": [{"cardMemberRelationId": 7001}, {"cardMemberRelationId": 7003}]}
    r = sb.post("/api/Pay/couponStatic", calc, token)
    assert r["status"] == 1
    d = r["data"]["discountParams"]
    # 40 - 2.00 member - 5 - 3 coupons - 2.00 points
    assert (d["memberCoupon"], d["cardCoupon"], d["pointDeduction"], d["incomeAmount"]) == \
        (2.0, 8.0, 2.0, 28.0)
    offered = [p["spentPoint"] for p in d["pointDeductionDetail"]["pointList"]]
    assert 200 in offered and offered[-1] == 1500 and len(offered) <= 10

    paid = pay(sb, token, authCode=ZHANG_WX, payAmount="40.00", payType="member_wallet",
               checkMember=0, memberId=5001, point=200, cardList=calc["cardList"])
    assert paid["status"] == 1 and paid["data"]["amount"] == 28.0
    member = sb.control("GET", "/control/members/5001")[1]
    assert member["member"]["remainAmount"] == 172.0
    assert member["member"]["remainPoint"] == 1500 - 200 + 28
    assert 7001 not in member["coupons"] and 7003 not in member["coupons"]
    trade = sb.control("GET", "/control/trades/%d" % paid["data"]["tradeId"])[1]["trade"]
    assert [c["title"] for c in trade["consumeCouponList"]] == ["满20减5元券", "无门槛3元券"]
    assert trade["memberInfo"]["nickname"] == "张三"


@pytest.mark.parametrize("cards, point, message", [
    ([7002, 7001], 0, "当前优惠券不可叠加"),
    ([7004], 0, "优惠券不可用：仅限周末使用"),
    ([7101], 0, "优惠券不存在或已使用"),  # another member's coupon
    ([], 150, "积分抵扣有误"),
    ([], 99900, "积分抵扣有误"),
])
def test_coupon_calculation_refusals(sb, token, cards, point, message):
    calc = {"payAmount": "40.00", "payType": "wx_pay", "memberId": 5001, "usePoint": True,
            "point": point, "unDiscountAmount": "",
            "cardList": [{"cardMemberRelationId": c} for c in cards]}
    assert sb.post("/api/Pay/couponStatic", calc, token)["message"] == message


def test_coupon_switches(sb, token):
    calc = {"payAmount": "40.00", "payType": "wx_pay", "memberId": 5001, "cardList": []}
    sb.ctl("/control/scenario", {"coupon": {"outcome": "status", "status": -5, "message": "x"}})
    assert sb.post("/api/Pay/couponStatic", calc, token)["status"] == -5
    sb.ctl("/control/scenario", {"coupon": {"outcome": "auto"}, "time_discount": "1.50"})
    d = sb.post("/api/Pay/couponStatic", calc, token)["data"]["discountParams"]
    assert d["productCoupon"]["coupon"] == 1.5 and d["incomeAmount"] == 36.5


def test_member_wallet_without_enough_balance_answers_minus_4(sb, token):
    r = pay(sb, token, authCode=LISI_WALLET, payType="member_wallet", payAmount="8.00")
    assert r["status"] == -4
    assert r["data"]["nickname"] == "李四" and r["data"]["remainAmount"] == 5.0
    assert r["data"]["payStatus"] == "PS_MEMBER_CHANGE_WX_PAY"


def test_refunds(sb, token):
    trade_id = pay(sb, token, payAmount="30.00")["data"]["tradeId"]
    refund = lambda fee: sb.post("/api/Pay/refund", {  # noqa: E731
        "tradeId": trade_id, "refundFee": fee, "fromType": "pc_v3", "payType": "wx_pay",
        "remark": "退货", "cardCheck": 0}, token)
    first = refund("10.00")
    assert first["status"] == 1 and first["data"]["refundInfo"]["refundAmount"] == 10.0
    assert "memberInfo" not in first["data"]
    assert sb.post("/api/Trade/tradeDetail", {"tradeId": trade_id},
                   token)["data"]["payStatus"] == "REFUND"
    assert refund("20.01")["message"] == "退款金额不能大于可退金额20.00元"
    assert refund("20.00")["status"] == 1
    detail = sb.post("/api/Trade/tradeDetail", {"tradeId": trade_id}, token)["data"]
    assert detail["payStatus"] == "REFUND_SUCCESS" and len(detail["refundList"]) == 2
    assert refund("1.00")["message"] == "该流水当前状态不可退款"


@pytest.mark.parametrize("first", [2 ** 31, 2 ** 53 + 1, 2 ** 63 - 1])
def test_ids_set_beyond_32_bits_go_out_and_come_back_whole(sb, token, first):
    assert sb.ctl("/control/ids", {"trade": first, "refund": first})["next"]["trade"] == first
    trade_id = pay(sb, token, payAmount="8.00")["data"]["tradeId"]
    assert trade_id == first
    detail = sb.post("/api/Trade/tradeDetail", {"tradeId": trade_id}, token)["data"]
    assert detail["tradeId"] == first and detail["id"] == first
    text = ('{"cardCheck":0,"fromType":"pc_v3","payType":"wx_pay","refundFee":"1.00",'
            '"remark":"","tradeId":%d}' % first)
    refund = sb.post("/api/Pay/refund", text, token)
    assert refund["status"] == 1, refund
    assert refund["data"]["refundInfo"]["tradeId"] == first
    assert refund["data"]["refundInfo"]["refundId"] == first
    logged = sb.control("GET", "/control/requests?path=/api/Pay/refund")[1]["requests"][-1]
    assert logged["text"] == text and logged["body"]["tradeId"] == first
    # The id rounded to a double, or cut to 32 bits, names no trade.
    for wrong in {int(float(first)), first - 2 ** 32} - {first}:
        assert query(sb, token, wrong)["message"] == "流水不存在"
    sb.ctl("/control/reset")
    assert sb.state()["nextIds"]["trade"] < 2 ** 31


@pytest.mark.parametrize("body", [{"trade": 0}, {"trade": 2 ** 63}, {"trade": "5"}, {"trade": True},
                                  {"member": 5}, {"refund": 7, "stat": -1}])
def test_ids_switch_refuses_what_is_no_next_id(sb, body):
    before = sb.state()["nextIds"]
    status, answer = sb.control("POST", "/control/ids", body)
    assert status == 400 and not answer["ok"]
    assert sb.state()["nextIds"] == before


def test_password_bodies_are_logged_without_their_text(sb):
    sb.login("admin")
    logged = sb.control("GET", "/control/requests?path=/api/User/login")[1]["requests"][-1]
    assert logged["body"]["password"] == "***" and logged["text"] is None


def test_preauthorisation_completion_and_revocation(sb, token):
    auth = pay(sb, token, authCode="6212345678901234567", payType="union_online",
               payAmount="300.00", posType=2)
    assert auth["status"] == 1 and auth["data"]["payStatus"] == "OPERATE_SUCCESS"
    tid = auth["data"]["tradeId"]
    over = pay(sb, token, authCode="", payType="union_online", payAmount="300.01", posType=4,
               oldTradeId=tid)
    assert over["message"] == "消费金额不能大于预授权金额"
    done = pay(sb, token, authCode="", payType="union_online", payAmount="250.00", posType=4,
               oldTradeId=tid)
    assert done["status"] == 1
    old = sb.control("GET", "/control/trades/%d" % tid)[1]["trade"]
    assert old["relevancePosType"] == 4
    again = pay(sb, token, authCode="", payType="union_online", payAmount="1.00", posType=4,
                oldTradeId=tid)
    assert again["message"] == "该预授权已消费"

    other = pay(sb, token, authCode="6212345678901234568", payType="union_online",
                payAmount="100.00", posType=2)["data"]["tradeId"]
    r = sb.post("/api/Pay/refund", {"tradeId": other, "refundFee": "100.00", "fromType": "pc_v3",
                                    "payType": "union_online", "remark": "", "cardCheck": 0}, token)
    assert r["message"] == "撤销成功"
    assert sb.control("GET", "/control/trades/%d" % other)[1]["trade"]["payStatus"] == \
        "REVOKED_SUCCESS"


def test_query_of_an_unknown_trade(sb, token):
    assert query(sb, token, 1)["message"] == "流水不存在"


@pytest.mark.parametrize("outcome, status, state", [
    ("success", 1, "SUCCESS"),       # even for an amount that would fail by itself
    ("member", -6, None),            # an anonymous code is taken for 张三
    ("wallet_short", -4, "PS_MEMBER_CHANGE_WX_PAY"),
])
def test_forced_outcomes(sb, token, outcome, status, state):
    sb.ctl("/control/scenario", {"pay": {"outcome": outcome}})
    r = pay(sb, token, payAmount="3.44", checkMember=1)
    assert r["status"] == status
    if state:
        assert r["data"]["payStatus"] == state
    else:
        assert r["data"]["memberInfo"]["id"] == 5001


def test_refused_calculation(sb, token):
    sb.ctl("/control/scenario", {"coupon": {"outcome": "fail"}})
    r = sb.post("/api/Pay/couponStatic", {"payAmount": "40.00", "memberId": 5001}, token)
    assert r == {"status": 0, "message": "优惠计算失败，请重试", "data": {}}
