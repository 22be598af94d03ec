"""Amounts in yuan: exact decimals inside, two-decimal text or JSON numbers outside."""

import re
from decimal import ROUND_HALF_UP, Decimal

ZERO = Decimal("0.00")
CENT = Decimal("0.01")
MAX_AMOUNT = Decimal("1000000")
_AMOUNT = re.compile(r"^[0-9]{1,7}(\.[0-9]{0,2})?$")


def parse(text, allow_empty=False):
    """An amount sent as text ("12.5", "12.50", "12"); None when it is not one."""
    if text is None or text == "":
        return ZERO if allow_empty else None
    if isinstance(text, bool):
        return None
    if isinstance(text, (int, float)):
        text = repr(text)
    if not isinstance(text, str) or not _AMOUNT.match(text):
        return None
    return q2(Decimal(text))


def q2(value):
    if isinstance(value, float):
        value = repr(value)
    return Decimal(value).quantize(CENT, rounding=ROUND_HALF_UP)


def num(value):
    """The amount as a JSON number (a double on the client)."""
    return float(q2(value))


def text(value):
    return str(q2(value))
