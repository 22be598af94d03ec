"""The demo shop: staff, members with coupons, points and stored value, and trades in every state.

Everything here is made anew at start and by the control endpoint's reset. Times are relative to
the moment the data is made, so the day's statistics always have something to show.
"""

from datetime import timedelta
from decimal import Decimal as D

from .models import Coupon, Level, Member, Refund, Staff, Trade

SHOP_ID = 200
SHOP_NAME = "佩尔托演示店"
DEMO_PASSWORD = "123456"

# username, user id, real name, cellphone, number, permission keys
STAFF = [
    ("admin", 1001, "王芳", "13900000001", "001",
     ["cashier", "pay_refund", "pay_record_view", "member_wallet_cash_recharge_allow_give"]),
    ("cashier01", 1002, "李明", "13900000002", "002", ["cashier", "pay_record_view"]),
    ("cashier02", 1003, "赵静", "13900000003", "003", ["pay_record_view"]),
]

PERMISSIONS = [
    {"title": "收银", "key": "cashier", "type": "operate", "tips": "您没有收银权限，请联系店长开通"},
    {"title": "退款", "key": "pay_refund", "type": "operate", "tips": "您没有退款权限，请联系店长开通"},
    {"title": "查看流水", "key": "pay_record_view", "type": "operate", "tips": "您没有查看流水的权限"},
    {"title": "会员充值赠送", "key": "member_wallet_cash_recharge_allow_give", "type": "operate",
     "tips": "您没有充值赠送的权限"},
    {"title": "门店设置", "key": "shop_setting", "type": "view", "tips": "门店设置请在管理后台操作"},
]

DESKS = [(301, "1号收银台"), (302, "2号收银台")]

PAY_TYPE_FILTER = {
    "wxPay": "微信支付", "aliPay": "支付宝", "memberWallet": "会员钱包", "unionOnline": "银联钱包",
    "unionOffline": "银行卡", "unionQrcode": "银联扫码", "cash": "现金支付",
}
POS_TYPE_FILTER = {"0": "普通收款", "2": "预授权", "4": "预授权完成"}
PAY_STATUS_FILTER = {
    "SUCCESS": "支付成功", "NOTPAY": "未支付", "USERPAYING": "支付中", "REFUND": "部分退款",
    "REFUND_SUCCESS": "退款成功", "REVOKED_SUCCESS": "已撤销", "CLOSED": "已关闭",
    "PAYERROR": "支付失败", "OPERATE_SUCCESS": "操作成功",
}


def shop_info():
    return {
        "shopId": SHOP_ID, "usePreAuth": 1, "walletUsePwd": 0, "isPrintShopInfo": 1, "isSmShop": 0,
        "gasSwitch": 0, "shopName": SHOP_NAME, "logoUrl": "", "category": "零售",
        "subCategory": "便利店", "introduction": "PeltoDesk 演示门店", "contact": "王芳",
        "telephone": "020-88880000", "cellphone": "13900000001", "province": "广东省",
        "city": "广州市", "area": "天河区", "address": "演示路1号", "longitude": "113.33",
        "latitude": "23.13", "mpQrcode": "", "proceedsRemarkTags": "打包,堂食,会员日",
        "businessTimes": ["08:00-22:00"], "photoList": [],
    }


def agent_info():
    return {
        "agentId": 9001, "agentName": "佩尔托服务中心", "introduction": "", "contact": "客服",
        "phone": "4000000000", "telephone": "400-000-0000", "province": "广东省", "city": "广州市",
        "area": "天河区", "address": "演示路2号", "remark": "", "logoUrl": "", "isPrint": 1,
        "cashStatus": 1,
        "printJson": {"printShortName": "佩尔托", "printPhone": "400-000-0000"},
    }


def merchant_info():
    return {
        "merchantId": 8001, "merchantName": "佩尔托演示商户", "introduction": "", "contact": "王芳",
        "telephone": "020-88880000", "cellphone": "13900000001", "province": "广东省",
        "city": "广州市", "area": "天河区", "address": "演示路1号", "logoUrl": "",
    }


def oem_info():
    return {
        "oemName": "佩尔托收银", "company": "佩尔托演示公司", "address": "演示路2号",
        "slogan": "收银更轻松", "logoUrl": "", "siteUrl": "", "ipc": "", "domain": "",
        "copyright": "", "telephone": "400-000-0000", "complaintTelephoneTitle": "投诉电话",
        "complaintTelephone": "400-000-0001", "privacyAgreementTitle": "隐私协议",
        "privacyAgreementUrl": "",
    }


def make_staff():
    out = []
    for username, uid, realname, phone, number, perms in STAFF:
        s = Staff(uid, username, realname, phone, number, list(perms))
        s.set_password(DEMO_PASSWORD)
        out.append(s)
    return out


def make_levels():
    return [
        Level(1, "普通会员", 1, D("1.00"), is_default=1),
        Level(2, "银卡会员", 2, D("0.98"), upgrade_amount=D("500.00")),
        Level(3, "金卡会员", 3, D("0.95"), upgrade_amount=D("2000.00"), gift_amount=D("20.00")),
    ]


