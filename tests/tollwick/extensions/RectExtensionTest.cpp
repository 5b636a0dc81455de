/*
 * Checks RectExtension's edge setters and its world-space readers on a real pair of
 * RectTransforms. SetUp makes a fixed panel and a child stretched over it, so every expected
 * corner can be worked out by adding insets to the panel's edges. The first two tests write
 * through the setters and read back offsets, the first also corners and size; the last turns the
 * panel and reads it alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "tollwick/extensions/RectExtension.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// A 200 x 100 panel centred at (1000, 500, 7) and a child stretched over it.
class RectExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject* panelObject = engine.CreateObject("Panel");
        panel = panelObject->AddComponent<RectTransform>();
        panel->SetSizeDelta({200, 100});
        panelObject->GetTransform().SetPosition({1000, 500, 7});
        engine::SceneObject* childObject = engine.CreateObject("Child");
        childObject->GetTransform().SetParent(&panelObject->GetTransform(), false);
        child = childObject->AddComponent<RectTransform>();
        // Anchors at 0 and 1 with a zero size delta tie the child's edges to the panel's: x from
        // 900 to 1100, y from 450 to 550.
        child->SetAnchorMin({0, 0});
        child->SetAnchorMax({1, 1});
        child->SetSizeDelta({0, 0});
        child->SetAnchoredPosition({0, 0});
    }
    static void ExpectNear(Vector2 got, Vector2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    }

    engine::Engine engine{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    RectTransform* panel = nullptr;
    RectTransform* child = nullptr;
};

}  // namespace

TEST_F(RectExtensionTest, InsetsMoveEachEdgeInward) {
    RectExtension::SetLeft(*child, 10);
    RectExtension::SetRight(*child, 20);
    RectExtension::SetTop(*child, 5);
    RectExtension::SetBottom(*child, 15);
    // Right and top insets are stored negated, because the upper offset is measured from the
    // panel's top-right corner and an inset points back from it.
    EXPECT_EQ(child->OffsetMin(), Vector2(10, 15));
    EXPECT_EQ(child->OffsetMax(), Vector2(-20, -5));

    // Left is 900 + 10, bottom 450 + 15, right 1100 - 20 and top 550 - 5.
    ExpectNear(RectExtension::GetBottomLeftCorner(*child), {910, 465});
    ExpectNear(RectExtension::GetTopLeftCorner(*child), {910, 545});
    ExpectNear(RectExtension::GetTopRightCorner(*child), {1080, 545});
    ExpectNear(RectExtension::GetBottomRightCorner(*child), {1080, 465});
    EXPECT_NEAR(RectExtension::GetWorldWidth(*child), 170, 1e-3f);
    EXPECT_NEAR(RectExtension::GetWorldHeight(*child), 80, 1e-3f);
    // The centre lies midway between the inset edges: (910 + 1080) / 2 = 995 and (465 + 545) / 2 =
    // 505.
    const Vector3 centre = RectExtension::GetWorldPosition(*child);
    EXPECT_NEAR(centre.x, 995, 1e-3f);
    EXPECT_NEAR(centre.y, 505, 1e-3f);
    EXPECT_EQ(centre.z, 0.0f) << "the panel's depth is not the centre's";

    RectExtension::ClearOffset(*child);
    EXPECT_EQ(child->OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(child->OffsetMax(), Vector2(0, 0));
    ExpectNear(RectExtension::GetBottomLeftCorner(*child), RectExtension::GetBottomLeftCorner(*panel));
    ExpectNear(RectExtension::GetTopRightCorner(*child), RectExtension::GetTopRightCorner(*panel));
}

TEST_F(RectExtensionTest, EachSetterKeepsTheOtherComponentOfItsOffset) {
    // The four start values all differ, so a setter that wrote the wrong component or reset its
    // neighbour would show.
    child->SetOffsetMin({1, 2});
    child->SetOffsetMax({-3, -4});
    RectExtension::SetRight(*child, 10);
    EXPECT_EQ(child->OffsetMax(), Vector2(-10, -4));
    RectExtension::SetTop(*child, 6);
    EXPECT_EQ(child->OffsetMax(), Vector2(-10, -6));
    RectExtension::SetLeft(*child, 7);
    EXPECT_EQ(child->OffsetMin(), Vector2(7, 2));
    RectExtension::SetBottom(*child, 8);
    EXPECT_EQ(child->OffsetMin(), Vector2(7, 8));
}

TEST_F(RectExtensionTest, TurnedRectangleKeepsItsSizeAndCentre) {
    panel->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
    // A quarter turn about the screen's axis: bottom-left goes to the bottom-right place.
    ExpectNear(RectExtension::GetBottomLeftCorner(*panel), {1050, 400});
    // The size is measured along the rectangle's own edges; an upright box around the turned panel
    // would be 100 wide and 200 high.
    EXPECT_NEAR(RectExtension::GetWorldWidth(*panel), 200, 1e-3f);
    EXPECT_NEAR(RectExtension::GetWorldHeight(*panel), 100, 1e-3f);
    const Vector3 centre = RectExtension::GetWorldPosition(*panel);
    EXPECT_NEAR(centre.x, 1000, 1e-3f);
    EXPECT_NEAR(centre.y, 500, 1e-3f);
}
