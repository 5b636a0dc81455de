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
import sys

from make_sprites import coverage, write_png

SIZE = 256


def write_shape(path, inside):
    """White, with the shape's coverage as alpha; the shape is tested in -1..1."""
    def in_unit(px, py):
        return inside(px / SIZE * 2 - 1, py / SIZE * 2 - 1)

    write_png(path, SIZE, SIZE, lambda x, y: (1, 1, 1, coverage(in_unit, x, y)))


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
        write_shape(path, shape)
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