def make_members(levels):
    by_id = {lv.level_id: lv for lv in levels}
    return [
        Member(5001, "张三", "88000001", "13800000001", by_id[3], D("200.00"), 1500,
               wallet_codes=["163600000000000001"],
               linked_codes=["130000000000000001", "280000000000000001"], consume_times=12,
               spent=D("860.00")),
        Member(5002, "李四", "88000002", "13800000002", by_id[2], D("5.00"), 0,
               wallet_codes=["163600000000000002"], linked_codes=["130000000000000002"],
               consume_times=3, spent=D("120.00")),
        Member(5003, "王五", "88000003", "13800000003", by_id[1], D("0.00"), 300,
               wallet_codes=["290000000000000000000000000003"],
               linked_codes=["280000000000000003"], consume_times=1, spent=D("30.00")),
    ]


def make_coupons():
    return [
        Coupon(7001, 5001, "满20减5元券", "CASH", D("5.00"), least_cost=D("20.00"), card_info_id=601),
        Coupon(7002, 5001, "8.8折券", "DISCOUNT", D("0.88"), limit_superposed=1, card_info_id=602),
        Coupon(7003, 5001, "无门槛3元券", "COMMON", D("3.00"), time_superpose=0, card_info_id=603),
        Coupon(7004, 5001, "周末专享10元券", "CASH", D("10.00"), blocked_reason="仅限周末使用",
               card_info_id=604),
        Coupon(7101, 5003, "满10减2元券", "CASH", D("2.00"), least_cost=D("10.00"), card_info_id=601),
    ]


def seed_trades(store, now):
    """Trades in every state the client distinguishes, made through the store's own helpers."""
    admin, c1, c2 = store.staff_by_id(1001), store.staff_by_id(1002), store.staff_by_id(1003)
    zhang, wang = store.member_by_id(5001), store.member_by_id(5003)

    # Today's trades reach back three hours; shortly after midnight they are drawn closer
    # together so that they all stay on today's date, as a client asking for "today" expects.
    day_start = now.replace(hour=0, minute=0, second=0, microsecond=0)
    today_span = timedelta(minutes=185)
    scale = min(1.0, (now - day_start) / today_span)

    def ago(minutes):
        if minutes >= 60 * 24:
            return timedelta(minutes=minutes)  # yesterday's trades keep their distance
        return timedelta(minutes=minutes) * scale

    def t(minutes, staff, pay_type, status, amount, **kw):
        created = now - ago(minutes)
        order = kw.pop("order", None)
        trade = store.new_trade(staff, pay_type, status, D(order or amount), D(amount), created, **kw)
        return trade

    t(180, c1, "wx_pay", "SUCCESS", "25.00", remark="打包")
    t(150, c1, "ali_pay", "SUCCESS", "12.80")
    used = Coupon(7000, 5001, "满30减5元券", "CASH", D("5.00"), least_cost=D("30.00"), used=True,
                  card_info_id=600)
    paid = t(120, c1, "member_wallet", "SUCCESS", "42.50", order="50.00", member=zhang,
             member_coupon=D("2.50"), card_coupon=D("5.00"))
    paid.consumed.append(used.to_consumed_json(zhang, c1.realname, SHOP_NAME, paid.created))
    full = t(110, c1, "wx_pay", "REFUND_SUCCESS", "30.00")
    full.refunds.append(Refund(store.next_refund_id(), full.trade_id, D("30.00"),
                               full.created + ago(10), admin, "顾客退货"))
    part = t(100, c2, "ali_pay", "REFUND", "40.00")
    part.refunds.append(Refund(store.next_refund_id(), part.trade_id, D("10.00"),
                               part.created + ago(5), admin, "少收一件"))
    t(95, admin, "union_online", "OPERATE_SUCCESS", "500.00", pos_type=2, remark="押金")
    revoked = t(90, admin, "union_online", "REVOKED_SUCCESS", "300.00", pos_type=2)
    revoked.refunds.append(Refund(store.next_refund_id(), revoked.trade_id, D("300.00"),
                                  revoked.created + ago(20), admin, "撤销预授权",
                                  pos_type=2))
    auth = t(85, admin, "union_online", "OPERATE_SUCCESS", "200.00", pos_type=2)
    auth.relevance_pos_type = 4
    done = t(60, admin, "union_online", "SUCCESS", "180.00", pos_type=4,
             relevance_trade_id=auth.trade_id)
    auth.relevance_trade_id = done.trade_id
    t(80, c1, "wx_pay", "NOTPAY", "8.00", polls_left=10 ** 6)
    t(75, c1, "ali_pay", "USERPAYING", "15.00", polls_left=10 ** 6)
    t(70, c1, "wx_pay", "CLOSED", "9.90")
    t(65, c2, "wx_pay", "PAYERROR", "66.00", pay_error="用户余额不足")
    t(55, admin, "cash", "SUCCESS", "100.00")
    t(50, admin, "wx_pay", "SUCCESS", "100.00", module="recharge", member=wang, remark="会员充值")
    t(45, c1, "wx_pay", "OPERATE_SETTLING", "200.00", pos_type=2)
    t(40, c1, "union_offline", "SUCCESS", "58.00", card_num="6222********1234")
    t(30, c1, "union_qrcode", "SUCCESS", "19.90")
    t(60 * 24 + 30, c1, "wx_pay", "SUCCESS", "33.00")
    t(60 * 24 + 90, c2, "ali_pay", "SUCCESS", "21.50")
