#!/usr/bin/env python3
"""Seeds for the store fuzzers: a player's store after some play, and the
values the game has met that do not belong (too large, a real, a blob), in
each fuzzer's input format."""
import pathlib
import struct
import sys

corpus = pathlib.Path(sys.argv[1])

# A row of fuzz_store_rows: key length, key, kind (0 integer, 1 real,
# 2 text, 3 blob, 4 null), then eight bytes of value.
def row(key, kind, value):
    raw = struct.pack("<q", value) if isinstance(value, int) else value.ljust(8, b"\0")[:8]
    return bytes([len(key)]) + key + bytes([kind]) + raw

player = [row(b"bestScore", 0, 41), row(b"gems", 0, 120), row(b"gamesPlayed", 0, 7),
          row(b"unlockedSkins", 2, b"0,2,5"), row(b"selectedSkin", 0, 2), row(b"bestRunKept", 0, 1)]
seeds = {
    "player": player,
    "gems-too-large": player[:1] + [row(b"gems", 0, 1 << 40)],
    "gems-below-int": [row(b"gems", 0, -(1 << 31) - 1)],
    "real-and-blob": [row(b"gems", 1, 35), row(b"unlockedSkins", 3, b"\0\xff,1")],
    "null": [row(b"bestScore", 4, 0)] + player[1:3],
}
rows = corpus / "rows"
rows.mkdir(parents=True, exist_ok=True)
for name, rs in seeds.items():
    (rows / name).write_bytes(bytes([len(rs)]) + b"".join(rs))

# fuzz_stored_strings: a key, a zero byte, its text.
strings = corpus / "strings"
strings.mkdir(parents=True, exist_ok=True)
for name, text in {"skins": b"unlockedSkins\0000,2,5", "not-utf8": b"unlockedSkins\0000,\xff",
                   "empty": b"bestRunKept\0", "long": b"k\0" + b"a" * 600}.items():
    (strings / name).write_bytes(text)
