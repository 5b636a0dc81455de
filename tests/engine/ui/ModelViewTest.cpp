/*
 * Checks that a ModelView keeps its camera's viewport over its own rectangle, both when first laid
 * out and after a move.
 */
#include "UIFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/ModelView.h"

TEST_F(UITest, ModelViewKeepsItsCameraOnItsRectangle) {
    engine::Screen::SetSize(540, 960);
    auto* canvas = MakeCanvas();
    auto* frame = MakeRect(canvas, "Preview", {0, 1}, {0, 1}, {100, -700}, {500, -300}, {0, 1});
    auto* view = frame->Owner().AddComponent<engine::ModelView>();
    auto* camera = engine.CreateObject("PreviewCamera")->AddComponent<engine::Camera>();
    view->camera = camera;
    Frame();
    // Half the reference scale: 200 x 200 pixels from (50, 610).
    const engine::Rect s = view->ScreenRect();
    EXPECT_NEAR(s.x, 50, 1e-3);
    EXPECT_NEAR(s.y, 610, 1e-3);
    EXPECT_NEAR(s.width, 200, 1e-3);
    // The camera's rectangle is a fraction of the screen, so pixels are divided by 540 across and
    // 960 up.
    EXPECT_NEAR(camera->rect.x, 50.0f / 540, 1e-5);
    EXPECT_NEAR(camera->rect.y, 610.0f / 960, 1e-5);
    EXPECT_NEAR(camera->rect.width, 200.0f / 540, 1e-5);
    EXPECT_NEAR(camera->rect.height, 200.0f / 960, 1e-5);
    // The viewport follows when the layout moves the rectangle.
    frame->SetAnchoredPosition(frame->AnchoredPosition() + engine::Vector2{200, 0});
    Frame();
    // At half scale 200 reference units are 100 pixels, which takes the left edge from 50 to 150.
    EXPECT_NEAR(camera->rect.x, 150.0f / 540, 1e-5);
}
