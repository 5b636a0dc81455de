// The screen-fit helpers with the numbers of real phones and windows.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITypes.h"
#include "tollwick/runtime/FillOutsideSafeArea.h"
#include "tollwick/runtime/FitToScreen.h"
#include "tollwick/runtime/Grid2D.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/SafeArea.h"
#include "tests/support/Frames.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Anchors are fractions of the screen, where one pixel of 2400 is about 0.0004, so a tolerance of
// 0.00001 still catches a result that is a single pixel off.
void ExpectNear(Vector2 got, Vector2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
}

void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Runs without a resource root: textures and sprites are made in code. The screen size is
// process-wide state, so the reset is done on both sides of a test.
class ScreenFit : public testing::Test {
protected:
    ScreenFit() {
        test_support::ResetProcessState();
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{});
        eng->Scenes().CreateEmpty("Fit");
    }
    ~ScreenFit() override {
        eng.reset();
        test_support::ResetProcessState();
    }

    // An orthographic main camera on the origin, looking down +Z.
    void Camera(float orthographicSize) {
        engine::SceneObject* o = eng->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition({0, 0, -10});
        auto* camera = o->AddComponent<engine::Camera>();
        camera->orthographic = true;
        // Half the visible height in world units; the width follows from the screen's shape. A
        // size of 5 on a 1000 x 2000 screen shows 10 units by 5.
        camera->orthographicSize = orthographicSize;
    }
    engine::Sprite* Sprite(int w, int h) {
        // The sprite is given a plain pointer, so the fixture's vector has to keep the texture
        // alive. The pixels are opaque white, four bytes each.
        textures.push_back(engine::Texture2D::FromPixels(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255)));
        // Pivot in the corner and 10 pixels a unit, so 20 x 5 pixels draw as 2 x 0.5 units. Both
        // differ from the centred pivot and the 100 that FitToScreen sets, which makes its
        // replacement sprite detectable.
        return engine::Sprite::Create(textures.back().get(), {0, 0, float(w), float(h)}, {0, 0}, 10.0f);
    }
    // A rectangle in world units, outside any canvas.
    engine::RectTransform* WorldRect(Vector2 centre, Vector2 size) {
        engine::SceneObject* o = eng->CreateObject("Rect");
        auto* r = o->AddComponent<engine::RectTransform>();
        r->SetSizeDelta(size);
        o->GetTransform().SetPosition({centre.x, centre.y, 0});
        return r;
    }
    void Frame() { test_support::RunFrames(*eng, 1); }

    std::vector<std::unique_ptr<engine::Texture2D>> textures;
    std::unique_ptr<engine::Engine> eng;
};

// One screen and the anchors expected on it. safe is x, y, width and height in pixels, with y
// counted from the bottom, and is used only with notch set; without it the Screen's own default
// stands.
struct SafeAreaCase {
    const char* name;
    int width, height;
    bool notch;
    engine::Rect safe;
    Vector2 anchorMin, anchorMax;
};

inline void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.name; }

class SafeAreaTest : public ScreenFit, public testing::WithParamInterface<SafeAreaCase> {};

TEST_P(SafeAreaTest, AnchorsFollowTheSafeAreaWithTheBottomRaised40Pixels) {
    const SafeAreaCase& c = GetParam();
    // Set before the component is added, because the anchors are worked out during AddComponent:
    // they are checked below with no frame run.
    engine::Screen::SetSize(c.width, c.height);
    if (c.notch) engine::Screen::SetSafeArea(c.safe);
    engine::SceneObject* panel = eng->CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    auto* fit = panel->AddComponent<Tollwick::SafeArea>();
    ExpectNear(rect->AnchorMin(), c.anchorMin, "lower anchor");
    ExpectNear(rect->AnchorMax(), c.anchorMax, "upper anchor");
    ExpectNear(fit->MaxAnchor(), c.anchorMax, "kept");

    // Worked out once: a later rotation changes nothing.
    engine::Screen::SetSize(c.height, c.width);
    Frame();
    ExpectNear(rect->AnchorMin(), c.anchorMin, "after the screen changed");
}

