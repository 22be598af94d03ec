"""Start-up settings of the sandbox: command-line flags with environment defaults."""

import argparse
import json
import os
from dataclasses import dataclass, field
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[3]
DEFAULT_CA_DIR = REPO_ROOT / ".sandbox-ca"

DEFAULT_SIGN_KEY = "PeltoSandboxSignKey-0123456789ab"
DEMO_HTTPS_PORT = 18443
DEMO_WSS_PORT = 10089
DEMO_CONTROL_PORT = 18480


@dataclass
class Settings:
    bind: str = "127.0.0.1"
    public_host: str = "localhost"
    https_port: int = DEMO_HTTPS_PORT
    wss_port: int = DEMO_WSS_PORT
    control_port: int = DEMO_CONTROL_PORT
    files_host: str = "127.0.0.1"
    files_port: int = 0
    hostile_port: int = 0
    cert: Path = DEFAULT_CA_DIR / "server.pem"
    key: Path = DEFAULT_CA_DIR / "server.key"
    sign_key: str = DEFAULT_SIGN_KEY
    token_ttl: int = 7200
    max_clock_skew: int = 300
    qr_auto: int = 0
    scenario: dict = field(default_factory=dict)
    verbose: bool = False

    def base_url(self, port=None):
        return "https://%s:%d" % (self.public_host, port if port is not None else self.https_port)


def _env_int(name, default):
    value = os.environ.get(name)
    return int(value) if value not in (None, "") else default


def _load_scenario(text):
    if not text:
        return {}
    if text.startswith("@"):
        text = Path(text[1:]).read_text(encoding="utf-8")
    value = json.loads(text)
    if not isinstance(value, dict):
        raise argparse.ArgumentTypeError("the scenario must be a JSON object")
    return value


def parse_args(argv=None):
    p = argparse.ArgumentParser(
        prog="run_sandbox.py",
        description="Local payment service for PeltoDesk tests and the demo.",
    )
    p.add_argument("--bind", default=os.environ.get("PELTO_SANDBOX_BIND", "127.0.0.1"),
                   help="address to listen on (default 127.0.0.1)")
    p.add_argument("--public-host", default=os.environ.get("PELTO_SANDBOX_HOST", "localhost"),
                   help="host name put into the addresses the service hands out (default localhost)")
    p.add_argument("--port", type=int, default=None,
                   help="HTTPS REST port, 0 for a free one (default %d)" % DEMO_HTTPS_PORT)
    p.add_argument("--ws-port", type=int, default=_env_int("PELTO_SANDBOX_WS_PORT", DEMO_WSS_PORT),
                   help="secure websocket port, 0 for a free one (default %d)" % DEMO_WSS_PORT)
    p.add_argument("--control-port", type=int, default=None,
                   help="plain-HTTP control port on the bind address, 0 for a free one "
                        "(default %d, or 0 when --port is 0)" % DEMO_CONTROL_PORT)
    p.add_argument("--files-host", default=os.environ.get("PELTO_SANDBOX_FILES_HOST", "127.0.0.1"),
                   help="host name of the file server that update packages may be sent from; it "
                        "must differ from --public-host and be in the certificate (default 127.0.0.1)")
    p.add_argument("--files-port", type=int, default=0,
                   help="HTTPS port of the file server on the bind address (default: a free one)")
    p.add_argument("--hostile-port", type=int, default=0,
                   help="TLS port of the websocket peer that breaks the rules on purpose, on the "
                        "bind address (default: a free one; hostile.py)")
    p.add_argument("--free-ports", action="store_true",
                   help="shorthand for --port 0 --ws-port 0 --control-port 0; a --port given as "
                        "well keeps the HTTPS port (a restart on the same port)")
    p.add_argument("--ca-dir", default=os.environ.get("PELTO_SANDBOX_CA_DIR", str(DEFAULT_CA_DIR)),
                   help="folder with server.pem and server.key made by scripts/make-test-ca")
    p.add_argument("--cert", default=None, help="server certificate (default CA_DIR/server.pem)")
    p.add_argument("--key", default=None, help="server key (default CA_DIR/server.key)")
    p.add_argument("--sign-key", default=os.environ.get("PELTO_SANDBOX_SIGN_KEY", DEFAULT_SIGN_KEY),
                   help="request-signing key; env PELTO_SANDBOX_SIGN_KEY (default: the sandbox build's)")
    p.add_argument("--token-ttl", type=int, default=_env_int("PELTO_SANDBOX_TOKEN_TTL", 7200),
                   help="seconds an access token stays valid (default 7200)")
    p.add_argument("--max-clock-skew", type=int, default=300,
                   help="seconds a request time stamp may differ from the clock (default 300)")
    p.add_argument("--qr-auto", type=int, default=_env_int("PELTO_SANDBOX_QR_AUTO", 0),
                   help="a QR login code counts as scanned after N polls and as confirmed by the "
                        "first cashier two polls later; 0 waits for the control endpoint (default 0)")
    p.add_argument("--scenario", type=_load_scenario, default={},
                   help="initial scenario switches as JSON, or @FILE")
    p.add_argument("--verbose", action="store_true", help="log every request on stderr")
    args = p.parse_args(argv)

    if args.free_ports:
        args.port = args.port if args.port is not None else 0
        args.ws_port, args.control_port = 0, 0
    elif args.port is None:
        args.port = _env_int("PELTO_SANDBOX_PORT", DEMO_HTTPS_PORT)
    if args.control_port is None:
        args.control_port = 0 if args.port == 0 else DEMO_CONTROL_PORT
    if len(args.sign_key) != 32:
        p.error("the sign key must be 32 characters")
    ca_dir = Path(args.ca_dir)
    return Settings(
        bind=args.bind,
        public_host=args.public_host,
        https_port=args.port,
        wss_port=args.ws_port,
        control_port=args.control_port,
        files_host=args.files_host,
        files_port=args.files_port,
        hostile_port=args.hostile_port,
        cert=Path(args.cert) if args.cert else ca_dir / "server.pem",
        key=Path(args.key) if args.key else ca_dir / "server.key",
        sign_key=args.sign_key,
        token_ttl=args.token_ttl,
        max_clock_skew=args.max_clock_skew,
        qr_auto=args.qr_auto,
        scenario=args.scenario,
        verbose=args.verbose,
    )
