#pragma once
// Keeps the whole of a canvas's reference layout on the screen, whatever the
// screen's shape: the canvas matches the screen's width when the screen is
// narrower than its reference and its height when it is wider. A landscape
// window thus shows the phone layout whole, in the middle, rather than
// cutting off its top and bottom.

#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"

namespace Tollwick {

class FitCanvasToScreen : public engine::Component {
public:
    void OnCreated() override { Apply(); }
    void OnUpdate() override { Apply(); }

    // The blend a canvas with this reference needs on a screen this size.
    static float MatchFor(float referenceWidth, float referenceHeight, int screenWidth, int screenHeight);

private:
    void Apply();

    engine::Ref<engine::Canvas> canvas_;  // found once: this runs every frame
};

}  // namespace Tollwick
