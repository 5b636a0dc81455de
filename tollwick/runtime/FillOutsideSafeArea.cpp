/*
 * Combines the sprite's size, the screen's corner and the panel's edge, all in world units, into
 * one scale and one position. A missing or zero input ends the start with a warning before the
 * transform is touched.
 */
#include "tollwick/runtime/FillOutsideSafeArea.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "tollwick/extensions/RectExtension.h"

namespace Tollwick {

void FillOutsideSafeArea::OnCreated() {
    if (!GetComponent<engine::SpriteRenderer>()) Owner().AddComponent<engine::SpriteRenderer>();
}

void FillOutsideSafeArea::OnStart() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    engine::Camera* camera = engine::Camera::Main();
    if (!spriteRenderer || !camera || !safeArea) {
        engine::Log::Warning("FillOutsideSafeArea on '" + Owner().Name() +
                             "' needs a main camera and its safe-area panel; it stays as it is.");
        return;
    }
    spriteScale = spriteRenderer->Size();
    // Both sizes are divisors below, so a zero on either axis has to stop here.
    if (spriteScale.x == 0 || spriteScale.y == 0) {
        engine::Log::Warning("FillOutsideSafeArea on '" + Owner().Name() +
                             "' has a sprite of no size; it stays as it is.");
        return;
    }
    const engine::Vector3 corner =
        camera->ScreenToWorldPoint({float(engine::Screen::Width()), float(engine::Screen::Height()), 0});
    screenBounds = {corner.x, corner.y};

    const float sx = 2 * screenBounds.x / spriteScale.x;
    auto& t = GetTransform();
    if (fillPosition == FillPosition::Bottom) {
        // The band runs from the screen's lower edge up to b. With a half height of 5 and b = -4
        // it is 1 unit high and centred at -4.5; a sprite 2 units high gets a y scale of 0.5.
        const float b = RectExtension::GetBottomLeftCorner(*safeArea).y;
        t.SetLocalScale({sx, (b + screenBounds.y) / spriteScale.y, 1});
        t.SetPosition({0, (b - screenBounds.y) / 2, 0});
    } else {
        // The mirror case: top = 4 gives a band from 4 to 5, centred at 4.5.
        const float top = RectExtension::GetTopLeftCorner(*safeArea).y;
        t.SetLocalScale({sx, (screenBounds.y - top) / spriteScale.y, 1});
        t.SetPosition({0, (screenBounds.y + top) / 2, 0});
    }
}

}  // namespace Tollwick
