/*
 * Follows sprites from pixels to quads: what Sprite::Create accepts, how SpriteRenderer cuts a
 * sprite into quads, and how pictures on disk become textures and sprites. The quad tests use
 * plain white textures made in memory and inspect the corners that BuildQuads fills in. Tests with
 * pictures of their own write PNGs into temporary folders. Those that load them through Resources
 * move its process-wide root, so they must unload and put the root back at the end, or later tests
 * would search the wrong folder.
 */
#include <unistd.h>

#include <string>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "tests/support/TestDir.h"
#include "engine/core/Log.h"
#include "engine/data/LoadContext.h"
#include "engine/data/AssetPreloader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Makes an opaque white texture and hands its ownership to Resources; the caller gets a plain
// pointer and must not delete it. The key is built from the size alone, so two calls with the same
// size use the same key.
Texture2D* MakeTexture(int w, int h) {
    auto t = Texture2D::FromPixels(w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255));
    return static_cast<Texture2D*>(
        Resources::Add(std::move(t), "test/texture-" + std::to_string(w) + "x" + std::to_string(h)));
}

class SpriteTest : public HeadlessRenderTest {
protected:
    SpriteRenderer* MakeRenderer(Sprite* s, SpriteDrawMode mode) {
        auto* r = eng.CreateObject("Sprite")->AddComponent<SpriteRenderer>();
        r->drawMode = mode;
        r->SetSprite(s);
        return r;
    }
};

}  // namespace

