#!/usr/bin/env python3
"""Makes the README's pictures of saver mode from scripted headless runs of the binary:
docs/saver.png, an animated PNG of two intros and the clock's colour cycle, and docs/clock.png.

Run from the repository's top folder after a build:
    python3 tools/make_saver_pictures.py [BINARY [FOLDER]]
(default build/tivoran-rav3 and docs/).
Only the standard library is used: the frames are the binary's own screenshots, whose image
data goes into the animation as it is.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

SCREEN = "480x270"
START = "2026-12-20T10:42:00"
# Two intros, each with shots every `every` ms until `until` ms; the second run goes on
# through one whole colour cycle (511 ticks of 250 ms).
RUNS = [
    {"intro": 2, "every": 1000, "until": 34000, "delay_ms": 120},   # black squares, 129 ticks
    {"intro": 12, "every": 4000, "until": 98000, "delay_ms": 120},  # the melt, 385 ticks
]
CYCLE = {"from": 100000, "every": 4000, "until": 228000, "delay_ms": 200}
CLOCK_SHOT_MS = 160000
PROFILE = ("[Screen Saver.Tivoran Rav3]\r\nFontHeight=-90\r\nFontWeight=700\r\nFontFaceName=Arial\r\n"
           "[Screen Saver.Tivoran]\r\nintroType={intro}\r\n")


def chunks(data):
    """The chunks of a PNG file as (type, body) pairs."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def animated_png(frames):
    """frames: (PNG bytes, delay in ms) of pictures of one size and pixel format."""
    header = None
    out = []
    sequence = 0
    for index, (data, delay) in enumerate(frames):
        parts = dict()
        image = b""
        for kind, body in chunks(data):
            if kind == b"IHDR":
                parts["IHDR"] = body
            elif kind == b"IDAT":
                image += body
        if header is None:
            header = parts["IHDR"]
        elif parts["IHDR"] != header:
            raise ValueError("frame %d differs in size or pixel format" % index)
        width, height = struct.unpack(">II", header[:8])
        control = struct.pack(">IIIIIHHBB", sequence, width, height, 0, 0, delay, 1000, 0, 0)
        out.append(chunk(b"fcTL", control))
        sequence += 1
        if index == 0:
            out.append(chunk(b"IDAT", image))
        else:
            out.append(chunk(b"fdAT", struct.pack(">I", sequence) + image))
            sequence += 1
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"acTL", struct.pack(">II", len(frames), 0))
            + b"".join(out) + chunk(b"IEND", b""))


def shots(start, every, until):
    return list(range(start, until + 1, every))


def run_saver(binary, folder, intro, times, end_ms):
    """Runs saver mode with `intro` and returns the screenshots taken at `times`, in order."""
    profile = os.path.join(folder, "profile-%d" % intro)
    os.makedirs(profile, exist_ok=True)
    with open(os.path.join(profile, "control.ini"), "w", newline="") as f:
        f.write(PROFILE.format(intro=intro))
    lines = ["at %d shot %s/%d-%06d.png" % (t, folder, intro, t) for t in times]
    lines.append("at %d key SPACE" % end_ms)
    script = os.path.join(folder, "intro-%d.script" % intro)
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    environment = dict(os.environ, WIN16_DISPLAY="headless:" + SCREEN, WIN16_DIR=profile, WIN16_TIME=START,
                       WIN16_SCRIPT=script)
    status = subprocess.run([binary, "/s"], env=environment).returncode
    if status != 0:
        sys.exit("make_saver_pictures: the saver ended with %d" % status)
    pictures = []
    for t in times:
        with open("%s/%d-%06d.png" % (folder, intro, t), "rb") as f:
            pictures.append((t, f.read()))
    return pictures


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "tivoran-rav3"))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs")
    frames = []
    clock = None
    with tempfile.TemporaryDirectory() as folder:
        for number, run in enumerate(RUNS):
            times = shots(0, run["every"], run["until"])
            last = number == len(RUNS) - 1
            cycle = shots(CYCLE["from"], CYCLE["every"], CYCLE["until"]) if last else []
            extra = [CLOCK_SHOT_MS] if last and CLOCK_SHOT_MS not in cycle else []
            pictures = dict(run_saver(binary, folder, run["intro"], sorted(times + cycle + extra),
                                      (CYCLE["until"] if last else run["until"]) + 1000))
            frames += [(pictures[t], run["delay_ms"]) for t in times]
            frames += [(pictures[t], CYCLE["delay_ms"]) for t in cycle]
            if last:
                clock = pictures[CLOCK_SHOT_MS]
    with open(os.path.join(out, "saver.png"), "wb") as f:
        f.write(animated_png(frames))
    with open(os.path.join(out, "clock.png"), "wb") as f:
        f.write(clock)
    print("wrote saver.png (%d frames) and clock.png in %s" % (len(frames), out))


if __name__ == "__main__":
    main()
