"""The in-memory state of the service: staff and their tokens, QR logins, members, coupons,
trades, shifts, pushed notices and uploaded logs."""

import secrets
import time
from dataclasses import dataclass, field
from datetime import datetime, timedelta
from typing import List, Optional

from . import demo_data
from .models import Staff, Trade


@dataclass
class Session:
    staff: Staff
    access: str
    refresh: str
    access_expires: float
    refresh_valid: bool = True
    revoked: bool = False
    bind_code: str = ""


@dataclass
class QrLogin:
    code_num: str
    created: float
    expire_in: int
    polls: int = 0
    state: str = "wait"  # wait, scan, confirmed, used, expired
    staff: Optional[Staff] = None


@dataclass
class Shift:
    stat_record_id: int
    staff: Staff
    code_id: int
    start: datetime


@dataclass
class Notice:
    notice_id: int
    trade: Trade
    content: str


@dataclass
class Upload:
    seq: int
    filename: str
    size: int
    entries: List[str]
    user: str
    received: str
    data: bytes = field(repr=False, default=b"")


def _token():
    return secrets.token_hex(16)


class Store:
    def __init__(self, settings, clock=time.time):
        self.settings = settings
        self.clock = clock
        self.reset()

    # -- set-up ------------------------------------------------------------------------------

    def reset(self):
        self.shop_id = demo_data.SHOP_ID
        self.shop_name = demo_data.SHOP_NAME
        self.staff = demo_data.make_staff()
        self.levels = demo_data.make_levels()
        self.members = demo_data.make_members(self.levels)
        self.coupons = demo_data.make_coupons()
        self.permissions = [dict(p) for p in demo_data.PERMISSIONS]
        self.trades = {}
        self._next_trade = 100001
        self._next_refund = 300001
        self._next_stat = 400001
        self._next_notice = 500001
        self._next_task = 1
        self._next_upload = 1
        self.sessions = {}
        self.refresh_index = {}
        self.qr_codes = {}
        self.last_qr = None
        self.shifts = {}
        self.handover_records = []
        self.notice_queue = []
        self.acks = []
        self.kick_echoes = []
        self.uploads = []
        self.desk_bindings = {}
        self.code_uses = {}  # payment code: (time it made a trade, trade id)
        now = self.now_dt()
        demo_data.seed_trades(self, now)
        self.first_new_trade = self._next_trade  # trades from here on were made after the reset
        self._seed_handover_records(now)

    def _seed_handover_records(self, now):
        from . import stats  # stats reads the store; imported here to keep the modules apart
        c1 = self.staff_by_id(1002)
        for days, hours in ((2, 9), (1, 9)):
            start = (now - timedelta(days=days)).replace(hour=hours, minute=0, second=0,
                                                         microsecond=0)
            end = start + timedelta(hours=8)
            shift = Shift(self.next_stat_id(), c1, 0, start)
            self.handover_records.append(stats.handover_record(self, shift, end))

    def now_dt(self):
        return datetime.fromtimestamp(self.clock()).replace(microsecond=0)

    # -- ids -----------------------------------------------------------------------------------

    # the kinds of id whose next value the control endpoint sets, and where each is kept
    ID_COUNTERS = {"trade": "_next_trade", "refund": "_next_refund", "stat": "_next_stat",
                   "notice": "_next_notice"}

    def set_next_ids(self, ids):
        """Sets the next id of each kind named (ID_COUNTERS) to the given value, a signed 64-bit
        integer of at least 1; new trades, refunds, shift records and notices count on from there.
        Checks every value before it changes any."""
        for kind, value in ids.items():
            if kind not in self.ID_COUNTERS:
                raise ValueError("unknown id kind %s" % kind)
            if isinstance(value, bool) or not isinstance(value, int) or not 1 <= value < 2 ** 63:
                raise ValueError("%s: the next id must be an integer from 1 to 2^63-1" % kind)
        for kind, value in ids.items():
            setattr(self, self.ID_COUNTERS[kind], value)
        return self.next_ids()

    def next_ids(self):
        return {kind: getattr(self, name) for kind, name in self.ID_COUNTERS.items()}

    def next_trade_id(self):
        self._next_trade += 1
        return self._next_trade - 1

    def next_refund_id(self):
        self._next_refund += 1
        return self._next_refund - 1

    def next_stat_id(self):
        self._next_stat += 1
        return self._next_stat - 1

    # -- staff and tokens -----------------------------------------------------------------------

    def staff_by_id(self, user_id):
        return next((s for s in self.staff if s.user_id == user_id), None)

    def staff_by_name(self, username):
        return next((s for s in self.staff if s.username == username), None)

    def issue_session(self, staff):
        # one login per staff member: an earlier login of the same account ends
        for s in self.sessions.values():
            if s.staff.user_id == staff.user_id and not s.revoked:
                s.revoked = True
        session = Session(staff, _token(), _token(), self.clock() + self.settings.token_ttl)
        self.sessions[session.access] = session
        self.refresh_index[session.refresh] = session
        return session

    def check_access(self, token):
        """(session, state) with state "ok", "expired" or "unknown"."""
        session = self.sessions.get(token) if token else None
        if session is None or session.revoked or not session.refresh_valid:
            return None, "unknown"
        if self.clock() >= session.access_expires:
            return session, "expired"
        return session, "ok"

    def refresh_session(self, refresh_token):
        session = self.refresh_index.get(refresh_token) if refresh_token else None
        if session is None or session.revoked or not session.refresh_valid:
            return None
        del self.sessions[session.access]
        session.access = _token()
        session.access_expires = self.clock() + self.settings.token_ttl
        self.sessions[session.access] = session
        return session

    def expire_access_tokens(self):
        for s in self.sessions.values():
            s.access_expires = min(s.access_expires, self.clock())

    def expire_logins(self):
        for s in self.sessions.values():
            s.refresh_valid = False

    def revoke_user(self, user_id):
        for s in self.sessions.values():
            if s.staff.user_id == user_id:
                s.revoked = True

    def login_json(self, session):
        return {
            "refreshTokenExpiresIn": 30 * 24 * 3600,
            "accessTokenExpiresIn": max(0, int(session.access_expires - self.clock())),
            "accessToken": session.access,
            "refreshToken": session.refresh,
            "status": "",
            "userInfo": session.staff.to_json(),
            "shopInfo": demo_data.shop_info(),
            "agentInfo": demo_data.agent_info(),
            "merchantInfo": demo_data.merchant_info(),
            "oemInfo": demo_data.oem_info(),
            "ticketAdvertisementInfo": {"state": "0", "advertisingName": "", "advertisingLink": ""},
            "depositInfo": {"isInBoxName": 0, "defaultDepositDay": 7, "isNewQrcode": 1,
                            "isAutoPrint": 1, "isSensitiveCheck": 0, "bindWareHouse": 0},
            "shopMallSetting": {"module": ["pay", "shop", "recharge"]},
        }

    # -- QR login ------------------------------------------------------------------------------

    def new_qr(self, expire_in=120):
        code = "".join(secrets.choice("0123456789") for _ in range(16))
        qr = QrLogin(code, self.clock(), expire_in)
        self.qr_codes[code] = qr
        self.last_qr = qr
        return qr

    def qr(self, code_num=None):
        if code_num:
            return self.qr_codes.get(code_num)
        return self.last_qr

    # -- members and coupons --------------------------------------------------------------------

    def member_by_id(self, member_id):
        return next((m for m in self.members if m.member_id == member_id), None)

    def member_by_code(self, code):
        """The member a payment code belongs to: the member's wallet code or a linked wallet."""
        for m in self.members:
            if code in m.wallet_codes or code in m.linked_codes:
                return m
        return None

    def coupons_of(self, member):
        return [c for c in self.coupons if c.member_id == member.member_id and not c.used]

    def coupon(self, relation_id):
        return next((c for c in self.coupons if c.relation_id == relation_id), None)

    # -- trades ----------------------------------------------------------------------------------

    def new_trade(self, staff, pay_type, status, order_amount, income_amount, created=None, **kw):
        created = created or self.now_dt()
        trade = Trade(self.next_trade_id(), self.shop_id, staff, created, pay_type, status,
                      order_amount, income_amount, **kw)
        if status not in ("NOTPAY", "USERPAYING", "CLOSED", "PAYERROR"):
            trade.pay_time = created
        if not trade.transaction_id and pay_type != "cash":
            trade.transaction_id = "42%016d" % trade.trade_id
        self.trades[trade.trade_id] = trade
        return trade

    def trade(self, trade_id):
        return self.trades.get(trade_id)

    def new_trades(self):
        """The trades made since the last reset (the demo trades aside), oldest first."""
        return [t for tid, t in sorted(self.trades.items()) if tid >= self.first_new_trade]

    # -- payment codes ---------------------------------------------------------------------------

    def code_used_within(self, code, window_ms):
        """The trade id of a payment this code made within the last window_ms, or None."""
        use = self.code_uses.get(code)
        if not code or not window_ms or use is None:
            return None
        return use[1] if (self.clock() - use[0]) * 1000 < window_ms else None

    def note_code_use(self, code, trade_id):
        if code:
            self.code_uses[code] = (self.clock(), trade_id)

    # -- shifts ----------------------------------------------------------------------------------

    def current_shift(self, staff, code_id):
        shift = self.shifts.get(staff.user_id)
        if shift is None:
            # a shift that began eight hours ago: the demo trades of the last hours fall into it
            start = self.now_dt() - timedelta(hours=8)
            shift = Shift(self.next_stat_id(), staff, code_id, start)
            self.shifts[staff.user_id] = shift
        return shift

    def close_shift(self, staff):
        """Ends the staff member's shift; the next one starts now."""
        from . import stats
        shift = self.shifts.pop(staff.user_id)
        end = self.now_dt()
        self.handover_records.append(stats.handover_record(self, shift, end))
        self.shifts[staff.user_id] = Shift(self.next_stat_id(), staff, shift.code_id, end)
        return shift

    # -- notices -------------------------------------------------------------------------------

    def next_task_id(self):
        self._next_task += 1
        return self._next_task - 1

    def next_notice_id(self):
        self._next_notice += 1
        return self._next_notice - 1

    # -- uploads -------------------------------------------------------------------------------

    def add_upload(self, filename, data, entries, user):
        up = Upload(self._next_upload, filename, len(data), entries, user,
                    self.now_dt().strftime("%Y-%m-%d %H:%M:%S"), data)
        self._next_upload += 1
        self.uploads.append(up)
        return up
