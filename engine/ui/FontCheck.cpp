/*
 * Walks the tables of a TrueType font and refuses it when a count, offset or length does not fit.
 * Check builds a Checker over the caller's bytes and calls Run, whose order matters: Directory
 * fills tables_, Head sets locFormat_ and Maxp sets glyphs_, which the later steps read. The walk
 * works on Spans, byte ranges that Within narrows from a table to its subtables. A failed test
 * throws a message from whatever depth it is at, and Run turns that into false and the error text.
 */
#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {
namespace {

// Nested parts of a glyph, as deep as a font may build them.
constexpr int kMaxComponentDepth = 8;

// `at` counts from the file's start, while the offsets given to Has count from `at`.
struct Span {
    size_t at = 0, size = 0;
    // Subtracts instead of adding, so a huge offset cannot wrap round and pass. With size 10,
    // offset 8 leaves room for 2 bytes but not 3.
    bool Has(size_t offset, size_t bytes) const { return offset <= size && bytes <= size - offset; }
};

class Checker {
public:
    Checker(const unsigned char* data, size_t size) : d_(data), size_(size) {}

    // Catches only the strings Fail throws; another exception, such as running out of memory, goes
    // on to the caller. On success `error` keeps what it held.
    bool Run(std::string& error) {
        try {
            Directory();
            Head();
            Maxp();
            Hhea();
            Cmap();
            Glyphs();
            Kern();
            Gpos();
        } catch (const std::string& why) {
            error = why;
            return false;
        }
        return true;
    }

private:
    [[noreturn]] static void Fail(std::string why) { throw why; }

    // Numbers are big-endian: bytes 0x01 0x02 read as 258. None of these three readers tests `at`,
    // a position in the whole file, so the bytes must be known to be there first.
    uint16_t U16(size_t at) const { return uint16_t(d_[at] << 8 | d_[at + 1]); }
    int16_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

    // Fails unless `bytes` bytes from `offset` in the table lie inside it.
    void Need(const Span& t, size_t offset, size_t bytes, std::string_view table, std::string_view what) const {
        if (!t.Has(offset, bytes)) Fail(fmt::format("its {} table is cut short ({})", table, what));
    }

    void Directory() {
        if (size_ < 12) Fail("it is too short to be a font");
        const uint32_t tag = U32(0);
        if (tag != 0x00010000 && tag != 0x74727565 /* true */) Fail("it is not a TrueType font with glyph outlines");
        const size_t count = U16(4);
        if (12 + 16 * count > size_) Fail("its table directory is cut short");
        for (size_t i = 0; i < count; ++i) {
            const size_t rec = 12 + 16 * i;
            const std::string name(reinterpret_cast<const char*>(d_ + rec), 4);
            const size_t offset = U32(rec + 8), length = U32(rec + 12);
            // The offset is tested first, so the subtraction cannot wrap. From here on, what lies
            // inside a table's span lies inside the file.
            if (offset > size_ || length > size_ - offset)
                Fail(fmt::format("its {} table lies outside the file", name));
            tables_.emplace(name, Span{offset, length});  // the first of a name is the one read
        }
        // Table fetches these with at(), which would throw std::out_of_range for a missing name,
        // and Run does not catch that. kern and GPOS may be absent and are looked up with find.
        for (const char* name : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"}) {
            if (!tables_.count(name)) Fail(fmt::format("it has no {} table", name));
        }
    }

    const Span& Table(const char* name) const { return tables_.at(name); }
    // A view of the file from a table's start, bounded by the table.
    Span Within(const Span& t, size_t offset) const {
        // An offset past the end gives an empty span, so the failure comes from the next Need,
        // whose message says what was to be read there.
        if (offset > t.size) return Span{t.at + t.size, 0};
        return Span{t.at + offset, t.size - offset};
    }

