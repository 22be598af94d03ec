"""The update chain (the main program's check and Update's own), package downloads and the
log upload."""

import hashlib
import http.client
import io
import json
import socket
import uuid
import zipfile
from urllib.parse import urlsplit

import pytest

from sandbox_client import compact, signed_headers

CHECK = "/api/Rest/checkUpdate"


def check(sb, version, update_program=False, body_header=None):
    text = compact({"appType": "pc_v3", "packageType": "2", "versionCode": version})
    if update_program:
        headers = signed_headers(text, app_type="pc", app_version="3.0.0")
        headers.insert(-2, ("body", text if body_header is None else body_header))
    else:
        headers = signed_headers(text)
    status, data = sb.raw("POST", CHECK, text.encode(), headers)
    assert status == 200
    return json.loads(data)


def download(sb, url):
    path = url.split(str(sb.https), 1)[1]
    return sb.raw("GET", path)


def fetch(sb, url):
    """GET of a handed-out address on whatever host and port it names, verified by the test CA."""
    parts = urlsplit(url)
    assert parts.scheme == "https"
    conn = http.client.HTTPSConnection(parts.hostname, parts.port, context=sb.tls, timeout=10)
    try:
        conn.request("GET", parts.path)
        resp = conn.getresponse()
        return resp.status, resp.read()
    finally:
        conn.close()


@pytest.mark.parametrize("update_program", [False, True])
def test_chain_from_version_6(sb, update_program):
    chain, version = [], 6
    while True:
        r = check(sb, version, update_program)
        assert r["status"] == 1
        if not r["data"]["downloadUrl"]:
            break
        chain.append((r["data"]["versionCode"], r["data"]["versionName"]))
        version = r["data"]["versionCode"]
    assert chain == [(7, "3.1.3"), (8, "3.2.0")]


def test_update_programs_body_header_must_match_the_body(sb):
    assert check(sb, 6, True, body_header="{}")["message"] == "请求头body与请求体不符"
    text = compact({"appType": "pc_v3", "packageType": "2", "versionCode": 6})
    headers = signed_headers(text, app_type="pc", app_version="3.0.0")
    status, data = sb.raw("POST", CHECK, text.encode(), headers)
    assert json.loads(data)["message"] == "缺少请求头body"


def test_package_download_holds_files_and_the_deletion_list(sb):
    url = check(sb, 6)["data"]["downloadUrl"]
    assert url.startswith("https://localhost:%d/download/" % sb.https)
    status, data = download(sb, url)
    assert status == 200
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        assert set(z.namelist()) == {"changelog/3.1.3.txt", "update.xml"}
        assert b"<delete>changelog/obsolete.txt</delete>" in z.read("update.xml")


@pytest.mark.parametrize("mode", ["404", "corrupt", "drop"])
def test_download_faults(sb, mode):
    url = check(sb, 6)["data"]["downloadUrl"]
    sb.ctl("/control/scenario", {"update": {"download": mode}})
    if mode == "drop":
        with pytest.raises(Exception):
            download(sb, url)
        return
    status, data = download(sb, url)
    if mode == "404":
        assert status == 404
    else:
        assert status == 200 and not zipfile.is_zipfile(io.BytesIO(data))


def test_check_reply_names_the_packages_digest_and_address(sb):
    data = check(sb, 6)["data"]
    status, package = download(sb, data["downloadUrl"])
    assert status == 200 and data["sha256"] == hashlib.sha256(package).hexdigest()
    sb.ctl("/control/update", {"packages": [
        {"versionCode": 7, "sha256": ""},
        {"versionCode": 8, "after": 7, "sha256": "ab" * 32, "downloadUrl": "http://elsewhere/p.zip"},
    ]})
    assert "sha256" not in check(sb, 6)["data"]
    assert check(sb, 7)["data"]["sha256"] == "ab" * 32
    assert check(sb, 7)["data"]["downloadUrl"] == "http://elsewhere/p.zip"
    assert sb.control("POST", "/control/update", {"packages": [{"versionCode": 7, "sha256": 1}]})[0] == 400


