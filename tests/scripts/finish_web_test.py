#!/usr/bin/env python3
"""Finishing the page from a made-up link: names from contents, a version
that follows every file, compressed copies, and a folder swapped whole.

    finish_web_test.py REPO
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
TOOL = os.path.join(REPO, "tools", "finish_web.py")
PAGE = os.path.join(REPO, "web", "page")
ICONS = ["web/octaroll-192.png", "web/octaroll-512.png", "web/octaroll-maskable-192.png",
         "web/octaroll-maskable-512.png", "hicolor/scalable/apps/octaroll.svg", "hicolor/32x32/apps/octaroll.png"]
SERVED = ["favicon.ico", "icon-192.png", "icon-512.png", "icon-maskable-192.png", "icon-maskable-512.png", "icon.svg"]


class Finish(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.linked = os.path.join(self.tmp, "linked")
        self.icons = os.path.join(self.tmp, "icons")
        self.out = os.path.join(self.tmp, "page")
        os.makedirs(self.linked)
        os.makedirs(self.icons)
        for name, data in {"octaroll.js": b"var Module;\n" * 20, "octaroll.wasm": b"\0asm" * 100,
                           "octaroll.data": b"assets" * 100, "FONT-LICENSE": b"free"}.items():
            self.put(os.path.join(self.linked, name), data)
        for name in ICONS:
            os.makedirs(os.path.dirname(os.path.join(self.icons, name)), exist_ok=True)
            self.put(os.path.join(self.icons, name), name.encode())

    def tearDown(self):
        shutil.rmtree(self.tmp)

    @staticmethod
    def put(path, data):
        with open(path, "wb") as f:
            f.write(data)

    def finish(self):
        subprocess.run([sys.executable, TOOL, self.linked, PAGE, self.icons, self.out], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(self.out, "index.html"), encoding="utf-8") as f:
            index = f.read()
        with open(os.path.join(self.out, "sw.js"), encoding="utf-8") as f:
            worker = f.read()
        files = json.loads(re.search(r"var octarollFiles = (\{.*?\});", index).group(1))
        version = re.search(r"const VERSION = '([0-9a-f]+)'", worker).group(1)
        kept = json.loads(re.search(r"const FILES = (\[.*?\]);", worker).group(1))
        return files, version, kept

    def test_the_page_names_its_files_and_the_worker_keeps_them_all(self):
        files, version, kept = self.finish()
        for key in ("js", "wasm", "data"):
            name = files[key]["url"]
            self.assertRegex(name, r"^octaroll\.[0-9a-f]{12}\.(js|wasm|data)$")
            with open(os.path.join(self.linked, "octaroll." + name.rsplit(".", 1)[1]), "rb") as f:
                self.assertEqual(files[key]["bytes"], len(f.read()))
            self.assertIn(name, kept)
        for name in ["./", "manifest.webmanifest"] + SERVED:
            self.assertIn(name, kept)
        for name in kept[1:]:
            self.assertTrue(os.path.isfile(os.path.join(self.out, name)), name)
        for name in ("index.html", "sw.js"):
            with open(os.path.join(self.out, name), encoding="utf-8") as f:
                self.assertIsNone(re.search(r"@[A-Z]+@", f.read()), name)
        self.assertTrue(version)

    def test_compressed_copies_hold_the_same_bytes(self):
        self.finish()
        for name in os.listdir(self.out):
            if name.endswith((".br", ".gz")):
                continue
            full = os.path.join(self.out, name)
            self.assertTrue(os.path.isfile(full + ".br"), name)
            with open(full, "rb") as f, gzip.open(full + ".gz") as g:
                self.assertEqual(f.read(), g.read(), name)
            unpacked = subprocess.run(["brotli", "-d", "-c", full + ".br"], check=True, capture_output=True).stdout
            with open(full, "rb") as f:
                self.assertEqual(f.read(), unpacked, name)

    def test_a_new_build_replaces_the_old_one_whole(self):
        first, v1, _ = self.finish()
        again, v1again, _ = self.finish()
        self.assertEqual((first, v1), (again, v1again))  # the same files, the same build
        with open(os.path.join(self.linked, "octaroll.data"), "ab") as f:
            f.write(b"more")
        second, v2, kept = self.finish()
        self.assertNotEqual(v1, v2)
        self.assertNotEqual(first["data"]["url"], second["data"]["url"])
        self.assertEqual(first["wasm"]["url"], second["wasm"]["url"])
        left = set(os.listdir(self.out))
        self.assertNotIn(first["data"]["url"], left)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["icons", "linked", "page"])

    def test_a_missing_file_stops_it_and_keeps_the_old_build(self):
        files, _, _ = self.finish()
        os.remove(os.path.join(self.linked, "octaroll.wasm"))
        run = subprocess.run([sys.executable, TOOL, self.linked, PAGE, self.icons, self.out], capture_output=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(b"octaroll.wasm", run.stderr)
        self.assertNotIn(b"Traceback", run.stderr)
        self.assertEqual(sorted(os.listdir(self.tmp)), ["icons", "linked", "page"])
        self.assertTrue(os.path.isfile(os.path.join(self.out, files["wasm"]["url"])))


if __name__ == "__main__":
    unittest.main(verbosity=1)
