"""Payments, discount calculations, status queries and refunds.

Shared by the REST handlers and the websocket: each operation takes the logged-in session and
the request body and answers (status, message, data).

Without a scenario switch the outcome follows the data ("auto"):
- a code that belongs to a member, with member checking asked for (checkMember 1) and no member
  chosen yet, answers -6 with the first discount calculation;
- a member wallet without enough balance answers -4;
- an amount ending in .44 fails, one ending in .66 is pending for 3 queries and then succeeds;
- everything else succeeds.
"""

import re
from dataclasses import dataclass, field
from decimal import Decimal
from typing import List

from . import amounts
from .amounts import ZERO
from .models import PAY_TYPE_TEXT, PAY_STATUS_TEXT

CODE_PATTERNS = [
    ("wx_pay", re.compile(r"^(10|11|12|13|14|15)[0-9]{16}$")),
    ("ali_pay", re.compile(r"^(25|26|27|28|29|30)[0-9]{14,22}$")),
    ("member_wallet", re.compile(r"^(1636[0-9]{14}|29[0-9]{28})$")),
    ("union_online", re.compile(r"^62[0-9]{17}$")),
]
SCANNED_TYPES = ("wx_pay", "ali_pay", "member_wallet", "union_online")
POINTS_PER_YUAN = 100


class PayError(Exception):
    """A request the service refuses with status 0 and this message."""


def code_pay_type(code):
    for pay_type, pattern in CODE_PATTERNS:
        if pattern.match(code):
            return pay_type
    return None


# -- reading a request body ------------------------------------------------------------------------

def get_int(body, key, default=0):
    """An integer member; ids of the websocket payload arrive as decimal text."""
    value = body.get(key, default)
    if isinstance(value, bool):
        raise PayError("参数%s有误" % key)
    if isinstance(value, int):
        return value
    if isinstance(value, str) and re.match(r"^-?[0-9]{1,19}$", value) \
            and -2 ** 63 <= int(value) < 2 ** 63:
        return int(value)
    if value is None:
        return default
    raise PayError("参数%s有误" % key)


def get_text(body, key, default=""):
    value = body.get(key, default)
    if value is None:
        return default
    if not isinstance(value, str):
        raise PayError("参数%s有误" % key)
    return value


def get_bool(body, key, default=False):
    value = body.get(key, default)
    if isinstance(value, bool):
        return value
    if isinstance(value, int):
        return value != 0
    raise PayError("参数%s有误" % key)


def get_amount(body, key, allow_empty=False):
    value = amounts.parse(body.get(key), allow_empty=allow_empty)
    if value is None:
        raise PayError("金额%s有误" % key)
    return value


def get_card_ids(body):
    cards = body.get("cardList", [])
    if cards in (None, ""):
        return []
    if not isinstance(cards, list):
        raise PayError("参数cardList有误")
    ids = []
    for card in cards:
        if not isinstance(card, dict):
            raise PayError("参数cardList有误")
        ids.append(get_int(card, "cardMemberRelationId"))
    if len(set(ids)) != len(ids):
        raise PayError("优惠券重复")
    return ids


# -- discount calculation ----------------------------------------------------------------------

@dataclass
class Calc:
    member: object
    pay_amount: Decimal
    member_coupon: Decimal = ZERO
    product_coupon: Decimal = ZERO
    card_coupon: Decimal = ZERO
    point_deduction: Decimal = ZERO
    points_spent: int = 0
    income: Decimal = ZERO
    point_options: List[int] = field(default_factory=list)
    chosen: list = field(default_factory=list)


