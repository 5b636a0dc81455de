#pragma once
// The SDK overlays drawn with the engine's UI painter, over the scene and
// its UI. Finish sends what was gathered to the screen.

#include "engine/ui/UIPainter.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::AdmobAdManager {

class UIPainterOverlay : public OverlayPainter {
public:
    void FillRect(const engine::Rect& rect, engine::Color colour, float cornerRadius) override;
    void DrawText(const engine::Rect& area, std::string_view text, float pixelHeight, engine::Color colour) override;
    void FocusRing(const engine::Rect& around) override {
        painter_.FocusRing(around, engine::UIPainter::FocusRingWidth());
    }
    void Finish() override { painter_.Flush(); }
    const engine::UIPainter& Painter() const { return painter_; }

private:
    engine::UIPainter painter_;
};

}  // namespace Tollwick::AdmobAdManager
