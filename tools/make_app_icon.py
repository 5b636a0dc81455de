#!/usr/bin/env python3
"""Draws the app icon: the ball on the near plank, the track going on beyond
it with one plank turned 45 degrees, on the night-blue of the game's fog.

    python3 tools/make_app_icon.py                       every icon we ship
    python3 tools/make_app_icon.py --size N OUT.png      one PNG, N x N
    python3 tools/make_app_icon.py --size N --maskable OUT.png
    python3 tools/make_app_icon.py --svg OUT.svg
    python3 tools/make_app_icon.py --check              the shipped icons are current

Every icon we ship lands in app/desktop/icons/: hicolor/NxN/apps/octaroll.png
at 16 to 512 px, hicolor/scalable/apps/octaroll.svg, and web/ with the
manifest's 192 and 512 px icons, plain and maskable. A maskable icon fills
the whole square and keeps the picture inside the central circle of 40 %
radius that every launcher's mask leaves whole.

The picture is one list of shapes that both the PNG and the SVG writer read,
so the two never drift. PNGs are drawn from signed distances, one sample a
pixel, edges smoothed over one pixel; only the standard library.
"""

import math
import os
import struct
import sys
import zlib

# The sprite tool's outline distance, without leaving a bytecode cache in the
# tree (--check only reads).
sys.dont_write_bytecode = True
from make_sprites import polygon_distance  # noqa: E402

# The game's own colours: the fog, the plank's gradient, the ball's stripes.
NIGHT_TOP = (0x34, 0x39, 0x7A)
NIGHT_BOTTOM = (0x1C, 0x1E, 0x3E)
PLANK_FAR = (0x7F, 0xD8, 0xFF)
PLANK_NEAR = (0x4C, 0x9A, 0xEE)
PLANK_SIDE = (0x2B, 0x59, 0xC3)
BALL_LIGHT = (0xFF, 0x8E, 0x8E)
BALL_DARK = (0xC8, 0x3A, 0x48)
HIGHLIGHT = (0xFF, 0xFF, 0xFF)
SHADOW = (0x10, 0x24, 0x5C)

