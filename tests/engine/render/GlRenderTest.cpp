#include <GLES3/gl3.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "PixelProbe.h"
#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SceneDraw : public GlRenderTest {
protected:
    Picture Capture() {
        const std::string file =
            (fs::temp_directory_path() / ("octaroll-render-" + std::to_string(::getpid()) + ".png")).string();
        platform->RequestScreenshot(file);
        Frame();
        EXPECT_TRUE(platform->LastScreenshotOk()) << platform->LastScreenshotError();
        Picture p = Picture::Load(file);
        fs::remove(file);
        return p;
    }
    Camera* MakeCamera(Vector3 pos, Vector3 euler = {0, 0, 0}, bool ortho = false) {
        SceneObject* o = eng->CreateObject("Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetEulerAngles(euler);
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = ortho;
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = Color::black;
        return cam;
    }
    // A material that shows exactly `c` whatever the light: black, glowing `c`.
    Material* Glow(Color c) {
        auto m = std::make_unique<Material>();
        m->color = Color::black;
        m->emission = c;
        m->specular = 0;
        materials.push_back(std::move(m));
        return materials.back().get();
    }
    // Fog in kFog from 5 to 20 units ahead, seen from a camera at the origin.
    static constexpr Color kFog{0.8f, 0.6f, 0.4f};
    Camera* FoggyCamera() {
        RenderSettings::SetFog(true);
        RenderSettings::SetFogColor(kFog);
        RenderSettings::SetFogStartDistance(5);
        RenderSettings::SetFogEndDistance(20);
        return MakeCamera({0, 0, 0});
    }
    std::vector<std::unique_ptr<Material>> materials;
    MeshRenderer* MakeMesh(MeshShape shape, Vector3 pos, Material* m, Vector3 scale = {1, 1, 1}, int layer = 0) {
        SceneObject* o = eng->CreateObject("Mesh");
        o->SetLayer(layer);
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = shape;
        r->SetMaterial(m);
        return r;
    }
};

}  // namespace

// The picture a player would see of the demo: not blank, many colours, the
// sky in the fog colour; and the sky follows the fog colour as play changes it.
TEST_F(SceneDraw, DemoSceneDrawsAndItsSkyFollowsTheFog) {
    eng->Scenes().LoadNow("scenes/Demo.scene.json", -1);
    Frame(10);
    Picture pic = Capture();
    ASSERT_FALSE(pic.Empty());
    EXPECT_EQ(pic.width, kWidth);
    EXPECT_EQ(pic.height, kHeight);
    const Color fog = RenderSettings::FogColor();
    std::set<uint32_t> colours;
    int notSky = 0;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const Color c = pic.At(x, y);
            colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
            notSky += !Near(c, fog);
        }
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(notSky, pic.width * pic.height / 5);
    // The bottom corners show nothing but sky.
    EXPECT_TRUE(Near(pic.At(2, 2), fog)) << Describe(pic.At(2, 2));
    EXPECT_TRUE(Near(pic.At(kWidth - 3, 2), fog));

    RenderSettings::SetFogColor(Color(0.1f, 0.2f, 0.6f));
    pic = Capture();
    EXPECT_TRUE(Near(pic.At(2, 2), Color(0.1f, 0.2f, 0.6f))) << Describe(pic.At(2, 2));
    // Without fog the camera's own background shows.
    RenderSettings::SetFog(false);
    pic = Capture();
    EXPECT_TRUE(Near(pic.At(2, 2), Camera::Main()->backgroundColor)) << Describe(pic.At(2, 2));
}

// A track of twenty planks, a ball and gems is a handful of calls, however
// many materials the planks wear.
TEST_F(SceneDraw, InstancedBoxesKeepDrawCallsFew) {
    MakeCamera({0, 3, -6}, {15, 0, 0});
    SceneObject* sun = eng->CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    for (int i = 0; i < 20; ++i) {
        MeshRenderer* r = MakeMesh(MeshShape::Box, {0, 0, float(i) * 2.6f}, nullptr, {1, 0.25f, 2.5f});
        r->InstanceMaterial().color = Color(0.5f + 0.02f * float(i), 0.6f, 0.7f);  // twenty distinct materials
    }
    MakeMesh(MeshShape::Sphere, {0, 0.4f, 1}, nullptr, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i) MakeMesh(MeshShape::Gem, {0, 0.6f, 4.0f + float(i) * 5}, nullptr, {0.4f, 0.4f, 0.4f});
    Frame(2);
    EXPECT_EQ(render->LastFrame().drawCalls, 3);
    EXPECT_EQ(render->LastFrame().instances, 24);
    EXPECT_EQ(RenderStats::DrawCalls(), 3);
    EXPECT_LE(RenderStats::DrawCalls(), 30);
}

