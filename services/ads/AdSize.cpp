/*
 * Resolves a banner size against a screen, in dp and in pixels. Fixed sizes come back as given,
 * while an adaptive height is derived from its width. The pixel methods scale the dp results by
 * density, except that full width takes the screen's own.
 */
#include "services/ads/AdSize.h"

#include <algorithm>
#include <cmath>

namespace services::ads {
namespace {

// A screen that reports no density is taken as one pixel per dp.
float Density(const ScreenMetrics& screen) { return screen.density > 0 ? screen.density : 1.0f; }

}  // namespace

AdSize AdSize::Fixed(int widthDp, int heightDp) { return AdSize(Kind::Fixed, Orientation::Current, widthDp, heightDp); }

AdSize AdSize::AnchoredAdaptive(Orientation orientation, int widthDp) {
    return AdSize(Kind::AnchoredAdaptive, orientation, widthDp, 0);
}

bool AdSize::IsValid() const {
    if (kind_ == Kind::Fixed) return width_ > 0 && height_ > 0;
    return width_ > 0 || width_ == FullWidth;
}

int AdSize::WidthDpOn(const ScreenMetrics& screen) const {
    if (kind_ == Kind::AnchoredAdaptive && width_ == FullWidth) {
        return static_cast<int>(std::floor(static_cast<float>(screen.width) / Density(screen)));
    }
    return width_;
}

int AdSize::HeightDpOn(const ScreenMetrics& screen) const {
    if (kind_ == Kind::Fixed) return height_;
    const int width = WidthDpOn(screen);
    // A width of 320 dp gives 50, 360 gives 56.25 and so 56, and 640 gives 100, held to 90.
    int height = std::clamp(static_cast<int>(std::lround(width * 50.0 / 320.0)), 50, 90);
    const bool landscape =
        orientation_ == Orientation::Landscape || (orientation_ == Orientation::Current && screen.IsLandscape());
    if (landscape) {
        const int screenHeightDp = static_cast<int>(static_cast<float>(screen.height) / Density(screen));
        // On a screen 640 by 360 dp a fifth is 72, so the 90 from above drops to 72.
        height = std::clamp(std::min(height, screenHeightDp / 5), 32, 90);
    }
    return height;
}

int AdSize::WidthPxOn(const ScreenMetrics& screen) const {
    // Going through dp would lose pixels: 1080 at density 2.625 floors to 411 dp, which scales
    // back to 1079.
    if (kind_ == Kind::AnchoredAdaptive && width_ == FullWidth) return screen.width;
    return static_cast<int>(std::lround(WidthDpOn(screen) * Density(screen)));
}

int AdSize::HeightPxOn(const ScreenMetrics& screen) const {
    return static_cast<int>(std::lround(HeightDpOn(screen) * Density(screen)));
}

}  // namespace services::ads