// The notched phone's safe area spans y 100 to 2300 of 2400: the lower anchor gets 40 more, 140 /
// 2400, and the upper stays at 2300 / 2400. In landscape the sides are taken as they are, 132 and
// 132 + 2136 = 2268 of 2400, and the bottom, at 0, still gets its 40.
INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaTest,
                         testing::Values(SafeAreaCase{"TallPhoneWithNotchAndHomeBar",
                                                      1080,
                                                      2400,
                                                      true,
                                                      {0, 100, 1080, 2200},
                                                      {0, 140.0f / 2400},
                                                      {1, 2300.0f / 2400}},
                                         SafeAreaCase{"PlainPhone", 1080, 1920, false, {}, {0, 40.0f / 1920}, {1, 1}},
                                         SafeAreaCase{"LandscapeWithSideNotches",
                                                      2400,
                                                      1080,
                                                      true,
                                                      {132, 0, 2136, 1080},
                                                      {132.0f / 2400, 40.0f / 1080},
                                                      {2268.0f / 2400, 1}},
                                         SafeAreaCase{"ShortWindow", 960, 540, false, {}, {0, 40.0f / 540}, {1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
    const char* name;
    int screenWidth, screenHeight;
    float orthographicSize;
    int textureWidth, textureHeight;
    bool keepAspectRatio;
    Vector2 drawnSize;
};

inline void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitToScreenTest : public ScreenFit, public testing::WithParamInterface<FitCase> {};

TEST_P(FitToScreenTest, CoversTheVisibleAreaFromTheOrigin) {
    const FitCase& c = GetParam();
    engine::Screen::SetSize(c.screenWidth, c.screenHeight);
    Camera(c.orthographicSize);
    engine::SceneObject* o = eng->CreateObject("Backdrop");
    o->GetTransform().SetPosition({5, 5, 5});
    auto* renderer = o->AddComponent<engine::SpriteRenderer>();
    engine::Sprite* original = Sprite(c.textureWidth, c.textureHeight);
    renderer->SetSprite(original);
    o->AddComponent<Tollwick::FitToScreen>()->keepAspectRatio = c.keepAspectRatio;
    Frame();

    ExpectNear(renderer->Size(), c.drawnSize, "drawn size");
    EXPECT_EQ(renderer->drawMode, engine::SpriteDrawMode::Sliced);
    ASSERT_NE(renderer->GetSprite(), original) << "a new sprite, centred";
    EXPECT_EQ(renderer->GetSprite()->GetTexture(), original->GetTexture());
    ExpectNear(renderer->GetSprite()->Pivot(), {0.5f, 0.5f}, "pivot");
    EXPECT_FLOAT_EQ(renderer->GetSprite()->PixelsPerUnit(), 100.0f);
    ExpectNear(o->GetTransform().Position(), {0, 0, 0}, "position");
    ExpectNear(o->GetTransform().LocalScale(), {1, 1, 0}, "scale, z flat");
}

// With the ratio kept, the picture grows until both sides are covered. A size of 2 on 1080 x 2160
// shows 2 x 4 units. At height 4 the 8 x 4 picture is 8 wide, which is enough; the 2 x 8 picture
// would be 1 wide, so the width of 2 decides and the height becomes 8. Size 1 on 2160 x 1080 shows
// 4 x 2, and the square becomes 4 x 4.
INSTANTIATE_TEST_SUITE_P(Targets, FitToScreenTest,
                         testing::Values(FitCase{"StretchedOverAPortraitScreen", 1080, 2160, 2, 4, 4, false, {2, 4}},
                                         FitCase{"SquareOnTallTargetGrowsWide", 1080, 2160, 2, 4, 4, true, {4, 4}},
                                         FitCase{"SquareOnWideTargetGrowsTall", 2160, 1080, 1, 4, 4, true, {4, 4}},
                                         FitCase{"WidePictureOnTallTarget", 1080, 2160, 2, 8, 4, true, {8, 4}},
                                         FitCase{
                                             "TallPictureOnTallTargetFitsWidth", 1080, 2160, 2, 2, 8, true, {2, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFit, FitToScreenCoversAGivenRectangleAtItsCentre) {
    engine::Screen::SetSize(1080, 1920);
    Camera(5);
    // The whole view would be 5.625 x 10 units; a drawn size of 2 x 1 shows that the rectangle
    // took its place. keepAspectRatio is left at its default, and the square picture is stretched
    // to fit.
    engine::RectTransform* target = WorldRect({3, -1}, {2, 1});
    engine::SceneObject* o = eng->CreateObject("Picture");
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(Sprite(4, 4));
    o->AddComponent<Tollwick::FitToScreen>()->rectToFit = target;
    Frame();
    ExpectNear(o->GetComponent<engine::SpriteRenderer>()->Size(), {2, 1}, "drawn size");
    ExpectNear(o->GetTransform().Position(), {3, -1, 0}, "position");
}

TEST_F(ScreenFit, FitToScreenWithoutACameraLeavesTheSpriteAlone) {
    engine::SceneObject* o = eng->CreateObject("Picture");
    auto* renderer = o->AddComponent<engine::SpriteRenderer>();
    engine::Sprite* original = Sprite(4, 4);
    renderer->SetSprite(original);
    o->AddComponent<Tollwick::FitToScreen>();
    Frame();
    // FitToScreen swaps in a new sprite when it does its work, so the same pointer means that it
    // stopped before that step.
    EXPECT_EQ(renderer->GetSprite(), original);
}

struct BandCase {
    const char* name;
    Tollwick::FillOutsideSafeArea::FillPosition position;
    float safeBottom, safeTop;  // world y of the safe-area rectangle's edges
    Vector3 scale, position3;
};

inline void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class FillOutsideTest : public ScreenFit, public testing::WithParamInterface<BandCase> {};

TEST_P(FillOutsideTest, SpansFromTheScreenEdgeToTheSafeArea) {
    const BandCase& c = GetParam();
    // Visible area 5 x 10: screenBounds (2.5, 5).
    engine::Screen::SetSize(1000, 2000);
    Camera(5);
    engine::RectTransform* safe = WorldRect({0, (c.safeBottom + c.safeTop) / 2}, {5, c.safeTop - c.safeBottom});
    engine::SceneObject* o = eng->CreateObject("Band");
    // A sprite drawn 2 x 0.5 units.
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(Sprite(20, 5));
    auto* fill = o->AddComponent<Tollwick::FillOutsideSafeArea>();
    fill->safeArea = safe;
    fill->fillPosition = c.position;
    Frame();
    ExpectNear(o->GetTransform().LocalScale(), c.scale, "scale");
    ExpectNear(o->GetTransform().Position(), c.position3, "position");
}

using FP = Tollwick::FillOutsideSafeArea::FillPosition;
INSTANTIATE_TEST_SUITE_P(Bands, FillOutsideTest,
                         testing::Values(BandCase{"HomeBarBelow", FP::Bottom, -4, 4, {2.5f, 2, 1}, {0, -4.5f, 0}},
                                         BandCase{"NotchAbove", FP::Top, -4, 4.5f, {2.5f, 1, 1}, {0, 4.75f, 0}},
                                         BandCase{"NoNotchGivesAnEmptyBand", FP::Top, -4, 5, {2.5f, 0, 1}, {0, 5, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    int row, column;
    Vector2 centre;
};

TEST(Grid2DTest, CellsOfTwoRowsAndThreeColumnsWithMargins) {
    Tollwick::Grid2D grid;
    // Margins lie around the outside as well as between cells: three columns have four, so (10 - 4
    // x 1) / 3 = 2 wide, and two rows have three, so (6 - 3 x 1) / 2 = 1.5 high.
    grid.CreateGrid(2, 3, 10, 6, 1, {0, 0});
    EXPECT_FLOAT_EQ(grid.CellWidth(), 2);
    EXPECT_FLOAT_EQ(grid.CellHeight(), 1.5f);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.ColumnCount(), 3);
    // Neighbouring centres are one cell plus one margin apart, 3 across and 2.5 up. Cell 0, 0 is
    // at the lower left: -5 + 1 + 1 = -3 and -3 + 1 + 0.75 = -1.25. Indices aren't clamped, so row
    // -1 continues the pattern below, at -3.75.
    const CellCase cells[] = {
        {0, 0, {-3, -1.25f}},   {1, 2, {3, 1.25f}},
        {0, 1, {0, -1.25f}},    {2, 3, {6, 3.75f}},  // past the grid: the same spacing goes on
        {-1, -1, {-6, -3.75f}},
    };
    for (const CellCase& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        ExpectNear(grid.GetWorldPosition(c.row, c.column), c.centre, "centre");
    }
}

TEST(Grid2DTest, CentreMovesEveryCellAndANewGridReplacesTheOld) {
    Tollwick::Grid2D grid;
    grid.CreateGrid(2, 3, 10, 6, 1, {0, 0});
    // Second call on the same object: nothing of the 2 x 3 grid may survive. One cell has a margin
    // on both sides, (4 - 2 x 0.5) / 1 = 3, and its centre is the grid's own.
    grid.CreateGrid(1, 1, 4, 4, 0.5f, {10, 20});
    EXPECT_FLOAT_EQ(grid.CellWidth(), 3);
    EXPECT_FLOAT_EQ(grid.CellHeight(), 3);
    ExpectNear(grid.Center(), {10, 20}, "centre");
    ExpectNear(grid.GetWorldPosition(0, 0), {10, 20}, "the one cell");
}

}  // namespace