// What the screen conversions say and where the GPU puts things agree:
// a small glowing cube lands on the pixel WorldToScreenPoint names.
TEST_F(SceneDraw, ObjectsLandWhereTheCameraSays) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 camPos, camEuler;
        Rect rect;
        Vector3 target;
    };
    const Case cases[] = {
        {"perspective", false, {0, 1, -5}, {10, 20, 0}, {0, 0, 1, 1}, {1.2f, 0.5f, 1}},
        {"orthographic", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}, {-1.5f, 3, 0}},
        {"viewport corner", false, {0, 0, -4}, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.4f, -0.3f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.camPos, c.camEuler, c.ortho);
        cam->rect = c.rect;
        MeshRenderer* cube = MakeMesh(MeshShape::Box, c.target, Glow(Color::red), {0.2f, 0.2f, 0.2f});
        const Vector3 s = cam->WorldToScreenPoint(c.target);
        const Picture pic = Capture();
        EXPECT_TRUE(Near(pic.At(s.x, s.y), Color::red)) << Describe(pic.At(s.x, s.y)) << " at " << s.x << "," << s.y;
        // Just beside the cube: background.
        const Vector3 off = cam->WorldToScreenPoint(c.target + cam->GetTransform().Right() * 0.4f);
        EXPECT_TRUE(Near(pic.At(off.x, off.y), Color::black)) << Describe(pic.At(off.x, off.y));
        eng->DestroyImmediate(&cam->Owner());
        eng->DestroyImmediate(&cube->Owner());
    }
}

// The shop's preview: a second camera with a small viewport shows only its
// own layer over what the main camera drew.
TEST_F(SceneDraw, SecondCameraShowsItsLayerInItsRectangle) {
    constexpr int kPreview = 8;
    Camera* main = MakeCamera({0, 0, -5});
    main->cullingMask = LayerMask(~(1u << kPreview));
    main->backgroundColor = Color::blue;
    SceneObject* po = eng->CreateObject("Preview Camera");
    po->GetTransform().SetPosition({100, 0, -3});
    auto* preview = po->AddComponent<Camera>();
    preview->depth = 1;
    preview->rect = {0.6f, 0.6f, 0.3f, 0.3f};
    preview->cullingMask = LayerMask::Of(kPreview);
    preview->clearFlags = CameraClear::DepthOnly;
    MakeMesh(MeshShape::Sphere, {100, 0, 0}, Glow(Color::red), {1, 1, 1}, kPreview);
    // On the preview layer but in front of the main camera: the main camera must not draw it.
    MakeMesh(MeshShape::Sphere, {0, 0, 0}, Glow(Color::green), {1, 1, 1}, kPreview);

    Picture pic = Capture();
    const float cx = kWidth * 0.75f, cy = kHeight * 0.75f;
    EXPECT_TRUE(Near(pic.At(cx, cy), Color::red)) << Describe(pic.At(cx, cy));
    // Depth only: the preview's empty corners keep the main camera's picture.
    EXPECT_TRUE(Near(pic.At(kWidth * 0.61f, kHeight * 0.61f), Color::blue));
    EXPECT_TRUE(Near(pic.At(kWidth * 0.5f, kHeight * 0.5f), Color::blue))
        << Describe(pic.At(kWidth * 0.5f, kHeight * 0.5f));

    preview->clearFlags = CameraClear::SolidColor;
    preview->backgroundColor = Color::white;
    pic = Capture();
    EXPECT_TRUE(Near(pic.At(kWidth * 0.61f, kHeight * 0.61f), Color::white));
    EXPECT_TRUE(Near(pic.At(kWidth * 0.59f, kHeight * 0.59f), Color::blue));  // just outside the rectangle
}

TEST_F(SceneDraw, FogSwallowsWhatLiesBeyondItsEnd) {
    Camera* cam = FoggyCamera();
    cam->clearFlags = CameraClear::FogColor;
    MakeMesh(MeshShape::Box, {-0.5f, 0, 3}, Glow(Color::green), {0.5f, 0.5f, 0.5f});  // before the fog starts
    MakeMesh(MeshShape::Box, {1, 0, 25}, Glow(Color::green), {2, 2, 2});              // past its end
    MakeMesh(MeshShape::Box, {0, 1.5f, 12.5f}, Glow(Color::green), {1, 1, 1});        // half way
    const Picture pic = Capture();
    auto at = [&](Vector3 p) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        return pic.At(s.x, s.y);
    };
    EXPECT_TRUE(Near(at({-0.5f, 0, 3}), Color::green)) << Describe(at({-0.5f, 0, 3}));
    EXPECT_TRUE(Near(at({1, 0, 24}), kFog)) << Describe(at({1, 0, 24}));
    EXPECT_TRUE(Near(at({0, 1.5f, 12}), Color::Lerp(Color::green, kFog, 0.5f), 0.04f)) << Describe(at({0, 1.5f, 12}));
    EXPECT_TRUE(Near(pic.At(1, 1), kFog));  // and the sky is the fog
}

