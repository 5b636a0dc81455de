#!/usr/bin/env python3
"""Draws the engine's demo sprites into assets/sprites/.

    python3 tools/make_sprites.py [output-folder]

Star.png:         a plump five-pointed star, warm yellow with a pale rim,
                  for a sprite standing in the demo scene.
RoundedPanel.png: a white rounded rectangle with a soft edge, meant to be
                  drawn sliced (its corners keep their size as it stretches);
                  its border is written to sprite-settings.json beside it.

Only the standard library is used and every pixel is computed from its
position (4x4 supersampled edges), so running the tool again gives the same
files byte for byte.
"""

import json
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib

SAMPLES = 4  # per axis, for smooth edges


def write_png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) floats in 0..1, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
    tighten(path)


def tighten(path):
    """Deflates a written PNG again, tighter than zlib does: the same pixels in
    fewer bytes of the page's download (advpng, from advancecomp, which the
    install script installs; the same bytes each run)."""
    if shutil.which("advpng"):
        subprocess.run(["advpng", "-z", "-4", "-q", path], check=True)


def coverage(inside, x, y):
    """The share of pixel (x, y) for which inside(px, py) holds."""
    hits = 0
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            if inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def star_polygon(cx, cy, outer, inner):
    """The ten corners of a five-pointed star with a point at the top (y down)."""
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / 5
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


def polygon_distance(px, py, pts):
    """Signed distance to a polygon's outline: negative inside."""
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = px - ax, py - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def make_star(path, size=128):
    c = size / 2
    # Corners pulled in a little, then the outline pushed out again by the
    # same amount: points and notches come out rounded.
    round_by = 5.0
    pts = star_polygon(c, c + size * 0.04, size * 0.47 - round_by, size * 0.22 - round_by * 0.4)

    def pixel(x, y):
        body = coverage(lambda px, py: polygon_distance(px, py, pts) < round_by, x, y)
        if body == 0:
            return (1, 1, 1, 0)
        core = coverage(lambda px, py: polygon_distance(px, py, pts) < round_by - 6.0, x, y)
        # Warm towards the middle, paler at the rim.
        d = math.hypot(x + 0.5 - c, y + 0.5 - c) / (size * 0.47)
        inside = (1.0, 0.82 - 0.20 * d, 0.18 + 0.08 * d)
        rim = (1.0, 0.97, 0.85)
        col = tuple(rim[i] * (1 - core) + inside[i] * core for i in range(3))
        # A soft highlight up and to the left.
        hl = max(0.0, 1.0 - math.hypot(x + 0.5 - c * 0.78, y + 0.5 - c * 0.72) / (size * 0.2))
        col = tuple(min(1.0, v + 0.3 * hl * hl) for v in col)
        return (*col, body)

    write_png(path, size, size, pixel)


def make_panel(path, size=96, radius=32):
    def inside(px, py):
        qx = max(abs(px - size / 2) - (size / 2 - radius), 0.0)
        qy = max(abs(py - size / 2) - (size / 2 - radius), 0.0)
        return math.hypot(qx, qy) < radius - 1.0

    def pixel(x, y):
        return (1, 1, 1, coverage(inside, x, y))

    write_png(path, size, size, pixel)
    return radius + 4  # the border that keeps the whole corner


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    make_star(os.path.join(out, "Star.png"))
    border = make_panel(os.path.join(out, "RoundedPanel.png"))
    settings = {
        "Star.png": {"pixelsPerUnit": 100},
        "RoundedPanel.png": {"pixelsPerUnit": 100, "border": [border, border, border, border]},
    }
    with open(os.path.join(out, "sprite-settings.json"), "w") as f:
        json.dump(settings, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
