"""Statistics of shifts and settlements, and the trade-list query."""

from collections import OrderedDict
from datetime import datetime

from . import amounts
from .amounts import ZERO
from .models import MODULE_TEXT, PAID_STATES, PAY_TYPE_TEXT, TIME_FORMAT, fmt_time

# the module filter of the trade list: mode number to trade modules
MODE_MODULES = {1: ("pay",), 2: ("shop",), 3: ("recharge",), 4: ("payment_card",),
                5: ("times_card",)}
DEPOSIT_MODE = 8


def parse_time(text):
    try:
        return datetime.strptime(text, TIME_FORMAT)
    except (TypeError, ValueError):
        return None


def _in_range(when, start, end):
    return (start is None or when >= start) and (end is None or when <= end)


def settle_detail(store, start, end, user_ids=None, code_id=0, stat_record_id=0,
                  title="结算统计"):
    """The statistics of [start, end] for the given staff (None: everybody)."""

    def mine(staff):
        return user_ids is None or staff.user_id in user_ids

    income = [t for t in store.trades.values()
              if t.pay_status in PAID_STATES and t.pos_type != 2 and mine(t.staff)
              and _in_range(t.created, start, end)]
    refunds = [(t, r) for t in store.trades.values() for r in t.refunds
               if r.status == 1 and r.pos_type != 2 and mine(r.staff)
               and _in_range(r.created, start, end)]

    order_sum = sum((t.order_amount for t in income), ZERO)
    income_sum = sum((t.income_amount for t in income), ZERO)
    discount_sum = order_sum - income_sum
    refund_sum = sum((r.amount for _, r in refunds), ZERO)
    gas = [t for t in income if t.module == "gas"]

    by_type = OrderedDict()
    for t in income:
        row = by_type.setdefault(t.pay_type, [0, ZERO])
        row[0] += 1
        row[1] += t.income_amount
    by_module = OrderedDict()
    for t in income:
        row = by_module.setdefault(t.module, [0, ZERO])
        row[0] += 1
        row[1] += t.income_amount
    refund_by_type = OrderedDict()
    for t, r in refunds:
        row = refund_by_type.setdefault(t.pay_type, [0, ZERO])
        row[0] += 1
        row[1] += r.amount

    def rows(table, names):
        return [[names.get(k, k), v[0], amounts.text(v[1])] for k, v in table.items()]

    return {
        "statRecordId": stat_record_id,
        "codeId": code_id,
        "acountTypeText": title,
        "startTime": fmt_time(start),
        "endTime": fmt_time(end),
        "gasAmount": amounts.num(sum((t.income_amount for t in gas), ZERO)),
        "allOrderAmount": amounts.num(order_sum),
        "refundAmount": amounts.num(refund_sum),
        "discountAmount": amounts.num(discount_sum),
        "officialAmount": amounts.num(income_sum - refund_sum),
        "gasCount": float(len(gas)),
        "receivableAmount": amounts.num(income_sum),
        "refundTimeAmount": amounts.num(refund_sum),
        "sumInfo": {
            "incomeAmount": amounts.text(income_sum),
            "incomeCount": str(len(income)),
            "refundAmount": amounts.text(refund_sum),
            "refundCount": str(len(refunds)),
            "count": len(income) + len(refunds),
            "amount": amounts.text(income_sum - refund_sum),
        },
        "recordList": [
            {"title": "收款方式", "item": rows(by_type, PAY_TYPE_TEXT)},
            {"title": "收款类型", "item": rows(by_module, MODULE_TEXT)},
            {"title": "退款", "item": rows(refund_by_type, PAY_TYPE_TEXT)},
        ],
    }


def nearby_record(store, shift, end):
    """The reply of the current shift's statistics."""
    return {
        "statRecordId": shift.stat_record_id,
        "merchantId": 8001,
        "shopId": store.shop_id,
        "userid": shift.staff.user_id,
        "isCurrent": 1,
        "startTime": fmt_time(shift.start),
        "endTime": fmt_time(end),
        "data": settle_detail(store, shift.start, end, {shift.staff.user_id}, shift.code_id,
                              shift.stat_record_id, "交班统计"),
    }


