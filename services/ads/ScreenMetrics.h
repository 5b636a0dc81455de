#pragma once
// The screen that banners are laid out on, in pixels, with its density in
// pixels per density-independent pixel (banner sizes are given in the latter).

#include <algorithm>

namespace services::ads {

struct ScreenMetrics {
    int width = 0;
    int height = 0;
    float density = 1.0f;
    // Pixels kept clear at the top (a notch) and the bottom (a home bar):
    // a banner sits inside them, as a phone's SDK lays it in the safe area.
    int insetTop = 0;
    int insetBottom = 0;

    // A phone's density follows its short side: 1080 x 1920 is 3, 720 x 1280 is 2.
    static ScreenMetrics ForSize(int width, int height) {
        const int shortSide = std::min(width, height);
        return {width, height, std::max(1.0f, static_cast<float>(shortSide) / 360.0f)};
    }

    bool IsLandscape() const { return width > height; }
};

}  // namespace services::ads
