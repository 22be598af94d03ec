"""Scenario switches: how the service misbehaves, set at start or through the control endpoint.

The switches are sticky until changed or reset. Reply faults are rules matched by path that
apply a number of times (0: until removed).
"""

import asyncio
import copy
from dataclasses import asdict, dataclass

PAY_OUTCOMES = ("auto", "success", "pending", "fail", "member", "wallet_short", "deposit",
                "status")
COUPON_OUTCOMES = ("auto", "fail", "status")
FINAL_STATES = ("SUCCESS", "PAYERROR", "CLOSED")
PENDING_STATES = ("USERPAYING", "NOTPAY")
HEARTBEAT_REPLIES = ("text", "envelope", "none")
FAULT_KINDS = ("delay", "html", "empty", "truncated", "http500", "drop", "status", "late", "lost",
               "raw")
# kinds that always handle the request first and only then lose or delay its reply
PROCESSING_KINDS = ("late", "lost")
DOWNLOAD_MODES = ("ok", "404", "drop", "corrupt", "stall")
# where the check reply sends a package: the service's own host, or the file server
PACKAGE_HOSTS = ("service", "files")
# where the service's host sends a package's download instead of serving it: nowhere, to plain
# HTTP (the control port serves the packages too), or to the file server (another host and port)
PACKAGE_REDIRECTS = ("none", "http", "files")
# The members of a login reply that login.omit may leave out.
LOGIN_MEMBERS = ("userInfo", "shopInfo", "agentInfo", "merchantInfo", "oemInfo",
                 "ticketAdvertisementInfo", "depositInfo", "shopMallSetting")

DEFAULTS = {
    # payments (REST and websocket): the outcome of the next payments
    "pay": {
        "outcome": "auto",        # one of PAY_OUTCOMES
        "polls": 3,               # pending: status queries answered pending before the end
        "final": "SUCCESS",       # pending: the state it ends in
        "pending_state": "USERPAYING",
        "status": 0,              # outcome "status": the status member to answer with
        "message": "",            # outcome "fail"/"status": the message
        "times": 0,               # payments this applies to before "auto" comes back; 0: all
        "reuse_window_ms": 60000, # a payment code that made a trade is refused this long; 0: never
    },
    # discount calculations of member checkout
    "coupon": {"outcome": "auto", "status": 0, "message": ""},
    # the secure websocket
    "ws": {
        "heartbeat": "text",      # answer to "heartbeat": the same text, an action 1 envelope, none
        "silent": False,          # read everything, answer nothing
        "refuse": False,          # close every new connection at once
        "ack": True,              # acknowledge payments with action 1008
        "answer": True,           # send the result of 1006/1007
        "answer_delay_ms": 0,
        "login_errcode": 0,       # answer logins with this error code in data (0: normal)
        "login_refusals": 1,      # how many logins login_errcode refuses before it clears
        "request_errcode": 0,     # answer 1006/1007 with this error code in data (0: normal)
        "drop_on_request": False, # abort the connection when a 1006/1007 arrives
        "drop_after_processing": False,  # handle the next 1006/1007, then abort before the answer
        "drop_after_unanswered": 0,  # abort at that many heartbeats in a row unanswered, once
    },
    # QR login: codes scanned after N polls and confirmed two polls later (0: by the control
    # endpoint only); the seconds a new code lives (its expireIn)
    "qr": {"auto": 0, "expire_in": 120},
    # login replies (password and QR): comma-separated members left out, e.g. "shopInfo"
    "login": {"omit": ""},
    "time_discount": "0.00",      # the time-period discount of member calculations, in yuan
    "delay_ms": 0,                # delay before every REST reply
    # update packages: their downloads (ok, 404, drop, corrupt, stall), the host the check reply
    # names for them (the service's own, or the file server on another host name and port), and
    # whether the reply carries their SHA-256 ("sha256"); whether the service's host answers a
    # download with a redirect (none, to plain http, to the file server)
    "update": {"download": "ok", "host": "service", "digest": True, "redirect": "none"},
}


class ScenarioError(ValueError):
    pass


def omitted_login_members(state):
    return [name.strip() for name in state["login"]["omit"].split(",") if name.strip()]


@dataclass
class FaultRule:
    path: str = "*"
    kind: str = "status"
    status: int = 0
    message: str = ""
    body: str = ""
    delay_ms: int = 0
    times: int = 1
    process: bool = False
    http_status: int = 200
    hold: bool = False  # the request waits where the delay waits until released
    used: int = 0

    def matches(self, path):
        return self.path == "*" or self.path == path


def _check_type(key, old, new):
    if isinstance(old, bool):
        ok = isinstance(new, bool)
    elif isinstance(old, int):
        ok = isinstance(new, int) and not isinstance(new, bool)
    elif isinstance(old, str):
        ok = isinstance(new, str)
    else:
        ok = isinstance(new, dict)
    if not ok:
        raise ScenarioError("%s: wrong type" % key)


def _merge(base, patch, prefix=""):
    for key, value in patch.items():
        name = prefix + key
        if key not in base:
            raise ScenarioError("unknown switch %s" % name)
        _check_type(name, base[key], value)
        if isinstance(base[key], dict):
            _merge(base[key], value, name + ".")
        else:
            base[key] = value


