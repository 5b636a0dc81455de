#!/usr/bin/env python3
"""Finishes the browser build into the folder the page is served from.

    python3 tools/finish_web.py LINKED PAGE ICONS OUT

LINKED holds what the linker wrote (octaroll.js, .wasm, .data), PAGE the
page's own sources (web/page), ICONS the app's drawn icons
(app/desktop/icons). OUT gets:

- octaroll.<hash>.js, .wasm and .data, named by their contents, so a browser
  may keep them for good;
- index.html that names them (with their sizes, for the progress bar), the
  manifest, the icons, and sw.js, which caches exactly these files under a
  version taken from all their contents;
- a brotli (.br) and a gzip (.gz) copy of every file, for the server.

OUT is written beside itself and swapped in whole, so a server never sends
half of one build and half of another.
"""

import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

CODE = [("js", "octaroll.js"), ("wasm", "octaroll.wasm"), ("data", "octaroll.data")]
# The app's icons as tools/make_app_icon.py draws them (ICONS is its
# app/desktop/icons folder), under the names the page asks for.
ICONS = {
    "icon-192.png": "web/octaroll-192.png",
    "icon-512.png": "web/octaroll-512.png",
    "icon-maskable-192.png": "web/octaroll-maskable-192.png",
    "icon-maskable-512.png": "web/octaroll-maskable-512.png",
    "icon.svg": "hicolor/scalable/apps/octaroll.svg",
}
FAVICON = "hicolor/32x32/apps/octaroll.png"
LICENSES = ["FONT-LICENSE"]


def digest(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def compress(path):
    # Both at their best: they are made once per build and sent many times.
    for cmd, ext in ((["brotli", "-q", "11", "-f", "-o", path + ".br", path], ".br"),
                     (["gzip", "-9", "-n", "-k", "-f", path], ".gz")):
        try:
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except FileNotFoundError:
            sys.exit(f"finish_web: {cmd[0]} is not installed (scripts/install-web-deps.sh installs it)")
        except subprocess.CalledProcessError as e:
            sys.exit(f"finish_web: {cmd[0]} failed on {path}: {e.stderr.decode(errors='replace').strip()}")


def ico(png):
    # One 32 px image, kept as a PNG inside the ICO, as every current browser reads it.
    return struct.pack("<HHHBBBBHHII", 0, 1, 1, 32, 32, 0, 0, 1, 32, len(png), 22) + png


def fill(template, name, values):
    text = read(template).decode("utf-8")
    for key, value in values.items():
        marker = f"@{key}@"
        if marker not in text:
            sys.exit(f"finish_web: {template} has no {marker} for {name}")
        text = text.replace(marker, value)
    return text.encode("utf-8")


def finish(linked, page, icons, out):
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)

    files = {}
    served = []
    for key, name in CODE:
        data = read(os.path.join(linked, name))
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{digest(data)[:12]}{ext}"
        write(os.path.join(staging, hashed), data)
        files[key] = {"url": hashed, "bytes": len(data)}
        served.append(hashed)
    for name, source in ICONS.items():
        shutil.copyfile(os.path.join(icons, source), os.path.join(staging, name))
        served.append(name)
    write(os.path.join(staging, "favicon.ico"), ico(read(os.path.join(icons, FAVICON))))
    served.append("favicon.ico")
    for name in LICENSES:
        shutil.copyfile(os.path.join(linked, name), os.path.join(staging, name))
    for name in ("manifest.webmanifest", "robots.txt"):
        shutil.copyfile(os.path.join(page, name), os.path.join(staging, name))
    served.append("manifest.webmanifest")

    index = fill(os.path.join(page, "index.html"), "index.html", {"FILES": json.dumps(files)})
    write(os.path.join(staging, "index.html"), index)

    # The version covers every file the worker keeps, the page included.
    everything = hashlib.sha256()
    for name in sorted(served) + ["index.html"]:
        everything.update(name.encode() + b"\0" + digest(read(os.path.join(staging, name))).encode())
    version = everything.hexdigest()[:16]
    worker = fill(os.path.join(page, "sw.js"), "sw.js",
                  {"VERSION": version, "FILES": json.dumps(["./"] + sorted(served))})
    write(os.path.join(staging, "sw.js"), worker)

    for name in sorted(os.listdir(staging)):
        compress(os.path.join(staging, name))

    # The swap: the old build goes only once the new one is whole.
    old = out + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(staging, out)
    shutil.rmtree(old, ignore_errors=True)
    print(f"finish_web: {out} is build {version}")


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    linked, page, icons, out = [os.path.abspath(a) for a in argv[1:]]
    try:
        finish(linked, page, icons, out)
    except OSError as e:
        shutil.rmtree(out + ".new", ignore_errors=True)
        sys.exit(f"finish_web: {e.filename}: {e.strerror}")


if __name__ == "__main__":
    main(sys.argv)