HICOLOR_SIZES = (16, 32, 48, 64, 128, 256, 512)
WEB_SIZES = (192, 512)
# A maskable icon's picture shrinks into the safe circle; the plain icon's
# rounded square leaves a small margin, as desktop icons do.
MASKABLE_SCALE = 0.74
MARGIN = 0.03
CORNER = 0.22


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def rotate(points, cx, cy, degrees):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def box(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


# Shapes, in the unit square with y down, painted in order. A fill is a
# colour, ("linear", x0, y0, x1, y1, from, to) or ("radial", cx, cy, r, from, to).
# "clip" keeps a shape inside a circle (cx, cy, r).
def picture():
    shapes = []

    def plank(top, depth, turn=0.0, axis=(0.5, 0.5)):
        # The top face runs away from us; its end face is the near edge, dropped.
        (x0, y0), (x1, _) = top[0], top[1]
        end = [(x0, y0), (x1, y0), (x1, y0 + depth), (x0, y0 + depth)]
        face = ("linear", 0.5, top[2][1], 0.5, y0, PLANK_FAR, PLANK_NEAR)
        if turn:
            end, top = rotate(end, *axis, turn), rotate(top, *axis, turn)
            (fx, fy), (nx, ny) = rotate([(0.5, face[2]), (0.5, face[4])], *axis, turn)
            face = ("linear", fx, fy, nx, ny, PLANK_FAR, PLANK_NEAR)
        shapes.append({"poly": end, "fill": PLANK_SIDE})
        shapes.append({"poly": top, "fill": face})

    # Down the track: the next plank, turned 45 degrees about the track, and
    # the near plank the ball rolls on.
    plank([(0.35, 0.36), (0.65, 0.36), (0.61, 0.21), (0.39, 0.21)], 0.04, -45, (0.5, 0.43))
    plank([(0.14, 0.78), (0.86, 0.78), (0.75, 0.46), (0.25, 0.46)], 0.075)
    # The ball's shadow on the plank, then the ball, lit from up and left.
    shapes.append({"ellipse": (0.5, 0.715, 0.14, 0.03), "fill": SHADOW, "alpha": 0.45})
    ball = (0.5, 0.545, 0.175)
    shapes.append({"circle": ball, "fill": ("radial", 0.44, 0.47, 0.24, BALL_LIGHT, BALL_DARK)})
    shapes.append({"circle": (0.445, 0.48, 0.05), "fill": HIGHLIGHT, "alpha": 0.35})
    shapes.append({"circle": (0.44, 0.475, 0.025), "fill": HIGHLIGHT, "alpha": 0.7})
    return shapes


def backdrop(maskable):
    fill = ("linear", 0.5, 0.0, 0.5, 1.0, NIGHT_TOP, NIGHT_BOTTOM)
    if maskable:
        return {"rect": (0.0, 0.0, 1.0, 1.0, 0.0), "fill": fill}
    return {"rect": (MARGIN, MARGIN, 1 - MARGIN, 1 - MARGIN, CORNER), "fill": fill}


def transformed(shapes, scale):
    """The picture shrunk about the centre (for the maskable icon)."""
    if scale == 1.0:
        return shapes

    def p(x, y):
        return (0.5 + (x - 0.5) * scale, 0.5 + (y - 0.5) * scale)

    def fill(f):
        if isinstance(f, tuple) and f and f[0] == "linear":
            a, b = p(f[1], f[2]), p(f[3], f[4])
            return ("linear", a[0], a[1], b[0], b[1], f[5], f[6])
        if isinstance(f, tuple) and f and f[0] == "radial":
            c = p(f[1], f[2])
            return ("radial", c[0], c[1], f[3] * scale, f[4], f[5])
        return f

    out = []
    for s in shapes:
        t = dict(s)
        if "poly" in s:
            t["poly"] = [p(x, y) for x, y in s["poly"]]
        for key in ("circle", "clip"):
            if key in s:
                c = p(s[key][0], s[key][1])
                t[key] = (c[0], c[1], s[key][2] * scale)
        if "ellipse" in s:
            c = p(s["ellipse"][0], s["ellipse"][1])
            t["ellipse"] = (c[0], c[1], s["ellipse"][2] * scale, s["ellipse"][3] * scale)
        t["fill"] = fill(s["fill"])
        out.append(t)
    return out


def layers(maskable):
    return [backdrop(maskable)] + transformed(picture(), MASKABLE_SCALE if maskable else 1.0)


# Signed distances: negative inside, in units of the square.
def sd_rect(r, x, y):
    x0, y0, x1, y1, radius = r
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    qx = abs(x - cx) - ((x1 - x0) / 2 - radius)
    qy = abs(y - cy) - ((y1 - y0) / 2 - radius)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius


def sd_circle(c, x, y):
    return math.hypot(x - c[0], y - c[1]) - c[2]


def sd_ellipse(e, x, y):
    # Close enough for a soft shadow: the circle's distance in stretched space.
    cx, cy, rx, ry = e
    k = math.hypot((x - cx) / rx, (y - cy) / ry)
    return (k - 1.0) * min(rx, ry)


def distance(shape, x, y):
    if "poly" in shape:
        d = polygon_distance(x, y, shape["poly"])
    elif "rect" in shape:
        d = sd_rect(shape["rect"], x, y)
    elif "circle" in shape:
        d = sd_circle(shape["circle"], x, y)
    else:
        d = sd_ellipse(shape["ellipse"], x, y)
    if "clip" in shape:
        d = max(d, sd_circle(shape["clip"], x, y))
    return d


def colour(fill, x, y):
    if not isinstance(fill[0], str):
        return fill
    if fill[0] == "linear":
        _, x0, y0, x1, y1, a, b = fill
        ex, ey = x1 - x0, y1 - y0
        t = ((x - x0) * ex + (y - y0) * ey) / (ex * ex + ey * ey)
        return lerp(a, b, max(0.0, min(1.0, t)))
    _, cx, cy, r, a, b = fill
    return lerp(a, b, max(0.0, min(1.0, math.hypot(x - cx, y - cy) / r)))


def bounds(shape):
    if "poly" in shape:
        xs, ys = [x for x, _ in shape["poly"]], [y for _, y in shape["poly"]]
        box = (min(xs), min(ys), max(xs), max(ys))
    elif "rect" in shape:
        box = shape["rect"][:4]
    else:
        c = shape.get("circle") or shape["ellipse"]
        rx, ry = c[2], c[-1]
        box = (c[0] - rx, c[1] - ry, c[0] + rx, c[1] + ry)
    if "clip" in shape:
        cx, cy, r = shape["clip"]
        box = (max(box[0], cx - r), max(box[1], cy - r), min(box[2], cx + r), min(box[3], cy + r))
    return box


def render(size, maskable=False):
    """RGBA rows, size x size."""
    pixel = 1.0 / size
    # Each shape with its box grown by a pixel: most pixels test few shapes.
    shapes = [(s, [v + (-pixel if i < 2 else pixel) for i, v in enumerate(bounds(s))]) for s in layers(maskable)]
    rows = []
    for py in range(size):
        row = bytearray()
        y = (py + 0.5) * pixel
        for px in range(size):
            x = (px + 0.5) * pixel
            r = g = b = a = 0.0
            for s, (x0, y0, x1, y1) in shapes:
                if x < x0 or x > x1 or y < y0 or y > y1:
                    continue
                cover = 0.5 - distance(s, x, y) / pixel
                if cover <= 0.0:
                    continue
                cover = min(cover, 1.0) * s.get("alpha", 1.0)
                cr, cg, cb = colour(s["fill"], x, y)
                r += (cr - r) * cover
                g += (cg - g) * cover
                b += (cb - b) * cover
                a += (1.0 - a) * cover
            # Painted premultiplied; a PNG holds straight colour.
            k = 1.0 / a if a > 0.0 else 0.0
            row += bytes((int(round(r * k)), int(round(g * k)), int(round(b * k)), int(round(a * 255))))
        rows.append(bytes(row))
    return rows


def png_bytes(rows, size):
    """8-bit RGBA rows, size x size, as a PNG."""
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def svg(maskable=False):
    """The same shapes as a scalable icon, on a 512-unit canvas."""
    unit = 512
    defs, body = [], []

    def n(v):
        return ("%.2f" % (v * unit)).rstrip("0").rstrip(".")

    def hexc(c):
        return "#%02x%02x%02x" % tuple(int(round(v)) for v in c)

    def paint(fill, i):
        if not isinstance(fill[0], str):
            return hexc(fill)
        if fill[0] == "linear":
            _, x0, y0, x1, y1, a, b = fill
            defs.append(
                '<linearGradient id="g%d" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">'
                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                % (i, n(x0), n(y0), n(x1), n(y1), hexc(a), hexc(b))
            )
        else:
            _, cx, cy, r, a, b = fill
            defs.append(
                '<radialGradient id="g%d" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">'
                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>'
                % (i, n(cx), n(cy), n(r), hexc(a), hexc(b))
            )
        return "url(#g%d)" % i

    for i, s in enumerate(layers(maskable)):
        attrs = 'fill="%s"' % paint(s["fill"], i)
        if "alpha" in s:
            attrs += ' fill-opacity="%s"' % s["alpha"]
        if "clip" in s:
            cx, cy, r = s["clip"]
            defs.append('<clipPath id="c%d"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (i, n(cx), n(cy), n(r)))
            attrs += ' clip-path="url(#c%d)"' % i
        if "poly" in s:
            pts = " ".join("%s,%s" % (n(x), n(y)) for x, y in s["poly"])
            body.append('<polygon points="%s" %s/>' % (pts, attrs))
        elif "rect" in s:
            x0, y0, x1, y1, radius = s["rect"]
            body.append(
                '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                % (n(x0), n(y0), n(x1 - x0), n(y1 - y0), n(radius), attrs)
            )
        elif "circle" in s:
            cx, cy, r = s["circle"]
            body.append('<circle cx="%s" cy="%s" r="%s" %s/>' % (n(cx), n(cy), n(r), attrs))
        else:
            cx, cy, rx, ry = s["ellipse"]
            body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (n(cx), n(cy), n(rx), n(ry), attrs))
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        "<title>Octaroll</title>\n<defs>%s</defs>\n%s\n</svg>\n" % (unit, unit, unit, unit, "".join(defs), "\n".join(body))
    )


