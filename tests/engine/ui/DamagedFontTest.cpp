// A font file damaged on the disk (cut short, bytes changed) is refused with
// the table that is wrong, or reads and draws whole: never a crash, never a
// read outside the file.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "tests/support/TestDir.h"

using engine::Font;

namespace {

// Reads the file anew on each call, so a caller may damage its copy. The bytes come out unsigned,
// which the shifts below rely on.
std::vector<unsigned char> Shipped(const char* name) {
    const std::string bytes = ReadBytes(std::filesystem::path(OCTAROLL_ASSETS_DIR) / "fonts" / name);
    return {bytes.begin(), bytes.end()};
}

// Font files store numbers high byte first. The offset is not checked here, so it must lie at
// least four bytes before the end.
uint32_t U32(const std::vector<unsigned char>& f, size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
}
void Put16(std::vector<unsigned char>& f, size_t at, unsigned v) {
    f[at] = uint8_t(v >> 8);
    f[at + 1] = uint8_t(v);
}

// Where a table starts, from the font's directory.
size_t TableAt(const std::vector<unsigned char>& f, const char* tag) {
    // The table count sits at byte 4 and the 16-byte entries start at byte 12, with the tag first
    // and the offset 8 bytes in. Entry 2, for example, starts at 44 and keeps its offset at 52.
    const size_t count = size_t(f[4]) << 8 | f[5];
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(&f[12 + 16 * i], tag, 4) == 0) return U32(f, 12 + 16 * i + 8);
    }
    ADD_FAILURE() << "no " << tag << " table";
    return 0;
}

// Everything a label asks of a font, for every letter a label may show.
void UseAll(const Font& font) {
    std::vector<unsigned char> pixels;
    for (uint32_t cp = 32; cp < 0x180; ++cp) {
        (void)font.Advance(cp, 24);
        (void)font.Kerning('A', cp, 24);
        (void)font.Kerning(cp, 'V', 24);
        const Font::Box b = font.BitmapBox(cp, 24);
        const int w = b.x1 - b.x0, h = b.y1 - b.y0;
        // An empty box, as a space has, leaves nothing to draw; the upper bound keeps damaged
        // metrics from asking for a huge buffer.
        if (w <= 0 || h <= 0 || w > 512 || h > 512) continue;
        pixels.assign(size_t(w) * size_t(h), 0);
        font.Rasterise(cp, 24, pixels.data(), w, h, w);
    }
}

TEST(DamagedFont, EachDamageIsRefusedNamingWhatIsWrong) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* says;
    };
    // Damages that need a table look up its place in the still whole bytes before writing. The
    // last field is a piece of text the error must contain.
    const Case cases[] = {
        {"cut to 2,500 bytes", "DejaVuSans.ttf", [](auto& f) { f.resize(2500); }, "outside the file"},
        {"cut in the middle of its outlines", "DejaVuSans.ttf", [](auto& f) { f.resize(20919); }, "outside the file"},
        {"empty", "DejaVuSans.ttf", [](auto& f) { f.clear(); }, "too short"},
        {"a table directory longer than the file", "DejaVuSans.ttf", [](auto& f) { Put16(f, 4, 4000); }, "directory"},
        {"a glyph placed past its table", "DejaVuSans-Bold.ttf",
         [](auto& f) { Put16(f, TableAt(f, "loca") + 20, 0xfff0); }, "loca"},
        {"more metrics than glyphs", "DejaVuSans-Bold.ttf", [](auto& f) { Put16(f, TableAt(f, "hhea") + 34, 0xffff); },
         "hhea"},
        {"a character map of a format never read", "DejaVuSans.ttf",
         [](auto& f) {
             const size_t cmap = TableAt(f, "cmap");
             // Every subtable is marked as format 2; with one left as it was, the font might still
             // load. The records are 8 bytes long from byte 4 on, each with its subtable's offset
             // in the last four.
             for (size_t i = 0; i < (size_t(f[cmap + 2]) << 8 | f[cmap + 3]); ++i)
                 Put16(f, cmap + U32(f, cmap + 4 + 8 * i + 4), 2);
         },
         "format 2"},
        {"a search that would leave the character map", "DejaVuSans.ttf",
         [](auto& f) {
             const size_t cmap = TableAt(f, "cmap");
             Put16(f, cmap + U32(f, cmap + 8) + 12, 0xfffe);
         },
         "search"},
        {"a kerning lookup past its table", "DejaVuSans.ttf", [](auto& f) { Put16(f, TableAt(f, "GPOS") + 8, 0xfff0); },
         "GPOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = Shipped(c.file);
        c.damage(bytes);
        std::string error;
        EXPECT_EQ(Font::FromBytes(bytes, error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Cuts at every few hundred bytes and bytes changed at random: whatever the
// check lets through must read and draw every letter.
TEST(DamagedFont, NoDamageLetThroughReadsOutsideTheFile) {
    // A fixed seed gives the same mutants on every run, so a failure can be repeated.
    std::mt19937 rng(22);
    int refused = 0, loaded = 0;
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const std::vector<unsigned char> whole = Shipped(name);
        std::vector<std::vector<unsigned char>> mutants;
        // Starts with the empty file; the odd step makes cuts fall on even and odd offsets by
        // turns.
        for (size_t cut = 0; cut < whole.size(); cut += 997) mutants.emplace_back(whole.begin(), whole.begin() + cut);
        for (int m = 0; m < 120; ++m) {
            auto bytes = whole;
            // One to eight changes, so each count comes up 15 times in the 120 mutants of a font.
            const int changes = 1 + m % 8;
            for (int k = 0; k < changes; ++k) bytes[rng() % bytes.size()] = uint8_t(rng());
            mutants.push_back(std::move(bytes));
        }
        for (auto& bytes : mutants) {
            std::string error;
            auto font = Font::FromBytes(bytes, error);
            if (!font) {
                ++refused;
                EXPECT_FALSE(error.empty());
                continue;
            }
            ++loaded;
            // Nothing to compare: a crash or a read outside the buffers is the failure.
            UseAll(*font);
        }
    }
    // With either count at zero, one half of the check would have gone untried.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0) << "changed bytes in a glyph's shape still make a font";
}

TEST(DamagedFont, TheShippedFontsPassTheCheck) {
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::string error;
        auto font = Font::FromBytes(Shipped(name), error);
        ASSERT_NE(font, nullptr) << name << ": " << error;
        // Kerning other than zero shows the font did not pass by losing its kerning table.
        EXPECT_NE(font->Kerning('A', 'V', 100), 0.0f) << "kerning is kept";
    }
}

}  // namespace