def _point_options(max_points):
    n = max_points // POINTS_PER_YUAN
    if n <= 0:
        return []
    step = max(1, -(-n // 10))
    steps = list(range(step, n + 1, step))
    if steps[-1] != n:
        steps.append(n)
    return [s * POINTS_PER_YUAN for s in steps]


def calculate(store, scenario, member, pay_amount, undiscount, card_ids, use_point, point):
    if undiscount > pay_amount:
        raise PayError("不打折金额不能大于支付金额")
    c = Calc(member, pay_amount)
    remaining = pay_amount - undiscount
    c.member_coupon = amounts.q2(remaining * (1 - member.level.rate))
    remaining -= c.member_coupon
    c.product_coupon = min(amounts.parse(scenario["time_discount"]), remaining)
    remaining -= c.product_coupon
    for cid in card_ids:
        coupon = store.coupon(cid)
        if coupon is None or coupon.member_id != member.member_id or coupon.used:
            raise PayError("优惠券不存在或已使用")
        reasons = coupon.reasons(pay_amount)
        if reasons:
            raise PayError("优惠券不可用：" + reasons[0])
        c.chosen.append(coupon)
    if len(c.chosen) > 1 and any(x.limit_superposed for x in c.chosen):
        raise PayError("当前优惠券不可叠加")
    for coupon in c.chosen:
        if coupon.card_type == "DISCOUNT":
            cut = amounts.q2(remaining * (1 - coupon.value))
        else:
            cut = min(coupon.value, remaining)
        remaining -= cut
        c.card_coupon += cut
    max_points = min(member.points, int(remaining) * POINTS_PER_YUAN)
    c.point_options = _point_options(max_points)
    if use_point and point:
        if point < 0 or point % POINTS_PER_YUAN or point > max_points:
            raise PayError("积分抵扣有误")
        c.points_spent = point
        c.point_deduction = amounts.q2(Decimal(point) / POINTS_PER_YUAN)
        remaining -= c.point_deduction
    c.income = remaining + undiscount
    return c


def card_result_json(store, calc, pay_type):
    member = calc.member
    cards = [cp.to_card_json(calc.pay_amount) for cp in store.coupons_of(member)]
    rate = member.level.rate
    return {
        "payType": pay_type,
        "cardData": {
            "canUse": sum(1 for x in cards if x["canUse"]),
            "canNotUse": sum(1 for x in cards if not x["canUse"]),
            "cardList": cards,
        },
        "memberInfo": member.info_json(),
        "discountParams": {
            "incomeAmount": amounts.num(calc.income),
            "memberCoupon": amounts.num(calc.member_coupon),
            "cardCoupon": amounts.num(calc.card_coupon),
            "pointDeduction": amounts.num(calc.point_deduction),
            "pointDeductionDetail": {
                "pointList": [{"spentPoint": p,
                               "pointDeduction": amounts.num(Decimal(p) / POINTS_PER_YUAN)}
                              for p in calc.point_options],
            },
            "memberCouponDetail": {
                "discount": float(rate * 10),
                "text": "" if rate == 1 else "%s%s折" % (member.level.name, (rate * 10).normalize()),
            },
            "productCoupon": {"coupon": amounts.num(calc.product_coupon), "couponPer": 0.0,
                              "unit": "元"},
        },
    }


def _member_and_amounts(store, body):
    member = store.member_by_id(get_int(body, "memberId"))
    if member is None:
        raise PayError("会员不存在")
    pay_amount = get_amount(body, "payAmount")
    undiscount = get_amount(body, "unDiscountAmount", allow_empty=True)
    return member, pay_amount, undiscount


def coupon_static(store, scenario, session, body):
    """Discount calculation of member checkout."""
    sw = scenario["coupon"]
    if sw["outcome"] == "fail":
        return 0, sw["message"] or "优惠计算失败，请重试", {}
    if sw["outcome"] == "status":
        return sw["status"], sw["message"] or "优惠计算异常", {}
    try:
        member, pay_amount, undiscount = _member_and_amounts(store, body)
        pay_type = get_text(body, "payType")
        calc = calculate(store, scenario, member, pay_amount, undiscount, get_card_ids(body),
                         get_bool(body, "usePoint", True), get_int(body, "point"))
    except PayError as e:
        return 0, str(e), {}
    return 1, "", card_result_json(store, calc, pay_type)


# -- payments --------------------------------------------------------------------------------

def pay_result_json(trade, member=None, status=None):
    member = member or trade.member
    return {
        "tradeId": trade.trade_id if trade else 0,
        "memberId": member.member_id if member else 0,
        "payType": trade.pay_type,
        "nickname": member.nickname if member else "",
        "cellphone": member.cellphone if member else "",
        "memberStatusText": "正常" if member else "",
        "payStatus": status or trade.pay_status,
        "payTypeText": PAY_TYPE_TEXT.get(trade.pay_type, trade.pay_type),
        "amount": amounts.num(trade.income_amount),
        "baseAmount": amounts.num(trade.income_amount),
        "remainPoint": float(member.points) if member else 0.0,
        "giftAmount": 0.0,
        "memberCoupon": amounts.num(trade.member_coupon),
        "pointDeduction": amounts.num(trade.point_deduction),
        "cardCoupon": amounts.num(trade.card_coupon),
        "activityCoupon": amounts.num(trade.activity_coupon),
        "remainAmount": amounts.num(member.balance) if member else 0.0,
        "couponFee": amounts.num(trade.coupon_fee),
        "settlementTotalFee": amounts.num(trade.settlement_total_fee),
        "orderAmount": amounts.num(trade.order_amount),
        "originProductAmount": amounts.num(trade.order_amount),
    }


@dataclass
class _Wallet:
    """Stands in for a trade in the reply of a member wallet that cannot pay."""
    pay_type: str
    income_amount: Decimal
    order_amount: Decimal
    trade_id: int = 0
    pay_status: str = "PS_MEMBER_CHANGE_WX_PAY"
    member_coupon: Decimal = ZERO
    point_deduction: Decimal = ZERO
    card_coupon: Decimal = ZERO
    activity_coupon: Decimal = ZERO
    coupon_fee: Decimal = ZERO
    settlement_total_fee: Decimal = ZERO
    member: object = None


def _wallet_short(member, pay_amount, income):
    w = _Wallet("member_wallet", income, pay_amount, member=member)
    return -4, "会员余额不足，可使用微信扣款", pay_result_json(w, member)


# a payment code that made a trade in one of these states may not pay again at once
CODE_SPENT_STATES = ("SUCCESS", "OPERATE_SUCCESS", "OPERATE_SETTLING", "NOTPAY", "USERPAYING")


def micropay(store, scenario, session, body, origin=None):
    """A payment. origin describes the client request (channel, path, uuid, nonce); the trade
    keeps it, with the last four characters of the payment code, for the control listing."""
    try:
        status, message, data = _micropay(store, scenario, session, body, origin)
    except PayError as e:
        return 0, str(e), {}
    trade = store.trade(data.get("tradeId")) if isinstance(data, dict) else None
    if trade is not None and trade.pay_status in CODE_SPENT_STATES and trade.pos_type != 4:
        store.note_code_use(body.get("authCode"), trade.trade_id)
    return status, message, data


def _micropay(store, scenario, session, body, origin):
    pay_amount = get_amount(body, "payAmount")
    undiscount = get_amount(body, "unDiscountAmount", allow_empty=True)
    if pay_amount <= 0 or pay_amount > amounts.MAX_AMOUNT:
        raise PayError("支付金额有误")
    if undiscount > pay_amount:
        raise PayError("不打折金额不能大于支付金额")
    pay_type = get_text(body, "payType")
    auth = get_text(body, "authCode")
    pos_type = get_int(body, "posType")
    check_member = get_int(body, "checkMember")
    member_id = get_int(body, "memberId")
    card_ids = get_card_ids(body)
    point = get_int(body, "point")
    use_point = get_bool(body, "usePoint", True)
    remark = get_text(body, "remark")
    module = get_text(body, "module", "pay") or "pay"
    pay_for = get_int(body, "payFor", 1)
    operator = store.staff_by_id(get_int(body, "operateUserId")) or session.staff
    code_id = get_int(body, "codeId")
    if pay_type not in PAY_TYPE_TEXT:
        raise PayError("不支持的支付方式")
    if pay_for == 2:
        module = "recharge"
    if module == "recharge" and pay_type == "member_wallet":
        raise PayError("会员充值不可用会员支付")

    sw = scenario.take_pay()
    outcome = sw["outcome"]
    if outcome == "status":
        return sw["status"], sw["message"] or "支付异常", {}

    origin = dict(origin, codeTail=auth[-4:]) if origin is not None else None
    if pos_type == 4:
        return _complete_preauth(store, body, operator, pay_amount, undiscount, remark, origin)

    if pay_type != "cash":
        if not auth:
            raise PayError("付款码不能为空")
        code_type = code_pay_type(auth)
        if code_type is None:
            raise PayError("付款码无效")
        if pay_type in SCANNED_TYPES and pay_type != code_type and \
                not (pay_type == "member_wallet" and member_id):
            raise PayError("付款码与支付方式不符")
        if store.code_used_within(auth, sw["reuse_window_ms"]) is not None:
            # a payment sent twice shows here: the customer is charged once
            raise PayError("付款码已使用，请顾客刷新付款码后重试")

    member = store.member_by_id(member_id) if member_id else store.member_by_code(auth)
    if member_id and member is None:
        raise PayError("会员不存在")

    if outcome == "member" or (outcome == "auto" and check_member == 1 and not member_id
                               and member is not None and pay_type != "cash"
                               and module != "recharge"):
        member = member or store.members[0]
        calc = calculate(store, scenario, member, pay_amount, undiscount, [], False, 0)
        return -6, "发现会员", card_result_json(store, calc, pay_type)

    if outcome == "wallet_short":
        member = member or store.members[0]
        return _wallet_short(member, pay_amount, pay_amount)

    cents = int(pay_amount * 100) % 100
    if outcome == "auto" and cents == 44:
        outcome = "fail"
    elif outcome == "auto" and cents == 66:
        outcome, sw = "pending", dict(sw, polls=3, final="SUCCESS", pending_state="USERPAYING")

    common = dict(module=module, pos_type=pos_type, remark=remark, code_id=code_id,
                  sn=session.bind_code, no_discount=undiscount, origin=origin)
    if pay_type == "union_online" or pay_type == "union_offline":
        common["card_num"] = "6222********%s" % (auth[-4:] if auth else "0000")

    if outcome == "fail":
        trade = store.new_trade(operator, pay_type, "PAYERROR", pay_amount, pay_amount,
                                pay_error=sw["message"] or "用户余额不足", **common)
        return 0, "支付失败：" + trade.pay_error, pay_result_json(trade)
    if outcome == "deposit":
        trade = store.new_trade(operator, pay_type, "OPERATE_SETTLING", pay_amount, pay_amount,
                                **common)
        return 0, "押金已受理", pay_result_json(trade)
    if outcome == "pending":
        trade = store.new_trade(operator, pay_type, sw["pending_state"], pay_amount, pay_amount,
                                polls_left=sw["polls"], final_state=sw["final"], **common)
        return 0, "用户支付中，请稍候", pay_result_json(trade)

    # a payment that goes through
    calc = None
    if member is not None and member_id and module != "recharge":
        calc = calculate(store, scenario, member, pay_amount, undiscount, card_ids, use_point,
                         point)
    income = calc.income if calc else pay_amount
    if pay_type == "member_wallet":
        if member is None:
            raise PayError("会员不存在")
        if member.balance < income:
            return _wallet_short(member, pay_amount, income)
        member.balance -= income
    state = "OPERATE_SUCCESS" if pos_type == 2 else "SUCCESS"
    trade = store.new_trade(operator, pay_type, state, pay_amount, income,
                            member=member if (member_id or pay_type == "member_wallet") else None,
                            **common)
    if module == "recharge" and member is not None and member_id:
        member.balance += pay_amount
        trade.member = member
    if calc is not None:
        trade.member_coupon = calc.member_coupon
        trade.card_coupon = calc.card_coupon
        trade.point_deduction = calc.point_deduction
        trade.product_coupon = calc.product_coupon
        member.points -= calc.points_spent
        for coupon in calc.chosen:
            coupon.used = True
            trade.consumed.append(coupon.to_consumed_json(member, operator.realname,
                                                          store.shop_name, trade.created))
    if trade.member is not None and module != "recharge":
        trade.member.points += int(income)
        trade.member.consume_times += 1
        trade.member.spent += income
    return 1, "支付成功", pay_result_json(trade)


def _complete_preauth(store, body, operator, pay_amount, undiscount, remark, origin):
    old = store.trade(get_int(body, "oldTradeId"))
    if old is None or old.pos_type != 2:
        raise PayError("预授权流水不存在")
    if old.pay_status != "OPERATE_SUCCESS":
        raise PayError("预授权状态异常")
    if old.relevance_pos_type == 4:
        raise PayError("该预授权已消费")
    if pay_amount > old.income_amount:
        raise PayError("消费金额不能大于预授权金额")
    trade = store.new_trade(operator, old.pay_type, "SUCCESS", pay_amount, pay_amount,
                            pos_type=4, relevance_trade_id=old.trade_id, member=old.member,
                            remark=remark, no_discount=undiscount, card_num=old.card_num,
                            origin=origin)
    old.relevance_pos_type = 4
    old.relevance_trade_id = trade.trade_id
    return 1, "预授权完成", pay_result_json(trade)


# -- status queries and refunds ----------------------------------------------------------------

def query_trade(store, body):
    try:
        trade = store.trade(get_int(body, "tradeId"))
        pay_type = get_text(body, "payType")
    except PayError as e:
        return 0, str(e), {}
    if trade is None:
        return 0, "流水不存在", {}
    if pay_type and pay_type != trade.pay_type:
        return 0, "支付方式与流水不符", {}
    trade.queries += 1
    if trade.pay_status in ("NOTPAY", "USERPAYING"):
        if trade.polls_left > 0:
            trade.polls_left -= 1
        else:
            finish_pending(store, trade)
    return 1, PAY_STATUS_TEXT.get(trade.pay_status, ""), trade.to_json()


def finish_pending(store, trade):
    trade.pay_status = trade.final_state
    if trade.final_state == "SUCCESS":
        trade.pay_time = store.now_dt()
    elif trade.final_state == "PAYERROR":
        trade.pay_error = "用户取消支付"
    else:
        trade.pay_error = "订单已关闭"


def trade_detail(store, body):
    try:
        trade = store.trade(get_int(body, "tradeId"))
    except PayError as e:
        return 0, str(e), {}
    if trade is None:
        return 0, "流水不存在", {}
    return 1, "", trade.to_json()


def refund(store, session, body):
    from .models import Refund
    try:
        trade = store.trade(get_int(body, "tradeId"))
        fee = amounts.parse(body.get("refundFee"))
        remark = get_text(body, "remark")
        card_check = get_int(body, "cardCheck")
        pay_type = get_text(body, "payType")
    except PayError as e:
        return 0, str(e), {}
    if trade is None:
        return 0, "流水不存在", {}
    if pay_type and pay_type != trade.pay_type:
        return 0, "支付方式与流水不符", {}
    if trade.pay_status not in ("SUCCESS", "OPERATE_SUCCESS", "REFUND"):
        return 0, "该流水当前状态不可退款", {}
    if trade.pos_type == 2 and trade.relevance_pos_type == 4:
        return 0, "该预授权已消费，不可撤销", {}
    if fee is None or fee <= 0:
        return 0, "请输入正确的退款金额", {}
    left = trade.income_amount - trade.refunded()
    if fee > left:
        return 0, "退款金额不能大于可退金额%s元" % amounts.text(left), {}
    member = trade.member
    if card_check and trade.module == "recharge":
        if member is None or member.balance < fee:
            return 0, "会员余额不足，无法退款", {}
        member.balance -= fee
    elif trade.pay_type == "member_wallet" and member is not None:
        member.balance += fee
    r = Refund(store.next_refund_id(), trade.trade_id, fee, store.now_dt(), session.staff, remark,
               pos_type=trade.pos_type, member_id=member.member_id if member else 0,
               module=trade.module)
    trade.refunds.append(r)
    if trade.pos_type == 2:
        trade.pay_status = "REVOKED_SUCCESS"
    else:
        trade.pay_status = "REFUND_SUCCESS" if trade.refunded() >= trade.income_amount else "REFUND"
    data = {
        "tradeRefundId": r.refund_id,
        "refundInfo": r.to_json(store.shop_id),
        "userInfo": session.staff.to_json(),
        "useCardList": [],
        "giftCardList": [],
        "useTimesCardList": [],
    }
    if member is not None:
        data["memberInfo"] = member.to_json()
    return 1, "撤销成功" if trade.pos_type == 2 else "退款成功", data
