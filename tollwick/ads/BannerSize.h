#pragma once
// The banner size a designer picks in the ad settings, stored as a plain
// integer. A stored value outside the table is taken as Adaptive.

#include "services/ads/AdSize.h"

namespace Tollwick::AdmobAdManager {

enum class BannerSize : int {
    Adaptive = 0,
    Banner = 1,
    IABBanner = 2,
    MediumRectangle = 3,
    Leaderboard = 4,
};

// The size asked of the SDK: an adaptive banner is as wide as the screen.
inline services::ads::AdSize AdSizeFor(BannerSize size) {
    using services::ads::AdSize;
    switch (size) {
        case BannerSize::Banner: return AdSize::Banner();
        case BannerSize::IABBanner: return AdSize::IABBanner();
        case BannerSize::MediumRectangle: return AdSize::MediumRectangle();
        case BannerSize::Leaderboard: return AdSize::Leaderboard();
        case BannerSize::Adaptive: break;
    }
    return AdSize::CurrentOrientationAnchoredAdaptive(AdSize::FullWidth);
}

}  // namespace Tollwick::AdmobAdManager
