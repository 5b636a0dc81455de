#pragma once
// The full-screen or rewarded advertisement on screen, as the overlay drawer
// reads it: an "Advertisement" card over the whole game, its countdown and
// whether the close control can be pressed yet.

#include <cstdint>
#include <string>

#include "services/ads/AdFormat.h"

namespace services::ads {

struct FullScreenOverlay {
    AdFormat format = AdFormat::Interstitial;
    uint64_t adId = 0;
    std::string unitId;
    static constexpr const char* kTitle = "Advertisement";
    std::string title = kTitle;
    bool testAd = false;         // a published test unit: the card says so
    float secondsLeft = 0;       // of the countdown; 0 once it has run
    float countdownSeconds = 0;  // the whole countdown, for a progress bar
    bool closeAvailable = false;
    bool rewardEarned = false;  // rewarded only: the countdown ran with a reward to give
};

}  // namespace services::ads
