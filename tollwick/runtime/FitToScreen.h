#pragma once
// Stretches a sprite over the whole screen, or over a UI rectangle, once
// before its first frame. With keepAspectRatio the picture keeps its
// proportions and covers the target, overflowing it on one axis.
//
// The visible size is taken as twice the world point under the screen's
// top-right corner: the scene needs an orthographic main camera centred on
// the world origin.

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

namespace Tollwick {

class FitToScreen : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rectToFit;  // none: the whole screen
    bool keepAspectRatio = false;

    void OnCreated() override;
    void OnStart() override;
};

}  // namespace Tollwick
