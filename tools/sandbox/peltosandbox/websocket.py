"""The secure websocket: signed envelopes, login, heartbeat, payments, pushed notices and kicks.

The client connects to the root of the websocket port. Every text frame but "heartbeat" is an
envelope (signing.py). Answers to a request carry the request's uuid; their data holds errCode
and errMsg, and for 1006/1007 the members of a REST reply (status, message, data).
"""

import asyncio
import hashlib
import json
import logging
import uuid as uuidlib

from aiohttp import WSMsgType, web

from . import payments
from .models import PAY_TYPE_TEXT
from .signing import SignatureError, make_envelope, verify_envelope

log = logging.getLogger("sandbox.wss")

ACTION_HEARTBEAT = 1
ACTION_LOGIN = 1000
ACTION_COUPON_STATIC = 1006
ACTION_MICROPAY = 1007
ACTION_REQUEST_ACK = 1008
ACTION_BROADCAST = 2000
ACTION_KICKED = 2002


def raw_frame(first_byte, payload):
    """One unmasked frame as a server writes it."""
    n = len(payload)
    if n < 126:
        head = bytes([first_byte, n])
    elif n < 65536:
        head = bytes([first_byte, 126]) + n.to_bytes(2, "big")
    else:
        head = bytes([first_byte, 127]) + n.to_bytes(8, "big")
    return head + payload


def new_uuid():
    return uuidlib.uuid4().hex


class Connection:
    _ids = 0

    def __init__(self, ws, transport):
        Connection._ids += 1
        self.id = Connection._ids
        self.ws = ws
        self.transport = transport
        self.session = None
        self.logged_in = False
        self.heartbeats = 0
        self.unanswered = 0  # heartbeats in a row left unanswered
        self.kick_data = None
        self.send_lock = asyncio.Lock()  # frames written by hand are never cut by another message

    def describe(self):
        return {
            "id": self.id,
            "loggedIn": self.logged_in,
            "user": self.session.staff.username if self.session else "",
            "heartbeats": self.heartbeats,
        }


