#!/usr/bin/env python3
"""Draws the skin shop's sprites into assets/sprites/.

    python3 tools/make_shop_sprites.py [output-folder]

Gem.png:    a cut gem seen from the front, white with grey facets, so an
            image colour tints it and the facets stay readable.
Lock.png:   a padlock, white, with its keyhole cut out.
Circle.png: a ring with a soft glow inside, the selection circle.
Back.png:   a left-pointing chevron for the way back.
Skins.png:  a striped ball, the shop's own icon.

Every pixel is computed from its position (4x4 supersampled edges, see
make_sprites.py), so running the tool again gives the same files byte for byte.
"""

import math
import os
import sys

from make_sprites import coverage, polygon_distance, write_png


def make_gem(path, size=128):
    c = size / 2
    top, girdle, bottom = size * 0.16, size * 0.40, size * 0.90
    half, table = size * 0.44, size * 0.22
    outline = [(c - table, top), (c + table, top), (c + half, girdle), (c, bottom), (c - half, girdle)]
    # Facets as (polygon, shade): the crown's three, then the pavilion's two.
    facets = [
        ([(c - table, top), (c + table, top), (c + table * 0.55, girdle), (c - table * 0.55, girdle)], 1.0),
        ([(c - table, top), (c - table * 0.55, girdle), (c - half, girdle)], 0.82),
        ([(c + table, top), (c + half, girdle), (c + table * 0.55, girdle)], 0.9),
        ([(c - half, girdle), (c - table * 0.55, girdle), (c, bottom)], 0.7),
        ([(c - table * 0.55, girdle), (c + table * 0.55, girdle), (c, bottom)], 0.86),
        ([(c + table * 0.55, girdle), (c + half, girdle), (c, bottom)], 0.62),
    ]

    def pixel(x, y):
        body = coverage(lambda px, py: polygon_distance(px, py, outline) < 0.5, x, y)
        if body == 0:
            return (1, 1, 1, 0)
        shade = 0.75
        for pts, s in facets:
            if polygon_distance(x + 0.5, y + 0.5, pts) < 0:
                shade = s
                break
        # Thin pale seams between the facets.
        seam = min(abs(polygon_distance(x + 0.5, y + 0.5, pts)) for pts, _ in facets)
        if seam < 0.9:
            shade = min(1.0, shade + 0.18)
        return (shade, shade, shade, body)

    write_png(path, size, size, pixel)


def make_lock(path, size=128):
    c = size / 2
    body_l, body_r, body_t, body_b, r = size * 0.22, size * 0.78, size * 0.46, size * 0.88, size * 0.08

    def body(px, py):
        qx = max(abs(px - c) - ((body_r - body_l) / 2 - r), 0.0)
        qy = max(abs(py - (body_t + body_b) / 2) - ((body_b - body_t) / 2 - r), 0.0)
        return math.hypot(qx, qy) < r

    def shackle(px, py):
        # An arch over two straight legs that run down into the body.
        top = size * 0.34
        if py > body_t + 4:
            return False
        d = math.hypot(px - c, py - max(py, top)) if py < top else abs(px - c)
        return size * 0.15 <= d <= size * 0.23

    def keyhole(px, py):
        return math.hypot(px - c, py - size * 0.62) < size * 0.06 or (
            abs(px - c) < size * 0.028 and size * 0.62 <= py <= size * 0.76)

    def inside(px, py):
        return (body(px, py) and not keyhole(px, py)) or shackle(px, py)

    write_png(path, size, size, lambda x, y: (1, 1, 1, coverage(inside, x, y)))


def make_circle(path, size=256, width=10):
    c = size / 2
    outer = c - 3

    def pixel(x, y):
        ring = coverage(lambda px, py: outer - width <= math.hypot(px - c, py - c) <= outer, x, y)
        d = math.hypot(x + 0.5 - c, y + 0.5 - c)
        glow = 0.0
        if d < outer - width:
            glow = 0.28 * ((d / (outer - width)) ** 4)
        return (1, 1, 1, max(ring, glow))

    write_png(path, size, size, pixel)


def make_back(path, size=128):
    pts = [(size * 0.62, size * 0.18), (size * 0.72, size * 0.28), (size * 0.50, size * 0.50),
           (size * 0.72, size * 0.72), (size * 0.62, size * 0.82), (size * 0.30, size * 0.50)]
    write_png(path, size, size, lambda x, y: (1, 1, 1, coverage(lambda px, py: polygon_distance(px, py, pts) < 2.5, x, y)))


def make_skins(path, size=128):
    c, r = size / 2, size * 0.42

    def pixel(x, y):
        ball = coverage(lambda px, py: math.hypot(px - c, py - c) < r, x, y)
        if ball == 0:
            return (1, 1, 1, 0)
        px, py = x + 0.5 - c, y + 0.5 - c
        # Two diagonal bands, a little curved to read as a sphere.
        t = (px + py) / r + 0.25 * (px * px + py * py) / (r * r)
        band = 0.55 if abs(t - 0.45) < 0.22 or abs(t + 0.55) < 0.22 else 1.0
        hl = max(0.0, 1.0 - math.hypot(px + r * 0.35, py + r * 0.35) / (r * 0.5))
        v = min(1.0, band + 0.35 * hl * hl)
        return (v, v, v, ball)

    write_png(path, size, size, pixel)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sprites")
    os.makedirs(out, exist_ok=True)
    for name, make in (("Gem", make_gem), ("Lock", make_lock), ("Circle", make_circle), ("Back", make_back),
                       ("Skins", make_skins)):
        path = os.path.join(out, name + ".png")
        make(path)
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
