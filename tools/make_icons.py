#!/usr/bin/env python3
"""Draws the platform's stock icons and the saver's clock icon as 32x32 RGBA PNG files.

Run from the repository's top folder: python3 tools/make_icons.py
Only the standard library is used, so the pictures can be remade anywhere.
"""

import math
import os
import struct
import zlib

SIZE = 32
SAMPLES = 4  # per side and pixel, for smooth edges

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (220, 0, 0)
DARK_RED = (128, 0, 0)
YELLOW = (255, 255, 0)
NAVY = (0, 0, 128)
GREY = (192, 192, 192)


def png_bytes(pixels):
    """pixels: SIZE rows of SIZE (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def render(layers):
    """layers: (colour, inside(x, y)) from bottom to top, in pixel coordinates."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for c, inside in layers:
                        if inside(x, y):
                            colour = c
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def box(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def rounded_box(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        nx = min(max(x, left + radius), right - radius)
        ny = min(max(y, top + radius), bottom - radius)
        return (x - nx) ** 2 + (y - ny) ** 2 <= radius ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def bar(x0, y0, x1, y1, width):
    """A stroke from (x0, y0) to (x1, y1) with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def hand_icon():
    # A red stop disc with a raised white hand: palm, four fingers and the thumb.
    hand = union(
        rounded_box(10, 14, 21, 25, 3),
        rounded_box(10, 8, 12.6, 17, 1.3),
        rounded_box(13, 6, 15.6, 17, 1.3),
        rounded_box(16, 6.5, 18.6, 17, 1.3),
        rounded_box(19, 8.5, 21.4, 17, 1.2),
        bar(10.5, 20, 7, 14.5, 2.6),
    )
    return render([(DARK_RED, disc(16, 16, 15)), (RED, disc(16, 16, 13.6)), (WHITE, hand)])


def exclamation_icon():
    # A black exclamation mark on a yellow rounded sign with a white rim and black edge.
    return render([
        (BLACK, rounded_box(2, 2, 30, 30, 6)),
        (WHITE, rounded_box(3, 3, 29, 29, 5)),
        (YELLOW, rounded_box(5, 5, 27, 27, 4)),
        (BLACK, union(bar(16, 8.5, 16, 18.5, 4), disc(16, 23, 2.2))),
    ])


def application_icon():
    # A window: black frame, navy caption bar, white client area.
    return render([
        (BLACK, box(2, 4, 30, 28)),
        (WHITE, box(3, 5, 29, 27)),
        (NAVY, box(3, 5, 29, 10)),
        (GREY, box(4, 6, 7, 9)),
    ])


def clock_icon():
    # A round clock at ten past ten: dark rim, white face, hour marks and two hands.
    marks = []
    for hour in range(12):
        angle = math.radians(hour * 30)
        inner = 10.5 if hour % 3 else 9.0
        marks.append(bar(16 + inner * math.sin(angle), 16 - inner * math.cos(angle),
                         16 + 12.0 * math.sin(angle), 16 - 12.0 * math.cos(angle), 1.4))

    def hand(hours, length, width):
        angle = math.radians(hours * 30)
        return bar(16, 16, 16 + length * math.sin(angle), 16 - length * math.cos(angle), width)

    return render([
        (NAVY, disc(16, 16, 15)),
        (WHITE, disc(16, 16, 13.2)),
        (BLACK, union(*marks)),
        (BLACK, union(hand(10 + 10 / 60, 6.5, 2.4), hand(2, 10, 1.8))),
        (RED, disc(16, 16, 1.6)),
    ])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    pictures = {
        os.path.join("win16", "resources", "files", "hand.png"): hand_icon,
        os.path.join("win16", "resources", "files", "exclamation.png"): exclamation_icon,
        os.path.join("win16", "resources", "files", "application.png"): application_icon,
        os.path.join("resources", "tivoran.png"): clock_icon,
    }
    for name, draw in pictures.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png_bytes(draw()))
        print("wrote", name)


if __name__ == "__main__":
    main()
