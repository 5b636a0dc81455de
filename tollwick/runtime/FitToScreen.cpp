/*
 * Gives the sprite a new size and place in world units, worked out once in OnStart from the main
 * camera or from rectToFit. OnCreated makes sure there is a renderer, but its sprite must be set
 * by the time OnStart runs. OnStart checks what it needs before it changes anything, so a failed
 * check leaves the object untouched.
 */
#include "tollwick/runtime/FitToScreen.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tollwick/extensions/RectExtension.h"

namespace Tollwick {

void FitToScreen::OnCreated() {
    if (!GetComponent<engine::SpriteRenderer>()) Owner().AddComponent<engine::SpriteRenderer>();
}

void FitToScreen::OnStart() {
    auto* renderer = GetComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::Main();
    engine::Sprite* old = renderer ? renderer->GetSprite() : nullptr;
    if (!camera || !old || !old->GetTexture()) {
        engine::Log::Warning("FitToScreen on '" + Owner().Name() +
                             "' needs a main camera and a sprite; it stays as it is.");
        return;
    }
    const engine::Vector3 c =
        camera->ScreenToWorldPoint({float(engine::Screen::Width()), float(engine::Screen::Height()), 0});

    // Centred, at 100 pixels per unit, drawn sliced so any size can be set.
    engine::Sprite* sprite = engine::Sprite::Create(old->GetTexture(), old->GetRect(), {0.5f, 0.5f}, 100.0f);
    renderer->SetSprite(sprite);
    renderer->drawMode = engine::SpriteDrawMode::Sliced;

    float width = 2 * c.x;
    float height = 2 * c.y;
    engine::Vector2 centre{0, 0};
    if (rectToFit) {
        width = RectExtension::GetWorldWidth(*rectToFit);
        height = RectExtension::GetWorldHeight(*rectToFit);
        const engine::Vector3 p = RectExtension::GetWorldPosition(*rectToFit);
        centre = {p.x, p.y};
    }
    // One side keeps the target size and the other grows. A 4 by 10 target with a 100 by 200
    // texture gives h = 8, short of 10, so the width becomes 5.
    if (keepAspectRatio) {
        const float tw = float(sprite->GetTexture()->Width());
        const float th = float(sprite->GetTexture()->Height());
        const float h = width * th / tw;
        if (h < height) {
            width = height * tw / th;
        } else {
            height = h;
        }
    }
    renderer->SetSize({width, height});
    // The size is already in world units; a scale left from the scene would multiply it.
    GetTransform().SetLocalScale({1, 1, 0});
    GetTransform().SetPosition({centre.x, centre.y, 0});
}

}  // namespace Tollwick
