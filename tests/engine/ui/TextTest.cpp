/*
 * Checks how labels are measured, wrapped, aligned and turned into meshes. Expected widths come
 * from reading the font file with stb_truetype directly, so the engine's font code is not compared
 * with itself. Later tests cover what labels share, the glyph atlas, the measuring layout and the
 * room of meshes, and count heap allocations where the build can. Those tests do all their setup
 * before they read the counter.
 */
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "UIFixture.h"
#include "engine/core/HeapCounter.h"
#include "tests/support/Allocations.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIMesh.h"

using engine::Text;
using engine::Vector2;

namespace {

// The width of one line straight from the font file, with stb_truetype
// alone: advances and kerning at `size` pixels per em.
float WidthFromFontFile(const std::string& text, float size) {
    std::ifstream in(std::string(OCTAROLL_ASSETS_DIR) + "/fonts/DejaVuSans.ttf", std::ios::binary);
    // The font info keeps a pointer into these bytes, so they must live as long as it is used.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes.data(), 0)) return -1;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, size);
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int adv = 0, lsb = 0;
        // Each char is passed as a code point, so this helper suits ASCII text only.
        stbtt_GetCodepointHMetrics(&info, text[i], &adv, &lsb);
        w += adv * scale;
        // Kerning belongs to a pair, so the last letter adds its advance alone.
        if (i + 1 < text.size()) w += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale;
    }
    return w;
}

}  // namespace

class TextTest : public UITest {
protected:
    // Every label gets a canvas of its own and a rectangle centred on its pivot. The default 600 x
    // 200 thus runs from -300 to 300 across and -100 to 100 up in local units, the numbers the
    // mesh tests compare with.
    Text* MakeText(const std::string& s, int size, Vector2 rectSize = {600, 200}) {
        auto* canvas = MakeCanvas();
        auto* rt = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, rectSize * -0.5f, rectSize * 0.5f);
        auto* t = rt->Owner().AddComponent<Text>();
        t->SetFontSize(size);
        t->SetText(s);
        return t;
    }
};

TEST_F(TextTest, MeasuredWidthIsTheFontsAdvancesAndKerning) {
    Text* t = MakeText("Octaroll AV", 40);
    ASSERT_NE(t->GetFont(), nullptr);
    EXPECT_NEAR(t->PreferredWidth(), WidthFromFontFile("Octaroll AV", 40), 1e-2);
    // Kerning pulls A and V together.
    EXPECT_LT(WidthFromFontFile("AV", 40), t->GetFont()->Advance('A', 40) + t->GetFont()->Advance('V', 40));
}

TEST_F(TextTest, WidthFollowsSizeTextAndLeavesOutTrailingSpaces) {
    Text* t = MakeText("Score", 20);
    const float w20 = t->PreferredWidth();
    t->SetFontSize(40);
    EXPECT_NEAR(t->PreferredWidth(), 2 * w20, 1e-3);
    // Three spaces at the end leave the width as it was.
    t->SetText("Score   ");
    EXPECT_NEAR(t->PreferredWidth(), 2 * w20, 1e-3);
    t->SetText("");
    EXPECT_EQ(t->PreferredWidth(), 0);
    t->SetText("iiii");
    const float narrow = t->PreferredWidth();
    t->SetText("WWWW");
    EXPECT_GT(t->PreferredWidth(), 2 * narrow);
}

TEST_F(TextTest, WrapsAtTheRectangleWidth) {
    const float twoWords = WidthFromFontFile("one two", 30);
    // Room for "one two" and 5 units more, so "three" has to go to a second line.
    Text* t = MakeText("one two three", 30, {twoWords + 5, 400});
    const engine::Font& font = *t->GetFont();
    EXPECT_EQ(t->LineCount(), 2);
    EXPECT_NEAR(t->PreferredHeight(), 2 * font.LineHeight(30), 1e-3);
    t->SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    EXPECT_EQ(t->LineCount(), 1);
    t->SetHorizontalOverflow(Text::HorizontalOverflow::Wrap);
    // Line breaks in the text split it whatever the width: each of these words would fit beside
    // another.
    t->SetText("one\ntwo\nthree");
    EXPECT_EQ(t->LineCount(), 3);
}

