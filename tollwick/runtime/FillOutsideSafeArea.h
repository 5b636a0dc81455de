#pragma once
// Stretches a sprite over the band between the safe-area panel and the top
// or bottom edge of the screen, across the full width, once before its first
// frame, so a notch or a home bar shows the game's colour instead of a gap.
// Like FitToScreen it needs an orthographic main camera centred on the origin.

#include "engine/core/Vector2.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

namespace Tollwick {

class FillOutsideSafeArea : public engine::Component {
public:
    enum class FillPosition { Top = 0, Bottom = 1 };

    engine::Ref<engine::RectTransform> safeArea;
    FillPosition fillPosition = FillPosition::Top;

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Vector2 spriteScale;
    engine::Vector2 screenBounds;
};

}  // namespace Tollwick
