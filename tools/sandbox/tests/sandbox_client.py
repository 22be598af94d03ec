"""A small client of the sandbox for its own tests: starts it, signs requests like the
desktop client does, and talks to the control endpoint and the websocket."""

import asyncio
import hashlib
import http.client
import json
import os
import random
import re
import ssl
import string
import subprocess
import sys
import time
import uuid as uuidlib
from pathlib import Path

import aiohttp

HERE = Path(__file__).resolve().parent
SANDBOX_DIR = HERE.parent
REPO = SANDBOX_DIR.parent.parent
RUN = SANDBOX_DIR / "run_sandbox.py"
MAKE_CA = REPO / "scripts" / "make-test-ca"
SIGN_KEY = "PeltoSandboxSignKey-0123456789ab"
READY = re.compile(r"^SANDBOX READY https=(\d+) wss=(\d+) control=(\d+)$")


def md5_upper(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest().upper()


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(",", ":"), sort_keys=True)


def nonce():
    return "".join(random.choice(string.ascii_letters + string.digits) for _ in range(16))


def signed_headers(body_text, token="", key=SIGN_KEY, app_type="pc_v3", app_version="3.1.2",
                   timestamp=None, uuid=None, nonce_str=None):
    """The header list of a REST request, in the client's order."""
    ts = str(int(time.time() * 1000)) if timestamp is None else timestamp
    uid = uuid or uuidlib.uuid4().hex
    ns = nonce_str or nonce()
    text = ("accessToken=%s&appType=%s&appVersion=%s&lang=zh-cn&nonceStr=%s&timestamp=%s&uuid=%s"
            "&body=%s&key=%s" % (token, app_type, app_version, ns, ts, uid, body_text, key))
    return [
        ("Connection", "Close"),
        ("Content-Type", "application/x-www-form-urlencoded"),
        ("accessToken", token),
        ("appType", app_type),
        ("appVersion", app_version),
        ("lang", "zh-cn"),
        ("nonceStr", ns),
        ("timestamp", ts),
        ("uuid", uid),
        ("sign", md5_upper(text)),
        ("isCamel", "1"),
        ("user-agent", "%s+%s" % (app_type, app_version)),
    ]


def sign_envelope(action, data, key=SIGN_KEY, uuid=None, timestamp=None):
    env = {"action": action, "data": data, "errCode": 0, "sign": "",
           "timestamp": int(time.time() * 1000) if timestamp is None else timestamp,
           "uuid": uuid or uuidlib.uuid4().hex}
    text = compact(env)
    env["sign"] = md5_upper(("data=" + text + "&key=" + key).replace('"sign":"",', ""))
    return compact(env), env


class Sandbox:
    def __init__(self, ca_dir, *args, env=None):
        self.ca_dir = Path(ca_dir)
        cmd = [sys.executable, str(RUN), "--free-ports", "--ca-dir", str(ca_dir)] + list(args)
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True, env=dict(os.environ, **(env or {})))
        line = self.proc.stdout.readline().strip()
        m = READY.match(line)
        if not m:
            self.proc.kill()
            raise RuntimeError("sandbox did not start: %r %s" % (line, self.proc.stderr.read()))
        self.https, self.wss, self.control_port = (int(g) for g in m.groups())
        self.tls = ssl.create_default_context(cafile=str(self.ca_dir / "ca.pem"))

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()

    # -- HTTPS ---------------------------------------------------------------------------------

    def raw(self, method, path, body=b"", headers=()):
        conn = http.client.HTTPSConnection("localhost", self.https, context=self.tls, timeout=10)
        try:
            conn.putrequest(method, path, skip_accept_encoding=True)
            for name, value in headers:
                conn.putheader(name, value)
            if body or method == "POST":
                conn.putheader("Content-Length", str(len(body)))
            conn.endheaders(body)
            resp = conn.getresponse()
            return resp.status, resp.read()
        finally:
            conn.close()

    def post(self, path, body, token="", **sign):
        text = body if isinstance(body, str) else compact(body)
        status, data = self.raw("POST", path, text.encode("utf-8"),
                                signed_headers(text, token, **sign))
        assert status == 200, (status, data)
        return json.loads(data.decode("utf-8"))

    def login(self, username="cashier01", password="123456"):
        r = self.post("/api/User/login", {"username": username, "password": password,
                                          "shopId": "200", "appAppid": ""})
        assert r["status"] == 1, r
        return r["data"]["accessToken"], r["data"]

    # -- control -------------------------------------------------------------------------------

    def control(self, method, path, body=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.control_port, timeout=10)
        try:
            payload = json.dumps(body).encode("utf-8") if body is not None else None
            conn.request(method, path, payload,
                         {"Content-Type": "application/json"} if payload else {})
            resp = conn.getresponse()
            return resp.status, json.loads(resp.read().decode("utf-8"))
        finally:
            conn.close()

    def ctl(self, path, body=None):
        status, data = self.control("POST", path, body or {})
        assert status == 200 and data["ok"], data
        return data

    def state(self):
        return self.control("GET", "/control/state")[1]

    # -- websocket -----------------------------------------------------------------------------

    def ws_run(self, coro_fn, timeout=15):
        """Runs coro_fn(ws) against a fresh websocket connection."""

        async def main():
            async with aiohttp.ClientSession() as session:
                async with session.ws_connect("wss://localhost:%d" % self.wss, ssl=self.tls,
                                              autoping=True) as ws:
                    return await coro_fn(ws)

        return asyncio.run(asyncio.wait_for(main(), timeout))


async def recv_text(ws, timeout=5):
    msg = await ws.receive(timeout=timeout)
    assert msg.type == aiohttp.WSMsgType.TEXT, msg
    return msg.data


async def recv_env(ws, timeout=5):
    return json.loads(await recv_text(ws, timeout))


async def ws_login(ws, token):
    text, env = sign_envelope(1000, {"accessToken": token, "deviceNumber": "", "deviceType": 4,
                                     "versionName": "3.1.2"})
    await ws.send_str(text)
    reply = await recv_env(ws)
    assert reply["action"] == 1000 and reply["uuid"] == env["uuid"], reply
    return reply