@pytest.mark.parametrize("host, digest", [("service", True), ("service", False),
                                          ("files", True), ("files", False)])
def test_packages_from_either_host_with_or_without_digest(sb, host, digest):
    sb.ctl("/control/scenario", {"update": {"host": host, "digest": digest}})
    data = check(sb, 6)["data"]
    url = urlsplit(data["downloadUrl"])
    ports = sb.state()["ports"]
    if host == "files":
        assert (url.hostname, url.port) == ("127.0.0.1", ports["files"])
        assert ports["files"] not in (ports["https"], ports["wss"], ports["control"])
    else:
        assert (url.hostname, url.port) == ("localhost", sb.https)
    status, package = fetch(sb, data["downloadUrl"])
    assert status == 200 and zipfile.is_zipfile(io.BytesIO(package))
    if digest:
        assert data["sha256"] == hashlib.sha256(package).hexdigest()
    else:
        assert "sha256" not in data
    channels = [e["channel"] for e in sb.control("GET", "/control/requests")[1]["requests"]
                if e["path"].startswith("/download/")]
    assert channels == ["files" if host == "files" else "https"]


@pytest.mark.parametrize("redirect, scheme, port_name, channel", [
    ("http", "http", "control", "http"), ("files", "https", "files", "files")])
def test_download_redirected(sb, redirect, scheme, port_name, channel):
    sb.ctl("/control/scenario", {"update": {"redirect": redirect}})
    url = check(sb, 6)["data"]["downloadUrl"]
    parts = urlsplit(url)
    conn = http.client.HTTPSConnection(parts.hostname, parts.port, context=sb.tls, timeout=10)
    try:
        conn.request("GET", parts.path)
        resp = conn.getresponse()
        resp.read()
        assert resp.status == 302
        target = urlsplit(resp.getheader("Location"))
    finally:
        conn.close()
    assert (target.scheme, target.hostname, target.port, target.path) == \
        (scheme, "127.0.0.1", sb.state()["ports"][port_name], parts.path)
    if scheme == "http":
        conn = http.client.HTTPConnection(target.hostname, target.port, timeout=10)
        try:
            conn.request("GET", target.path)
            resp = conn.getresponse()
            status, package = resp.status, resp.read()
        finally:
            conn.close()
    else:
        status, package = fetch(sb, resp.getheader("Location"))
    assert status == 200 and zipfile.is_zipfile(io.BytesIO(package))
    entries = [(e["channel"], e.get("verdict")) for e in sb.control("GET", "/control/requests")[1]["requests"]
               if e["path"].startswith("/download/")]
    assert entries[0] == ("https", "redirected")
    assert [c for c, _ in entries] == ["https", channel]
    assert sb.control("POST", "/control/scenario", {"update": {"redirect": "ftp"}})[0] == 400


def test_file_server_serves_only_packages_and_its_faults(sb):
    sb.ctl("/control/scenario", {"update": {"host": "files"}})
    url = check(sb, 6)["data"]["downloadUrl"]
    base = url.split("/download/", 1)[0]
    assert fetch(sb, base + "/api/Rest/checkUpdate")[0] == 404
    sb.ctl("/control/scenario", {"update": {"download": "404"}})
    assert fetch(sb, url)[0] == 404
    assert sb.control("POST", "/control/scenario", {"update": {"host": "elsewhere"}})[0] == 400


def test_stalled_download_sends_half_and_then_nothing(sb):
    url = check(sb, 6)["data"]["downloadUrl"]
    sb.ctl("/control/scenario", {"update": {"download": "stall"}})
    conn = http.client.HTTPSConnection("localhost", sb.https, context=sb.tls, timeout=1)
    try:
        conn.request("GET", url.split(str(sb.https), 1)[1])
        resp = conn.getresponse()
        assert resp.status == 200
        size = int(resp.getheader("Content-Length"))
        first = resp.read1(size)
        assert 0 < len(first) < size
        with pytest.raises(socket.timeout):
            resp.read(size - len(first))
    finally:
        conn.close()


