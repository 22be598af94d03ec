"""Signatures of REST requests and websocket envelopes, and the JSON text the service writes.

REST: the signed text is
    accessToken=T&appType=A&appVersion=V&lang=L&nonceStr=N&timestamp=S&uuid=U&body=B&key=K
with every value inserted as sent (no URL encoding); the sign header is its MD5 in upper-case hex.
The log upload signs the fixed body text "[]".

Websocket: an envelope is compact JSON with sorted keys. Its sign is the upper-case MD5 of
"data=" + the envelope text with an empty sign + "&key=" + K, where the ten characters
"sign":"", are removed from that text first.
"""

import hashlib
import json
import re
import time

REST_HEADERS = ("accessToken", "appType", "appVersion", "lang", "nonceStr", "timestamp", "uuid",
                "sign", "isCamel", "user-agent")
APP_TYPES = ("pc_v3",)
UPDATE_APP_TYPE = "pc"
LANG = "zh-cn"

_UUID = re.compile(r"^[0-9a-f]{32}$")
_NONCE = re.compile(r"^[0-9A-Za-z]{16}$")
_SIGN = re.compile(r"^[0-9A-F]{32}$")
_DIGITS = re.compile(r"^[0-9]{1,16}$")


def dumps(value):
    """Compact JSON with sorted keys and unescaped non-ASCII text, as the service writes it."""
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"), sort_keys=True)


def md5_upper(text):
    if isinstance(text, str):
        text = text.encode("utf-8")
    return hashlib.md5(text).hexdigest().upper()


def rest_sign_text(token, app_type, app_version, lang, nonce, timestamp, uuid, body, key):
    return ("accessToken=%s&appType=%s&appVersion=%s&lang=%s&nonceStr=%s&timestamp=%s&uuid=%s"
            "&body=%s&key=%s" % (token, app_type, app_version, lang, nonce, timestamp, uuid, body, key))


def rest_sign(token, app_type, app_version, lang, nonce, timestamp, uuid, body, key):
    return md5_upper(rest_sign_text(token, app_type, app_version, lang, nonce, timestamp, uuid,
                                    body, key))


class SignatureError(Exception):
    """A request whose headers or signature are refused; the text is the service's message."""


class ReplayGuard:
    """Remembers request uuids for a while so that a repeated request is refused."""

    def __init__(self, keep_seconds):
        self.keep = max(60, keep_seconds * 2)
        self.seen = {}

    def check_and_add(self, uuid, now):
        if len(self.seen) > 10000:
            self.seen = {u: t for u, t in self.seen.items() if now - t < self.keep}
        if uuid in self.seen and now - self.seen[uuid] < self.keep:
            raise SignatureError("重复的请求")
        self.seen[uuid] = now

    def clear(self):
        self.seen.clear()


def verify_rest(headers, body_for_sign, key, max_skew, replay=None, update_check=False, now=None):
    """Checks the signed headers of one REST request.

    headers: a case-insensitive mapping of the request's headers.
    body_for_sign: the text that stands for the body in the signed text.
    update_check: the check-update address, which Update signs with its own fixed values.
    Returns the header values as a dict; raises SignatureError with the refusal message.
    """
    values = {}
    for name in REST_HEADERS:
        # every header must be there, accessToken too: nobody logged in sends it empty
        if name not in headers:
            raise SignatureError("缺少请求头%s" % name)
        values[name] = headers[name]
    app_type, app_version = values["appType"], values["appVersion"]
    allowed = APP_TYPES + ((UPDATE_APP_TYPE,) if update_check else ())
    if app_type not in allowed:
        raise SignatureError("不支持的客户端类型")
    if not app_version:
        raise SignatureError("缺少客户端版本")
    if values["lang"] != LANG:
        raise SignatureError("不支持的语言")
    if values["isCamel"] != "1":
        raise SignatureError("请求头isCamel有误")
    if values["user-agent"] != "%s+%s" % (app_type, app_version):
        raise SignatureError("请求头user-agent有误")
    if not _NONCE.match(values["nonceStr"]):
        raise SignatureError("请求头nonceStr有误")
    if not _UUID.match(values["uuid"]):
        raise SignatureError("请求头uuid有误")
    if not _DIGITS.match(values["timestamp"]):
        raise SignatureError("请求头timestamp有误")
    now = time.time() if now is None else now
    if abs(int(values["timestamp"]) / 1000.0 - now) > max_skew:
        raise SignatureError("请求时间与服务器时间不符")
    if not _SIGN.match(values["sign"]):
        raise SignatureError("签名错误")
    expected = rest_sign(values["accessToken"], app_type, app_version, values["lang"],
                         values["nonceStr"], values["timestamp"], values["uuid"], body_for_sign, key)
    if expected != values["sign"]:
        raise SignatureError("签名错误")
    if replay is not None:
        replay.check_and_add(values["uuid"], now)
    return values