class SocketHub:
    def __init__(self, ctx):
        self.ctx = ctx
        self.conns = []
        self.pushed = []   # notices sent over the socket and not yet acknowledged
        ctx.hub = self

    # -- sending -------------------------------------------------------------------------------

    async def send_text(self, conn, text):
        if conn.ws.closed:
            return False
        try:
            async with conn.send_lock:
                await conn.ws.send_str(text)
            return True
        except (ConnectionError, RuntimeError):
            return False

    async def send_frames(self, text, fragment=0, ping=False, split=False):
        """A text message written to every open socket frame by frame, by hand: in fragments of
        `fragment` bytes (0: one frame), with a ping before every continuation, and with `split`
        every frame written in two parts cut inside its header, a moment apart, so that the client
        reads it in two pieces."""
        data = text.encode("utf-8")
        pieces = [data[i:i + fragment] for i in range(0, len(data), fragment)] if fragment > 0 else [data]
        frames = []
        for i, piece in enumerate(pieces):
            if ping and i > 0:
                frames.append(raw_frame(0x89, b"are you there"))
            frames.append(raw_frame((0x80 if i == len(pieces) - 1 else 0) | (0x1 if i == 0 else 0x0), piece))
        sent = 0
        for conn in list(self.conns):
            if conn.ws.closed or conn.transport is None:
                continue
            async with conn.send_lock:
                for frame in frames:
                    if split:
                        conn.transport.write(frame[:1])
                        await asyncio.sleep(0.02)
                        conn.transport.write(frame[1:])
                        await asyncio.sleep(0.02)
                    else:
                        conn.transport.write(frame)
            sent += 1
        return sent

    async def send_envelope(self, conn, action, data, uuid=None):
        data = dict(data)
        data.setdefault("errCode", 0)
        data.setdefault("errMsg", "")
        text = make_envelope(action, data, self.ctx.settings.sign_key, uuid or new_uuid(),
                             err_msg="")
        return await self.send_text(conn, text)

    # -- receiving -----------------------------------------------------------------------------

    async def handle(self, request):
        ctx = self.ctx
        if ctx.scenario["ws"]["refuse"]:
            ctx.log.add("wss", "connect").update(verdict="refused")
            if request.transport is not None:
                request.transport.abort()
            return web.Response(status=503)
        ws = web.WebSocketResponse(autoping=True, max_msg_size=4 * 1024 * 1024)
        await ws.prepare(request)
        conn = Connection(ws, request.transport)
        self.conns.append(conn)
        ctx.log.add("wss", "connect").update(connection=conn.id)
        try:
            async for msg in ws:
                if msg.type == WSMsgType.TEXT:
                    try:
                        await self.on_text(conn, msg.data)
                    except (ConnectionError, asyncio.CancelledError):
                        raise
                    except Exception as e:  # a fault of the sandbox: logged, link kept
                        log.exception("internal error on a websocket message")
                        ctx.log.add("wss", "error").update(verdict="internal error: %r" % e,
                                                            connection=conn.id)
                elif msg.type == WSMsgType.BINARY:
                    ctx.log.add("wss", "binary").update(verdict="ignored", connection=conn.id)
        finally:
            if conn in self.conns:
                self.conns.remove(conn)
            ctx.log.add("wss", "disconnect").update(connection=conn.id)
        return ws

    async def on_text(self, conn, text):
        ctx = self.ctx
        sw = ctx.scenario["ws"]
        if text == "heartbeat":
            conn.heartbeats += 1
            entry = ctx.log.add("wss", "heartbeat")
            entry.update(connection=conn.id)
            if sw["silent"]:
                return
            if sw["heartbeat"] == "none":
                conn.unanswered += 1
                if sw["drop_after_unanswered"] and conn.unanswered >= sw["drop_after_unanswered"]:
                    # The link dies as this heartbeat arrives; the next link's are answered.
                    sw["drop_after_unanswered"], sw["heartbeat"] = 0, "text"
                    entry["verdict"] = "dropped"
                    self.abort(conn)
                return
            conn.unanswered = 0
            if sw["heartbeat"] == "text":
                await self.send_text(conn, "heartbeat")
            else:
                await self.send_envelope(conn, ACTION_HEARTBEAT, {})
            return
        try:
            env = verify_envelope(text, ctx.settings.sign_key)
        except SignatureError as e:
            self._not_an_envelope(conn, text, str(e))
            return
        action, data, uuid = env["action"], env["data"], env["uuid"]
        entry = ctx.log.add("wss", "action:%d" % action, body=data)
        entry.update(connection=conn.id, uuid=uuid)
        if sw["silent"]:
            entry["verdict"] = "silent"
            return
        if action == ACTION_LOGIN:
            await self.on_login(conn, data, uuid, entry)
        elif action in (ACTION_COUPON_STATIC, ACTION_MICROPAY):
            await self.on_request(conn, action, data, uuid, entry)
        elif action == ACTION_BROADCAST:
            self.on_ack(conn, data, entry)
        else:
            entry["verdict"] = "ignored"

    def _not_an_envelope(self, conn, text, reason):
        ctx = self.ctx
        entry = ctx.log.add("wss", "text", body=text[:2000])
        entry.update(connection=conn.id, verdict=reason, length=len(text),
                     sha256=hashlib.sha256(text.encode("utf-8")).hexdigest())
        if conn.kick_data is not None:
            try:
                echoed = json.loads(text)
            except ValueError:
                echoed = None
            if echoed == conn.kick_data:
                entry["verdict"] = "kick echo"
                ctx.store.kick_echoes.append({"connection": conn.id, "text": text})

    async def on_login(self, conn, data, uuid, entry):
        ctx = self.ctx
        sw = ctx.scenario["ws"]
        if sw["login_errcode"]:
            code = sw["login_errcode"]
            sw["login_refusals"] -= 1
            if sw["login_refusals"] < 1:  # that many logins only
                sw["login_errcode"], sw["login_refusals"] = 0, 1
            entry["verdict"] = "login refused %d" % code
            await self.send_envelope(conn, ACTION_LOGIN,
                                     {"errCode": code, "errMsg": "登录失败(%d)" % code}, uuid)
            return
        token = data.get("accessToken")
        session, state = ctx.store.check_access(token if isinstance(token, str) else "")
        if data.get("deviceType") != 4 or not isinstance(data.get("versionName"), str):
            state, session = "bad", None
        if state == "ok":
            conn.session, conn.logged_in = session, True
            await self.send_envelope(conn, ACTION_LOGIN, {"errMsg": "登录成功"}, uuid)
            return
        conn.logged_in = False
        codes = {"expired": (40001, "token已过期"),
                 "unknown": (2, "登录信息已失效，请重新登录"),
                 "bad": (1, "登录参数有误")}
        code, msg = codes[state]
        entry["verdict"] = "login refused %d" % code
        await self.send_envelope(conn, ACTION_LOGIN, {"errCode": code, "errMsg": msg}, uuid)

    async def on_request(self, conn, action, data, uuid, entry):
        ctx = self.ctx
        sw = ctx.scenario["ws"]
        if not conn.logged_in:
            entry["verdict"] = "not logged in"
            await self.send_envelope(conn, action, {"errCode": 40003, "errMsg": "请先登录"}, uuid)
            return
        if sw["drop_on_request"]:
            sw["drop_on_request"] = False  # one request only
            entry["verdict"] = "dropped"
            self.abort(conn)
            return
        if sw["request_errcode"]:
            code = sw["request_errcode"]
            sw["request_errcode"] = 0  # one request only
            entry["verdict"] = "refused %d" % code
            await self.send_envelope(conn, action, {"errCode": code, "errMsg": "请求失败(%d)" % code},
                                     uuid)
            return
        session, state = ctx.store.check_access(conn.session.access)
        if state != "ok":
            code = 40001 if state == "expired" else 2
            entry["verdict"] = "token %s" % state
            await self.send_envelope(conn, action, {"errCode": code, "errMsg": "登录信息已失效"}, uuid)
            return
        if action == ACTION_MICROPAY and sw["ack"]:
            await self.send_envelope(conn, ACTION_REQUEST_ACK, {}, uuid)
        if not sw["answer"]:
            entry["verdict"] = "not answered"
            return
        if sw["answer_delay_ms"]:
            await asyncio.sleep(sw["answer_delay_ms"] / 1000.0)
        if action == ACTION_MICROPAY:
            origin = {"channel": "wss", "path": "action:%d" % action, "uuid": uuid, "nonce": ""}
            status, message, result = payments.micropay(ctx.store, ctx.scenario, session, data,
                                                        origin=origin)
        else:
            status, message, result = payments.coupon_static(ctx.store, ctx.scenario, session, data)
        entry["status"] = status
        if sw["drop_after_processing"]:
            sw["drop_after_processing"] = False  # one request only
            entry["verdict"] = "dropped after processing"
            self.abort(conn)
            await self.report_lost_answer(result)
            return
        await self.send_envelope(conn, action, {"status": status, "message": message,
                                                "data": result}, uuid)

    async def report_lost_answer(self, result):
        """A payment whose answer never left: its trade is announced like any paid trade, as a
        notice that waits for the HTTP poll (the client's socket is gone)."""
        trade_id = result.get("tradeId") if isinstance(result, dict) else None
        if trade_id and self.ctx.store.trade(trade_id) is not None:
            await self.push(self.make_notices({"tradeIds": [trade_id]}), via="http")

    def on_ack(self, conn, data, entry):
        task_id, ids = data.get("taskId"), data.get("broadcastList")
        self.ctx.store.acks.append({"connection": conn.id, "taskId": task_id, "broadcastList": ids})
        if isinstance(ids, list):
            acked = set(ids)
            self.pushed = [n for n in self.pushed if n.notice_id not in acked]
        entry["verdict"] = "ack"

    # -- control actions -----------------------------------------------------------------------

    def logged_in(self, username=None):
        return [c for c in self.conns if c.logged_in and not c.ws.closed
                and (username is None or c.session.staff.username == username)]

    def abort(self, conn):
        if conn.transport is not None:
            conn.transport.abort()

    def drop_all(self):
        n = len(self.conns)
        for conn in list(self.conns):
            self.abort(conn)
        return n

    async def close_all(self):
        n = len(self.conns)
        for conn in list(self.conns):
            await conn.ws.close()
        return n

    def make_notices(self, spec):
        """New paid trades announced as notices: spec has count, amount, payType, ids, tradeIds."""
        from . import amounts
        from .store import Notice
        store = self.ctx.store
        notices = []
        trade_ids = spec.get("tradeIds") or []
        ids = spec.get("ids") or []
        count = spec.get("count", len(trade_ids) or 1)
        amount = amounts.parse(str(spec.get("amount", "12.50")))
        pay_type = spec.get("payType", "wx_pay")
        if amount is None or pay_type not in PAY_TYPE_TEXT or not isinstance(count, int) \
                or count < 0 or count > 100:
            raise ValueError("bad notice spec")
        for i in range(count):
            if i < len(trade_ids):
                trade = store.trade(trade_ids[i])
                if trade is None:
                    raise ValueError("unknown trade %r" % trade_ids[i])
            else:
                trade = store.new_trade(store.staff[0], pay_type, spec.get("payStatus", "SUCCESS"),
                                        amount, amount, from_type="mini_program",
                                        content="自助买单")
            nid = ids[i] if i < len(ids) else store.next_notice_id()
            text = "%s收款%s元" % (PAY_TYPE_TEXT.get(trade.pay_type, ""),
                                  amounts.text(trade.income_amount))
            notices.append(Notice(nid, trade, text))
        return notices

    @staticmethod
    def batch_json(task_id, notices):
        return {
            "taskId": task_id,
            "broadcastList": [{"id": n.notice_id, "content": n.content, "data": n.trade.to_json()}
                              for n in notices],
        }

    async def push(self, notices, via="auto"):
        """Sends a batch to every logged-in socket, or keeps it for the HTTP poll."""
        store = self.ctx.store
        targets = self.logged_in() if via in ("auto", "ws") else []
        task_id = store.next_task_id()
        batch = self.batch_json(task_id, notices)
        sent = 0
        for conn in targets:
            if await self.send_envelope(conn, ACTION_BROADCAST, batch):
                sent += 1
        if sent:
            self.pushed.extend(notices)
        elif via in ("auto", "http"):
            store.notice_queue.extend(notices)
        return {"taskId": task_id, "sockets": sent, "queued": 0 if sent else len(notices)}

    def take_http_notices(self):
        store = self.ctx.store
        notices, store.notice_queue = store.notice_queue, []
        return self.batch_json(store.next_task_id() if notices else 0, notices)

    async def kick(self, username=None, revoke=True):
        targets = self.logged_in(username)
        data = {"errCode": 0, "errMsg": "", "message": "您的账号已经在其他设备登录"}
        for conn in targets:
            conn.kick_data = data
            await self.send_envelope(conn, ACTION_KICKED, data)
            if revoke and conn.session is not None:
                self.ctx.store.revoke_user(conn.session.staff.user_id)
        return len(targets)

    async def send_raw(self, text=None, envelope=None):
        sent = 0
        for conn in list(self.conns):
            if envelope is not None:
                ok = await self.send_envelope(conn, envelope.get("action", 0),
                                              envelope.get("data", {}), envelope.get("uuid"))
            else:
                ok = await self.send_text(conn, text)
            sent += 1 if ok else 0
        return sent


def make_app(ctx):
    hub = SocketHub(ctx)
    app = web.Application()
    app["ctx"] = ctx
    app.router.add_get("/", hub.handle)
    return app