TEST_F(TextTest, AWordLongerThanTheLineBreaksWhereItOverflows) {
    engine::TextLayout layout;
    const engine::Font& font = *engine::Font::Default();
    const float w = WidthFromFontFile("abcd", 20);
    // The limit is the width of "abcd" plus half a unit. With no space to break at, the word
    // splits after its fourth letter and "efgh" takes the second line.
    layout.Build(font, "abcdefgh", {20, 1, true, w + 0.5f});
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.Lines()[0].count, 4u);
    EXPECT_LE(layout.Width(), w + 0.5f);
}

TEST_F(TextTest, DecodesUtf8AndReplacesBrokenBytes) {
    std::vector<uint32_t> cps;
    // One sequence each of one, two, three and four bytes. C3 A9, for instance, gives 3 << 6 |
    // 0x29 = 0xE9.
    engine::TextLayout::Decode("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB2", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F3B2}));
    // C3 wants a continuation byte and "(" is none, so the lead byte alone is replaced and "("
    // survives. FF never occurs in UTF-8. Reusing cps also shows that Decode clears the old
    // contents.
    engine::TextLayout::Decode("\xC3(\xFF", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
}

TEST_F(TextTest, GlyphsSitWhereTheAlignmentSays) {
    Text* t = MakeText("Play", 60, {600, 200});
    struct Case {
        engine::TextAnchor anchor;
        float centreX;  // of the glyphs, within a few pixels
    };
    const float w = t->PreferredWidth();
    for (Case c : {Case{engine::TextAnchor::MiddleLeft, -300 + w / 2}, Case{engine::TextAnchor::MiddleCenter, 0},
                   Case{engine::TextAnchor::MiddleRight, 300 - w / 2}}) {
        t->SetAlignment(c.anchor);
        engine::UIMesh m;
        t->BuildMesh(m);
        ASSERT_FALSE(m.Empty());
        Vector2 lo, hi;
        m.Bounds(lo, hi);
        // The bounds are those of the ink while w sums advances, so the side bearings of the first
        // and last letters shift the centre a little.
        EXPECT_NEAR((lo.x + hi.x) / 2, c.centreX, 4) << int(c.anchor);
        EXPECT_GT(lo.y, -100);
        EXPECT_LT(hi.y, 100);
    }
    t->SetAlignment(engine::TextAnchor::UpperLeft);
    engine::UIMesh m;
    t->BuildMesh(m);
    Vector2 lo, hi;
    m.Bounds(lo, hi);
    EXPECT_LE(hi.y, 100);
    // The baseline lies one ascent below the rectangle's top at 100, and the ink must rise above
    // it, give or take a unit.
    EXPECT_GT(hi.y, 100 - t->GetFont()->Ascent(60) - 1);
}

TEST_F(TextTest, TruncatedLabelDropsLinesThatDoNotFit) {
    // The rectangle is 80 high, from -40 to 40, too low for three lines at size 30.
    Text* t = MakeText("one\ntwo\nthree", 30, {400, 80});
    t->SetVerticalOverflow(Text::VerticalOverflow::Truncate);
    engine::UIMesh m;
    t->BuildMesh(m);
    Vector2 lo, hi;
    m.Bounds(lo, hi);
    EXPECT_GE(lo.y, -40 - 0.01f);
    t->SetVerticalOverflow(Text::VerticalOverflow::Overflow);
    engine::UIMesh all;
    t->BuildMesh(all);
    // More triangles with overflow on show that truncation leaves whole glyphs out of the mesh.
    EXPECT_GT(all.Indices().size(), m.Indices().size());
}

