"""The service's records and the reply members they turn into."""

import hashlib
import hmac
import os
from dataclasses import dataclass, field
from datetime import datetime
from decimal import Decimal
from typing import List, Optional

from . import amounts
from .amounts import ZERO

TIME_FORMAT = "%Y-%m-%d %H:%M:%S"

PAY_TYPE_TEXT = {
    "wx_pay": "微信支付",
    "ali_pay": "支付宝",
    "member_wallet": "会员钱包",
    "union_online": "银联钱包",
    "union_offline": "银行卡",
    "union_qrcode": "银联扫码",
    "cash": "现金支付",
}
PAY_STATUS_TEXT = {
    "SUCCESS": "支付成功",
    "OPERATE_SUCCESS": "操作成功",
    "NOTPAY": "未支付",
    "USERPAYING": "用户支付中",
    "OPERATE_SETTLING": "押金已受理",
    "PS_MEMBER_CHANGE_WX_PAY": "会员余额不足",
    "REFUND": "部分退款",
    "REFUND_SUCCESS": "退款成功",
    "REVOKED": "撤销中",
    "REVOKED_SUCCESS": "已撤销",
    "CLOSED": "已关闭",
    "PAYERROR": "支付失败",
    "OPERATE_FAIL": "操作失败",
    "REFUND_FAIL": "退款失败",
}
POS_TYPE_TEXT = {0: "普通收款", 2: "预授权", 4: "预授权完成"}
MODULE_TEXT = {
    "pay": "收银", "shop": "商城", "recharge": "充值", "become_member": "成为会员",
    "payment_card": "付费卡券", "times_card": "次/月卡", "gas": "油品收款",
}
PAID_STATES = ("SUCCESS", "OPERATE_SUCCESS", "REFUND", "REFUND_SUCCESS")
PENDING_STATES = ("NOTPAY", "USERPAYING")


def fmt_time(value):
    return value.strftime(TIME_FORMAT) if value else ""


def hash_password(password, salt=None):
    salt = salt or os.urandom(16)
    return salt, hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, 10000)


@dataclass
class Staff:
    user_id: int
    username: str
    realname: str
    cellphone: str
    number: str
    permissions: List[str]
    salt: bytes = b""
    pw_hash: bytes = b""
    type: int = 1
    wechat_id: str = ""

    def set_password(self, password):
        self.salt, self.pw_hash = hash_password(password)

    def check_password(self, password):
        if not isinstance(password, str) or not self.pw_hash:
            return False
        return hmac.compare_digest(hash_password(password, self.salt)[1], self.pw_hash)

    def to_json(self):
        return {
            "username": self.username,
            "password": "",
            "realname": self.realname,
            "cellphone": self.cellphone,
            "number": self.number,
            "terminalPermission": ",".join(self.permissions),
            "wechatId": self.wechat_id,
            "type": self.type,
            "userId": self.user_id,
        }


@dataclass
class Level:
    level_id: int
    name: str
    sort: int
    rate: Decimal  # share of the price a member of this level pays
    is_default: int = 0
    upgrade_amount: Decimal = ZERO
    gift_amount: Decimal = ZERO

    def to_json(self):
        return {
            "levelId": self.level_id,
            "levelName": self.name,
            "levelSort": self.sort,
            "isDefault": self.is_default,
            "upgradeAmount": amounts.num(self.upgrade_amount),
            "giftAmount": amounts.num(self.gift_amount),
        }


