/*
 * Checks where layout rectangles land in world space, given their anchors, pivot, offsets, scale
 * and rotation, and how a root canvas fits itself to the screen. Most tests build a canvas and
 * child rectangles through the UITest fixture, change one thing, then compare world corners with
 * numbers worked out by hand. Changes to a rectangle are checked with no frame in between, while
 * screen changes made after the canvas is built are checked after Frame(). Expected numbers have
 * their origin at the bottom left with y pointing up, and scales are relative to 1080 x 1920
 * unless a case sets another reference.
 */
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "UIFixture.h"
#include "engine/data/SceneLoader.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Corners are compared by index, so their order counts as well: bottom left, top left, top right,
// bottom right. The rectangle must be unrotated, as min and max alone describe what is expected.
void ExpectCorners(const RectTransform& rt, Vector2 min, Vector2 max) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    const Vector2 expected[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-3) << "corner " << i;
    }
}

// Each world edge is the anchor's fraction of the screen plus the offset. For "top left, pivot top
// left" the anchor lies at (0, 1920), so offsets (20, -120) and (220, -20) give (20, 1800) and
// (220, 1900). The pivot has no part in this sum, which is why "middle strip" uses an uneven one.
struct CornerCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
    Vector2 worldMin, worldMax;  // on a 1080 x 1920 screen at scale 1
};

const CornerCase kCornerCases[] = {
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
    {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 20}, {-30, -40}, {10, 20}, {1050, 1880}},
    {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {440, 910}, {640, 1010}},
    {"top left, pivot top left", {0, 1}, {0, 1}, {0, 1}, {20, -120}, {220, -20}, {20, 1800}, {220, 1900}},
    {"bottom right, pivot bottom right", {1, 0}, {1, 0}, {1, 0}, {-300, 40}, {-40, 140}, {780, 40}, {1040, 140}},
    {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, -200}, {0, 0}, {0, 1720}, {1080, 1920}},
    {"middle strip", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.3f, 0.8f}, {0, -10}, {0, 10}, {270, 950}, {810, 970}},
};

}  // namespace

class CornerTable : public UITest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTable, WorldCornersFollowAnchorsPivotAndOffsets) {
    const CornerCase& c = GetParam();
    auto* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Box", c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax, c.pivot);
    ExpectCorners(*rt, c.worldMin, c.worldMax);
    // The offsets read back as set, whatever the pivot.
    EXPECT_NEAR(rt->OffsetMin().x, c.offsetMin.x, 1e-3);
    EXPECT_NEAR(rt->OffsetMin().y, c.offsetMin.y, 1e-3);
    EXPECT_NEAR(rt->OffsetMax().x, c.offsetMax.x, 1e-3);
    EXPECT_NEAR(rt->OffsetMax().y, c.offsetMax.y, 1e-3);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite. "top left, pivot top left" becomes "top_left__pivot_top_left", the comma and
// the space each giving one underscore.
INSTANTIATE_TEST_SUITE_P(Layout, CornerTable, ::testing::ValuesIn(kCornerCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
});

TEST_F(UITest, PivotMovesTheRectangleAboutItsAnchoredPosition) {
    auto* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
    // Setting the pivot keeps the anchored position and size: the box moves.
    rt->SetPivot({1, 0.5f});
    // The box began at x 440 to 640 with its pivot in the middle, at 540. With pivot x at 1 the
    // right edge sits on 540 instead, so the 200 wide box covers 340 to 540, and y stays as it
    // was.
    ExpectCorners(*rt, {340, 910}, {540, 1010});
    EXPECT_EQ(rt->SizeDelta(), (Vector2{200, 100}));
}

TEST_F(UITest, LocalScaleAndParentSizeReachTheCornersAtOnce) {
    auto* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -100}, {200, 100});
    RectTransform* child = MakeRect(&panel->Owner(), "Child", {0, 0}, {1, 1}, {10, 10}, {-10, -10});
    // The panel is 400 x 200 about (540, 960), so it spans (340, 860) to (740, 1060), and the
    // child lies 10 units inside each edge.
    ExpectCorners(*child, {350, 870}, {730, 1050});

    panel->SetSizeDelta({600, 200});
    // At 600 wide the panel spans x 240 to 840. The stretched child must follow when its corners
    // are next read, since no frame runs here.
    ExpectCorners(*child, {250, 870}, {830, 1050});

    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Half scale shrinks the insets too: the panel covers (390, 910) to (690, 1010), and the
    // child's 10 units become 5 pixels on each side.
    ExpectCorners(*child, {395, 915}, {685, 1005});
}