    void Head() {
        const Span& t = Table("head");
        Need(t, 0, 54, "head", "54 bytes");
        const unsigned em = U16(t.at + 18);
        if (em < 16 || em > 16384) Fail(fmt::format("its head table gives {} units to the em", em));
        // 0 means loca holds 2-byte halved offsets, 1 means 4-byte whole ones.
        locFormat_ = S16(t.at + 50);
        if (locFormat_ != 0 && locFormat_ != 1) Fail("its head table names no known loca format");
    }

    void Maxp() {
        const Span& t = Table("maxp");
        Need(t, 0, 6, "maxp", "the glyph count");
        glyphs_ = U16(t.at + 4);
        if (glyphs_ == 0) Fail("it holds no glyphs");
    }

    void Hhea() {
        const Span& h = Table("hhea");
        Need(h, 0, 36, "hhea", "36 bytes");
        const size_t longs = U16(h.at + 34);
        // Also keeps glyphs_ - longs from wrapping below.
        if (longs == 0 || longs > glyphs_) Fail("its hhea table gives a wrong count of metrics");
        // Long metrics take 4 bytes and the remaining glyphs 2 each: 100 glyphs with 3 long
        // metrics need 12 + 194 = 206 bytes.
        Need(Table("hmtx"), 0, 4 * longs + 2 * (glyphs_ - longs), "hmtx", "a metric for every glyph");
    }

    // The subtables the rasteriser may pick: Unicode, or Windows' BMP or
    // full Unicode.
    void Cmap() {
        const Span& t = Table("cmap");
        Need(t, 0, 4, "cmap", "its header");
        const size_t count = U16(t.at + 2);
        Need(t, 4, 8 * count, "cmap", "its encoding records");
        bool found = false;
        for (size_t i = 0; i < count; ++i) {
            const size_t rec = t.at + 4 + 8 * i;
            const unsigned platform = U16(rec), encoding = U16(rec + 2);
            if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
            found = true;
            CmapSubtable(Within(t, U32(rec + 4)));
        }
        if (!found) Fail("its cmap table maps no Unicode characters");
    }

    void CmapSubtable(const Span& s) {
        Need(s, 0, 2, "cmap", "a subtable's format");
        const unsigned format = U16(s.at);
        if (format == 0) {
            Need(s, 0, 4, "cmap", "a format 0 subtable");
            const size_t bytes = U16(s.at + 2);
            // The length includes 6 bytes of header: 262 leaves 256 one-byte glyph numbers, and 6
            // or less leaves none.
            if (bytes > 6) Need(s, 0, bytes, "cmap", "a format 0 subtable");
        } else if (format == 6) {
            Need(s, 0, 10, "cmap", "a format 6 subtable");
            Need(s, 10, 2 * size_t(U16(s.at + 8)), "cmap", "a format 6 subtable's glyphs");
        } else if (format == 4) {
            Need(s, 0, 14, "cmap", "a format 4 subtable");
            const size_t segments = U16(s.at + 6) / 2;
            if (segments == 0) Fail("its cmap table has a format 4 subtable with no segments");
            // The search steps by these: they must be the ones the count gives.
            size_t range = 1, selector = 0;
            while (range * 2 <= segments) range *= 2, ++selector;
            // The fields hold twice the range, the selector and twice the rest: 39 segments give
            // range 32 and selector 5, so 64, 5 and 14 are expected.
            if (U16(s.at + 8) / 2 != range || U16(s.at + 10) != selector || U16(s.at + 12) / 2 != segments - range)
                Fail("its cmap table has a format 4 subtable whose search fields do not fit its segments");
            // 14 bytes of header, four arrays of 2 bytes a segment, and 2 bytes of padding after
            // the first array.
            Need(s, 0, 16 + 8 * segments, "cmap", "a format 4 subtable's segments");
            for (size_t i = 0; i < segments; ++i) {
                const size_t end = U16(s.at + 14 + 2 * i), start = U16(s.at + 16 + 2 * segments + 2 * i);
                const size_t rangeAt = 16 + 6 * segments + 2 * i, rangeOffset = U16(s.at + rangeAt);
                // With no range offset the glyph comes from the code by a delta, so there is no
                // array to check. A reversed segment holds no codes, and its length would wrap
                // below.
                if (rangeOffset == 0 || start > end) continue;
                // The offset counts from its own field. In the second of 2 segments the field is
                // at 30, so offset 2 points to 32, and codes 65 to 90 need 52 bytes from there.
                Need(s, rangeAt + rangeOffset, 2 * (end - start + 1), "cmap", "a format 4 segment's glyphs");
            }
        } else if (format == 12 || format == 13) {
            Need(s, 0, 16, "cmap", "a format 12 subtable");
            Need(s, 16, 12 * size_t(U32(s.at + 12)), "cmap", "a format 12 subtable's groups");
        } else {
            Fail(fmt::format("its cmap table has a subtable of format {}, which is not read", format));
        }
    }

