#!/usr/bin/env python3
"""Draws the reminders' two icons into assets/Resources/.

    python3 tools/make_notification_icons.py [output-folder]

icon_0.png (96 x 96, the small icon): a white ball resting on a tilted
plank, on transparency; the phone tints it, so only its alpha counts.
icon_1.png (192 x 192, the large icon): the same scene in the game's colours
on a rounded night-blue tile, with a gem above the ball.

Drawn with 4 x 4 samples a pixel, the same every time; only the standard
library.
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # leave no cache folder in tools/
from make_icons import write_png  # noqa: E402

SAMPLES = 4


# Shapes in a unit square, x to the right and y down.
def ball(x, y, cx=0.56, cy=0.42, r=0.2):
    return math.hypot(x - cx, y - cy) <= r


def plank(x, y):
    # A box turned by 16 degrees under the ball.
    a = math.radians(-16)
    dx, dy = x - 0.5, y - 0.7
    u = dx * math.cos(a) + dy * math.sin(a)
    v = -dx * math.sin(a) + dy * math.cos(a)
    return abs(u) <= 0.4 and abs(v) <= 0.075


def gem(x, y):
    # A diamond above and left of the ball.
    return abs(x - 0.28) / 0.09 + abs(y - 0.24) / 0.12 <= 1


def tile(x, y, radius=0.22):
    # A rounded square filling the icon.
    qx = max(abs(x - 0.5) - (0.5 - radius), 0)
    qy = max(abs(y - 0.5) - (0.5 - radius), 0)
    return math.hypot(qx, qy) <= radius


def small(x, y):
    # The plank keeps a gap under the ball so the two read apart when tiny.
    if ball(x, y):
        return (1, 1, 1, 1)
    if plank(x, y) and not ball(x, y, r=0.25):
        return (1, 1, 1, 1)
    return (1, 1, 1, 0)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


NIGHT_TOP = (0.20, 0.22, 0.42)
NIGHT_BOTTOM = (0.09, 0.10, 0.21)
CORAL = (1.0, 0.42, 0.42)
GOLD = (1.0, 0.77, 0.19)
WHITE = (0.97, 0.97, 1.0)


def large(x, y):
    if not tile(x, y):
        return (0, 0, 0, 0)
    if ball(x, y):
        # Lit from the top left.
        light = max(0.0, 1 - math.hypot(x - 0.5, y - 0.35) / 0.3)
        return mix((0.72, 0.74, 0.9), WHITE, 0.35 + 0.65 * light) + (1,)
    if gem(x, y):
        shade = 0.85 if x > 0.28 else 1.0
        return tuple(c * shade for c in GOLD) + (1,)
    if plank(x, y):
        edge = 0.8 if y > 0.7 + (x - 0.5) * math.tan(math.radians(-16)) else 1.0
        return tuple(c * edge for c in CORAL) + (1,)
    return mix(NIGHT_TOP, NIGHT_BOTTOM, y) + (1,)


def draw(shape, size):
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shape((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / n
            rgb = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row += bytes(int(round(min(1, max(0, v)) * 255)) for v in (*rgb, alpha))
        rows.append(bytes(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources")
    os.makedirs(folder, exist_ok=True)
    for name, shape, size in (("icon_0", small, 96), ("icon_1", large, 192)):
        path = os.path.join(folder, name + ".png")
        write_png(path, draw(shape, size), size)
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