// Closed shapes are drawn from outside only: from inside a box you see out.
TEST_F(SceneDraw, BackFacesAreCulled) {
    MakeCamera({0, 0, 0});
    MakeMesh(MeshShape::Box, {0, 0, 0}, Glow(Color::red), {10, 10, 10});
    MakeMesh(MeshShape::Sphere, {0, 0, 20}, Glow(Color::green), {4, 4, 4});
    const Picture pic = Capture();
    EXPECT_TRUE(Near(pic.At(kWidth / 2, kHeight / 2), Color::green)) << Describe(pic.At(kWidth / 2, kHeight / 2));
    EXPECT_TRUE(Near(pic.At(2, 2), Color::black));
}

// The PNG's rows run top-down: something at the top of the screen is at the
// top of the file.
TEST_F(SceneDraw, ScreenshotIsTheRightWayUp) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    MakeMesh(MeshShape::Box, {0, 3, 0}, Glow(Color::red), {2, 2, 1});
    const std::string file =
        (fs::temp_directory_path() / ("octaroll-upright-" + std::to_string(::getpid()) + ".png")).string();
    platform->RequestScreenshot(file);
    Frame();
    Picture raw = Picture::Load(file);
    fs::remove(file);
    ASSERT_FALSE(raw.Empty());
    const Vector3 s = cam->WorldToScreenPoint({0, 3, 0});
    const int rowFromTop = kHeight - 1 - int(s.y);
    const uint8_t* p = &raw.rgba[(size_t(rowFromTop) * kWidth + size_t(s.x)) * 4];
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 255);  // opaque
}

TEST_F(SceneDraw, ScreenshotToAFolderThatDoesNotExistFailsCleanly) {
    MakeCamera({0, 0, 0});
    platform->RequestScreenshot("/nonexistent-folder/for/sure/shot.png");
    LogCapture log;
    Frame();
    EXPECT_FALSE(platform->LastScreenshotOk());
    EXPECT_FALSE(platform->LastScreenshotError().empty());
    EXPECT_FALSE(platform->ScreenshotPending());
}

// A sliced sprite keeps round corners round when stretched wide; stretched
// plainly its corners would smear across the long side.
TEST_F(SceneDraw, SlicedSpriteKeepsItsCorners) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
    cam->orthographicSize = 2;
    auto* panel = static_cast<Sprite*>(Resources::LoadPath("sprites/RoundedPanel.png", nullptr));
    auto* sr = eng->CreateObject("Panel")->AddComponent<SpriteRenderer>();
    sr->SetSprite(panel);
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->SetSize({2.2f, 1.0f});
    sr->color = Color::yellow;
    const Picture pic = Capture();
    auto at = [&](float x, float y) {
        const Vector3 s = cam->WorldToScreenPoint({x, y, 0});
        return pic.At(s.x, s.y);
    };
    EXPECT_TRUE(Near(at(0, 0), Color::yellow));
    EXPECT_TRUE(Near(at(-1.08f, 0.48f), Color::black)) << "the very corner is rounded off";
    // 0.45 units in from the left, near the top edge: inside with slicing;
    // a plain stretch would round this spot away.
    EXPECT_TRUE(Near(at(-0.65f, 0.46f), Color::yellow)) << Describe(at(-0.65f, 0.46f));
    EXPECT_EQ(render->LastFrame().drawCalls, 1);
}

TEST_F(SceneDraw, ParticlesDrawWhileTheyLive) {
    MakeCamera({0, 0, -5});
    auto* ps = eng->CreateObject("Burst")->AddComponent<ParticleSystem>();
    ps->main.startColor = Color::green;
    ps->main.startSpeed = {0, 0};
    ps->main.startSize = {1, 1};
    ps->main.startLifetime = {0.2f, 0.2f};
    ps->main.duration = 0.1f;
    ps->main.stopAction = ParticleStopAction::Destroy;
    ps->fadeOut = false;
    ps->shrink = false;
    const Picture pic = Capture();
    EXPECT_TRUE(Near(pic.At(kWidth / 2, kHeight / 2), Color::green)) << Describe(pic.At(kWidth / 2, kHeight / 2));
    EXPECT_EQ(render->LastFrame().drawCalls, 1);
    Frame(20);
    EXPECT_EQ(render->LastFrame().drawCalls, 0);
}

