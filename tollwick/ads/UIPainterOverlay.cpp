/*
 * Forwards each overlay shape to the engine's UI painter, choosing its rounded or plain rectangle
 * call by the corner radius.
 */
#include "tollwick/ads/UIPainterOverlay.h"

namespace Tollwick::AdmobAdManager {

void UIPainterOverlay::FillRect(const engine::Rect& rect, engine::Color colour, float cornerRadius) {
    if (cornerRadius > 0) {
        painter_.RoundedRect(rect, cornerRadius, colour);
    } else {
        // Zero and negative radii both land here, as square corners.
        painter_.FillRect(rect, colour);
    }
}

void UIPainterOverlay::DrawText(const engine::Rect& area, std::string_view text, float pixelHeight,
                                engine::Color colour) {
    painter_.DrawText(text, area, pixelHeight, colour, engine::TextAnchor::MiddleCenter, false, true);
}

}  // namespace Tollwick::AdmobAdManager
