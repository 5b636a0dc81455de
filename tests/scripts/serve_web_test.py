#!/usr/bin/env python3
"""The page's server on a small made-up build: the copy a browser takes, the
types, how long a browser may keep each file, what it refuses to send, and
that SIGTERM stops it at once with the signal's status.

    serve_web_test.py REPO
"""

import gzip
import http.client
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
SERVE = os.path.join(REPO, "web", "serve.py")


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        root = os.path.join(cls.tmp.name, "page")
        os.makedirs(root)
        cls.files = {
            "index.html": b"<!doctype html><title>page</title>",
            "octaroll.0123456789ab.wasm": b"\0asm\1\0\0\0" * 50,
            "octaroll.0123456789ab.js": b"var x = 1;\n" * 50,
            "manifest.webmanifest": b"{}",
            "FONT-LICENSE": b"free",
        }
        for name, data in cls.files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(data)
        # Stand-ins for the compressed copies, told apart by their bytes.
        for name in ("index.html", "octaroll.0123456789ab.wasm"):
            with open(os.path.join(root, name + ".br"), "wb") as f:
                f.write(b"brotli of " + name.encode())
            with open(os.path.join(root, name + ".gz"), "wb") as f:
                f.write(gzip.compress(cls.files[name]))
        with open(os.path.join(cls.tmp.name, "secret"), "wb") as f:
            f.write(b"outside")
        os.symlink(os.path.join(cls.tmp.name, "secret"), os.path.join(root, "link"))
        cls.proc = subprocess.Popen([sys.executable, SERVE, "--dir", root, "--port", "0", "--quiet"],
                                    stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        cls.port = int(line.rsplit(":", 1)[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        if cls.proc.poll() is None:
            cls.proc.kill()
            cls.proc.wait()
        cls.tmp.cleanup()

    def get(self, path, encoding=None, method="GET"):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        conn.request(method, path, headers={"Accept-Encoding": encoding} if encoding else {})
        res = conn.getresponse()
        body = res.read()
        conn.close()
        return res, body

    def test_the_best_copy_the_browser_takes(self):
        cases = [
            ("/", "gzip, deflate, br", "br", b"brotli of index.html"),
            ("/index.html", "gzip;q=1, br;q=0", "gzip", None),
            ("/octaroll.0123456789ab.wasm", "gzip", "gzip", None),
            ("/octaroll.0123456789ab.wasm", None, None, None),
            ("/octaroll.0123456789ab.js", "br", None, None),  # no copy: sent as it is
        ]
        for path, accept, want, body in cases:
            with self.subTest(path=path, accept=accept):
                res, got = self.get(path, accept)
                self.assertEqual(res.status, 200)
                self.assertEqual(res.getheader("Content-Encoding"), want)
                self.assertEqual(res.getheader("Vary"), "Accept-Encoding")
                name = "index.html" if path == "/" else path[1:]
                if want == "gzip":
                    got = gzip.decompress(got)
                if want != "br":
                    self.assertEqual(got, self.files[name])
                elif body:
                    self.assertEqual(got, body)

    def test_types_and_cache_life(self):
        cases = [
            ("/", "text/html; charset=utf-8", "no-cache"),
            ("/octaroll.0123456789ab.wasm", "application/wasm", "public, max-age=31536000, immutable"),
            ("/octaroll.0123456789ab.js", "text/javascript; charset=utf-8", "public, max-age=31536000, immutable"),
            ("/manifest.webmanifest", "application/manifest+json", "no-cache"),
            ("/FONT-LICENSE", "text/plain; charset=utf-8", "no-cache"),
        ]
        for path, kind, cache in cases:
            with self.subTest(path=path):
                res, _ = self.get(path, "br", method="HEAD")
                self.assertEqual(res.status, 200)
                self.assertEqual(res.getheader("Content-Type"), kind)
                self.assertEqual(res.getheader("Cache-Control"), cache)

    def test_an_unchanged_file_is_not_sent_again(self):
        res, _ = self.get("/index.html", "br")
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        conn.request("GET", "/index.html", headers={"Accept-Encoding": "br", "If-None-Match": res.getheader("ETag")})
        again = conn.getresponse()
        self.assertEqual(again.status, 304)
        self.assertEqual(again.read(), b"")
        conn.close()

    def test_nothing_outside_the_folder(self):
        for path in ["/../secret", "/%2e%2e/secret", "/link", "/missing.js", "/%ff", "/sub/"]:
            with self.subTest(path=path):
                res, body = self.get(path)
                self.assertEqual(res.status, 404)
                self.assertNotIn(b"outside", body)

    def test_zz_sigterm_stops_it_at_once(self):
        started = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=5)
        self.assertLess(time.monotonic() - started, 2.0)
        self.assertEqual(self.proc.returncode, -signal.SIGTERM)


if __name__ == "__main__":
    unittest.main(verbosity=1)
