#!/usr/bin/env python3
"""Draws the sound button's two icons into assets/sprites/.

    python3 tools/make_icons.py [output-folder]

SoundOn.png:  a speaker with two sound waves.
SoundOff.png: the same speaker with a cross instead of the waves.

Both are white on a faint round backing, so the button tints them with its
image colour. Drawn with 4 x 4 samples a pixel; only the standard library.
"""

import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import tighten  # noqa: E402

SIZE = 128
SAMPLES = 4


def speaker(x, y):
    # The magnet: a small box; the cone: a trapezoid opening to the right.
    if 30 <= x <= 50 and 50 <= y <= 78:
        return True
    if 48 <= x <= 72:
        t = (x - 48) / 24.0
        half = 14 + t * 20
        return abs(y - 64) <= half
    return False


def arc(x, y, radius, width, spread):
    dx, dy = x - 60, y - 64
    r = math.hypot(dx, dy)
    if abs(r - radius) > width / 2:
        return False
    return dx > 0 and abs(math.degrees(math.atan2(dy, dx))) <= spread


def waves(x, y):
    return arc(x, y, 22, 8, 48) or arc(x, y, 38, 8, 50)


def cross(x, y):
    cx, cy = 92, 64
    dx, dy = x - cx, y - cy
    if max(abs(dx), abs(dy)) > 15:
        return False
    return abs(dx - dy) <= 5.5 or abs(dx + dy) <= 5.5


def backing(x, y):
    return math.hypot(x - 64, y - 64) <= 62


def draw(glyphs):
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            ink = back = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if any(g(x, y) for g in glyphs):
                        ink += 1
                    elif backing(x, y):
                        back += 1
            n = SAMPLES * SAMPLES
            alpha = (ink + back * 0.22) / n
            row += bytes((255, 255, 255, int(round(alpha * 255))))
        rows.append(bytes(row))
    return rows


def write_png(path, rows, size=SIZE):
    """Writes 8-bit RGBA rows, size x size, as a PNG."""
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    tighten(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    os.makedirs(folder, exist_ok=True)
    for name, glyphs in (("SoundOn", (speaker, waves)), ("SoundOff", (speaker, cross))):
        path = os.path.join(folder, name + ".png")
        write_png(path, draw(glyphs))
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
