"""The test CA script, the start-up flags and the ready line."""

import os
import socket
import ssl
import subprocess
import sys

import pytest

from sandbox_client import MAKE_CA, RUN, Sandbox
from peltosandbox.config import DEMO_CONTROL_PORT, parse_args


def test_make_test_ca_is_idempotent_and_repairs_a_broken_set(tmp_path):
    d = tmp_path / "ca"
    subprocess.run([str(MAKE_CA), str(d)], check=True, stdout=subprocess.DEVNULL)
    files = {n: (d / n).read_bytes() for n in ("ca.pem", "ca.key", "server.pem", "server.key")}
    assert oct((d / "server.key").stat().st_mode & 0o777) == "0o600"
    subprocess.run([str(MAKE_CA), str(d)], check=True, stdout=subprocess.DEVNULL)
    assert all((d / n).read_bytes() == b for n, b in files.items())
    (d / "server.pem").unlink()
    subprocess.run([str(MAKE_CA), str(d)], check=True, stdout=subprocess.DEVNULL)
    assert (d / "ca.pem").read_bytes() != files["ca.pem"]  # a whole new set


@pytest.mark.parametrize("host", ["localhost", "127.0.0.1"])
def test_certificate_verifies_for_both_names(shared_sandbox, ca_dir, host):
    tls = ssl.create_default_context(cafile=str(ca_dir / "ca.pem"))
    with socket.create_connection(("127.0.0.1", shared_sandbox.https), timeout=5) as raw:
        with tls.wrap_socket(raw, server_hostname=host) as s:
            assert s.version() in ("TLSv1.2", "TLSv1.3")


def test_a_foreign_name_fails_verification(shared_sandbox, ca_dir):
    tls = ssl.create_default_context(cafile=str(ca_dir / "ca.pem"))
    with socket.create_connection(("127.0.0.1", shared_sandbox.https), timeout=5) as raw:
        with pytest.raises(ssl.SSLCertVerificationError):
            tls.wrap_socket(raw, server_hostname="example.invalid")


def test_two_sandboxes_run_side_by_side_on_free_ports(shared_sandbox, ca_dir):
    other = Sandbox(ca_dir)
    try:
        assert {other.https, other.wss, other.control_port}.isdisjoint(
            {shared_sandbox.https, shared_sandbox.wss, shared_sandbox.control_port})
        assert other.state()["ports"]["wss"] == other.wss
    finally:
        other.stop()


def test_port_flags():
    demo = parse_args([])
    assert (demo.https_port, demo.wss_port, demo.control_port) == (18443, 10089, DEMO_CONTROL_PORT)
    assert parse_args(["--port", "0", "--ws-port", "0"]).control_port == 0
    assert parse_args(["--free-ports"]).wss_port == 0
    again = parse_args(["--free-ports", "--port", "40123"])  # a restart on the same HTTPS port
    assert (again.https_port, again.wss_port, again.control_port) == (40123, 0, 0)
    assert parse_args(["--free-ports"]).https_port == 0
    s = parse_args(["--scenario", '{"pay": {"outcome": "pending"}}'])
    assert s.scenario == {"pay": {"outcome": "pending"}}


def test_initial_scenario_flag(ca_dir):
    sb = Sandbox(ca_dir, "--scenario", '{"ws": {"heartbeat": "none"}}')
    try:
        assert sb.state()["scenario"]["switches"]["ws"]["heartbeat"] == "none"
        sb.ctl("/control/reset")  # a reset returns to the start-up scenario
        assert sb.state()["scenario"]["switches"]["ws"]["heartbeat"] == "none"
    finally:
        sb.stop()


@pytest.mark.parametrize("args, error", [
    (["--sign-key", "short"], "the sign key must be 32 characters"),
    (["--ca-dir", "/nonexistent"], "run scripts/make-test-ca first"),
])
def test_bad_start_up_settings(args, error):
    r = subprocess.run([sys.executable, str(RUN), "--free-ports"] + args, capture_output=True,
                       text=True, timeout=30, env=dict(os.environ))
    assert r.returncode == 2 and error in r.stderr and r.stdout == ""
