#pragma once
// What the SDK overlays need from a drawer: filled rectangles and centred
// text, in screen pixels with the origin at the bottom-left (as Input and
// Screen use). In a window UIPainterOverlay draws them with the UI painter;
// headless runs have none and draw nothing.

#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace Tollwick::AdmobAdManager {

class OverlayPainter {
public:
    virtual ~OverlayPainter() = default;
    // cornerRadius 0: square corners.
    virtual void FillRect(const engine::Rect& rect, engine::Color colour, float cornerRadius) = 0;
    // Text centred in `area`, wrapped to its width, lines `pixelHeight` high.
    virtual void DrawText(const engine::Rect& area, std::string_view text, float pixelHeight, engine::Color colour) = 0;
    // The ring that shows which button keys and pads would press.
    virtual void FocusRing(const engine::Rect& /*around*/) {}
    // After the last shape of a frame.
    virtual void Finish() {}
};

}  // namespace Tollwick::AdmobAdManager