    void Glyphs() {
        const Span& loca = Table("loca");
        const Span& glyf = Table("glyf");
        const size_t entry = locFormat_ ? 4 : 2;
        // The extra entry marks where the last glyph ends.
        Need(loca, 0, entry * (size_t(glyphs_) + 1), "loca", "an entry for every glyph");
        outlines_.resize(glyphs_);
        size_t previous = 0;
        for (size_t g = 0; g <= glyphs_; ++g) {
            const size_t at = loca.at + entry * g;
            const size_t offset = locFormat_ ? U32(at) : size_t(U16(at)) * 2;
            // Falling offsets would make a length wrap. Equal ones mean an empty glyph: short
            // entries 0, 0, 50 make glyph 0 empty and glyph 1 100 bytes long.
            if (offset < previous || offset > glyf.size) Fail(fmt::format("its loca table misplaces glyph {}", g));
            if (g > 0) outlines_[g - 1] = Span{glyf.at + previous, offset - previous};
            previous = offset;
        }
        // -1 is not yet visited, -2 is still being walked further up the recursion, and 0 or more
        // is a finished depth.
        depth_.assign(glyphs_, -1);
        for (size_t g = 0; g < glyphs_; ++g) Depth(g, 0);
    }

    // How deep a glyph's parts nest, checking each on the way.
    int Depth(size_t g, int visiting) {
        if (depth_[g] >= 0) return depth_[g];
        // Meeting -2 means the recursion came back to a glyph it is still inside, which would
        // never end. The limit on `visiting` bounds the call stack.
        if (depth_[g] == -2 || visiting > kMaxComponentDepth)
            Fail(fmt::format("its glyph {} is built of itself or nests too deeply", g));
        const Span& s = outlines_[g];
        if (s.size == 0) return depth_[g] = 0;
        Need(s, 0, 10, "glyf", fmt::format("glyph {}", g));
        const int contours = S16(s.at);
        if (contours >= 0) {
            Simple(g, s, contours);
            return depth_[g] = 0;
        }
        depth_[g] = -2;
        int deepest = 0;
        size_t at = 10;
        for (bool more = true; more;) {
            Need(s, at, 4, "glyf", fmt::format("a part of glyph {}", g));
            const unsigned flags = U16(s.at + at), part = U16(s.at + at + 2);
            if (!(flags & 2)) Fail(fmt::format("its glyph {} places a part by matching points, which is not read", g));
            // Flags and glyph number take 4 bytes, the offsets 2 or 4, and a scale 2, 4 or 8 more.
            // Flags 0x2B give 4 + 4 + 2 = 10 bytes, with another part to follow.
            size_t bytes = 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8) bytes += 2;
            else if (flags & 0x40) bytes += 4;
            else if (flags & 0x80) bytes += 8;
            Need(s, at, bytes, "glyf", fmt::format("a part of glyph {}", g));
            // Must come before the recursion, which uses the number as an index into depth_ and
            // outlines_.
            if (part >= glyphs_) Fail(fmt::format("its glyph {} is built of glyph {}, which it lacks", g, part));
            deepest = std::max(deepest, 1 + Depth(part, visiting + 1));
            at += bytes;
            more = flags & 0x20;
        }
        // `visiting` does not see the nesting below a part whose depth is already stored. A glyph
        // built on a finished part of depth 8 comes to 9 and is refused here.
        if (deepest > kMaxComponentDepth) Fail(fmt::format("its glyph {} nests its parts too deeply", g));
        return depth_[g] = deepest;
    }

