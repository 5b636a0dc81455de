#pragma once
// Keeps the tap-to-play prompt clear of the ball. It stays where the scene
// put it while the ball stands above it; where the ball would sit behind it
// (a short window, a screen held sideways) it moves down as far as SHOP
// leaves room, and where that is not enough, to just above the ball.

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

class PromptPlacement : public engine::Component {
public:
    engine::Ref<engine::Transform> ball;
    float ballRadius = 0.5f;  // of its mesh, before the ball's scale
    // What the prompt stays above when it moves down (SHOP).
    engine::Ref<engine::RectTransform> keepAbove;
    float gap = 12;  // canvas units kept free around the ball and above keepAbove

    void OnStart() override;
    // The screen or the camera may change: placed again every frame it shows.
    void OnUpdate() override;

private:
    float designedY_ = 0;
};
