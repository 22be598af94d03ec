"""Starts the four listeners and prints the machine-readable ready line on stdout."""

import asyncio
import logging
import signal
import ssl
import sys

from aiohttp import web

from . import control, hostile, rest, websocket
from .config import parse_args
from .context import Context

log = logging.getLogger("sandbox")


def tls_context(settings):
    if not settings.cert.is_file() or not settings.key.is_file():
        raise FileNotFoundError(
            "no server certificate at %s; run scripts/make-test-ca first" % settings.cert)
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(str(settings.cert), str(settings.key))
    return ctx


async def _site(app, host, port, ssl_context=None):
    runner = web.AppRunner(app, access_log=None, handle_signals=False)
    await runner.setup()
    site = web.TCPSite(runner, host, port, ssl_context=ssl_context, reuse_address=True)
    await site.start()
    bound = site._server.sockets[0].getsockname()[1]  # the port actually bound (port 0)
    return runner, bound


async def serve(settings, stop=None):
    ctx = Context(settings)
    tls = tls_context(settings)
    ws_app = websocket.make_app(ctx)
    runners = []
    hostile_server = None
    try:
        runner, ctx.https_port = await _site(rest.make_app(ctx), settings.bind,
                                             settings.https_port, tls)
        runners.append(runner)
        runner, ctx.wss_port = await _site(ws_app, settings.bind, settings.wss_port, tls)
        runners.append(runner)
        runner, ctx.control_port = await _site(control.make_app(ctx), settings.bind,
                                               settings.control_port)
        runners.append(runner)
        runner, ctx.files_port = await _site(rest.make_files_app(ctx), settings.bind,
                                             settings.files_port, tls)
        runners.append(runner)
        hostile_server, ctx.hostile_port = await hostile.start(ctx, settings.bind,
                                                               settings.hostile_port, tls)
        print("SANDBOX READY https=%d wss=%d control=%d" %
              (ctx.https_port, ctx.wss_port, ctx.control_port), flush=True)
        log.info("REST %s, websocket wss://%s:%d, control http://%s:%d/control/state, "
                 "file server %s", ctx.base_url(), settings.public_host, ctx.wss_port,
                 settings.bind, ctx.control_port, ctx.files_url())
        stop = stop or asyncio.Event()
        loop = asyncio.get_running_loop()
        for sig in (signal.SIGINT, signal.SIGTERM):
            try:
                loop.add_signal_handler(sig, stop.set)
            except (NotImplementedError, RuntimeError):
                pass
        await stop.wait()
    finally:
        if hostile_server is not None:
            hostile_server.close()
        ctx.hub.drop_all()
        for runner in reversed(runners):
            await runner.cleanup()


def main(argv=None):
    settings = parse_args(argv)
    logging.basicConfig(level=logging.INFO if settings.verbose else logging.WARNING,
                        stream=sys.stderr, format="%(asctime)s %(name)s %(message)s")
    logging.getLogger("sandbox").setLevel(logging.INFO)
    try:
        asyncio.run(serve(settings))
    except FileNotFoundError as e:
        print("sandbox: %s" % e, file=sys.stderr)
        return 2
    except OSError as e:
        print("sandbox: cannot listen: %s" % e, file=sys.stderr)
        return 2
    return 0
