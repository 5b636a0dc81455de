#pragma once
// The advertising service's published test units. They always fill, for the
// format they were published for.

#include <optional>
#include <string_view>

#include "services/ads/AdFormat.h"

namespace services::ads {

class TestAdUnits {
public:
    static constexpr std::string_view Interstitial = "ca-app-pub-3940256099942544/1033173712";
    static constexpr std::string_view Rewarded = "ca-app-pub-3940256099942544/5224354917";
    static constexpr std::string_view Banner = "ca-app-pub-3940256099942544/6300978111";
    static constexpr std::string_view Native = "ca-app-pub-3940256099942544/2247696110";

    // The format a test unit was published for, or none for any other id.
    static constexpr std::optional<AdFormat> FormatOf(std::string_view unitId) {
        if (unitId == Interstitial) return AdFormat::Interstitial;
        if (unitId == Rewarded) return AdFormat::Rewarded;
        if (unitId == Banner) return AdFormat::Banner;
        if (unitId == Native) return AdFormat::Native;
        return std::nullopt;
    }
};

}  // namespace services::ads
