import subprocess
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from sandbox_client import MAKE_CA, Sandbox  # noqa: E402


@pytest.fixture(scope="session")
def ca_dir(tmp_path_factory):
    d = tmp_path_factory.mktemp("ca")
    subprocess.run([str(MAKE_CA), str(d)], check=True, stdout=subprocess.DEVNULL)
    return d


@pytest.fixture(scope="session")
def shared_sandbox(ca_dir):
    sb = Sandbox(ca_dir)
    yield sb
    sb.stop()


@pytest.fixture
def sb(shared_sandbox):
    """The shared sandbox with fresh demo data and default switches."""
    shared_sandbox.ctl("/control/reset")
    return shared_sandbox
