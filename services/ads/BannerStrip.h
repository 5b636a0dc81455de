#pragma once
// A loaded banner as it shows on screen.

#include <cstdint>
#include <string>

#include "services/ads/AdPosition.h"
#include "services/ads/AdSize.h"
#include "services/ads/PixelRect.h"

namespace services::ads {

struct BannerStrip {
    uint64_t bannerId = 0;
    std::string unitId;
    AdSize size = AdSize::Banner();
    AdPosition position = AdPosition::Top;
    PixelRect rect;
    bool testAd = false;
    bool fitsScreen = true;  // a banner wider or taller than the screen is not drawn
};

}  // namespace services::ads
