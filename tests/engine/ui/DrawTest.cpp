// Drawing needs a GL context: SDL's offscreen driver gives one on Mesa
// without any display. Without it these tests are skipped.

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "UIFixture.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"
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
        eng.reset();
        platform.reset();
    }
    void Frame() { eng->RunFrame(test_support::kFrameStep); }

    // An element of the canvas over `pixels` of the screen.
    template <class G>
    G* Element(const char* name, engine::Rect pixels) {
        if (!canvas) {
            canvas = eng->CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
        }
        engine::SceneObject* o = eng->CreateObject(name);
        o->GetTransform().SetParent(&canvas->GetTransform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
        rt->SetAnchorMin({pixels.x / w, pixels.y / h});
        rt->SetAnchorMax({pixels.XMax() / w, pixels.YMax() / h});
        rt->SetSizeDelta({0, 0});
        return o->AddComponent<G>();
    }
    // Pixels in `r` brighter than half in the red channel.
    int Ink(engine::Rect r) const {
        int n = 0;
        for (int y = int(r.y); y < int(r.YMax()); ++y) {
            for (int x = int(r.x); x < int(r.XMax()); ++x) n += readback.At(x, y)[0] > 128;
        }
        return n;
    }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    Frame0 clear;
    engine::UISystem ui;
    Readback readback;
    engine::SceneObject* canvas = nullptr;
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
    // Text, pictures and the plain panel share the UI's page: one call.
    EXPECT_EQ(ui.LastDrawCalls(), 1);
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
    EXPECT_EQ(readback.At(110, 160)[0], 255);  // red inside, away from the corners
    EXPECT_EQ(readback.At(101, 101)[0], 0);    // the rounded corner stays clear
    int white = 0;
    for (int y = 100; y < 220; ++y) {
        for (int x = 100; x < 300; ++x) white += readback.At(x, y)[1] > 200;
    }
    EXPECT_GT(white, 100);
}

// A picture on the shared page reads as it would from its own texture: the
// right way up, and clamped at its edges rather than bleeding into whatever
// lies beside it on the page.
TEST_F(DrawTest, APictureOnTheSharedPageKeepsItsEdgesAndItsWayUp) {
    // Two by two texels, top row first: red, green over blue, yellow.
    const std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    auto* tex = static_cast<engine::Texture2D*>(
        engine::Resources::Add(engine::Texture2D::FromPixels(2, 2, px), "test/draw-quad.png#texture"));
    engine::Sprite* sprite = engine::Sprite::Create(tex, {0, 0, 2, 2}, {0.5f, 0.5f});
    const engine::Rect at{100, 300, 200, 200};
    Element<engine::Image>("Picture", at)->SetSprite(sprite);
    Frame();
    struct Corner {
        const char* name;
        int x, y;  // screen pixels, origin bottom-left
        int r, g, b;
    };
    const Corner corners[] = {
        {"top left", int(at.x), int(at.YMax()) - 1, 255, 0, 0},
        {"top right", int(at.XMax()) - 1, int(at.YMax()) - 1, 0, 255, 0},
        {"bottom left", int(at.x), int(at.y), 0, 0, 255},
        {"bottom right", int(at.XMax()) - 1, int(at.y), 255, 255, 0},
    };
    for (const Corner& c : corners) {
        const unsigned char* p = readback.At(c.x, c.y);
        EXPECT_NEAR(p[0], c.r, 1) << c.name;
        EXPECT_NEAR(p[1], c.g, 1) << c.name;
        EXPECT_NEAR(p[2], c.b, 1) << c.name;
    }
    EXPECT_EQ(ui.LastDrawCalls(), 1);
}

// When a label no longer fits the page mid-frame, the page starts over
// larger; what was gathered before is drawn from the old page first.
TEST_F(DrawTest, APageThatStartsOverMidFrameLosesNothingDrawnBefore) {
    engine::UIAtlas::Shared().StartOver(256);
    const engine::Rect first{20, 700, 500, 200}, second{20, 300, 500, 200};
    for (const auto& [name, at] : {std::pair{"First", first}, std::pair{"Second", second}}) {
        auto* t = Element<engine::Text>(name, at);
        t->SetText("HEWN");
        t->SetFontSize(300);
        t->SetAlignment(engine::TextAnchor::MiddleCenter);
    }
    eng->FindObject("Second")->GetComponent<engine::Text>()->SetFontStyle(engine::Text::FontStyle::Bold);
    Frame();
    EXPECT_GT(engine::UIAtlas::Shared().Size(), 256);
    EXPECT_EQ(ui.LastDrawCalls(), 2) << "one call from each page";
    const int inkFirst = Ink(first), inkSecond = Ink(second);
    EXPECT_GT(inkFirst, 2000);
    EXPECT_GT(inkSecond, 2000);
    // The next frame finds both labels on the larger page, drawn alike.
    Frame();
    EXPECT_EQ(ui.LastDrawCalls(), 1);
    EXPECT_EQ(Ink(first), inkFirst);
    EXPECT_EQ(Ink(second), inkSecond);
    engine::UIAtlas::Shared().StartOver(engine::UIAtlas::kFirstSize);
}