def handover_record(store, shift, end):
    """One closed shift as the handover record list shows it."""
    s = shift.staff
    return {
        "printCount": 1,
        "type": 1,
        "statRecordId": shift.stat_record_id,
        "merchantId": 8001,
        "shopId": store.shop_id,
        "userId": s.user_id,
        "codeId": shift.code_id,
        "startTime": fmt_time(shift.start),
        "endTime": fmt_time(end),
        "createTime": fmt_time(end),
        "realname": s.realname,
        "username": s.username,
        "number": s.number,
        "cellphone": s.cellphone,
        "statInfo": {
            "status": 1,
            "message": "",
            "data": settle_detail(store, shift.start, end, {s.user_id}, shift.code_id,
                                  shift.stat_record_id, "交班统计"),
        },
    }


def _as_ints(values):
    out = set()
    for v in values or []:
        try:
            out.add(int(v))
        except (TypeError, ValueError):
            pass
    return out


def _camel_to_under(code):
    out = []
    for i, ch in enumerate(code):
        if i and ch.isupper():
            out.append("_" + ch.lower())
        else:
            out.append(ch)
    return "".join(out)


def trade_list(store, q):
    """One page of the trade list for the query body q (already checked to be an object)."""
    start, end = parse_time(q.get("startTime")), parse_time(q.get("endTime"))
    low = amounts.parse(q.get("beginAmount")) if q.get("beginAmount") else None
    high = amounts.parse(q.get("endAmount")) if q.get("endAmount") else None
    search = q.get("search") if isinstance(q.get("search"), str) else ""
    search = search.strip()
    try:
        mode = int(q.get("mode") or 0)
    except (TypeError, ValueError):
        mode = 0
    pay_types = {_camel_to_under(str(p)) for p in q.get("payTypeList") or []}
    pay_states = {str(s) for s in q.get("payStatusList") or []}
    pos_types = _as_ints(q.get("posTypeList"))
    staff_ids = _as_ints(q.get("staffList"))
    relevance = q.get("relevancePosType")

    rows = []
    for t in store.trades.values():
        if mode in MODE_MODULES and t.module not in MODE_MODULES[mode]:
            continue
        if mode == DEPOSIT_MODE and t.pos_type not in (2, 4):
            continue
        if pay_types and t.pay_type not in pay_types:
            continue
        if pos_types and t.pos_type not in pos_types:
            continue
        if isinstance(relevance, int) and relevance >= 0 and t.relevance_pos_type != relevance:
            continue
        if search and search not in str(t.trade_id) and search not in t.transaction_id \
                and search not in t.remark:
            continue
        entries = [(t.created, t.staff, t.pay_status, t.income_amount, t.to_json())]
        entries += [(r.created, r.staff, "REFUND_SUCCESS" if r.status == 1 else "REFUND_FAIL",
                     r.amount, None, r) for r in t.refunds]
        for entry in entries:
            when, staff, state, amount = entry[:4]
            if not _in_range(when, start, end):
                continue
            if staff_ids and staff.user_id not in staff_ids:
                continue
            if pay_states and state not in pay_states:
                continue
            if low is not None and amount < low or high is not None and amount > high:
                continue
            rows.append((when, entry[4] if entry[4] is not None else t.refund_row_json(entry[5])))
    rows.sort(key=lambda r: r[0], reverse=True)

    index = q.get("index") if isinstance(q.get("index"), int) and q.get("index") > 0 else 1
    size = q.get("pageCount") if isinstance(q.get("pageCount"), int) and q.get("pageCount") > 0 else 20
    page = [r[1] for r in rows[(index - 1) * size:index * size]]

    income = [r[1] for r in rows if r[1]["type"] == 1 and r[1]["payStatus"] in PAID_STATES]
    refunds = [r[1] for r in rows if r[1]["type"] == 2]
    income_sum = sum((amounts.q2(r["incomeAmount"]) for r in income), ZERO)
    refund_sum = sum((amounts.q2(r["amount"]) for r in refunds), ZERO)
    return {
        "index": index,
        "pageCount": size,
        "totalCount": len(rows),
        "tradeList": page,
        "sumInfo": {
            "incomeAmount": amounts.text(income_sum),
            "incomeCount": str(len(income)),
            "refundAmount": amounts.text(refund_sum),
            "refundCount": str(len(refunds)),
            "count": len(rows),
            "amount": amounts.text(income_sum - refund_sum),
        },
    }
