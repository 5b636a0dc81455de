/*
 * Divides the safe rectangle's pixel corners by the screen size, since anchors are fractions from
 * 0 to 1.
 */
#include "tollwick/runtime/SafeArea.h"

#include "engine/platform/Screen.h"

namespace Tollwick {

void SafeArea::OnCreated() {
    panelRect = GetComponent<engine::RectTransform>();
    safeArea = engine::Screen::SafeArea();
    const float width = float(engine::Screen::Width());
    const float height = float(engine::Screen::Height());
    if (!panelRect || width <= 0 || height <= 0) return;

    minAnchor = {safeArea.x, safeArea.y};
    maxAnchor = {safeArea.x + safeArea.width, safeArea.y + safeArea.height};
    minAnchor.x /= width;
    minAnchor.y /= height;
    maxAnchor.x /= width;
    maxAnchor.y /= height;

    // On a screen 2000 pixels high with a safe area from y = 100, minAnchor.y is 0.05 and the
    // panel starts at 0.07; MinAnchor still answers 0.05.
    panelRect->SetAnchorMin({minAnchor.x, minAnchor.y + 40.0f / height});
    panelRect->SetAnchorMax(maxAnchor);
}

}  // namespace Tollwick