TEST_F(TextTest, AGrowingLabelStretchesItsGlyphsFromOneAtlas) {
    Text* t = MakeText("Gems", 40);
    engine::Transform& tr = t->GetTransform();
    engine::FontAtlas* atlas = nullptr;
    for (float s : {1.0f, 1.1f, 1.37f, 2.0f}) {
        tr.SetLocalScale({s, s, 1});
        engine::UIMesh m;
        t->BuildMesh(m);
        if (!atlas) atlas = t->Texture().atlas;
        EXPECT_EQ(t->Texture().atlas, atlas) << "scale " << s;
    }
    // The atlas stays at the font size of 40 even at scale 2, where the letters appear 80 high.
    EXPECT_EQ(atlas->PixelSize(), 40);
}

// Labels measure on one layout they share: measured in turn, each keeps its
// own width, height and line count, and a panel of labels measured for the
// first time after a longer one grows nothing.
TEST_F(TextTest, LabelsMeasuredInTurnEachKeepTheirOwnMeasures) {
    Text* longer = MakeText("A longer line that wraps twice over here", 30, {200, 400});
    Text* shorter = MakeText("Best 32", 24);
    const float shortWidth = WidthFromFontFile("Best 32", 24);
    EXPECT_NEAR(shorter->PreferredWidth(), shortWidth, 1e-2);
    const int lines = longer->LineCount();
    EXPECT_GE(lines, 3);
    EXPECT_EQ(shorter->LineCount(), 1);
    const float tall = longer->PreferredHeight();
    // Measured again after the longer label has used the shared layout; a stale result would show
    // up here as the wrong width.
    EXPECT_NEAR(shorter->PreferredWidth(), shortWidth, 1e-2);
    EXPECT_LT(shorter->PreferredHeight(), tall / 2);
    EXPECT_EQ(longer->LineCount(), lines);
    EXPECT_NEAR(longer->PreferredHeight(), tall, 1e-4);

    std::vector<Text*> panel;
    // The labels are built before the counter is read, since creating objects allocates. Only the
    // measuring falls between the two readings.
    for (const char* s : {"Score", "Gems 31", "Tap to play", "Revive?"}) panel.push_back(MakeText(s, 24));
    const bool counts = test_support::CountsAllocations();
    const long long before = engine::HeapCounter::Allocations();
    float total = 0;
    for (Text* t : panel) total += t->PreferredWidth() + float(t->LineCount());
    if (counts) EXPECT_EQ(engine::HeapCounter::Allocations(), before);
    EXPECT_GT(total, 0);
}

// A label that has gone leaves its mesh's room behind: the next label drawn
// for the first time, as on a panel of a scene loaded again, takes it and
// allocates nothing for its triangles. The mesh it draws is its own.
TEST_F(TextTest, ALabelDrawnAfterAnotherHasGoneDrawsIntoItsRoom) {
    Text* gone = MakeText("PLAY AGAIN, A LONG BUTTON", 30);
    engine::UIMesh first;
    gone->BuildMesh(first);
    ASSERT_FALSE(first.Empty());
    // The first label goes before the second is made, so its mesh room is free to be taken.
    engine.DestroyImmediate(&gone->Owner());

    Text* next = MakeText("PLAY A LONG", 30);  // letters the font atlas holds already
    engine::UIMesh out;
    // The output mesh gets its room up front, so its growth cannot be counted against the label.
    out.Reserve(64);
    (void)next->PreferredWidth();  // measured already, as a laid-out panel is
    const bool counts = test_support::CountsAllocations();
    const long long before = engine::HeapCounter::Allocations();
    next->BuildMesh(out);
    if (counts) EXPECT_EQ(engine::HeapCounter::Allocations(), before);
    // Nine letters with ink, a quad each.
    EXPECT_EQ(out.Indices().size(), 9u * 6u);
}