TEST_F(UITest, TurnedRectangleHitTestsItsOwnShape) {
    auto* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, -20}, {300, 20});
    EXPECT_TRUE(bar->ContainsWorldPoint({800, 960}));
    // The bar is 600 x 40 about (540, 960). After a quarter turn it covers x 520 to 560 and y 660
    // to 1260, so the point at x 800 drops out and (540, 1200) comes in.
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(bar->ContainsWorldPoint({800, 960}));
    EXPECT_TRUE(bar->ContainsWorldPoint({540, 1200}));
}

TEST_F(UITest, PlacingTheTransformMovesTheAnchoredPosition) {
    auto* canvas = MakeCanvas();
    // With pivot and anchors all at the bottom left, the transform's position, the anchored
    // position and the lower corner are the same point, so a single pair of numbers serves all the
    // checks.
    RectTransform* rt = MakeRect(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    rt->GetTransform().SetPosition({300, 400, 0});
    ExpectCorners(*rt, {300, 400}, {400, 500});
    EXPECT_NEAR(rt->AnchoredPosition().x, 300, 1e-3);
    EXPECT_NEAR(rt->AnchoredPosition().y, 400, 1e-3);
}

struct ScaleCase {
    int width, height;
    float match;
    // Match 0 follows the width and 1 the height. On 1080 x 2400 those ratios are 1 and 1.25, and
    // match 0.5 gives their geometric mean, sqrt(1 x 1.25) = 1.118034, not the plain average
    // 1.125.
    float scale;
};

class CanvasScaleTable : public UITest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTable, ReferenceUnitsBecomeScreenPixels) {
    const ScaleCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    auto* canvasObj = MakeCanvas();
    auto* canvas = canvasObj->GetComponent<engine::Canvas>();
    // This is set after the canvas exists and no frame follows, so the scale factor and the
    // corners below must already take it into account.
    canvas->matchWidthOrHeight = c.match;
    RectTransform* full = MakeRect(canvasObj, "Full", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* box = MakeRect(canvasObj, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4);
    // The canvas always covers the screen, and a fixed box scales with it.
    ExpectCorners(*full, {0, 0}, {float(c.width), float(c.height)});
    const engine::Rect r = box->WorldRect();
    EXPECT_NEAR(r.width, 200 * c.scale, 1e-2);
    EXPECT_NEAR(r.Center().x, c.width / 2.0f, 1e-2);
    EXPECT_NEAR(r.Center().y, c.height / 2.0f, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Layout, CanvasScaleTable,
                         ::testing::Values(ScaleCase{1080, 1920, 0, 1}, ScaleCase{540, 960, 0, 0.5f},
                                           ScaleCase{540, 960, 1, 0.5f}, ScaleCase{1080, 2400, 0, 1},
                                           ScaleCase{1080, 2400, 1, 1.25f}, ScaleCase{1080, 2400, 0.5f, 1.118034f}));

TEST_F(UITest, CanvasFollowsTheScreenWhenItChanges) {
    auto* canvasObj = MakeCanvas();
    RectTransform* full = MakeRect(canvasObj, "Full", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    engine::Screen::SetSize(540, 960);
    Frame();
    ExpectCorners(*full, {0, 0}, {540, 960});
}

TEST_F(UITest, OffsetsInDataDoNotDependOnFieldOrder) {
    auto* canvas = MakeCanvas();
    // The offsets stand before the anchors and pivot they depend on. The values are those of the
    // "top left, pivot top left" table case, so the loaded box must land on the same corners.
    const auto doc = engine::Json::parse(R"({"name": "Box", "components": [{"type": "RectTransform", "fields": {
        "offsetMin": [20, -120], "offsetMax": [220, -20], "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0,
            1]}}]})");
    engine::SceneObject* obj =
        engine::SceneLoader::LoadTree("inline.json", doc, canvas->GetScene(), &canvas->GetTransform(), true);
    ExpectCorners(*obj->GetComponent<RectTransform>(), {20, 1800}, {220, 1900});
}

