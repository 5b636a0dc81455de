#pragma once
// The kinds of advertisement the SDK knows. Native exists only as a unit
// format: nothing in the game loads one.

#include <optional>
#include <string_view>

namespace services::ads {

enum class AdFormat { Banner, Interstitial, Rewarded, Native };

constexpr std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Native: return "native";
    }
    return "unknown";
}

constexpr std::optional<AdFormat> AdFormatFromName(std::string_view name) {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native}) {
        if (AdFormatName(f) == name) return f;
    }
    return std::nullopt;
}

}  // namespace services::ads
