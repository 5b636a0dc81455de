/*
 * Compares prompt and ball in screen pixels and writes the result back in canvas units, starting
 * each frame from the authored place so that no move builds on the last.
 */
#include "game/run/PromptPlacement.h"

#include <cmath>
#include <limits>

#include "engine/render/Camera.h"

void PromptPlacement::OnStart() {
    if (auto* rect = GetComponent<engine::RectTransform>()) designedY_ = rect->AnchoredPosition().y;
    OnUpdate();
}

void PromptPlacement::OnUpdate() {
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::Camera* camera = engine::Camera::Main();
    if (!rect || !camera || !ball) return;
    const float scale = rect->GetTransform().LossyScale().y;  // screen pixels to a canvas unit
    if (scale <= 0) return;

    // The ball on the screen, in pixels from the bottom.
    const engine::Vector3 centre = camera->WorldToScreenPoint(ball->Position());
    const float worldRadius = ballRadius * ball->LossyScale().y;
    const engine::Vector3 rim =
        camera->WorldToScreenPoint(ball->Position() + camera->GetTransform().Up() * worldRadius);
    const float radius = std::fabs(rim.y - centre.y);
    const float ballBottom = centre.y - radius, ballTop = centre.y + radius;

    // Measured where the scene put it.
    const engine::Vector2 at = rect->AnchoredPosition();
    // Takes the earlier move back out; a prompt already moved clear would otherwise measure as
    // free and return behind the ball next frame.
    const float offset = (at.y - designedY_) * scale;
    engine::Rect designed = rect->WorldRect();
    designed.y -= offset;

    const float room = gap * scale;
    float shift = 0;
    // With scale 2, gap 12, ballBottom 300 and a prompt top at 320, shift is 300 - 24 - 320 = -44
    // pixels, which is -22 canvas units.
    if (designed.YMax() > ballBottom - room) {
        shift = ballBottom - room - designed.YMax();
        // With keepAbove missing or hidden the floor is minus infinity, so the prompt moves down
        // however far it must.
        const float floor = keepAbove && keepAbove->Owner().ActiveInHierarchy()
                                ? keepAbove->WorldRect().YMax() + room
                                : -std::numeric_limits<float>::infinity();
        if (designed.y + shift < floor) shift = ballTop + room - designed.y;
    }
    const float y = designedY_ + shift / scale;
    if (std::fabs(y - at.y) > 0.01f) rect->SetAnchoredPosition({at.x, y});
}