    void Simple(size_t g, const Span& s, int contours) {
        if (contours == 0) return;
        const std::string what = fmt::format("glyph {}", g);
        Need(s, 10, 2 * size_t(contours) + 2, "glyf", what);
        size_t last = 0;
        for (int c = 0; c < contours; ++c) {
            const size_t end = U16(s.at + 10 + 2 * size_t(c));
            // Each contour gives the index of its last point. As these must rise, the final one
            // gives the point count: ends 3 and 7 mean 8 points.
            if (c > 0 && end <= last) Fail(fmt::format("its glyph {} has contours out of order", g));
            last = end;
        }
        const size_t points = last + 1;
        const size_t instructions = U16(s.at + 10 + 2 * size_t(contours));
        // Instructions are skipped unread. There is at least one point, so the first Need in the
        // loop catches a length that runs past the outline.
        size_t at = 10 + 2 * size_t(contours) + 2 + instructions;
        size_t xBytes = 0, yBytes = 0;
        for (size_t i = 0; i < points;) {
            Need(s, at, 1, "glyf", what);
            const unsigned flags = d_[s.at + at++];
            size_t repeat = 1;
            if (flags & 8) {
                Need(s, at, 1, "glyf", what);
                repeat += d_[s.at + at++];
            }
            // A repeat that runs past the last point is cut, so the sums count only real points.
            repeat = std::min(repeat, points - i);
            // A short coordinate takes 1 byte, an unchanged one none, another 2. The short bit is
            // tested first, because bit 16 is then the sign. Flags 0x0A repeated 3 times cover 4
            // points: 4 bytes of x, 8 of y.
            xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
            yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
            i += repeat;
        }
        Need(s, at, xBytes + yBytes, "glyf", what);
    }

    // Read only when there is no GPOS, but checked all the same.
    void Kern() {
        const auto it = tables_.find("kern");
        if (it == tables_.end() || it->second.size == 0) return;
        const Span& t = it->second;
        Need(t, 0, 4, "kern", "its header");
        if (U16(t.at + 2) < 1) return;
        Need(t, 0, 12, "kern", "its first subtable");
        if (U16(t.at + 8) != 1) return;
        // The pairs follow 4 bytes of table header and 14 of subtable header; each is two glyph
        // numbers and a value.
        Need(t, 18, 6 * size_t(U16(t.at + 10)), "kern", "its pairs");
    }

    void Gpos() {
        const auto it = tables_.find("GPOS");
        if (it == tables_.end() || it->second.size == 0) return;
        const Span& t = it->second;
        Need(t, 0, 4, "GPOS", "its version");
        if (U16(t.at) != 1 || U16(t.at + 2) != 0) return;
        Need(t, 0, 10, "GPOS", "its header");
        const Span list = Within(t, U16(t.at + 8));
        Need(list, 0, 2, "GPOS", "its lookup list");
        const size_t lookups = U16(list.at);
        Need(list, 2, 2 * lookups, "GPOS", "its lookup list");
        for (size_t i = 0; i < lookups; ++i) {
            // Offsets nest: a lookup's counts from the list, a subtable's from its lookup.
            const Span lookup = Within(list, U16(list.at + 2 + 2 * i));
            Need(lookup, 0, 6, "GPOS", "a lookup");
            const size_t subtables = U16(lookup.at + 4);
            if (U16(lookup.at) != 2) continue;  // only pair kerning is read
            Need(lookup, 6, 2 * subtables, "GPOS", "a lookup's subtables");
            for (size_t k = 0; k < subtables; ++k) PairPos(Within(lookup, U16(lookup.at + 6 + 2 * k)));
        }
    }