// A root canvas places itself again only when something it is placed from
// changed; each case changes one such thing behind its back, and the next
// frame must show the canvas placed for the screen as it is.
struct Unplaced {
    const char* name;
    // Runs once on a canvas that has already been through two frames, so it disturbs a settled
    // placement rather than the first one.
    std::function<void(engine::Canvas&)> change;
    Vector2 screen;  // what the canvas must cover afterwards
    float scale;     // reference units to pixels afterwards
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Unplaced. Without
// it a failure would print the struct as raw bytes.
void PrintTo(const Unplaced& c, std::ostream* os) { *os << c.name; }

class CanvasReplacedTable : public UITest, public ::testing::WithParamInterface<Unplaced> {};

TEST_P(CanvasReplacedTable, TheNextFramePlacesItForTheScreenAsItIs) {
    // A screen taller than the reference makes the width and height ratios differ. On 1080 x 1920
    // both would be 1, and the "match" case could not show a change.
    engine::Screen::SetSize(1080, 2400);
    auto* canvasObj = MakeCanvas();
    auto* canvas = canvasObj->GetComponent<engine::Canvas>();
    RectTransform* full = MakeRect(canvasObj, "Full", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* box = MakeRect(canvasObj, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
    Frame(2);
    ASSERT_NEAR(canvas->ScaleFactor(), 1, 1e-4);

    GetParam().change(*canvas);
    Frame();
    ExpectCorners(*full, {0, 0}, GetParam().screen);
    EXPECT_NEAR(box->WorldRect().width, 200 * GetParam().scale, 1e-2);
    EXPECT_NEAR(box->WorldRect().Center().x, GetParam().screen.x / 2, 1e-2);
    const RectTransform& own = canvas->GetRectTransform();
    // The canvas's own rectangle must return to these anchors and this pivot, which undoes what
    // the pivoted and anchored cases set.
    EXPECT_EQ(own.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(own.AnchorMax(), Vector2(0, 0));
    EXPECT_EQ(own.Pivot(), Vector2(0.5f, 0.5f));
    // And it stays so while nothing changes.
    Frame(2);
    ExpectCorners(*full, {0, 0}, GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, CanvasReplacedTable,
    ::testing::Values(
        Unplaced{"screen", [](engine::Canvas&) { engine::Screen::SetSize(540, 1200); }, {540, 1200}, 0.5f},
        Unplaced{"match", [](engine::Canvas& c) { c.matchWidthOrHeight = 1; }, {1080, 2400}, 1.25f},
        Unplaced{"reference",
                 [](engine::Canvas& c) {
                     // Halving the reference doubles the scale: 1080 / 540 = 2, so the 200 unit
                     // box becomes 400 pixels wide.
                     c.referenceResolution = {540, 960};
                 },
                 {1080, 2400},
                 2},
        Unplaced{"constant scale",
                 [](engine::Canvas& c) {
                     c.uiScaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
                     c.scaleFactor = 3;
                 },
                 {1080, 2400},
                 3},
        Unplaced{"moved",
                 [](engine::Canvas& c) {
                     // In this case and the ones after it the change must be undone, not adopted:
                     // the canvas covers the whole screen again at scale 1.
                     c.GetTransform().SetLocalPosition({7, 9, 0});
                 },
                 {1080, 2400},
                 1},
        Unplaced{"scaled",
                 [](engine::Canvas& c) {
                     c.GetTransform().SetLocalScale({2, 2, 1});
                 },
                 {1080, 2400},
                 1},
        Unplaced{"resized rectangle",
                 [](engine::Canvas& c) {
                     c.GetRectTransform().SetSizeDelta({10, 10});
                 },
                 {1080, 2400},
                 1},
        Unplaced{"pivoted rectangle",
                 [](engine::Canvas& c) {
                     c.GetRectTransform().SetPivot({0, 0});
                 },
                 {1080, 2400},
                 1},
        Unplaced{"anchored rectangle",
                 [](engine::Canvas& c) {
                     c.GetRectTransform().SetAnchorMax({1, 1});
                 },
                 {1080, 2400},
                 1},
        Unplaced{"under a plain object",
                 [](engine::Canvas& c) {
                     engine::SceneObject* holder = engine::Engine::Current().CreateObject("Holder");
                     holder->GetTransform().SetLocalPosition({100, 50, 0});
                     holder->GetTransform().SetLocalScale({2, 2, 1});
                     // The holder's shift and doubling must not reach the screen: the box still
                     // measures 200 pixels, not 400, and stays centred.
                     c.GetTransform().SetParent(&holder->GetTransform(), false);
                 },
                 {1080, 2400},
                 1}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });
