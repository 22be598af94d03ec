"""The HTTPS side: every REST operation, the package downloads and the log upload.

Every POST below /api/ is checked before it is handled: its signed headers (signing.py), then,
for all but the login operations and the update check, its access token. A refused request is
answered with status 0 and the reason; an unknown or ended login with -2; an expired access token
with -1.
"""

import asyncio
import io
import json
import logging
import re
import zipfile

from aiohttp import web

from . import demo_data, payments, stats
from .context import redact
from .payments import PayError, get_int, get_text
from .scenarios import PROCESSING_KINDS, omitted_login_members
from .signing import SignatureError, dumps, verify_rest

log = logging.getLogger("sandbox.rest")

JSON_TYPE = "application/x-www-form-urlencoded"
CHECK_UPDATE = "/api/Rest/checkUpdate"
UPLOAD_LOG = "/api/Log/uploadLog"
MAX_UPLOAD = 50 * 1024 * 1024
STALL_LIMIT_S = 600  # a stalled download is ended after this long at the latest
HTML_PAGE = ("<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
             "<body><h1>502 Bad Gateway</h1></body></html>")


def raw_headers(request):
    """The request's headers as sent: names in their own letter case, in order."""
    return [[k.decode("latin-1"), v.decode("latin-1")] for k, v in request.raw_headers]


def reply_text(status, message, data):
    return dumps({"status": status, "message": message, "data": data})


def json_response(text, http_status=200):
    return web.Response(text=text, status=http_status, content_type="application/json",
                        charset="utf-8")


