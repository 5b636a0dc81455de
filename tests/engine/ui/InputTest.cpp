/*
 * Simulated pointer input is driven through buttons, raw raycasts and a toggle, and the tests then
 * read click counts, control states and tints. Down, Move and Up act at a screen point, while
 * queued taps and platform steps do nothing until the next Frame. The button tests share one
 * centred button whose listener counts clicks, so a count that stays put proves a press was
 * dropped. Other tests cover who gets the pointer: drawing order, canvas order, pausing,
 * cancelling and destruction.
 */
#include "UIFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using engine::Button;
using engine::Image;
using engine::Vector2;

class ButtonTest : public UITest {
protected:
    // A 200 x 100 button centred at (540, 960), with a label child.
    void SetUp() override {
        // The canvas is kept because one test adds covers to it and later raises its sorting
        // order.
        canvas = MakeCanvas();
        auto* rt = MakeRect(canvas, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
        image = rt->Owner().AddComponent<Image>();
        button = rt->Owner().AddComponent<Button>();
        // The label stretches over the whole button, so a tap at the centre falls on the text as
        // well and must still end up as the button's click.
        auto* label = MakeRect(&rt->Owner(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        label->Owner().AddComponent<engine::Text>()->SetText("Go");
        button->onClick.AddListener([this] { ++clicks; });
    }
    engine::SceneObject* canvas = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    // The button spans x 440 to 640 and y 910 to 1010, so (540, 960) is its centre and (900, 300)
    // misses it on both axes.
    const Vector2 inside{540, 960}, outside{900, 300};
};

TEST_F(ButtonTest, ClickComesOnReleaseInside) {
    Down(inside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Pressed);
    EXPECT_EQ(image->Tint(), button->Colors().pressedColor);
    Frame(3);  // held
    EXPECT_EQ(clicks, 0);
    // The release is at (590, 980), away from the press but still within the button, so a small
    // slide of the finger does not lose the click.
    Up(inside + Vector2{50, 20});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->Tint(), button->Colors().normalColor);
}

TEST_F(ButtonTest, NoClickWhenReleasedOutside) {
    Down(inside);
    Move(outside);
    // Dragged off, the button no longer looks pressed.
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Normal);
    Up(outside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NoClickForAPressThatStartedElsewhere) {
    // The press lands on no control, so sliding onto the button before lifting must not turn it
    // into the button's press.
    Down(outside);
    Move(inside);
    Up(inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AQuickTapIsPressAndReleaseInOneFrame) {
    // Press and release arrive together, so the click cannot depend on a frame in between that
    // sees the button held.
    engine::Input::QueueTap(inside);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableMeansNoClickAndTheDisabledTint) {
    button->SetInteractable(false);
    // The tint is read before any Frame runs: switching interactability has to recolour the image
    // at once.
    EXPECT_EQ(image->Tint(), button->Colors().disabledColor);
    engine::Input::QueueTap(inside);
    Frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TheTopmostTargetTakesThePointer) {
    // A panel drawn after the button covers it: the button gets nothing.
    auto* cover = MakeRect(canvas, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* coverImage = cover->Owner().AddComponent<Image>();
    engine::Input::QueueTap(inside);
    Frame();
    EXPECT_EQ(clicks, 0);
    // A panel that lets the pointer through does not.
    coverImage->SetRaycastTarget(false);
    engine::Input::QueueTap(inside);
    Frame();
    EXPECT_EQ(clicks, 1);
    // A higher canvas wins over a lower one whatever the order of creation.
    auto* top = MakeCanvas("Top");
    // The blocker fills the later canvas and would be in front by creation order. Sorting order 5
    // lifts the button's canvas above it, and the first cover no longer takes the pointer, so the
    // third tap makes the second click.
    MakeRect(top, "Blocker", {0, 0}, {1, 1}, {0, 0}, {0, 0})->Owner().AddComponent<Image>();
    canvas->GetComponent<engine::Canvas>()->sortingOrder = 5;
    engine::Input::QueueTap(inside);
    Frame();
    EXPECT_EQ(clicks, 2);
}

// Drawing order is a parent, then its children, then the next sibling's
// subtree: the hit is the last drawn target under the point.
TEST_F(UITest, RaycastHitsTheLastDrawnTargetUnderThePoint) {
    auto* canvas = MakeCanvas();
    // A fills the screen, its child A1 the left half up to x 540, and B the left quarter up to
    // 270. So x 100 lies in all three, 400 in A and A1, and 900 in A alone.
    auto* a = MakeRect(canvas, "A", {0, 0}, {1, 1}, {0, 0}, {0, 0})->Owner().AddComponent<Image>();
    auto* a1 = MakeRect(&a->Owner(), "A1", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0})->Owner().AddComponent<Image>();
    auto* b = MakeRect(canvas, "B", {0, 0}, {0.25f, 1}, {0, 0}, {0, 0})->Owner().AddComponent<Image>();
    const Vector2 left{100, 960}, middle{400, 960}, right{900, 960};
    EXPECT_EQ(ui.Raycast(left), b);
    EXPECT_EQ(ui.Raycast(middle), a1);
    EXPECT_EQ(ui.Raycast(right), a);
    // From here the front target at x 100 is removed three different ways: raycast flag off,
    // object inactive, component disabled. Each uncovers the one behind it, until nothing is left
    // and the result is null.
    b->SetRaycastTarget(false);
    EXPECT_EQ(ui.Raycast(left), a1);
    a1->Owner().SetActive(false);
    EXPECT_EQ(ui.Raycast(left), a);
    a->SetEnabled(false);
    EXPECT_EQ(ui.Raycast(left), nullptr);
}

TEST_F(ButtonTest, AnOverlayThatSwallowsThePointerCancelsThePress) {
    Down(inside);
    // Input is swallowed between press and release, so the button misses the lift. The extra Frame
    // after swallowing ends shows that the old press neither clicks late nor stays held.
    engine::Input::SetSwallowed(true);
    Up(inside);
    engine::Input::SetSwallowed(false);
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.PressedControl(), nullptr);
}

TEST_F(ButtonTest, ACancelledTouchLetsGoWithoutAClickAndTheNextTapClicks) {
    Down(inside);
    platform.steps.push_back([] { engine::Input::ReportPointerCancel(); });
    Frame();
    EXPECT_EQ(ui.PressedControl(), nullptr);
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Normal);
    Up(inside);  // a lift that still comes after the cancel
    EXPECT_EQ(clicks, 0);
    Down(inside);
    Up(inside);
    EXPECT_EQ(clicks, 1);
    // A new finger in the frame of the cancel presses as ever.
    platform.steps.push_back([this] {
        engine::Input::ReportPointerCancel();
        engine::Input::ReportPointerDown(inside);
    });
    // Cancel and new press come in the same frame, in that order. The cancel must drop just the
    // old press, or the new finger would be lost with it.
    Frame();
    EXPECT_EQ(ui.PressedControl(), button);
    Up(inside);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, WhilePausedNoButtonTakesThePointer) {
    engine.Pause();
    Down(inside);
    Up(inside);
    EXPECT_EQ(clicks, 0);
    // The pointer still counts as captured while paused, although no button reacted to it.
    EXPECT_TRUE(engine::Input::Captured());
    engine.Resume();
    Down(inside);
    Up(inside);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DestroyingTheButtonWhilePressedIsHarmless) {
    Down(inside);
    engine::Destroy(&button->Owner());
    // This frame lets the destruction go through while the button is still the pressed control.
    // The release that follows must cope with the control being gone, and the test does not touch
    // the button pointer again.
    Frame();
    Up(inside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UITest, ToggleRaisesItsNewStateOnEveryChange) {
    auto* canvas = MakeCanvas();
    auto* rt = MakeRect(canvas, "Switch", {0.5f, 0.5f}, {0.5f, 0.5f}, {-60, -30}, {60, 30});
    rt->Owner().AddComponent<Image>();
    auto* check = MakeRect(&rt->Owner(), "Check", {0, 0}, {1, 1}, {5, 5}, {-5, -5})->Owner().AddComponent<Image>();
    // The check mark covers the middle of the switch, where the tap lands. Taking it out of
    // raycasts leaves the switch's own image as the target.
    check->SetRaycastTarget(false);
    auto* toggle = rt->Owner().AddComponent<engine::Toggle>();
    toggle->SetCheckGraphic(check);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    engine::Input::QueueTap({540, 960});
    Frame();
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(check->FadeAlpha(), 0);
    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOn(true);
    EXPECT_EQ(check->FadeAlpha(), 1);
    toggle->SetIsOnWithoutNotify(false);
    // The toggle starts on, so the tap records false and SetIsOn(true) records true. The repeated
    // false and the silent change add nothing.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
