"""The control endpoint: plain HTTP on the bind address, JSON in and out.

Tests use it to switch scenarios, trigger pushes, kicks and dropped sockets, confirm QR logins,
expire tokens and read back what the client sent.
"""

import io
import json
import zipfile

from aiohttp import web

from . import amounts, rest
from .scenarios import ScenarioError
from .updates import UpdateError


def ok(data=None):
    return web.json_response({"ok": True, **(data or {})},
                             dumps=lambda v: json.dumps(v, ensure_ascii=False))


def bad(message, status=400):
    return web.json_response({"ok": False, "error": message}, status=status,
                             dumps=lambda v: json.dumps(v, ensure_ascii=False))


async def _body(request):
    if not request.can_read_body:
        return {}
    try:
        value = await request.json()
    except ValueError:
        raise ScenarioError("the body must be JSON")
    if not isinstance(value, dict):
        raise ScenarioError("the body must be a JSON object")
    return value


def _ctx(request):
    return request.app["ctx"]


async def state(request):
    ctx = _ctx(request)
    store = ctx.store
    return ok({
        "ports": {"https": ctx.https_port, "wss": ctx.wss_port, "control": ctx.control_port,
                  "files": ctx.files_port, "hostile": ctx.hostile_port},
        "filesUrl": ctx.files_url(),
        "scenario": ctx.scenario.to_json(),
        "sockets": [c.describe() for c in ctx.hub.conns],
        "acks": store.acks,
        "kickEchoes": store.kick_echoes,
        "queuedNotices": [n.notice_id for n in store.notice_queue],
        "unackedNotices": [n.notice_id for n in ctx.hub.pushed],
        "sessions": [{"user": s.staff.username, "revoked": s.revoked,
                      "refreshValid": s.refresh_valid, "bindCode": s.bind_code}
                     for s in store.sessions.values()],
        "lastQr": store.last_qr.code_num if store.last_qr else "",
        "updates": ctx.updates.to_json(),
        "tls": ctx.tls.to_json(),
        "nextIds": store.next_ids(),
    })


async def reset(request):
    ctx = _ctx(request)
    ctx.hub.drop_all()
    ctx.hub.pushed = []
    ctx.reset()
    return ok()


async def scenario(request):
    _ctx(request).scenario.update(await _body(request))
    return ok({"scenario": _ctx(request).scenario.to_json()})


async def fault(request):
    ctx = _ctx(request)
    body = await _body(request)
    if body.get("clear"):
        ctx.scenario.clear_faults()
        return ok()
    ctx.scenario.add_fault(body)
    return ok({"scenario": ctx.scenario.to_json()})


async def release(request):
    ctx = _ctx(request)
    path = (await _body(request)).get("path", "*")
    if not isinstance(path, str):
        return bad("path must be a text")
    ctx.scenario.release(path)
    return ok()


async def requests(request):
    ctx = _ctx(request)
    try:
        since = int(request.query.get("since", "0"))
    except ValueError:
        return bad("since must be a number")
    return ok({"requests": ctx.log.query(since, request.query.get("path"))})


async def clear_requests(request):
    _ctx(request).log.clear()
    return ok()


async def push(request):
    ctx = _ctx(request)
    body = await _body(request)
    via = body.get("via", "auto")
    if via not in ("auto", "ws", "http"):
        return bad("via must be auto, ws or http")
    try:
        notices = ctx.hub.make_notices(body)
    except ValueError as e:
        return bad(str(e))
    result = await ctx.hub.push(notices, via)
    result["ids"] = [n.notice_id for n in notices]
    result["tradeIds"] = [n.trade.trade_id for n in notices]
    return ok(result)


async def ids(request):
    body = await _body(request)
    try:
        return ok({"next": _ctx(request).store.set_next_ids(body)})
    except ValueError as e:
        return bad(str(e))


async def kick(request):
    ctx = _ctx(request)
    body = await _body(request)
    n = await ctx.hub.kick(body.get("username"), bool(body.get("revoke", True)))
    return ok({"sockets": n})


async def ws_action(request):
    ctx = _ctx(request)
    body = await _body(request)
    action = body.get("action")
    if action == "drop":
        return ok({"sockets": ctx.hub.drop_all()})
    if action == "close":
        return ok({"sockets": await ctx.hub.close_all()})
    if action == "send":
        if "envelope" in body and isinstance(body["envelope"], dict):
            return ok({"sockets": await ctx.hub.send_raw(envelope=body["envelope"])})
        if isinstance(body.get("text"), str):
            return ok({"sockets": await ctx.hub.send_raw(text=body["text"])})
        return bad("send needs text or envelope")
    if action == "frames":
        text, fragment = body.get("text"), body.get("fragment", 0)
        if not isinstance(text, str) or not isinstance(fragment, int) or fragment < 0:
            return bad("frames needs text and a fragment size of 0 or more")
        return ok({"sockets": await ctx.hub.send_frames(text, fragment, bool(body.get("ping")),
                                                        bool(body.get("split")))})
    return bad("action must be drop, close, send or frames")


