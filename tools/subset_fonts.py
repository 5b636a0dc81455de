#!/usr/bin/python3
"""Cuts the game's two fonts down to the letters its languages need.

    /usr/bin/python3 tools/subset_fonts.py [source-folder] [output-folder]

Reads DejaVu Sans and DejaVu Sans Bold from Debian's fonts-dejavu-core
(/usr/share/fonts/truetype/dejavu) and writes them to assets/fonts/ with the
glyphs of English, German, French, Spanish, Portuguese, Italian, Russian
and Turkish, digits, punctuation and the symbols the UI uses, and nothing
else. Hinting goes (the UI draws from a scaled atlas); kerning stays. The
licence (assets/fonts/LICENSE) is the originals' and is kept as it is.
Needs Debian's python3-fonttools; the same sources give the same bytes.
"""

import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]

RANGES = [
    (0x0020, 0x007E),  # Basic Latin: English, digits, ASCII punctuation
    (0x00A0, 0x00FF),  # Latin-1: German, French, Spanish, Portuguese, Italian; × ÷ « » ¿ ¡
    (0x0100, 0x017F),  # Latin Extended-A: Turkish ğ Ğ ı İ ş Ş, French œ Œ
    (0x0400, 0x045F),  # Cyrillic: Russian
    (0x2010, 0x2027),  # dashes, quotes, bullet, ellipsis
    (0x2030, 0x203A),  # per mille, primes, single guillemets
    (0x2190, 0x2193),  # arrows
]
SYMBOLS = [
    0x20AC,  # euro
    0x20BA,  # lira
    0x20BD,  # rouble
    0x2122,  # trade mark
    0x21BB,  # turning arrow (again)
    0x25B6, 0x25C0,  # play triangles
    0x25C6,  # black diamond: the gem beside a count
    0x2605,  # star
    0x266A,  # note (sound)
    0x2713, 0x2715,  # tick, cross
    0xFFFD,  # replacement character
]


def codepoints():
    cps = set(SYMBOLS)
    for lo, hi in RANGES:
        cps.update(range(lo, hi + 1))
    return sorted(cps)


def main():
    src = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu")
    out = Path(sys.argv[2] if len(sys.argv) > 2 else Path(__file__).resolve().parent.parent / "assets" / "fonts")
    opts = subset.Options()
    opts.hinting = False
    opts.desubroutinize = True
    opts.name_IDs = ["*"]  # copyright and licence lines stay in the font
    opts.name_languages = ["*"]
    opts.notdef_outline = True
    opts.layout_features = ["kern", "liga", "ccmp", "locl", "mark", "mkmk"]
    for name in FONTS:
        font = TTFont(src / name, recalcTimestamp=False)
        sub = subset.Subsetter(opts)
        sub.populate(unicodes=codepoints())
        sub.subset(font)
        target = out / name
        font.save(target)
        print(f"{target}: {target.stat().st_size} bytes, {len(font.getGlyphOrder())} glyphs")


if __name__ == "__main__":
    main()
