// Drawing needs a GL context: SDL's offscreen driver gives one on Mesa
// without any display. Without it these tests are skipped.

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "UIFixture.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPainter.h"
#include "tests/support/Frames.h"

using engine::RectTransform;
using engine::Vector2;

namespace {

// Clears before anything draws, and reads the picture back after the UI.
class Frame0 : public engine::EngineSystem {
public:
    void OnRender() override {
        glViewport(0, 0, engine::Screen::Width(), engine::Screen::Height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    int RenderOrder() const override { return -10; }
};

class Readback : public engine::EngineSystem {
public:
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string shot;
    engine::SdlPlatform* platform = nullptr;
    void OnRender() override {
        w = engine::Screen::Width();
        h = engine::Screen::Height();
        rgba.assign(size_t(w) * h * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        if (!shot.empty() && platform) platform->SaveScreenshot(shot);
    }
    int RenderOrder() const override { return 300; }
    // Rows from the bottom, as GL gives them: the same origin as the UI.
    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::SdlPlatformOptions opt;
        opt.width = 540;
        opt.height = 960;
        opt.vsync = false;
        opt.msaaSamples = 0;
        std::string error;
        platform = engine::SdlPlatform::Create(opt, error);
        if (!platform) GTEST_SKIP() << "no GL context: " << error;
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{platform.get(), OCTAROLL_ASSETS_DIR});
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        eng->AddSystem(&clear);
        eng->AddSystem(&ui);
        eng->AddSystem(&readback);
        readback.platform = platform.get();
    }
    void TearDown() override {
        if (!eng) return;
        eng->RemoveSystem(&readback);
        eng->RemoveSystem(&ui);
        eng->RemoveSystem(&clear);
        eng.reset();
        platform.reset();
    }
    void Frame() { eng->RunFrame(test_support::kFrameStep); }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    Frame0 clear;
    engine::UISystem ui;
    Readback readback;
};

}  // namespace

TEST_F(DrawTest, TextIsDrawnWhereTheLayoutSays) {
    engine::SceneObject* canvas = eng->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* o = eng->CreateObject("Label");
    o->GetTransform().SetParent(&canvas->GetTransform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0.2f, 0.6f});
    rt->SetAnchorMax({0.8f, 0.7f});
    rt->SetSizeDelta({0, 0});
    auto* text = o->AddComponent<engine::Text>();
    text->SetText("HELLO");
    text->SetFontSize(100);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    Frame();

    const engine::Rect r = rt->WorldRect();
    int minX = readback.w, maxX = -1, minY = readback.h, maxY = -1, outside = 0;
    for (int y = 0; y < readback.h; ++y) {
        for (int x = 0; x < readback.w; ++x) {
            if (readback.At(x, y)[0] < 128) continue;
            if (x < r.x - 2 || x > r.XMax() + 2 || y < r.y - 2 || y > r.YMax() + 2) ++outside;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_GE(maxX, 0) << "nothing was drawn";
    EXPECT_EQ(outside, 0);
    const float scale = canvas->GetComponent<engine::Canvas>()->ScaleFactor();
    const float inkWidth = float(maxX - minX + 1);
    EXPECT_GT(inkWidth, text->PreferredWidth() * scale * 0.85f);
    EXPECT_LE(inkWidth, text->PreferredWidth() * scale + 2);
    EXPECT_NEAR((minX + maxX) / 2.0f, r.Center().x, 3);
    EXPECT_NEAR((minY + maxY) / 2.0f, r.Center().y, 6);
}

TEST_F(DrawTest, UIDemoSceneDrawsPanelImageAndButton) {
    eng->Scenes().LoadNow("scenes/UIDemo.scene.json", -1);
    readback.shot = "ui_demo.png";
    Frame();
    Frame();
    EXPECT_TRUE(platform->LastScreenshotOk()) << platform->LastScreenshotError();
    auto rectOf = [&](const char* name) { return eng->FindObject(name)->GetComponent<RectTransform>()->WorldRect(); };
    // The button's face, away from its caption, is the scene's teal.
    const engine::Rect b = rectOf("PlayButton");
    const unsigned char* teal = readback.At(int(b.x + 20), int(b.Center().y));
    EXPECT_NEAR(teal[0], 0x2E, 8);
    EXPECT_NEAR(teal[1], 0xC4, 8);
    EXPECT_NEAR(teal[2], 0xB6, 8);
    // The panel is dark blue over the black clear colour.
    const engine::Rect p = rectOf("Panel");
    const unsigned char* panel = readback.At(int(p.x + 30), int(p.y + 30));
    EXPECT_NEAR(panel[2], 0.27 * 0.92 * 255, 8);
    // The star is gold somewhere inside its box.
    const engine::Rect g = rectOf("Gem");
    const unsigned char* gold = readback.At(int(g.Center().x), int(g.Center().y));
    EXPECT_GT(gold[0], 200);
    EXPECT_GT(gold[1], 150);
    EXPECT_LT(gold[2], 120);
    // Text, images and the panel come in a handful of draw calls.
    EXPECT_LE(ui.LastDrawCalls(), 8);
}

TEST_F(DrawTest, PainterDrawsOverTheFrame) {
    struct Overlay : engine::EngineSystem {
        void OnRender() override {
            engine::UIPainter p;
            p.RoundedRect({100, 100, 200, 120}, 30, engine::Color{1, 0, 0, 1});
            p.DrawText("Ad", {100, 100, 200, 120}, 60, engine::Color::white);
        }
        int RenderOrder() const override { return 200; }
    } overlay;
    eng->AddSystem(&overlay);
    Frame();
    eng->RemoveSystem(&overlay);
    EXPECT_EQ(readback.At(110, 160)[0], 255);   // red inside, away from the corners
    EXPECT_EQ(readback.At(101, 101)[0], 0);     // the rounded corner stays clear
    int white = 0;
    for (int y = 100; y < 220; ++y) {
        for (int x = 100; x < 300; ++x) white += readback.At(x, y)[1] > 200;
    }
    EXPECT_GT(white, 100);
}
