#pragma once
// Where a banner sits. The values are fixed: the ad settings store them as
// plain integers and hand them over unchanged.

namespace services::ads {

enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

constexpr bool IsValidAdPosition(AdPosition position) {
    const int v = static_cast<int>(position);
    return v >= 0 && v <= 6;
}

}  // namespace services::ads
