#pragma once

#include <cstdint>
#include <string>

#include "services/ads/AdFormat.h"

namespace services::ads {

// An object the SDK made that has not been destroyed yet (the leak check).
struct AliveAdObject {
    uint64_t id = 0;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
};

}  // namespace services::ads
