#pragma once
// Everything the ad SDK has on screen at one moment. A copy: reading it
// never holds up the SDK's thread.

#include <optional>
#include <vector>

#include "services/ads/BannerStrip.h"
#include "services/ads/FullScreenOverlay.h"

namespace services::ads {

struct AdPresentation {
    std::optional<FullScreenOverlay> fullScreen;
    std::vector<BannerStrip> banners;  // in the order they were created
    bool swallowsTaps = false;         // the game underneath gets no taps
    // The last card's texts while none is up: read over and over, the next
    // card takes their room.
    FullScreenOverlay cardRoom;
};

}  // namespace services::ads
