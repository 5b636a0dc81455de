#pragma once
// Banner sizes in density-independent pixels: the four fixed ones and the
// anchored adaptive one, which is only resolved against a screen.

#include "services/ads/ScreenMetrics.h"

namespace services::ads {

class AdSize {
public:
    // Passed as the width of an adaptive banner: as wide as the screen.
    static constexpr int FullWidth = -1;

    enum class Kind { Fixed, AnchoredAdaptive };
    enum class Orientation { Current, Portrait, Landscape };

    static AdSize Banner() { return Fixed(320, 50); }
    static AdSize IABBanner() { return Fixed(468, 60); }
    static AdSize MediumRectangle() { return Fixed(300, 250); }
    static AdSize Leaderboard() { return Fixed(728, 90); }
    static AdSize Fixed(int widthDp, int heightDp);

    // widthDp is a width in density-independent pixels or FullWidth.
    static AdSize AnchoredAdaptive(Orientation orientation, int widthDp);
    static AdSize CurrentOrientationAnchoredAdaptive(int widthDp) {
        return AnchoredAdaptive(Orientation::Current, widthDp);
    }

    Kind GetKind() const { return kind_; }
    Orientation GetOrientation() const { return orientation_; }
    int RequestedWidthDp() const { return width_; }

    // A fixed size needs positive sides; an adaptive one a positive width or FullWidth.
    bool IsValid() const;

    // Width and height in density-independent pixels on this screen. An
    // adaptive banner is the standard 50 dp scaled with its width and kept
    // within 50..90 dp; in landscape it also stays under a fifth of the
    // screen height (but at least 32 dp) so the game keeps its view.
    int WidthDpOn(const ScreenMetrics& screen) const;
    int HeightDpOn(const ScreenMetrics& screen) const;
    int WidthPxOn(const ScreenMetrics& screen) const;
    int HeightPxOn(const ScreenMetrics& screen) const;

    bool operator==(const AdSize&) const = default;

private:
    AdSize(Kind kind, Orientation orientation, int width, int height)
        : kind_(kind), orientation_(orientation), width_(width), height_(height) {}

    Kind kind_;
    Orientation orientation_;
    int width_;
    int height_;
};

}  // namespace services::ads
