#!/usr/bin/env python3
"""Draws the pictures of the settings and cross-promotion panels.

    python3 tools/make_panel_art.py [assets-folder]

sprites/promo/    one square picture per promoted game, 256 x 256, with
                  rounded corners like a phone's app icon:
  TiltTower.png   a leaning tower of bright blocks against a sunset;
  GlideKoi.png    an orange koi gliding over teal water rings;
  HexaBloom.png   a flower of hexagon tiles on a night-blue ground.
sprites/widgets/  the panels' small parts, white so images tint them:
  Knob.png        the switch's round knob with a soft rim;
  Gear.png        the settings button's cog.

Each folder gets its own sprite-settings.json. Every pixel is worked out
from its position with signed distances (edges smoothed over one pixel), so
running the tool again gives the same files byte for byte. Only the standard
library is used.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import write_png  # noqa: E402  (same PNG writer as the demo sprites)

PICTURE = 256


def clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def cover(d):
    """Coverage of a pixel whose centre lies d pixels outside an edge."""
    return clamp(0.5 - d)


def over(dst, colour, alpha):
    """Paints colour with alpha over an opaque dst."""
    return mix(dst, colour, alpha)


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle centred on (cx, cy)."""
    qx = abs(px - cx) - (hw - r)
    qy = abs(py - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def hexagon(px, py, cx, cy, r):
    """Signed distance to a regular hexagon with flat top, inner radius r."""
    x, y = abs(px - cx), abs(py - cy)
    k = (-0.8660254, 0.5)
    dot = min(k[0] * x + k[1] * y, 0.0)
    x -= 2 * dot * k[0]
    y -= 2 * dot * k[1]
    x -= clamp(x, -0.57735 * r, 0.57735 * r)
    y -= r
    return math.hypot(x, y) * (1 if y > 0 else -1)


def icon_mask(px, py):
    """The app-icon outline shared by every promoted picture."""
    half = PICTURE / 2
    return cover(rounded_box(px, py, half, half, half - 2, half - 2, 52))


def tilt_tower(x, y):
    px, py = x + 0.5, y + 0.5
    # Sunset: violet at the top to warm orange at the horizon.
    t = py / PICTURE
    col = mix((0.36, 0.20, 0.62), (1.00, 0.58, 0.32), t ** 1.4)
    # The low sun behind the tower.
    col = over(col, (1.0, 0.86, 0.45), cover(circle(px, py, 176, 178, 44)) * 0.9)
    # Ground.
    col = over(col, (0.20, 0.13, 0.30), cover(214 + 6 * math.sin(px / 40.0) - py))
    # Five blocks, each leaning a little further.
    blocks = [
        (128, 196, 58, 16, (0.98, 0.33, 0.40)),
        (136, 164, 52, 16, (1.00, 0.76, 0.20)),
        (122, 132, 48, 16, (0.25, 0.80, 0.62)),
        (138, 100, 44, 16, (0.30, 0.60, 0.98)),
        (126, 70, 38, 15, (0.96, 0.96, 1.00)),
    ]
    for i, (cx, cy, hw, hh, c) in enumerate(blocks):
        a = (i - 2) * 0.07
        ca, sa = math.cos(a), math.sin(a)
        lx = (px - cx) * ca + (py - cy) * sa
        ly = -(px - cx) * sa + (py - cy) * ca
        shadow = cover(rounded_box(lx, ly - 5, 0, 0, hw, hh, 7))
        col = over(col, (0.12, 0.07, 0.20), shadow * 0.45)
        body = cover(rounded_box(lx, ly, 0, 0, hw, hh, 7))
        shade = mix(c, (1, 1, 1), 0.25 if ly < -hh * 0.35 else 0.0)
        col = over(col, shade, body)
    return (*col, icon_mask(px, py))


def glide_koi(x, y):
    px, py = x + 0.5, y + 0.5
    # Deep teal water, lighter towards the upper left.
    d = math.hypot(px - 60, py - 50) / (PICTURE * 1.2)
    col = mix((0.20, 0.78, 0.78), (0.04, 0.32, 0.45), clamp(d))
    # Ripples round the fish.
    for r in (54, 84, 114):
        ring = abs(circle(px, py, 132, 136, r)) - 2.2
        col = over(col, (0.70, 0.95, 0.95), cover(ring) * 0.35)
    # The koi: a body along a gentle curve, tail and fins.
    cx, cy = 128, 130
    a = -0.6
    ca, sa = math.cos(a), math.sin(a)
    lx = (px - cx) * ca + (py - cy) * sa
    ly = -(px - cx) * sa + (py - cy) * ca
    ly -= 0.0028 * lx * lx  # a gentle bend through the body
    body = math.hypot(lx / 74.0, ly / 30.0) - 1.0
    # A fan behind the body: widens as it goes back.
    tail = max(abs(ly) - (-60 - lx) * 1.1, lx + 60, -100 - lx)
    fish = min(body * 30, tail)
    orange, white = (1.00, 0.45, 0.15), (1.0, 0.97, 0.92)
    fish_col = orange
    # White patches on the head and mid-back.
    if circle(lx, ly, 44, 4, 20) < 0 or circle(lx, ly, -18, -10, 16) < 0:
        fish_col = white
    col = over(col, (0.02, 0.18, 0.25), cover(min(math.hypot(lx / 76.0, (ly - 8) / 32.0) - 1.0, 1) * 30) * 0.35)
    col = over(col, fish_col, cover(fish))
    # Pectoral fins and the eye.
    for sx in (1, -1):
        fin = math.hypot((lx - 30) / 16.0, (ly - 34 * sx) / 9.0) - 1.0
        col = over(col, (1.0, 0.70, 0.45), cover(fin * 12) * 0.95)
    col = over(col, (0.05, 0.05, 0.08), cover(circle(lx, ly, 58, -10, 4.5)))
    return (*col, icon_mask(px, py))


def hexa_bloom(x, y):
    px, py = x + 0.5, y + 0.5
    col = mix((0.10, 0.12, 0.30), (0.05, 0.06, 0.16), clamp(py / PICTURE))
    # A faint tiling behind the flower.
    size = 22
    for gy in range(-1, PICTURE // size + 2):
        for gx in range(-1, PICTURE // size + 2):
            cx = gx * size * 1.5
            cy = gy * size * 1.732 + (size * 0.866 if gx % 2 else 0)
            if abs(px - cx) > size * 1.2 or abs(py - cy) > size * 1.2:
                continue
            col = over(col, (0.25, 0.30, 0.60), cover(hexagon(px, py, cx, cy, size * 0.78)) * 0.22)
    # The bloom: six petals round a heart, and two leaves.
    cx, cy, ring = 128, 120, 44
    for k in range(2):
        lx = cx + (-46 if k == 0 else 46)
        col = over(col, (0.30, 0.82, 0.45), cover(hexagon(px, py, lx, 206, 20)))
    col = over(col, (0.30, 0.82, 0.45), cover(rounded_box(px, py, cx, 186, 5, 40, 4)))
    petals = [(1.00, 0.42, 0.62), (1.00, 0.58, 0.72), (0.96, 0.36, 0.56)]
    for k in range(6):
        a = math.pi / 3 * k + math.pi / 6
        hx, hy = cx + ring * math.cos(a), cy + ring * math.sin(a)
        col = over(col, (0.02, 0.02, 0.08), cover(hexagon(px, py, hx, hy + 4, 25)) * 0.4)
        col = over(col, petals[k % 3], cover(hexagon(px, py, hx, hy, 25)))
    col = over(col, (1.0, 0.84, 0.30), cover(hexagon(px, py, cx, cy, 24)))
    col = over(col, (1.0, 0.95, 0.70), cover(hexagon(px, py, cx - 4, cy - 5, 10)) * 0.8)
    return (*col, icon_mask(px, py))


def knob(x, y, size=96):
    px, py = x + 0.5, y + 0.5
    c = size / 2
    d = circle(px, py, c, c, c - 3)
    # White body, a hint of grey towards the lower rim.
    shade = 1.0 - 0.12 * clamp((py - c) / c)
    return (shade, shade, shade, cover(d))


def gear(x, y, size=128):
    px, py = x + 0.5, y + 0.5
    c = size / 2
    r = math.hypot(px - c, py - c)
    a = math.atan2(py - c, px - c)
    teeth = 8
    # A square-ish wave round the rim makes the teeth.
    wave = 0.5 + 0.5 * math.tanh(4.0 * math.cos(a * teeth))
    outer = 44 + 12 * wave
    ring = max(r - outer, 22 - r)
    return (1.0, 1.0, 1.0, cover(ring))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    promo = os.path.join(assets, "sprites", "promo")
    widgets = os.path.join(assets, "sprites", "widgets")
    os.makedirs(promo, exist_ok=True)
    os.makedirs(widgets, exist_ok=True)

    pictures = {"TiltTower.png": tilt_tower, "GlideKoi.png": glide_koi, "HexaBloom.png": hexa_bloom}
    for name, draw in pictures.items():
        write_png(os.path.join(promo, name), PICTURE, PICTURE, draw)
    with open(os.path.join(promo, "sprite-settings.json"), "w") as f:
        json.dump({name: {"pixelsPerUnit": 100} for name in pictures}, f, indent=2)
        f.write("\n")

    write_png(os.path.join(widgets, "Knob.png"), 96, 96, knob)
    write_png(os.path.join(widgets, "Gear.png"), 128, 128, gear)
    with open(os.path.join(widgets, "sprite-settings.json"), "w") as f:
        json.dump({"Knob.png": {"pixelsPerUnit": 100}, "Gear.png": {"pixelsPerUnit": 100}}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
