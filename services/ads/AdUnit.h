#pragma once
// A production unit id the stand-in knows about. Without a format it serves
// any format.

#include <optional>
#include <string>

#include "services/ads/AdFormat.h"

namespace services::ads {

struct AdUnit {
    std::string id;
    std::optional<AdFormat> format;

    bool operator==(const AdUnit&) const = default;
};

}  // namespace services::ads