// Sparkles fade into the fog like meshes do: clear before it starts, fog
// colour past its end, half way between half and half.
TEST_F(SceneDraw, ParticlesFadeIntoTheFog) {
    Camera* cam = FoggyCamera();
    cam->clearFlags = CameraClear::SolidColor;
    struct Case {
        Vector3 at;
        float size;
        Color expected;
        float tolerance;
    };
    const Case cases[] = {
        {{-0.6f, 0, 3}, 0.6f, Color::green, 2.5f / 255},
        {{1.5f, 0, 25}, 4.0f, kFog, 2.5f / 255},
        {{0, 2, 12.5f}, 2.0f, Color::Lerp(Color::green, kFog, 0.5f), 0.04f},
    };
    for (const Case& c : cases) {
        SceneObject* o = eng->CreateObject("Sparkle");
        o->GetTransform().SetPosition(c.at);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->main.startColor = Color::green;
        ps->main.startSpeed = {0, 0};
        ps->main.startSize = {c.size, c.size};
        ps->main.startLifetime = {5, 5};
        ps->main.maxParticles = 1;
        ps->fadeOut = false;
        ps->shrink = false;
    }
    const Picture pic = Capture();
    for (const Case& c : cases) {
        const Vector3 s = cam->WorldToScreenPoint(c.at);
        EXPECT_TRUE(Near(pic.At(s.x, s.y), c.expected, c.tolerance))
            << "sparkle at z " << c.at.z << ": " << Describe(pic.At(s.x, s.y));
    }
    RenderSettings::SetFog(false);
}

// The UI draws next with its own GL code and expects a tidy context.
TEST_F(SceneDraw, LeavesTheGlStateTidyForTheUi) {
    struct Check : EngineSystem {
        int RenderOrder() const override { return 100; }
        void OnRender() override {
            depth = glIsEnabled(GL_DEPTH_TEST);
            blend = glIsEnabled(GL_BLEND);
            cull = glIsEnabled(GL_CULL_FACE);
            scissor = glIsEnabled(GL_SCISSOR_TEST);
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vbo);
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
            ran = true;
        }
        bool ran = false;
        GLboolean depth = 1, blend = 1, cull = 1, scissor = 1, depthWrite = 0;
        GLint program = -1, vao = -1, vbo = -1, viewport[4] = {};
    } check;
    eng->AddSystem(&check);
    eng->Scenes().LoadNow("scenes/Demo.scene.json", -1);
    Camera* preview = MakeCamera({0, 0, -3});
    preview->rect = {0.1f, 0.1f, 0.2f, 0.2f};
    preview->depth = 5;
    Frame(3);
    ASSERT_TRUE(check.ran);
    EXPECT_FALSE(check.depth);
    EXPECT_FALSE(check.blend);
    EXPECT_FALSE(check.cull);
    EXPECT_FALSE(check.scissor);
    EXPECT_TRUE(check.depthWrite);
    EXPECT_EQ(check.program, 0);
    EXPECT_EQ(check.vao, 0);
    EXPECT_EQ(check.vbo, 0);
    EXPECT_EQ(check.viewport[2], kWidth);
    EXPECT_EQ(check.viewport[3], kHeight);
}

// A new window means a new GL context: textures and meshes made for the old
// one are made again rather than used dead.
TEST_F(SceneDraw, ANewContextGetsFreshGpuCopies) {
    auto* star = static_cast<Sprite*>(Resources::LoadPath("sprites/Star.png", nullptr));
    auto build = [&] {
        Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, true);
        cam->orthographicSize = 1;
        eng->CreateObject("Star")->AddComponent<SpriteRenderer>()->SetSprite(star);
        MakeMesh(MeshShape::Box, {0.4f, -0.85f, 0}, Glow(Color::red), {0.3f, 0.3f, 0.3f});
        return cam;
    };
    build();
    Picture first = Capture();
    EXPECT_FALSE(star->GetTexture()->PixelsInMemory());  // the GPU has them; the file gives them back
    const Color middle = first.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 0.9f);  // the star's warm middle
    EXPECT_LT(middle.b, 0.5f);

    TearDown();
    SetUp();
    ASSERT_TRUE(platform);
    Camera* cam = build();
    Picture second = Capture();
    EXPECT_TRUE(Near(second.At(kWidth / 2, kHeight / 2), middle, 0.02f))
        << Describe(second.At(kWidth / 2, kHeight / 2));
    const Vector3 s = cam->WorldToScreenPoint({0.4f, -0.85f, 0});
    EXPECT_TRUE(Near(second.At(s.x, s.y), Color::red));
}