    // The highest index a coverage table can answer with, or -1 for none.
    long Coverage(const Span& c) const {
        Need(c, 0, 4, "GPOS", "a coverage table");
        const size_t count = U16(c.at + 2);
        const unsigned format = U16(c.at);
        if (format == 1) {
            Need(c, 4, 2 * count, "GPOS", "a coverage table");
            return long(count) - 1;
        }
        if (format != 2) return -1;
        Need(c, 4, 6 * count, "GPOS", "a coverage table");
        long highest = -1;
        for (size_t r = 0; r < count; ++r) {
            const size_t rec = c.at + 4 + 6 * r;
            const long start = U16(rec), end = U16(rec + 2), first = U16(rec + 4);
            // Glyphs 10 to 14 with first index 3 answer 3 to 7. A reversed range matches no glyph.
            if (end >= start) highest = std::max(highest, first + end - start);
        }
        return highest;
    }

    void ClassDef(const Span& c) const {
        Need(c, 0, 2, "GPOS", "a class table");
        const unsigned format = U16(c.at);
        if (format == 1) {
            Need(c, 0, 6, "GPOS", "a class table");
            Need(c, 6, 2 * size_t(U16(c.at + 4)), "GPOS", "a class table");
        } else if (format == 2) {
            Need(c, 0, 4, "GPOS", "a class table");
            Need(c, 4, 6 * size_t(U16(c.at + 2)), "GPOS", "a class table");
        }
    }

    void PairPos(const Span& p) const {
        Need(p, 0, 8, "GPOS", "a pair subtable");
        const long highest = Coverage(Within(p, U16(p.at + 2)));
        // Formats 4 and 0 mean one 2-byte advance for the first glyph and nothing for the second;
        // the record sizes below rest on that.
        if (highest < 0 || U16(p.at + 4) != 4 || U16(p.at + 6) != 0) return;  // read as no kerning
        if (U16(p.at) == 1) {
            const size_t sets = U16(p.at + 8);
            if (size_t(highest) >= sets) Fail("its GPOS table covers more glyphs than it has pair sets for");
            Need(p, 10, 2 * sets, "GPOS", "a pair subtable's sets");
            for (size_t i = 0; i < sets; ++i) {
                const Span set = Within(p, U16(p.at + 10 + 2 * i));
                Need(set, 0, 2, "GPOS", "a pair set");
                // A pair is the second glyph's number and its value, 4 bytes together.
                Need(set, 2, 4 * size_t(U16(set.at)), "GPOS", "a pair set");
            }
        } else if (U16(p.at) == 2) {
            Need(p, 0, 16, "GPOS", "a class pair subtable");
            ClassDef(Within(p, U16(p.at + 8)));
            ClassDef(Within(p, U16(p.at + 10)));
            // One 2-byte value for each combination of classes: 3 by 5 need 30 bytes. Starting
            // from size_t keeps the product out of int.
            Need(p, 16, 2 * size_t(U16(p.at + 12)) * U16(p.at + 14), "GPOS", "a class pair subtable's values");
        }
    }

    const unsigned char* d_;
    size_t size_;
    // std::less<> lets find and count take a literal without building a string.
    std::map<std::string, Span, std::less<>> tables_;
    int locFormat_ = 0;
    size_t glyphs_ = 0;
    // Indexed by glyph number, as is depth_.
    std::vector<Span> outlines_;
    std::vector<int> depth_;
};

}  // namespace

// The bytes are only borrowed for the call.
bool FontCheck::Check(const unsigned char* data, size_t size, std::string& error) {
    return Checker(data, size).Run(error);
}

}  // namespace engine