@dataclass
class Coupon:
    relation_id: int
    member_id: int
    title: str
    card_type: str  # CASH / COMMON reduce by `value`; DISCOUNT pays `value` of the price
    value: Decimal
    least_cost: Decimal = ZERO
    limit_superposed: int = 0
    time_superpose: int = 1
    blocked_reason: str = ""  # a coupon that cannot be used at all, and why
    used: bool = False
    card_info_id: int = 0

    def coupon_text(self):
        if self.card_type == "DISCOUNT":
            return "%s折" % (self.value * 10).normalize()
        if self.least_cost > 0:
            return "满%s元减%s元" % (self.least_cost.normalize(), self.value.normalize())
        return "立减%s元" % self.value.normalize()

    def reasons(self, pay_amount):
        out = []
        if self.blocked_reason:
            out.append(self.blocked_reason)
        if pay_amount < self.least_cost:
            out.append("订单金额未满%s元" % self.least_cost.normalize())
        return out

    def to_card_json(self, pay_amount):
        reasons = self.reasons(pay_amount)
        return {
            "cardMemberRelationId": self.relation_id,
            "canUse": 0 if reasons else 1,
            "limitSuperposed": self.limit_superposed,
            "isTimeDiscountSuperpose": self.time_superpose,
            "leastCost": amounts.num(self.least_cost),
            "title": self.title,
            "couponText": self.coupon_text(),
            "limitSuperposedText": "不可与其他优惠券叠加" if self.limit_superposed else "可叠加使用",
            "cardType": self.card_type,
            "reason": reasons,
        }

    def to_consumed_json(self, member, staff_name, shop_name, used_at):
        return {
            "cardStatus": 2, "useTime": 1, "walletId": 0, "merchantId": 0,
            "memberId": self.member_id, "cardInfoId": self.card_info_id,
            "leastCost": amounts.num(self.least_cost), "type": self.card_type,
            "cardId": str(self.relation_id), "cardType": self.card_type, "title": self.title,
            "effectiveTime": "", "description": self.coupon_text(), "cardLogoUrl": "",
            "cardBrandName": shop_name, "cardTypeText": "优惠券",
            "reduceCost": amounts.text(self.value) if self.card_type != "DISCOUNT" else "",
            "couponText": self.coupon_text(), "gift": "",
            "limitSuperposedText": "不可与其他优惠券叠加" if self.limit_superposed else "可叠加使用",
            "getLimitText": "", "dealDetail": "", "shopName": shop_name,
            "cardCode": "%012d" % self.relation_id, "giftUserName": "", "defaultDetail": "",
            "userRealname": staff_name, "memberNickname": member.nickname if member else "",
            "memberCellphone": member.cellphone if member else "", "cardUseTime": fmt_time(used_at),
            "limitUseTimeFormat": [{"week": "周一至周日", "time": "00:00-23:59"}],
            "limitShopList": [],
        }


@dataclass
class Member:
    member_id: int
    nickname: str
    card_number: str
    cellphone: str
    level: Level
    balance: Decimal
    points: int
    wallet_codes: List[str] = field(default_factory=list)
    linked_codes: List[str] = field(default_factory=list)
    consume_times: int = 0
    spent: Decimal = ZERO

    def info_json(self):
        """The short member record of a discount calculation."""
        return {
            "id": self.member_id,
            "remainPoint": self.points,
            "cardNumber": self.card_number,
            "nickname": self.nickname,
            "remainAmount": amounts.text(self.balance),
            "cellphone": self.cellphone,
        }

    def to_json(self):
        """The full member record of trades and refunds."""
        b = amounts.num(self.balance)
        return {
            "sex": 1, "levelId": self.level.level_id, "levelSort": self.level.sort,
            "isDefault": self.level.is_default, "cardCount": 0, "timesCardCount": 0,
            "isRechargeJump": 0, "consumeTimes": self.consume_times,
            "memberId": self.member_id, "merchantId": 0,
            "remainAmount": b, "spentAmount": amounts.num(self.spent), "baseAmount": b,
            "giftAmount": 0.0, "upgradeAmount": amounts.num(self.level.upgrade_amount),
            "spentPoint": 0.0, "remainPoint": float(self.points), "experience": 0.0,
            "consumeAmount": amounts.num(self.spent), "costOfProduction": 0.0, "cashPledge": 0.0,
            "cardNumber": self.card_number, "oldCardNumber": "", "chipNumber": "",
            "nickname": self.nickname, "cellphone": self.cellphone, "headImg": "", "birthday": "",
            "referrer": "", "levelName": self.level.name, "levelDescription": "",
            "memberBenefits": "", "backgroupUrl": "", "bounsRule": "", "createTime": "",
            "activatedTime": "", "remark": "", "entityCardNumber": "", "memberStatusText": "正常",
            "electronicCard": self.card_number, "memberEntityStatusText": "",
            "levelValidTime": "", "referrerCellphone": "", "entityCardActivatedTime": "",
            "aliCardNumber": "",
        }


