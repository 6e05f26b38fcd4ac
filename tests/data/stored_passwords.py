#!/usr/bin/env python3
"""The stored form of a typed password, worked out from the rules of the scramble alone, and
the check that stored_passwords.txt beside it holds what these rules give.

    stored_passwords.py           checks the table and lists the byte borders its rows reach
    stored_passwords.py HEX ...   prints the stored form of each typed password (hex bytes)
"""
import pathlib
import sys

SCRAMBLE_START = 0x6B
TABLE = pathlib.Path(__file__).with_name("stored_passwords.txt")
# Step results on either side of each edge of the acceptable set, and the terminator.
BORDERS = [0x00, 0x20, 0x21, 0x3C, 0x3D, 0x3E, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x7E, 0x7F,
           0x90, 0x91, 0x92, 0x93, 0x9F, 0xA0, 0xFF]


def acceptable(b):
    if b <= 0x20 or b in (0x3D, 0x5B, 0x5D):
        return False
    if 0x7F <= b <= 0x9F:
        return b in (0x91, 0x92)
    return True


def capital(b):
    """Windows ANSI capitals of a..z and of the Latin-1 letters but the division sign."""
    return b - 0x20 if 0x61 <= b <= 0x7A or (0xE0 <= b <= 0xFE and b != 0xF7) else b


def scramble(typed, steps=None):
    """The stored form; each step's (character, key, result) is added to `steps`."""
    s = [capital(b) for b in typed]
    n = len(s)

    def step(c, key):
        t = c ^ (key & 0xFF)
        if steps is not None:
            steps.append((c, key & 0xFF, t))
        return t if acceptable(t) else c

    def run(order):
        for i, p in enumerate(order):
            c = step(s[p], n)
            if i == 0:
                c = step(c, SCRAMBLE_START)
            else:
                c = step(c, p)
                c = step(c, s[order[i - 1]])
            s[p] = c

    if n:
        run(list(range(n)))
    if n > 1:
        run(list(range(n - 1, -1, -1)))
    return bytes(s)


def parse(column):
    return b"" if column == "-" else bytes.fromhex(column)


def check():
    reached, faults = set(), []
    for number, line in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        name, typed, stored = line.split("\t")[:3]
        steps = []
        if scramble(parse(typed), steps) != parse(stored):
            faults.append(f"{TABLE.name}:{number}: {name} is stored as {scramble(parse(typed)).hex(' ')}")
        reached |= {t for _, _, t in steps}
    for b in BORDERS:
        print(f"0x{b:02X} {'accepted' if acceptable(b) else 'refused '} {'reached' if b in reached else 'NOT REACHED'}")
    faults += [f"no row reaches the step result 0x{b:02X}" for b in BORDERS if b not in reached]
    print("\n".join(faults) or "the table holds what the rules give")
    return not faults


if __name__ == "__main__":
    if len(sys.argv) > 1:
        for typed in sys.argv[1:]:
            print(scramble(parse(typed)).hex(" ") or "-")
    else:
        sys.exit(0 if check() else 1)
