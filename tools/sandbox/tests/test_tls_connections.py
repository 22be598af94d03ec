"""The request log names the TLS connection of each HTTPS request: whether it was new (a handshake
happened for it) and whether its handshake resumed an earlier session."""

import http.client
import socket
import ssl

from sandbox_client import compact, signed_headers

PATH = "/api/User/getLoginCode"


def send(conn):
    text = compact({"userType": "shop"}).encode("utf-8")
    conn.putrequest("POST", PATH, skip_accept_encoding=True)
    for name, value in signed_headers(text.decode("utf-8")):
        if name != "Connection":  # kept alive
            conn.putheader(name, value)
    conn.putheader("Content-Length", str(len(text)))
    conn.endheaders(text)
    response = conn.getresponse()
    response.read()
    assert response.status == 200


def logged_tls(sb):
    return [e["tls"] for e in sb.control("GET", "/control/requests?path=" + PATH)[1]["requests"]]


def test_kept_alive_new_and_resumed_connections(sb):
    tls = ssl.create_default_context(cafile=str(sb.ca_dir / "ca.pem"))
    tls.maximum_version = ssl.TLSVersion.TLSv1_2  # the session is known once the handshake ends
    first = http.client.HTTPSConnection("localhost", sb.https, context=tls, timeout=10)
    send(first)
    send(first)
    session = first.sock.session
    first.close()
    resumed = http.client.HTTPSConnection("localhost", sb.https, context=tls, timeout=10)
    resumed.sock = tls.wrap_socket(socket.create_connection(("localhost", sb.https), timeout=10),
                                   server_hostname="localhost", session=session)
    send(resumed)
    resumed.close()

    entries = logged_tls(sb)
    assert [e["new"] for e in entries] == [True, False, True]
    assert entries[0]["connection"] == entries[1]["connection"] != entries[2]["connection"]
    assert [e["resumed"] for e in entries] == [False, False, True]
    counts = sb.state()["tls"]
    assert counts["connections"] >= 2 and counts["resumed"] >= 1