@dataclass
class Refund:
    refund_id: int
    trade_id: int
    amount: Decimal
    created: datetime
    staff: Staff
    remark: str = ""
    status: int = 1
    pos_type: int = 0
    member_id: int = 0
    module: str = "pay"

    def to_json(self, shop_id):
        return {
            "refundStatus": self.status, "printCount": 0, "posType": self.pos_type,
            "refundId": self.refund_id, "merchantId": 0, "shopId": shop_id,
            "userId": self.staff.user_id, "memberId": self.member_id, "wordRecordId": 0,
            "tradeId": self.trade_id, "refundAmount": amounts.num(self.amount),
            "module": self.module, "fromType": "pc_v3", "refundMessage": "",
            "refundTime": fmt_time(self.created), "remark": self.remark,
            "createTime": fmt_time(self.created), "fromTypeText": "收银插件",
            "moduleText": MODULE_TEXT.get(self.module, ""),
            "refundStatusText": "退款成功" if self.status == 1 else "退款失败",
            "posTypeText": POS_TYPE_TEXT.get(self.pos_type, ""), "retryTime": "",
            "userInfo": self.staff.to_json(),
        }


@dataclass
class Trade:
    trade_id: int
    shop_id: int
    staff: Staff
    created: datetime
    pay_type: str
    pay_status: str
    order_amount: Decimal
    income_amount: Decimal
    module: str = "pay"
    from_type: str = "pc_v3"
    pos_type: int = 0
    relevance_pos_type: int = 0
    relevance_trade_id: int = 0
    member: Optional[Member] = None
    member_coupon: Decimal = ZERO
    card_coupon: Decimal = ZERO
    point_deduction: Decimal = ZERO
    activity_coupon: Decimal = ZERO
    product_coupon: Decimal = ZERO
    no_discount: Decimal = ZERO
    coupon_fee: Decimal = ZERO
    settlement_total_fee: Decimal = ZERO
    remark: str = ""
    pay_error: str = ""
    pay_time: Optional[datetime] = None
    code_id: int = 0
    sn: str = ""
    card_num: str = ""
    transaction_id: str = ""
    consumed: List[dict] = field(default_factory=list)
    refunds: List[Refund] = field(default_factory=list)
    custom_form: List[dict] = field(default_factory=list)
    star_level: int = 0
    content: str = ""
    polls_left: int = 0
    final_state: str = "SUCCESS"
    queries: int = 0
    # the client request that made the trade (channel, path, uuid, nonce, code's last four);
    # None for the demo trades and the notices of the control endpoint
    origin: Optional[dict] = None

    def refunded(self):
        return sum((r.amount for r in self.refunds if r.status == 1), ZERO)

    def to_json(self):
        refunded = self.refunded()
        paid = self.pay_status in PAID_STATES
        return {
            "isPaid": 1 if paid else 0,
            "refundStatus": 2 if self.refunds and refunded >= self.income_amount else (1 if self.refunds else 0),
            "starLevel": self.star_level,
            "consumeCount": self.member.consume_times if self.member else 0,
            "posType": self.pos_type,
            "printCount": 0,
            "type": 1,
            "relevancePosType": self.relevance_pos_type,
            "isFromFacePay": 0,
            "id": self.trade_id,
            "tradeId": self.trade_id,
            "merchantId": 0,
            "shopId": self.shop_id,
            "userId": self.staff.user_id,
            "memberId": self.member.member_id if self.member else 0,
            "wordRecordId": 0,
            "relevanceTradeId": self.relevance_trade_id,
            "codeId": self.code_id,
            "orderId": 0,
            "reserveOrderId": 0,
            "orderAmount": amounts.num(self.order_amount),
            "memberCoupon": amounts.num(self.member_coupon),
            "activityCoupon": amounts.num(self.activity_coupon),
            "cardCoupon": amounts.num(self.card_coupon),
            "pointDeduction": amounts.num(self.point_deduction),
            "noDiscountAmount": amounts.num(self.no_discount),
            "incomeAmount": amounts.num(self.income_amount),
            "refundAmount": amounts.num(refunded),
            "amount": amounts.num(self.income_amount),
            "couponFee": amounts.num(self.coupon_fee),
            "settlementTotalFee": amounts.num(self.settlement_total_fee),
            "giftCash": 0.0,
            "originProductAmount": amounts.num(self.order_amount),
            "productCoupon": amounts.num(self.product_coupon),
            "principalBaseCash": amounts.num(self.income_amount) if self.pay_type == "member_wallet" else 0.0,
            "principalGiftCash": 0.0,
            "module": self.module,
            "fromType": self.from_type,
            "payType": self.pay_type,
            "payStatus": self.pay_status,
            "payTime": fmt_time(self.pay_time),
            "payError": self.pay_error,
            "remark": self.remark,
            "createTime": fmt_time(self.created),
            "realname": self.staff.realname,
            "username": self.staff.username,
            "number": self.staff.number,
            "cellphone": self.member.cellphone if self.member else "",
            "content": self.content,
            "payTypeText": PAY_TYPE_TEXT.get(self.pay_type, self.pay_type),
            "payStatusText": PAY_STATUS_TEXT.get(self.pay_status, self.pay_status),
            "posTypeText": POS_TYPE_TEXT.get(self.pos_type, ""),
            "sn": self.sn,
            "unionMerchantId": "898310048161234" if self.pay_type.startswith("union") else "",
            "unionMerchantName": "佩尔托演示店" if self.pay_type.startswith("union") else "",
            "unionTerminalId": "10086001" if self.pay_type.startswith("union") else "",
            "unionTradeNo": self.transaction_id if self.pay_type.startswith("union") else "",
            "unionReferenceNo": ("%012d" % self.trade_id) if self.pay_type.startswith("union") else "",
            "transactionId": self.transaction_id,
            "cardNum": self.card_num,
            "operateTime": fmt_time(self.pay_time or self.created),
            "merchantUserName": self.staff.realname,
            "refundTime": fmt_time(self.refunds[-1].created) if self.refunds else "",
            "spuName": "92#汽油" if self.module == "gas" else "",
            "gunName": "3" if self.module == "gas" else "",
            "refundId": str(self.refunds[-1].refund_id) if self.refunds else "",
            "refundList": [r.to_json(self.shop_id) for r in self.refunds],
            "customForm": list(self.custom_form),
            "consumeCouponList": list(self.consumed),
            "memberInfo": self.member.to_json() if self.member else {},
            "invoicePrintData": {
                "shopName": "佩尔托演示店", "qrcodeUrl": "", "expiresTime": "", "productName": "",
                "fee": amounts.text(self.income_amount), "receiptTitle": "", "receiptMiddleText": "",
                "receiptFooterText": "", "telephone": "", "workTime": "",
            },
            "pointTicket": {"ticketUrl": "", "isPrint": 0},
        }

    def refund_row_json(self, refund):
        """A refund as its own row of the trade list (type 2)."""
        row = self.to_json()
        row.update({
            "type": 2,
            "id": refund.refund_id,
            "amount": amounts.num(refund.amount),
            "refundAmount": amounts.num(refund.amount),
            "payStatus": "REFUND_SUCCESS" if refund.status == 1 else "REFUND_FAIL",
            "payStatusText": "退款成功" if refund.status == 1 else "退款失败",
            "refundId": str(refund.refund_id),
            "operateTime": fmt_time(refund.created),
            "refundTime": fmt_time(refund.created),
            "createTime": fmt_time(refund.created),
            "realname": refund.staff.realname,
            "username": refund.staff.username,
            "remark": refund.remark,
        })
        return row
