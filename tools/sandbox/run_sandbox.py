#!/usr/bin/python3
"""Runs the PeltoDesk sandbox payment service; see README.md for the flags."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from peltosandbox.server import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
