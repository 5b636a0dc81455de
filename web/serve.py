#!/usr/bin/env python3
"""Serves the finished page (make web-serve).

    python3 web/serve.py [--dir build-web] [--addr 127.0.0.1] [--port 8080]

Each file goes out in the best copy the browser takes (the .br or .gz that
make web wrote beside it), with its own type (application/wasm for the
WebAssembly). Files named by their contents are kept by the browser for a
year; everything else (index.html, the offline worker, the manifest) is
checked again at every start. Only regular files inside the folder are
sent. Ctrl-C or SIGTERM stops it within half a second.
"""

import argparse
import email.utils
import hashlib
import http.server
import os
import re
import signal
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
# octaroll.0123456789ab.wasm: the name changes whenever the contents do.
CONTENT_NAMED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
FOREVER = "public, max-age=31536000, immutable"
ALWAYS_CHECK = "no-cache"
# Larger files are not part of a page.
MAX_BYTES = 64 * 1024 * 1024


def accepted(header):
    """The encodings a browser takes, from its Accept-Encoding header."""
    took = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            k, _, v = p.strip().partition("=")
            if k == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            took.add(name.strip().lower())
    return took


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "octaroll-serve"
    root = "."
    quiet = False

    def do_GET(self):
        self.send(body=True)

    def do_HEAD(self):
        self.send(body=False)

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve: %s %s\n" % (self.address_string(), fmt % args))

    def fail(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.send_header("Cache-Control", "no-store")
        self.end_headers()

    def find(self):
        """The file a path names, inside the root, or None."""
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        try:
            path = urllib.parse.unquote(path, errors="strict")
        except UnicodeDecodeError:
            return None
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or "\\" in p or "\0" in p for p in parts):
            return None
        full = os.path.realpath(os.path.join(self.root, *parts))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def send(self, body):
        full = self.find()
        if full is None:
            self.fail(404)
            return
        name = os.path.basename(full)
        kind = TYPES.get(os.path.splitext(name)[1], "text/plain; charset=utf-8" if "." not in name else "application/octet-stream")
        took = accepted(self.headers.get("Accept-Encoding"))
        chosen, encoding = full, None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in took and os.path.isfile(full + ext):
                chosen, encoding = full + ext, enc
                break
        try:
            with open(chosen, "rb") as f:
                st = os.fstat(f.fileno())
                if st.st_size > MAX_BYTES:
                    self.fail(413)
                    return
                data = f.read(MAX_BYTES + 1)
        except OSError:
            self.fail(404)
            return
        tag = '"%s"' % hashlib.sha256(data).hexdigest()[:20]
        cache = FOREVER if CONTENT_NAMED.search(name) else ALWAYS_CHECK
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if body:
            self.wfile.write(data)


def main(argv):
    parser = argparse.ArgumentParser(description="Serves the finished page.")
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--addr", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv[1:])
    root = os.path.realpath(args.dir)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve: no index.html in {root}; run make web")

    Handler.root = root
    Handler.quiet = args.quiet
    http.server.ThreadingHTTPServer.daemon_threads = True
    try:
        server = http.server.ThreadingHTTPServer((args.addr, args.port), Handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.addr}:{args.port}: {e.strerror}")
    stopped = []

    def stop(signum, _frame):
        stopped.append(signum)
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    host, port = server.server_address[:2]
    print(f"serve: {root} on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
    server.serve_forever(poll_interval=0.25)
    server.server_close()
    sys.stdout.flush()
    # The signal's usual status, as the game's own runs end.
    if stopped:
        signal.signal(stopped[0], signal.SIG_DFL)
        os.kill(os.getpid(), stopped[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
