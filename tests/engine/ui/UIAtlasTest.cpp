// The UI's shared page, headless: places only, the same as with a window.

#include <gtest/gtest.h>

#include <vector>

#include "UIFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UIAtlas.h"

using engine::UIAtlas;

namespace {

// The page is shared by the whole process, so each test starts it over at a size of its own and
// the destructor puts the first size back for whatever runs next.
class UIAtlasTest : public UITest {
protected:
    ~UIAtlasTest() override { page.StartOver(UIAtlas::kFirstSize); }
    UIAtlas& page = UIAtlas::Shared();
};

struct Block {
    int x, y, w, h;
    // Strict comparisons let blocks touch: one from x 0 to 10 and one starting at x 10 do not
    // overlap.
    bool Overlaps(const Block& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

}  // namespace

TEST_F(UIAtlasTest, PlacesNeverOverlapAndStayOnThePage) {
    page.StartOver(256);
    const unsigned generation = page.Generation();
    // Eight mixed shapes over six rounds make 48 blocks covering 39996 of the page's 65536 texels,
    // so they fit only if the shelves waste little.
    const int sizes[][2] = {{10, 12}, {40, 40}, {3, 50}, {64, 9}, {17, 17}, {100, 30}, {1, 1}, {30, 31}};
    std::vector<Block> placed;
    for (int round = 0; round < 6; ++round) {
        for (const auto& s : sizes) {
            UIAtlas::Place p;
            ASSERT_TRUE(page.Reserve(s[0], s[1], p));
            // Places from a newer generation cannot be compared with the older ones. The check
            // after the loops then fails the test.
            if (page.Generation() != generation) break;  // this one went on a fresh page
            const Block b{p.x, p.y, s[0], s[1]};
            EXPECT_GE(b.x, 0);
            EXPECT_GE(b.y, 0);
            EXPECT_LE(b.x + b.w, page.Size());
            EXPECT_LE(b.y + b.h, page.Size());
            for (const Block& o : placed)
                EXPECT_FALSE(b.Overlaps(o)) << b.x << "," << b.y << " on " << o.x << "," << o.y;
            placed.push_back(b);
        }
    }
    EXPECT_EQ(page.Generation(), generation) << "the blocks fit one page of 256";
    EXPECT_GT(placed.size(), 40u);
}

TEST_F(UIAtlasTest, AFullPageStartsOverTwiceAsLargeUpToTheLargest) {
    page.StartOver(64);
    UIAtlas::Place p;
    ASSERT_TRUE(page.Reserve(60, 50, p));
    const unsigned generation = page.Generation();
    // Two blocks of 60 x 50 fit a page of 64 neither side by side (120) nor stacked (100), so the
    // second starts a page of 128.
    ASSERT_TRUE(page.Reserve(60, 50, p));
    EXPECT_NE(page.Generation(), generation) << "the old places are void";
    EXPECT_EQ(page.Size(), 128);

    page.StartOver(UIAtlas::kMaxSize);
    const unsigned full = page.Generation();
    EXPECT_FALSE(page.Reserve(UIAtlas::kMaxSize + 1, 4, p)) << "wider than the largest page";
    EXPECT_EQ(page.Generation(), full) << "a block that can never fit voids nothing";
    ASSERT_TRUE(page.Reserve(UIAtlas::kMaxSize, UIAtlas::kMaxSize - 8, p));
    // At most 8 rows are left and 16 are needed. The page cannot grow further, so it starts over
    // at the same size.
    ASSERT_TRUE(page.Reserve(UIAtlas::kMaxSize, 16, p));
    EXPECT_NE(page.Generation(), full);
    EXPECT_EQ(page.Size(), UIAtlas::kMaxSize);
}

TEST_F(UIAtlasTest, APageWithNoRowsLeftFillsTheRoomBesideAPictureBeforeStartingOver) {
    page.StartOver(256);
    UIAtlas::Place p;
    ASSERT_TRUE(page.Reserve(100, 100, p));  // a picture's shelf, 156 texels free across
    std::vector<Block> placed{{p.x, p.y, 100, 100}};
    const unsigned generation = page.Generation();
    // Seven shelves of twelve glyphs take the rows below; then seven more
    // glyphs fit beside the picture.
    for (int i = 0; i < 7 * 12 + 7; ++i) {
        ASSERT_TRUE(page.Reserve(20, 20, p));
        ASSERT_EQ(page.Generation(), generation) << "glyph " << i << " started the page over";
        const Block b{p.x, p.y, 20, 20};
        EXPECT_LE(b.x + b.w, page.Size());
        EXPECT_LE(b.y + b.h, page.Size());
        for (const Block& o : placed) ASSERT_FALSE(b.Overlaps(o)) << b.x << "," << b.y << " on " << o.x << "," << o.y;
        placed.push_back(b);
    }
    EXPECT_GE(placed.back().x, 100);
    EXPECT_LT(placed.back().y, 100) << "the last ones sit beside the picture";
    // The picture's shelf holds a single row of glyphs, so the space above or below that row does
    // not count as free.
    ASSERT_TRUE(page.Reserve(20, 20, p));
    EXPECT_NE(page.Generation(), generation) << "now the page is full";
}

TEST_F(UIAtlasTest, AGlyphIsPlacedAgainAfterThePageStartsOver) {
    engine::Font* font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    engine::FontAtlas& atlas = font->Atlas(48);
    // Started over before the first Get, so 'W' is placed on an otherwise empty page.
    page.StartOver(256);
    const engine::FontAtlas::Glyph before = atlas.Get('W');
    const unsigned generation = atlas.Generation();
    ASSERT_FALSE(before.Empty());
    // Fill the page, so the next block starts it over and 'W' loses its place.
    UIAtlas::Place p;
    ASSERT_TRUE(page.Reserve(256, 256 - 60, p));
    // 196 + 100 rows exceed 256, so this block forces the new page and is the first one on it.
    ASSERT_TRUE(page.Reserve(256, 100, p));
    ASSERT_NE(atlas.Generation(), generation);
    const engine::FontAtlas::Glyph after = atlas.Get('W');
    EXPECT_EQ(after.x1 - after.x0, before.x1 - before.x0);
    EXPECT_EQ(after.y1 - after.y0, before.y1 - before.y0);
    // Its new place lies on the new page, clear of the block that took the old one.
    const float s = float(page.Size());
    // Texture coordinates are fractions of the page, so they are multiplied by its current size to
    // get texels back.
    EXPECT_NEAR((after.u1 - after.u0) * s, float(before.x1 - before.x0), 1e-3f);
    EXPECT_NEAR((after.v1 - after.v0) * s, float(before.y1 - before.y0), 1e-3f);
    // The glyph's box is widened by one texel on every side, so its margin must be clear of the
    // block as well.
    const Block glyph{int(after.u0 * s) - 1, int(after.v0 * s) - 1, before.x1 - before.x0 + 2,
                      before.y1 - before.y0 + 2};
    EXPECT_FALSE(glyph.Overlaps({p.x, p.y, 256, 100}));
}
