#!/usr/bin/env python3
"""Draws the run end's sprites into assets/sprites/.

    python3 tools/make_run_sprites.py [output-folder]

RingBold.png, RingNormal.png: the revive countdown's ring, thick and thin,
                              white so the panel tints it; the progress ring
                              is the same sprite drawn radially filled.
Disc.png:                     a filled white circle (the revive button).
Play.png:                     a rounded play triangle (the revive button's icon).
Burst.png:                    a soft eight-rayed star for the "new best" mark.

Every pixel is computed from its position with 4x4 samples, standard library
only, so running the tool again gives the same files byte for byte.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4


def write_png(path, size, inside):
    rows = bytearray()
    for py in range(size):
        rows.append(0)
        for px in range(size):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size * 2 - 1
                    y = (py + (sy + 0.5) / SAMPLES) / size * 2 - 1
                    hits += 1 if inside(x, y) else 0
            rows += bytes((255, 255, 255, round(hits * 255 / (SAMPLES * SAMPLES))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def ring(width):
    return lambda x, y: 0.98 - width <= math.hypot(x, y) <= 0.98


def disc(x, y):
    return math.hypot(x, y) <= 0.98


def play(x, y):
    # A triangle pointing right, its corners softened by a small inset circle test.
    x += 0.12
    if x < -0.5 or x > 0.62:
        return False
    half = (0.62 - x) / 1.12 * 0.62
    return abs(y) <= half - 0.04


def burst(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    edge = 0.55 + 0.4 * (0.5 + 0.5 * math.cos(8 * a)) ** 3
    return r <= edge


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    os.makedirs(folder, exist_ok=True)
    for name, shape in (("RingBold", ring(0.16)), ("RingNormal", ring(0.07)), ("Disc", disc), ("Play", play),
                        ("Burst", burst)):
        path = os.path.join(folder, name + ".png")
        write_png(path, SIZE, shape)
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