def _validate(state):
    checks = [
        (state["pay"]["outcome"], PAY_OUTCOMES, "pay.outcome"),
        (state["pay"]["final"], FINAL_STATES, "pay.final"),
        (state["pay"]["pending_state"], PENDING_STATES, "pay.pending_state"),
        (state["coupon"]["outcome"], COUPON_OUTCOMES, "coupon.outcome"),
        (state["ws"]["heartbeat"], HEARTBEAT_REPLIES, "ws.heartbeat"),
        (state["update"]["download"], DOWNLOAD_MODES, "update.download"),
        (state["update"]["host"], PACKAGE_HOSTS, "update.host"),
        (state["update"]["redirect"], PACKAGE_REDIRECTS, "update.redirect"),
    ]
    for value, allowed, name in checks:
        if value not in allowed:
            raise ScenarioError("%s must be one of %s" % (name, ", ".join(allowed)))
    if state["ws"]["drop_after_unanswered"] < 0:
        raise ScenarioError("ws.drop_after_unanswered must not be negative")
    if state["ws"]["login_refusals"] < 1:
        raise ScenarioError("ws.login_refusals must be 1 or more")
    if state["pay"]["polls"] < 0 or state["pay"]["times"] < 0 or state["delay_ms"] < 0 \
            or state["pay"]["reuse_window_ms"] < 0:
        raise ScenarioError("counts must not be negative")
    if state["qr"]["expire_in"] < 1:
        raise ScenarioError("qr.expire_in must be at least 1")
    unknown = set(omitted_login_members(state)) - set(LOGIN_MEMBERS)
    if unknown:
        raise ScenarioError("login.omit: unknown member %s" % ", ".join(sorted(unknown)))
    from . import amounts
    if amounts.parse(state["time_discount"]) is None:
        raise ScenarioError("time_discount must be an amount")


class Scenario:
    def __init__(self, initial=None, qr_auto=0):
        self.initial = copy.deepcopy(initial or {})
        self.qr_auto = qr_auto
        self.reset()

    def reset(self):
        if hasattr(self, "faults"):
            self.release()
        self._gates = {}  # the path of a holding rule -> what its held requests wait for
        self.state = copy.deepcopy(DEFAULTS)
        self.state["qr"]["auto"] = self.qr_auto
        self.faults = []
        self._pay_used = 0
        if self.initial:
            self.update(self.initial)

    def update(self, patch):
        if not isinstance(patch, dict):
            raise ScenarioError("the scenario must be a JSON object")
        trial = copy.deepcopy(self.state)
        _merge(trial, patch)
        _validate(trial)
        if "pay" in patch:
            self._pay_used = 0
        self.state = trial

    def __getitem__(self, key):
        return self.state[key]

    # -- payments ------------------------------------------------------------------------------

    def take_pay(self):
        """The payment switches for one payment; counts it against pay.times."""
        pay = dict(self.state["pay"])
        if pay["outcome"] != "auto" and pay["times"]:
            self._pay_used += 1
            if self._pay_used >= pay["times"]:
                self.state["pay"]["outcome"] = "auto"
                self._pay_used = 0
        return pay

    # -- reply faults --------------------------------------------------------------------------

    def add_fault(self, spec):
        if not isinstance(spec, dict):
            raise ScenarioError("a fault must be a JSON object")
        rule = FaultRule()
        for key, value in spec.items():
            if key not in ("path", "kind", "status", "message", "body", "delay_ms", "times",
                           "process", "http_status", "hold"):
                raise ScenarioError("unknown fault member %s" % key)
            _check_type("fault." + key, getattr(rule, key), value)
            setattr(rule, key, value)
        if rule.kind not in FAULT_KINDS:
            raise ScenarioError("fault.kind must be one of %s" % ", ".join(FAULT_KINDS))
        if rule.times < 0 or rule.delay_ms < 0:
            raise ScenarioError("counts must not be negative")
        self.faults.append(rule)
        return rule

    def take_fault(self, path):
        for rule in self.faults:
            if rule.matches(path):
                rule.used += 1
                if rule.times and rule.used >= rule.times:
                    self.faults.remove(rule)
                return rule
        return None

    async def wait_if_held(self, rule):
        """A request of a holding rule waits here until the rule's path is released."""
        if rule is None or not rule.hold:
            return
        gate = self._gates.get(rule.path)
        if gate is None:
            gate = self._gates[rule.path] = asyncio.Event()
        await gate.wait()

    def release(self, path="*"):
        """Lets the requests held by the rules of path ("*": every rule) go on, and removes those
        rules' holds: later requests are not held."""
        for rule in self.faults:
            if rule.hold and (path == "*" or rule.path == path):
                rule.hold = False
        for held in [p for p in self._gates if path == "*" or p == path]:
            self._gates.pop(held).set()

    def clear_faults(self):
        self.release()
        self.faults.clear()

    def to_json(self):
        return {"switches": copy.deepcopy(self.state), "faults": [asdict(f) for f in self.faults]}
