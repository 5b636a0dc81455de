#pragma once
// Fits a UI panel to the part of the screen that notches and rounded
// corners leave free, once, when it is created. The lower edge sits a further
// 40 pixels up, clear of the home bar.

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

namespace Tollwick {

class SafeArea : public engine::Component {
public:
    void OnCreated() override;

    engine::Vector2 MinAnchor() const { return minAnchor; }
    engine::Vector2 MaxAnchor() const { return maxAnchor; }

private:
    engine::Ref<engine::RectTransform> panelRect;
    engine::Rect safeArea;
    engine::Vector2 minAnchor;
    engine::Vector2 maxAnchor;
};

}  // namespace Tollwick
