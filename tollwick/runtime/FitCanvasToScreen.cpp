#include "tollwick/runtime/FitCanvasToScreen.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace Tollwick {

float FitCanvasToScreen::MatchFor(float referenceWidth, float referenceHeight, int screenWidth, int screenHeight) {
    if (referenceWidth <= 0 || referenceHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return 0.5f;
    // Cross-multiplied: wider than the reference when w / h > rw / rh.
    return float(screenWidth) * referenceHeight > float(screenHeight) * referenceWidth ? 1.0f : 0.0f;
}

void FitCanvasToScreen::Apply() {
    engine::Canvas* canvas = canvas_.Get();
    if (!canvas) {
        canvas = GetComponent<engine::Canvas>();
        if (!canvas) return;
        canvas_ = canvas;
    }
    const float match = MatchFor(canvas->referenceResolution.x, canvas->referenceResolution.y, engine::Screen::Width(),
                                 engine::Screen::Height());
    if (match == canvas->matchWidthOrHeight) return;
    canvas->matchWidthOrHeight = match;
    // Sized again at once: whatever places itself by this canvas in its first
    // frame (a shop preview, say) must see the final scale.
    if (canvas->IsRootCanvas()) canvas->UpdateRoot();
}

}  // namespace Tollwick