def shipped(folder):
    """(path, size, maskable) of every PNG we ship; size None for the SVG."""
    made = []
    for size in HICOLOR_SIZES:
        made.append((os.path.join(folder, "hicolor", "%dx%d" % (size, size), "apps", "octaroll.png"), size, False))
    for size in WEB_SIZES:
        made.append((os.path.join(folder, "web", "octaroll-%d.png" % size), size, False))
        made.append((os.path.join(folder, "web", "octaroll-maskable-%d.png" % size), size, True))
    made.append((os.path.join(folder, "hicolor", "scalable", "apps", "octaroll.svg"), None, False))
    return made


def drawn(size, maskable):
    return svg(maskable).encode() if size is None else png_bytes(render(size, maskable), size)


def write_all(folder):
    for path, size, maskable in shipped(folder):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(drawn(size, maskable))
        print(os.path.relpath(path))


def check(folder):
    """Exit 1 when a shipped icon is not what this tool draws now; the large
    PNGs take seconds each, so only those up to 64 px and the SVG are drawn."""
    stale = []
    for path, size, maskable in shipped(folder):
        if size is not None and size > 64:
            continue
        try:
            with open(path, "rb") as f:
                same = f.read() == drawn(size, maskable)
        except OSError:
            same = False
        if not same:
            stale.append(path)
    for path in stale:
        sys.stderr.write("make_app_icon: %s is not what the tool draws; run python3 tools/make_app_icon.py\n" % path)
    sys.exit(1 if stale else 0)


def usage(message):
    sys.stderr.write("make_app_icon: %s\n" % message)
    sys.exit(2)


def main(argv):
    icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "desktop", "icons")
    if not argv:
        write_all(icons)
        return
    if argv == ["--check"]:
        check(icons)
    size, maskable, as_svg, out = None, False, False, None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--size" and args:
            try:
                size = int(args.pop(0))
            except ValueError:
                usage("--size takes a whole number of pixels")
            if not 1 <= size <= 4096:
                usage("--size is 1 to 4096 pixels")
        elif a == "--maskable":
            maskable = True
        elif a == "--svg":
            as_svg = True
        elif a.startswith("-") or out is not None:
            usage("unknown argument '%s'" % a)
        else:
            out = a
    if out is None:
        usage("no output file")
    if not as_svg and size is None:
        usage("--size N or --svg")
    with open(out, "wb") as f:
        f.write(drawn(None if as_svg else size, maskable))


if __name__ == "__main__":
    main(sys.argv[1:])