async def qr(request):
    ctx = _ctx(request)
    store = ctx.store
    body = await _body(request)
    code = store.qr(body.get("codeNum"))
    if code is None:
        return bad("no such QR code", 404)
    action = body.get("action")
    if action == "scan":
        code.state = "scan"
    elif action == "confirm":
        staff = store.staff_by_name(body.get("username", "cashier01"))
        if staff is None:
            return bad("no such user")
        code.state, code.staff = "confirmed", staff
    elif action == "expire":
        code.state = "expired"
    else:
        return bad("action must be scan, confirm or expire")
    return ok({"codeNum": code.code_num, "state": code.state})


async def tokens(request):
    ctx = _ctx(request)
    body = await _body(request)
    what = body.get("expire")
    if what == "access":
        ctx.store.expire_access_tokens()
    elif what == "login":
        ctx.store.expire_logins()
    else:
        return bad("expire must be access or login")
    return ok()


async def update(request):
    ctx = _ctx(request)
    body = await _body(request)
    try:
        ctx.updates.set_packages(body.get("packages"))
    except UpdateError as e:
        return bad(str(e))
    return ok({"updates": ctx.updates.to_json()})


async def uploads(request):
    ctx = _ctx(request)
    return ok({"uploads": [{"id": u.seq, "filename": u.filename, "size": u.size,
                            "entries": u.entries, "user": u.user, "received": u.received}
                           for u in ctx.store.uploads]})


async def upload_entry(request):
    """One file of an uploaded zip, as UTF-8 text (undecodable bytes replaced)."""
    ctx = _ctx(request)
    try:
        seq = int(request.match_info["upload_id"])
    except ValueError:
        seq = None
    up = next((u for u in ctx.store.uploads if u.seq == seq), None)
    if up is None:
        return bad("no such upload", 404)
    name = request.query.get("name", "")
    try:
        with zipfile.ZipFile(io.BytesIO(up.data)) as z:
            data = z.read(name)
    except (zipfile.BadZipFile, KeyError):
        return bad("no such entry", 404)
    return ok({"name": name, "size": len(data), "text": data.decode("utf-8", "replace")})


async def trades(request):
    """The trades made since the last reset, oldest first, each with the client request that
    made it: a test counts the charges of one payment code and ties each to its request."""
    ctx = _ctx(request)
    listing = []
    for t in ctx.store.new_trades():
        origin = t.origin or {}
        listing.append({
            "tradeId": t.trade_id,
            "channel": origin.get("channel", "control"),
            "path": origin.get("path", ""),
            "uuid": origin.get("uuid", ""),
            "nonce": origin.get("nonce", ""),
            "codeTail": origin.get("codeTail", ""),
            "payType": t.pay_type,
            "payStatus": t.pay_status,
            "amount": amounts.text(t.income_amount),
            "user": t.staff.username,
        })
    return ok({"trades": listing})


async def trade(request):
    ctx = _ctx(request)
    try:
        t = ctx.store.trade(int(request.match_info["trade_id"]))
    except ValueError:
        t = None
    if t is None:
        return bad("no such trade", 404)
    return ok({"trade": t.to_json()})


async def member(request):
    ctx = _ctx(request)
    try:
        m = ctx.store.member_by_id(int(request.match_info["member_id"]))
    except ValueError:
        m = None
    if m is None:
        return bad("no such member", 404)
    return ok({"member": m.to_json(),
               "coupons": [c.relation_id for c in ctx.store.coupons_of(m)]})


@web.middleware
async def errors(request, handler):
    try:
        return await handler(request)
    except ScenarioError as e:
        return bad(str(e))


def make_app(ctx):
    app = web.Application(middlewares=[errors])
    app["ctx"] = ctx
    r = app.router
    r.add_get("/control/state", state)
    r.add_post("/control/reset", reset)
    r.add_post("/control/scenario", scenario)
    r.add_post("/control/fault", fault)
    r.add_post("/control/release", release)
    r.add_get("/control/requests", requests)
    r.add_delete("/control/requests", clear_requests)
    r.add_post("/control/push", push)
    r.add_post("/control/ids", ids)
    r.add_post("/control/kick", kick)
    r.add_post("/control/ws", ws_action)
    r.add_post("/control/qr", qr)
    r.add_post("/control/tokens", tokens)
    r.add_post("/control/update", update)
    r.add_get("/control/uploads", uploads)
    r.add_get("/control/uploads/{upload_id}/entry", upload_entry)
    r.add_get("/control/trades", trades)
    r.add_get("/control/trades/{trade_id}", trade)
    r.add_get("/control/members/{member_id}", member)
    app["channel"] = "http"
    rest.add_plain_downloads(app)
    return app