def test_custom_packages_including_one_that_repeats_a_version(sb):
    sb.ctl("/control/update", {"packages": [
        {"versionCode": 9, "versionName": "4.0.0", "files": {"a.txt": "A"},
         "delete": ["old", ""]},
        {"versionCode": 9, "after": 9, "versionName": "4.0.0"},
    ]})
    first = check(sb, 6)["data"]
    assert first["versionCode"] == 9
    assert check(sb, 9)["data"]["versionCode"] == 9  # a chain that would never end
    with zipfile.ZipFile(io.BytesIO(download(sb, first["downloadUrl"])[1])) as z:
        assert z.read("a.txt") == b"A"
    status, reply = sb.control("POST", "/control/update", {"packages": [{"versionName": "x"}]})
    assert status == 400


def test_check_refusals(sb):
    text = compact({"appType": "other", "packageType": "2", "versionCode": 6})
    r = json.loads(sb.raw("POST", CHECK, text.encode(), signed_headers(text))[1])
    assert r["message"] == "不支持的客户端类型"
    text = compact({"appType": "pc_v3", "packageType": 2, "versionCode": 6})
    r = json.loads(sb.raw("POST", CHECK, text.encode(), signed_headers(text))[1])
    assert r["message"] == "参数packageType有误"


def _multipart(field, filename, content):
    boundary = uuid.uuid4().hex
    body = ("--%s\r\nContent-Type: application/octet-stream\r\n"
            "Content-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n\r\n"
            % (boundary, field, filename)).encode() + content + ("\r\n--%s--\r\n" % boundary).encode()
    return boundary, body


def _upload(sb, token, field="logFile", sign_body="[]"):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        z.writestr("Log/2024-01-01.log", "line\r\n")
        z.writestr("Log/config.ini", "[SettingSystem]\r\n")
    boundary, body = _multipart(field, "/opt/pelto/log.zip", buf.getvalue())
    headers = [(n, v) for n, v in signed_headers(sign_body, token) if n != "Content-Type"]
    headers.append(("Content-Type", "multipart/form-data; boundary=%s" % boundary))
    status, data = sb.raw("POST", "/api/Log/uploadLog", body, headers)
    return json.loads(data)


def test_log_upload_is_signed_over_an_empty_list_and_stored(sb):
    token, _ = sb.login()
    r = _upload(sb, token)
    assert r["status"] == 1 and r["message"] == "上传成功"
    up = sb.control("GET", "/control/uploads")[1]["uploads"][0]
    assert up["filename"] == "/opt/pelto/log.zip" and up["user"] == "cashier01"
    assert up["entries"] == ["Log/2024-01-01.log", "Log/config.ini"]


def test_control_reads_a_file_of_an_uploaded_zip(sb):
    token, _ = sb.login()
    _upload(sb, token)
    up = sb.control("GET", "/control/uploads")[1]["uploads"][0]
    status, entry = sb.control("GET", "/control/uploads/%d/entry?name=Log/config.ini" % up["id"])
    assert status == 200 and entry["text"] == "[SettingSystem]\r\n" and entry["size"] == 17
    assert sb.control("GET", "/control/uploads/%d/entry?name=nothing" % up["id"])[0] == 404
    assert sb.control("GET", "/control/uploads/99/entry?name=Log/config.ini")[0] == 404


@pytest.mark.parametrize("kw, status, message", [
    ({"sign_body": ""}, 0, "签名错误"),
    ({"field": "file"}, 0, "缺少文件logFile"),
])
def test_log_upload_refusals(sb, kw, status, message):
    token, _ = sb.login()
    assert _upload(sb, token, **kw) == {"status": status, "message": message, "data": {}}


def test_log_upload_needs_a_login(sb):
    assert _upload(sb, "")["status"] == -2