TEST_F(SpriteTest, CreateRefusesWhatCannotBeDrawn) {
    Texture2D* tex = MakeTexture(64, 32);
    struct Case {
        const char* what;
        Texture2D* texture;
        Rect rect;
        float ppu;
    };
    // Each row breaks one rule and keeps the rest valid. In a texture 64 wide, 60 + 8 = 68 runs
    // past the edge; a scale of 0 would mean dividing by zero to get the size in units.
    const Case cases[] = {
        {"no texture", nullptr, {0, 0, 8, 8}, 100},
        {"rectangle past the right edge", tex, {60, 0, 8, 8}, 100},
        {"rectangle below the bottom", tex, {0, -1, 8, 8}, 100},
        {"empty rectangle", tex, {0, 0, 0, 8}, 100},
        {"no pixels per unit", tex, {0, 0, 8, 8}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Sprite::Create(c.texture, c.rect, {0.5f, 0.5f}, c.ppu), std::invalid_argument) << c.what;
    }
    // A rectangle may end exactly on the texture's edge. Here 32 x 16 px at 16 px per unit give 2
    // x 1 units, and starting at (32, 16) in 64 x 32 puts the lower UV at one half on both axes.
    Sprite* ok = Sprite::Create(tex, {32, 16, 32, 16}, {0, 1}, 16);
    EXPECT_EQ(ok->Size(), Vector2(2, 1));
    EXPECT_EQ(ok->UvMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(ok->UvMax(), Vector2(1, 1));
}

// A 96 px panel with 36 px borders at 100 px per unit, stretched to 2 x 1:
// the corners keep 0.36 units, the middle takes the rest.
TEST_F(SpriteTest, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    Sprite* s = Sprite::Create(MakeTexture(96, 96), {0, 0, 96, 96}, {0.5f, 0.5f}, 100, {36, 36, 36, 36});
    SpriteRenderer* r = MakeRenderer(s, SpriteDrawMode::Sliced);
    r->SetSize({2, 1});
    // Room for the full grid of 3 x 3 quads with 4 corners each.
    SpriteRenderer::Corner q[36];
    ASSERT_EQ(r->BuildQuads(q), 9);
    // Bottom-left corner quad.
    EXPECT_NEAR(q[0].position.x, -1.0f, 1e-6f);
    // Corner 0 of a quad is its bottom-left and corner 2 its top-right. The centred pivot puts the
    // left edge at -1, and the 0.36 border ends at -0.64; in y it runs from -0.5 to -0.14.
    EXPECT_NEAR(q[2].position.x, -0.64f, 1e-6f);
    EXPECT_NEAR(q[0].position.y, -0.5f, 1e-6f);
    EXPECT_NEAR(q[2].position.y, -0.14f, 1e-6f);
    // UVs come from the border's pixels in the texture, 36 / 96 = 0.375, whatever size the sprite
    // is stretched to.
    EXPECT_NEAR(q[2].uv.x, 36.0f / 96, 1e-6f);
    EXPECT_NEAR(q[2].uv.y, 36.0f / 96, 1e-6f);
    // The centre quad spans what is left, with the middle of the texture.
    const SpriteRenderer::Corner* mid = q + 4 * 4;
    // Quad 4 of the nine is the centre, which begins 16 corners in. It ends where the right border
    // starts: at 1 - 0.36 = 0.64 in units, and at pixel 96 - 36 = 60 in the texture.
    EXPECT_NEAR(mid[0].position.x, -0.64f, 1e-6f);
    EXPECT_NEAR(mid[2].position.x, 0.64f, 1e-6f);
    EXPECT_NEAR(mid[2].uv.x, 60.0f / 96, 1e-6f);
    EXPECT_EQ(r->LocalBounds(), Bounds({0, 0, 0}, {2, 1, 0}));
}

TEST_F(SpriteTest, SlicedSmallerThanItsBordersShrinksThem) {
    Sprite* s = Sprite::Create(MakeTexture(96, 96), {0, 0, 96, 96}, {0.5f, 0.5f}, 100, {36, 36, 36, 36});
    SpriteRenderer* r = MakeRenderer(s, SpriteDrawMode::Sliced);
    // Two borders want 0.72 units but the sprite is 0.5 wide, so each shrinks to 0.25 and they
    // meet at 0.
    r->SetSize({0.5f, 0.5f});
    SpriteRenderer::Corner q[36];
    // The middle row and column squeeze to nothing; four corners remain, meeting in the middle.
    ASSERT_EQ(r->BuildQuads(q), 4);
    EXPECT_NEAR(q[2].position.x, 0.0f, 1e-6f);
    // The border is squeezed, not cropped: its smaller quad still shows all 36 pixels.
    EXPECT_NEAR(q[2].uv.x, 36.0f / 96, 1e-6f);
    // Empty quads are left out of the array and the rest close up, so the top-right corner piece
    // is quad 3 here and not quad 8.
    EXPECT_NEAR(q[4 * 3 + 2].position.x, 0.25f, 1e-6f);
}

TEST_F(SpriteTest, SimpleDrawsTheSpriteAtItsOwnSize) {
    Sprite* s = Sprite::Create(MakeTexture(64, 32), {0, 0, 64, 32}, {0, 0}, 32, {8, 8, 8, 8});
    SpriteRenderer* r = MakeRenderer(s, SpriteDrawMode::Simple);
    // Simple mode ignores both this size and the 8 px borders: 64 x 32 px at 32 px per unit give 2
    // x 1 units in one quad. The value is still remembered for the switch to Sliced below.
    r->SetSize({10, 10});
    EXPECT_EQ(r->Size(), Vector2(2, 1));
    SpriteRenderer::Corner q[36];
    ASSERT_EQ(r->BuildQuads(q), 1);
    EXPECT_EQ(q[0].position, Vector2(0, 0));  // the pivot is the bottom-left corner
    EXPECT_EQ(q[2].position, Vector2(2, 1));
    // Switched to sliced, the set size takes over.
    r->drawMode = SpriteDrawMode::Sliced;
    EXPECT_EQ(r->Size(), Vector2(10, 10));
    // Having no sprite is a valid state for a renderer: it yields no quads.
    r->SetSprite(nullptr);
    EXPECT_EQ(r->BuildQuads(q), 0);
}

TEST_F(SpriteTest, PngLoadsWithItsFolderSettings) {
    auto* s = static_cast<Sprite*>(Resources::LoadPath("sprites/RoundedPanel.png", TypeRegistry::Of<Sprite>()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Border(), Vector4(36, 36, 36, 36));
    EXPECT_FLOAT_EQ(s->PixelsPerUnit(), 100);
    EXPECT_EQ(s->Size(), Vector2(0.96f, 0.96f));
    const Texture2D* t = s->GetTexture();
    ASSERT_NE(t, nullptr);
    // PixelAt packs red into the highest byte and alpha into the lowest, so the mask picks out the
    // opacity.
    EXPECT_EQ(t->PixelAt(48, 48) & 0xFF, 255u);  // opaque middle
    EXPECT_EQ(t->PixelAt(0, 0) & 0xFF, 0u);      // the rounded corner is clear
    // Loaded once: a second reference finds the same sprite.
    EXPECT_EQ(Resources::LoadPath("sprites/RoundedPanel.png", nullptr), s);
}

// Headless, a picture from a file is not kept in memory: its pixels are
// read again when asked for, edits stay, and a file gone since shows clear.
TEST_F(SpriteTest, PicturesFromFilesAreReadAgainWhenAskedFor) {
    const fs::path dir = fs::temp_directory_path() / ("octaroll-texture-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<uint8_t> px(8 * 4 * 4, 0);
    // A pixel starts at byte (y * width + x) * 4, so (2, 1) in a picture 8 wide has its red at
    // byte 40 and its alpha at byte 43.
    px[(1 * 8 + 2) * 4 + 0] = 255;  // red at (2, 1)
    px[(1 * 8 + 2) * 4 + 3] = 255;
    const fs::path file = dir / "Dot.png";
    // The last argument is the length of a row in bytes, 8 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 8, 4, 4, px.data(), 32));
    std::string error;

    auto read = Texture2D::FromFile(file, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_FALSE(read->PixelsInMemory());
    EXPECT_EQ(read->PixelAt(2, 1), 0xFF0000FFu);
    EXPECT_EQ(read->Pixels(), px);

    auto edited = Texture2D::FromFile(file, error);
    // Asking for writable pixels has to happen while the file exists, since they are read from it
    // here.
    edited->MutablePixels()[0] = 7;
    // Opened before the file is removed but not asked for pixels until afterwards, so its read
    // must fail.
    auto gone = Texture2D::FromFile(file, error);
    fs::remove(file);
    EXPECT_EQ(edited->Pixels()[0], 7);  // the edit is not lost to the file
    LogCapture log;
    // The size is known from the first opening, so the clear picture still has all 8 * 4 * 4 = 128
    // bytes. The failure is logged, not thrown.
    EXPECT_EQ(gone->Pixels(), std::vector<uint8_t>(px.size(), 0));
    EXPECT_TRUE(log.ContainsSubstring("Dot.png cannot be read again"));
    fs::remove_all(dir);
}

TEST_F(SpriteTest, BadPicturesAndSettingsNameTheFileAndPlace) {
    const fs::path dir = fs::temp_directory_path() / ("octaroll-sprite-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pics");
    const std::vector<uint8_t> px(16 * 16 * 4, 200);
    ASSERT_TRUE(stbi_write_png((dir / "pics" / "Good.png").string().c_str(), 16, 16, 4, px.data(), 64));
    ASSERT_TRUE(stbi_write_png((dir / "pics" / "Wide.png").string().c_str(), 16, 16, 4, px.data(), 64));
    std::ofstream(dir / "pics" / "Broken.png") << "not a picture";
    // Settings are keyed by file name within the folder. The borders of Wide.png add up to 10 + 10
    // = 20 px, more than its 16 px width.
    std::ofstream(dir / "pics" / "sprite-settings.json")
        << R"({"Good.png": {"pixelsPerUnit": 8, "pivot": [0, 0], "filter": "Point"},
               "Wide.png": {"border": [10, 0, 10, 0]}})";
    Resources::SetRoot(dir);
    // Drops what earlier tests loaded, so that the paths below are read from this folder.
    Resources::UnloadAll();

    auto* good = static_cast<Sprite*>(Resources::LoadPath("pics/Good.png", nullptr));
    // 16 px at 8 px per unit.
    EXPECT_EQ(good->Size(), Vector2(2, 2));
    EXPECT_EQ(good->Pivot(), Vector2(0, 0));
    EXPECT_EQ(good->GetTexture()->filter, TextureFilter::Point);

    try {
        Resources::LoadPath("pics/Wide.png", nullptr);
        // Reached only if nothing was thrown. It marks the test as failed but lets it run on, so
        // the clean-up at the end still happens.
        ADD_FAILURE() << "a border wider than the picture loaded";
    } catch (const DataError& e) {
        EXPECT_NE(e.File().find("sprite-settings.json"), std::string::npos);
        // The picture itself is readable, so the error points at the settings file and the entry
        // in it.
        EXPECT_EQ(e.Path(), "/Wide.png/border");
    }
    try {
        Resources::LoadPath("pics/Broken.png", nullptr);
        ADD_FAILURE() << "a broken picture loaded";
    } catch (const DataError& e) {
        EXPECT_NE(e.File().find("Broken.png"), std::string::npos);
    }
    // Sprites from this folder go before the root moves back, so a later lookup cannot find them.
    Resources::UnloadAll();
    Resources::SetRoot(OCTAROLL_ASSETS_DIR);
    fs::remove_all(dir);
}

// A picture the start-up's loader thread decoded is taken from it, not read
// from the file again: here the file changed since.
TEST_F(SpriteTest, PictureDecodedAheadIsTakenFromTheLoaderThread) {
    TestDir dir;
    // The picture is named by a settings value and by no object; that is enough for the preloader
    // to find it.
    WriteBytes(dir.Path() / "scenes/S.scene.json", R"({"objects": [], "settings": {"art": "pics/Dot.png"}})");
    fs::create_directories(dir.Path() / "pics");
    // The two pictures differ in size, so the loaded texture's width and height tell which one was
    // used.
    const std::vector<uint8_t> small(8 * 4 * 4, 255), large(16 * 16 * 4, 9);
    const std::string file = (dir.Path() / "pics/Dot.png").string();
    ASSERT_TRUE(stbi_write_png(file.c_str(), 8, 4, 4, small.data(), 32));
    Resources::SetRoot(dir.Path());
    {
        // The preloader lives in this block: the sprite must be loaded while it exists, and it is
        // gone before the resources are unloaded.
        AssetPreloader::Settings settings;
        settings.root = dir.Path();
        settings.scene = "S";
        settings.decoders[".png"] = &Texture2D::DecodeAhead;
        AssetPreloader preload(std::move(settings));
        // This must come before the file is overwritten: a count of 1 shows that the 8 x 4 picture
        // has already been decoded.
        ASSERT_EQ(preload.DecodedCount(), 1u);
        ASSERT_TRUE(stbi_write_png(file.c_str(), 16, 16, 4, large.data(), 64));
        auto* s = static_cast<Sprite*>(Resources::LoadPath("pics/Dot.png", TypeRegistry::Of<Sprite>()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTexture()->Width(), 8);
        EXPECT_EQ(s->GetTexture()->Height(), 4);
    }
    Resources::UnloadAll();
    Resources::SetRoot(OCTAROLL_ASSETS_DIR);
}