class Refused(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


# -- operations: each takes (ctx, session, body) and answers (status, message, data) ---------------

def op_login(ctx, session, body):
    store = ctx.store
    username, password = get_text(body, "username"), get_text(body, "password")
    shop_id = get_text(body, "shopId")
    if "appAppid" not in body:
        raise PayError("缺少参数appAppid")
    if shop_id.strip() not in (str(store.shop_id), store.shop_name):
        return 0, "门店不存在", {}
    staff = store.staff_by_name(username)
    if staff is None or not staff.check_password(password):
        return 0, "账号或密码错误", {}
    return 1, "登录成功", _login_reply(ctx, staff)


def _login_reply(ctx, staff):
    """A new session's login reply, without the members the scenario leaves out."""
    data = ctx.store.login_json(ctx.store.issue_session(staff))
    for name in omitted_login_members(ctx.scenario.state):
        data.pop(name, None)
    return data


def op_get_login_code(ctx, session, body):
    if get_text(body, "userType") != "shop":
        return 0, "参数userType有误", {}
    qr = ctx.store.new_qr(ctx.scenario["qr"]["expire_in"])
    return 1, "", {
        "expireIn": qr.expire_in,
        "mobileLoginAuth": 1,
        "codeNum": qr.code_num,
        "url": "%s/qr/login?codeNum=%s" % (ctx.base_url(), qr.code_num),
    }


def op_query_login_code(ctx, session, body):
    store = ctx.store
    qr = store.qr_codes.get(get_text(body, "codeNum"))
    if qr is None:
        return 0, "二维码不存在", {"status": "invalid"}
    qr.polls += 1
    auto = ctx.scenario["qr"]["auto"]
    if auto and qr.state in ("wait", "scan"):
        if qr.polls >= auto + 2:
            qr.state, qr.staff = "confirmed", store.staff[1]
        elif qr.polls >= auto:
            qr.state = "scan"
    if qr.state == "wait" and store.clock() - qr.created > qr.expire_in:
        qr.state = "expired"
    if qr.state == "wait":
        return 0, "等待扫码", {"status": "wait"}
    if qr.state == "scan":
        return 0, "已扫码，请在手机上确认登录", {"status": "scan"}
    if qr.state == "confirmed":
        qr.state = "used"
        return 1, "登录成功", _login_reply(ctx, qr.staff)
    if qr.state == "used":
        return 0, "二维码已使用", {"status": "used"}
    return 0, "二维码已过期", {"status": "expired"}


def op_refresh_token(ctx, session, body):
    refreshed = ctx.store.refresh_session(get_text(body, "refreshToken"))
    if refreshed is None:
        return -2, "登录已过期，请重新登录", {}
    return 1, "", {
        "accessToken": refreshed.access,
        "accessTokenExpiresIn": ctx.settings.token_ttl,
        "refreshToken": refreshed.refresh,
        "refreshTokenExpiresIn": 30 * 24 * 3600,
    }


def op_user_list(ctx, session, body):
    return 1, "", {"userList": [s.to_json() for s in ctx.store.staff]}


def op_user_code_list(ctx, session, body):
    # the staff with a payment code of their own: the trade and settlement filters offer them
    return 1, "", {"userList": [s.to_json() for s in ctx.store.staff if s.user_id != 1001]}


def op_permission_list(ctx, session, body):
    return 1, "", {"permissionList": ctx.store.permissions}


def op_trade_search_info(ctx, session, body):
    return 1, "", {
        "payTypeData": demo_data.PAY_TYPE_FILTER,
        "posTypeData": demo_data.POS_TYPE_FILTER,
        "payStatusData": demo_data.PAY_STATUS_FILTER,
    }


def op_member_levels(ctx, session, body):
    return 1, "", [lv.to_json() for lv in ctx.store.levels]


def op_desk_code(ctx, session, body):
    bind = get_text(body, "bindCode")
    if not bind:
        return 0, "缺少设备码", {}
    session.bind_code = bind
    store = ctx.store
    chosen = store.desk_bindings.setdefault(bind, demo_data.DESKS[len(store.desk_bindings)
                                                                  % len(demo_data.DESKS)][0])
    return 1, "", {"codeList": [{"codeId": cid, "codeName": name, "isSelected": cid == chosen}
                                for cid, name in demo_data.DESKS]}


def op_verify_permission(ctx, session, body):
    key = get_text(body, "permission")
    username = get_text(body, "username")
    if not username:
        return 0, "请选择授权人", {}
    staff = ctx.store.staff_by_name(username)
    if staff is None or not staff.check_password(get_text(body, "password")):
        return 0, "授权人账号或密码错误", {}
    return 1, "", {"hasPermission": 1 if key in staff.permissions else 0}


def op_check_update(ctx, session, body):
    if get_text(body, "appType") != "pc_v3":
        return 0, "不支持的客户端类型", {}
    version = body.get("versionCode")
    if not isinstance(version, int) or isinstance(version, bool):
        return 0, "参数versionCode有误", {}
    if body.get("packageType") != "2":
        return 0, "参数packageType有误", {}
    switches = ctx.scenario["update"]
    source = ctx.files_url() if switches["host"] == "files" else ctx.base_url()
    return 1, "", ctx.updates.record(version, "pc_v3", source, switches["digest"])


def op_micropay(ctx, session, body):
    return payments.micropay(ctx.store, ctx.scenario, session, body, origin=ctx.current_request)


def op_coupon_static(ctx, session, body):
    return payments.coupon_static(ctx.store, ctx.scenario, session, body)


def op_query_trade(ctx, session, body):
    return payments.query_trade(ctx.store, body)


def op_trade_detail(ctx, session, body):
    return payments.trade_detail(ctx.store, body)


def op_trade_list(ctx, session, body):
    for key in ("staffList", "payTypeList", "payStatusList", "posTypeList"):
        if not isinstance(body.get(key), list):
            return 0, "参数%s有误" % key, {}
    if not isinstance(body.get("mode"), str):
        return 0, "参数mode有误", {}
    return 1, "", stats.trade_list(ctx.store, body)


def op_refund(ctx, session, body):
    return payments.refund(ctx.store, session, body)


def op_nearby_stat(ctx, session, body):
    if get_text(body, "settleType") != "hand":
        return 0, "参数settleType有误", {}
    store = ctx.store
    shift = store.current_shift(session.staff, get_int(body, "codeId"))
    return 1, "", stats.nearby_record(store, shift, store.now_dt())


def op_print_count(ctx, session, body):
    if get_text(body, "settleType") != "hand":
        return 0, "参数settleType有误", {}
    store = ctx.store
    shift = store.shifts.get(session.staff.user_id)
    if shift is None or get_int(body, "statRecordId") != shift.stat_record_id:
        return 0, "交班记录不存在或已交班", {}
    store.close_shift(session.staff)
    return 1, "交班成功", {}


def op_print_record_list(ctx, session, body):
    if get_text(body, "settleType") != "hand":
        return 0, "参数settleType有误", {}
    start = stats.parse_time(get_text(body, "startTime"))
    end = stats.parse_time(get_text(body, "endTime"))
    staff_ids = None
    if "staffList" in body:
        if not isinstance(body["staffList"], list) or not body["staffList"]:
            return 0, "参数staffList有误", {}
        staff_ids = stats._as_ints(body["staffList"])
    index = get_int(body, "index", 1) or 1
    size = get_int(body, "pageCount", 20) or 20
    records = [r for r in reversed(ctx.store.handover_records)
               if (start is None or stats.parse_time(r["endTime"]) >= start)
               and (end is None or stats.parse_time(r["startTime"]) <= end)
               and (staff_ids is None or r["userId"] in staff_ids)]
    return 1, "", {"index": index, "pageCount": size, "totalCount": len(records),
                   "recordList": records[(index - 1) * size:index * size]}


def op_staff_stat(ctx, session, body):
    start = stats.parse_time(get_text(body, "startTime"))
    end = stats.parse_time(get_text(body, "endTime"))
    if start is None or end is None:
        return 0, "请选择正确的时间范围", {}
    staff_ids = None
    if "staffList" in body:
        if not isinstance(body["staffList"], list) or not body["staffList"]:
            return 0, "参数staffList有误", {}
        staff_ids = stats._as_ints(body["staffList"])
    return 1, "", stats.settle_detail(ctx.store, start, end, staff_ids, 0, 0,
                                      "员工结算" if staff_ids else "门店结算")


def op_get_broadcast(ctx, session, body):
    if not isinstance(body.get("getTime"), int):
        return 0, "参数getTime有误", {}
    return 1, "", ctx.hub.take_http_notices()


# path: (operation, needs an access token)
OPERATIONS = {
    "/api/User/login": (op_login, False),
    "/api/User/getLoginCode": (op_get_login_code, False),
    "/api/User/queryLoginCode": (op_query_login_code, False),
    "/api/User/refreshToken": (op_refresh_token, False),
    "/api/Staff/userList": (op_user_list, True),
    "/api/Staff/userCodeList": (op_user_code_list, True),
    "/api/Rest/permissionList": (op_permission_list, True),
    "/api/Trade/getV3TradeSearchInfo": (op_trade_search_info, True),
    "/api/Member/memberLevelList": (op_member_levels, True),
    "/api/Staff/getDeskCode": (op_desk_code, True),
    "/api/Staff/verifyUserPermission": (op_verify_permission, True),
    CHECK_UPDATE: (op_check_update, False),
    "/api/Pay/v3Micropay": (op_micropay, True),
    "/api/Pay/couponStatic": (op_coupon_static, True),
    "/api/Pay/queryTrade": (op_query_trade, True),
    "/api/Trade/tradeDetail": (op_trade_detail, True),
    "/api/Trade/v3TradeList": (op_trade_list, True),
    "/api/Pay/refund": (op_refund, True),
    "/api/StaffStat/nearbyStatRecord": (op_nearby_stat, True),
    "/api/StaffStat/printCount": (op_print_count, True),
    "/api/StaffStat/printRecordList": (op_print_record_list, True),
    "/api/StaffStat/stat": (op_staff_stat, True),
    "/api/Order/getBroadcast": (op_get_broadcast, True),
}
# operations that take the getTime member
GET_TIME = ("/api/Staff/userList", "/api/Staff/userCodeList", "/api/Rest/permissionList",
            "/api/Trade/getV3TradeSearchInfo", "/api/Member/memberLevelList")


# -- the request pipeline ---------------------------------------------------------------------

def _session_for(ctx, headers):
    session, state = ctx.store.check_access(headers.get("accessToken", ""))
    if state == "unknown":
        raise Refused(-2, "登录信息已失效，请重新登录")
    if state == "expired":
        raise Refused(-1, "token已过期")
    return session


async def _read_json_body(request, entry, path, ctx):
    if request.headers.get("Content-Type", "").split(";")[0].strip() != JSON_TYPE:
        raise Refused(0, "Content-Type有误")
    raw = await request.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        raise Refused(0, "请求体编码有误")
    try:
        body = json.loads(text)
    except ValueError:
        body = None
    received = text if body is None else body
    entry["body"] = redact(received)
    # the body as it came on the wire, for checks of its exact bytes; not kept when a password
    # had to be hidden
    entry["text"] = text if entry["body"] == received else None
    verify_rest(request.headers, text, ctx.settings.sign_key, ctx.settings.max_clock_skew,
                ctx.replay, update_check=(path == CHECK_UPDATE))
    if "body" in request.headers and request.headers["body"] != text:
        raise Refused(0, "请求头body与请求体不符")
    if path == CHECK_UPDATE and request.headers.get("appType") == "pc" \
            and "body" not in request.headers:
        raise Refused(0, "缺少请求头body")
    if not isinstance(body, dict):
        raise Refused(0, "请求体不是JSON对象")
    return body


async def _read_upload(request, entry, ctx):
    if not request.content_type.startswith("multipart/form-data"):
        raise Refused(0, "Content-Type有误")
    if "body" in request.headers:
        raise Refused(0, "上传请求不应带请求头body")
    verify_rest(request.headers, "[]", ctx.settings.sign_key, ctx.settings.max_clock_skew,
                ctx.replay)
    reader = await request.multipart()
    found = None
    while True:
        part = await reader.next()
        if part is None:
            break
        if part.name == "logFile" and found is None:
            data = bytearray()
            while True:
                chunk = await part.read_chunk()
                if not chunk:
                    break
                data.extend(chunk)
                if len(data) > MAX_UPLOAD:
                    raise Refused(0, "文件过大")
            found = (_raw_filename(part), bytes(data))
        else:
            await part.release()
    if found is None:
        raise Refused(0, "缺少文件logFile")
    entry["body"] = {"logFile": found[0], "size": len(found[1])}
    return found


def _raw_filename(part):
    """The file name as the client wrote it (aiohttp's own reading drops path parts)."""
    m = re.search(r'filename="([^"]*)"', part.headers.get("Content-Disposition", ""))
    return m.group(1) if m else (part.filename or "")


def _op_upload(ctx, session, found):
    filename, data = found
    try:
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            entries = z.namelist()
    except zipfile.BadZipFile:
        entries = []
    up = ctx.store.add_upload(filename, data, entries, session.staff.username)
    return 1, "上传成功", {"id": up.seq}


def _abort(request):
    if request.transport is not None:
        request.transport.abort()


def _fault_response(request, rule, processed_text=None):
    if rule.kind == "html":
        return web.Response(text=HTML_PAGE, status=rule.http_status, content_type="text/html")
    if rule.kind == "http500":
        return web.Response(text=HTML_PAGE.replace("502 Bad Gateway", "500 Internal Server Error"),
                            status=500, content_type="text/html")
    if rule.kind == "empty":
        return web.Response(body=b"", status=rule.http_status)
    if rule.kind == "truncated":
        text = processed_text or reply_text(1, "", {"tradeId": 0})
        return web.Response(body=text.encode("utf-8")[:max(1, len(text.encode("utf-8")) // 2)],
                            status=rule.http_status, content_type="application/json")
    if rule.kind == "status":
        return json_response(reply_text(rule.status, rule.message or "服务繁忙", {}))
    if rule.kind == "raw":
        return web.Response(body=rule.body.encode("utf-8"), status=rule.http_status,
                            content_type="application/json")
    return None


async def api(request):
    ctx = request.app["ctx"]
    path = request.path
    entry = ctx.log.add("https", path, raw_headers(request))
    entry["tls"] = ctx.tls.note(request)
    if ctx.settings.verbose:
        log.info("POST %s", path)
    delay = ctx.scenario["delay_ms"]
    rule = ctx.scenario.take_fault(path)
    if rule is not None:
        entry["fault"] = rule.kind
        if rule.kind not in PROCESSING_KINDS:  # those wait after handling the request
            delay += rule.delay_ms
    if delay:
        await asyncio.sleep(delay / 1000.0)
    if rule is not None and rule.kind not in PROCESSING_KINDS:
        await ctx.scenario.wait_if_held(rule)
    if rule is not None and rule.kind == "drop" and not rule.process:
        entry["verdict"] = "dropped"
        _abort(request)
        return web.Response(status=500)
    if rule is not None and rule.kind in ("html", "http500", "empty", "status", "raw") \
            and not rule.process:
        entry["verdict"] = "fault"
        return _fault_response(request, rule)

    operation = OPERATIONS.get(path)
    try:
        if path == UPLOAD_LOG:
            found = await _read_upload(request, entry, ctx)
            session = _session_for(ctx, request.headers)
            status, message, data = _op_upload(ctx, session, found)
        elif operation is None:
            entry["verdict"] = "unknown path"
            return web.Response(text=HTML_PAGE.replace("502 Bad Gateway", "404 Not Found"),
                                status=404, content_type="text/html")
        else:
            body = await _read_json_body(request, entry, path, ctx)
            if path in GET_TIME and not isinstance(body.get("getTime"), int):
                raise Refused(0, "参数getTime有误")
            session = _session_for(ctx, request.headers) if operation[1] else None
            if session is None and operation[1] is False and request.headers.get("accessToken"):
                session, _ = ctx.store.check_access(request.headers.get("accessToken"))
            ctx.current_request = {"channel": "https", "path": path,
                                   "uuid": request.headers.get("uuid", ""),
                                   "nonce": request.headers.get("nonceStr", "")}
            try:
                status, message, data = operation[0](ctx, session, body)
            except PayError as e:
                status, message, data = 0, str(e), {}
            finally:
                ctx.current_request = None
    except SignatureError as e:
        entry["verdict"] = str(e)
        status, message, data = 0, str(e), {}
    except Refused as e:
        entry["verdict"] = e.message
        status, message, data = e.status, e.message, {}
    except Exception as e:  # a fault of the sandbox itself: visible in the log, no crash
        log.exception("internal error on %s", path)
        entry["verdict"] = "internal error: %r" % e
        status, message, data = 0, "服务器内部错误", {}

    entry["status"] = status
    text = reply_text(status, message, data)
    if rule is not None and rule.kind == "late":
        # handled; the reply leaves after the delay, when a client may have given up on it
        entry["verdict"] = "answered late"
        await asyncio.sleep(rule.delay_ms / 1000.0)
        await ctx.scenario.wait_if_held(rule)
        return json_response(text)
    if rule is not None and rule.kind == "lost":
        # handled; the connection stays silent for the delay, then closes without a reply
        entry["verdict"] = "lost after processing"
        if rule.delay_ms:
            await asyncio.sleep(rule.delay_ms / 1000.0)
        await ctx.scenario.wait_if_held(rule)
        _abort(request)
        return web.Response(status=500)
    if rule is not None and (rule.kind == "truncated" or rule.process):
        if rule.kind == "drop":
            entry["verdict"] = "dropped after processing"
            _abort(request)
            return web.Response(status=500)
        faulty = _fault_response(request, rule, text)  # a response is falsy: test for None
        return faulty if faulty is not None else json_response(text)
    return json_response(text)


async def download(request):
    ctx = request.app["ctx"]
    entry = ctx.log.add(request.app["channel"], request.path, raw_headers(request))
    redirect = ctx.scenario["update"]["redirect"]
    if request.app["channel"] == "https" and redirect != "none":
        target = ("http://%s:%d" % (ctx.settings.files_host, ctx.control_port) if redirect == "http"
                  else ctx.files_url())
        entry["verdict"] = "redirected"
        raise web.HTTPFound(target + request.path)
    data = ctx.updates.zip_for(int(request.match_info["index"]), int(request.match_info["code"]))
    mode = ctx.scenario["update"]["download"]
    if data is None or mode == "404":
        entry["verdict"] = "not found"
        return web.Response(text=HTML_PAGE.replace("502 Bad Gateway", "404 Not Found"),
                            status=404, content_type="text/html")
    if mode == "corrupt":
        data = b"this is not a zip archive " * 20
    if mode in ("stall", "drop"):
        # Half the file; then nothing more until the client gives up (stall), or the connection
        # is aborted at once (drop).
        entry["verdict"] = "stalled" if mode == "stall" else "dropped"
        resp = web.StreamResponse(status=200, headers={"Content-Type": "application/zip"})
        resp.content_length = len(data)
        await resp.prepare(request)
        await resp.write(data[:len(data) // 2])
        for _ in range(int(STALL_LIMIT_S / 0.1) if mode == "stall" else 0):
            if request.transport is None or request.transport.is_closing():
                break
            await asyncio.sleep(0.1)
        _abort(request)
        return resp
    return web.Response(body=data, content_type="application/zip")


async def not_found(request):
    ctx = request.app["ctx"]
    entry = ctx.log.add(request.app["channel"], request.path, raw_headers(request))
    entry["verdict"] = "unknown path"
    return web.Response(text=HTML_PAGE.replace("502 Bad Gateway", "404 Not Found"), status=404,
                        content_type="text/html")


DOWNLOAD_ROUTE = r"/download/update-{code:\d+}-{index:\d+}.zip"


def make_app(ctx):
    app = web.Application(client_max_size=MAX_UPLOAD + 1024 * 1024)
    app["ctx"] = ctx
    app["channel"] = "https"
    app.router.add_post("/api/{tail:.*}", api)
    app.router.add_get(DOWNLOAD_ROUTE, download)
    app.router.add_route("*", "/{tail:.*}", not_found)
    return app


def add_plain_downloads(app):
    """The package downloads over plain HTTP, on the control port: the target of a redirect from
    https to http."""
    app.router.add_get(DOWNLOAD_ROUTE, download)


def make_files_app(ctx):
    """The file server: the package downloads alone, on a host name and port of their own."""
    app = web.Application()
    app["ctx"] = ctx
    app["channel"] = "files"
    app.router.add_get(DOWNLOAD_ROUTE, download)
    app.router.add_route("*", "/{tail:.*}", not_found)
    return app