# ---------------------------------------------------------------------------------------------
# Websocket envelopes

ENVELOPE_KEYS = ("action", "data", "errCode", "sign", "timestamp", "uuid")
_EMPTY_SIGN = '"sign":"",'


def _keys_sorted(value):
    """True when every object in the parsed pairs tree has its keys in ascending order."""
    if isinstance(value, _Pairs):
        keys = [k for k, _ in value.pairs]
        if keys != sorted(keys) or len(set(keys)) != len(keys):
            return False
        return all(_keys_sorted(v) for _, v in value.pairs)
    if isinstance(value, list):
        return all(_keys_sorted(v) for v in value)
    return True


class _Pairs:
    def __init__(self, pairs):
        self.pairs = pairs


def _to_plain(value):
    if isinstance(value, _Pairs):
        return {k: _to_plain(v) for k, v in value.pairs}
    if isinstance(value, list):
        return [_to_plain(v) for v in value]
    return value


def envelope_sign(text_with_empty_sign, key):
    if _EMPTY_SIGN not in text_with_empty_sign:
        raise ValueError("the envelope has no empty sign member")
    signed = ("data=" + text_with_empty_sign + "&key=" + key).replace(_EMPTY_SIGN, "")
    return md5_upper(signed)


def make_envelope(action, data, key, uuid, timestamp=None, err_code=0, err_msg=None):
    """A signed envelope as text, in the wire form of the service."""
    env = {
        "action": action,
        "data": data,
        "errCode": err_code,
        "sign": "",
        "timestamp": int(time.time() * 1000) if timestamp is None else timestamp,
        "uuid": uuid,
    }
    if err_msg is not None:
        env["errMsg"] = err_msg
    env["sign"] = envelope_sign(dumps(env), key)
    return dumps(env)


def verify_envelope(text, key):
    """Checks one received envelope; returns it as a dict or raises SignatureError."""
    try:
        tree = json.loads(text, object_pairs_hook=_Pairs)
    except ValueError:
        raise SignatureError("消息不是JSON")
    if not isinstance(tree, _Pairs):
        raise SignatureError("消息不是JSON对象")
    keys = [k for k, _ in tree.pairs]
    if tuple(keys) != ENVELOPE_KEYS:
        raise SignatureError("消息字段有误")
    if not _keys_sorted(tree):
        raise SignatureError("消息字段未排序")
    env = _to_plain(tree)
    if not isinstance(env["action"], int) or isinstance(env["action"], bool):
        raise SignatureError("消息action有误")
    if not isinstance(env["data"], dict):
        raise SignatureError("消息data有误")
    if not isinstance(env["uuid"], str) or not _UUID.match(env["uuid"]):
        raise SignatureError("消息uuid有误")
    if not isinstance(env["timestamp"], int) or isinstance(env["timestamp"], bool):
        raise SignatureError("消息timestamp有误")
    sign = env["sign"]
    if not isinstance(sign, str) or not _SIGN.match(sign):
        raise SignatureError("签名错误")
    member = '"sign":"%s",' % sign
    at = text.rfind(member)  # the top-level sign follows data, so the last match is it
    if at < 0:
        raise SignatureError("签名错误")
    unsigned = text[:at] + _EMPTY_SIGN + text[at + len(member):]
    if envelope_sign(unsigned, key) != sign:
        raise SignatureError("签名错误")
    return env
