#pragma once
// Where the SDK overlays sit on a screen: banner strips, the full-screen
// "Advertisement" card with its countdown and close control, and the consent
// card with its two choices. One layout serves both drawing and the taps, so
// what the player presses is what was drawn. Pixels, origin bottom-left.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "services/ads/AdPresentation.h"
#include "services/consent/ConsentFormCard.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::AdmobAdManager {

struct OverlayItem {
    engine::Rect rect;
    engine::Color colour;
    std::string text;  // empty: a filled rectangle; else text centred in rect
    float textHeight = 0;
    float cornerRadius = 0;  // of a filled rectangle
};

struct OverlayLayout {
    std::vector<OverlayItem> items;  // back to front
    std::vector<engine::Rect> banners;
    bool coversGame = false;  // a card over the whole game: it gets no taps
    std::optional<engine::Rect> closeButton;
    bool closeForfeitsReward = false;  // a rewarded ad whose countdown still runs
    std::optional<engine::Rect> consentButton;
    std::optional<engine::Rect> declineButton;
    std::optional<engine::Rect> consentBody;  // where the form's text is wrapped
    // Items a smaller layout left over, kept with their texts' room for the next.
    std::vector<OverlayItem> spare;

    // safeArea keeps the controls clear of notches.
    static OverlayLayout Build(const services::ads::AdPresentation& ads,
                               const std::optional<services::consent::ConsentFormCard>& consentForm, int screenWidth,
                               int screenHeight, const engine::Rect& safeArea);
    // The same, laid over `out`: an ad counting down is laid out every frame,
    // and its items and texts keep their room.
    static void Build(const services::ads::AdPresentation& ads,
                      const std::optional<services::consent::ConsentFormCard>& consentForm, int screenWidth,
                      int screenHeight, const engine::Rect& safeArea, OverlayLayout& out);

    // Room for `count` items (and banners) with texts of `textRoom` characters, so
    // the first card laid over this layout needs no new memory.
    void Reserve(size_t count, size_t textRoom);

    void Paint(OverlayPainter& painter) const;
    bool Empty() const { return items.empty(); }
};

}  // namespace Tollwick::AdmobAdManager
