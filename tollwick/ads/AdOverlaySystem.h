#pragma once
// The SDK stand-ins' share of the frame: runs the ad countdown on real frame
// time, releases the scripted SDK's reports once a frame, routes taps to the
// overlays (the close control, the two consent choices, banners) and keeps
// them from the game, and draws the overlays at RenderOrder 200.
//
// Taps: while an advertisement or the consent form was on screen in the last
// drawn frame, the game and its UI get no pointer; the swallow is set at the
// end of each frame for the next, so it holds whichever system reads the
// pointer first. A press on a banner is the banner's too, but that is only
// known once this system's OnFrameStart has run: add it before the UI system.

#include <cstdint>
#include <functional>

#include "engine/core/Rect.h"
#include "engine/scene/Engine.h"
#include "services/ads/AdSdk.h"
#include "services/consent/ConsentInformation.h"
#include "tollwick/ads/CardKeys.h"
#include "tollwick/ads/OverlayLayout.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::AdmobAdManager {

class AdOverlaySystem : public engine::EngineSystem {
public:
    // Either may be none. Neither is owned.
    AdOverlaySystem(services::ads::AdSdk* sdk, services::consent::ConsentInformation* consent)
        : sdk_(sdk), consent_(consent) {
        // The first card of a run is laid out in room made here, at start-up.
        layout_.Reserve(LAYOUT_ROOM, TEXT_ROOM);
        ads_.banners.reserve(LAYOUT_ROOM);
        ads_.cardRoom.unitId.reserve(TEXT_ROOM);
    }

    // None (headless): nothing is drawn, taps are still routed.
    void SetPainter(OverlayPainter* painter) { painter_ = painter; }
    // A card drawn above these overlays (the notification permission
    // question): while it covers, a press is its own, never theirs.
    void SetCardAbove(std::function<bool()> covers) { cardAbove_ = std::move(covers); }

    void OnFrameStart() override;
    void OnRender() override;
    void OnEndOfFrame() override;
    int RenderOrder() const override { return 200; }

    // What is on screen now. Rebuilt only when the SDK's screen, the form or
    // the screen size changed, so steady play with a banner allocates nothing.
    const OverlayLayout& Layout();

private:
    static constexpr size_t LAYOUT_ROOM = 24;  // items of the largest card, banners included
    static constexpr size_t TEXT_ROOM = 64;    // characters of a card's text, translated

    // A press this frame: the overlay's own controls, and whether a banner took it.
    bool Press(engine::Vector2 at);
    // Keys and pads on the card that covers the game.
    void KeysOnCard();
    // The card's buttons the keys walk (none without a card); `back` is the
    // one Back presses.
    size_t CardButtons(const OverlayLayout& layout, engine::Rect* out, int& back) const;
    const OverlayLayout& Rebuild(uint64_t revision, bool formShown, int width, int height, engine::Rect safeArea);

    services::ads::AdSdk* sdk_;
    services::consent::ConsentInformation* consent_;
    OverlayPainter* painter_ = nullptr;
    std::function<bool()> cardAbove_;
    services::ads::AdPresentation ads_;  // what the last layout was made from
    OverlayLayout layout_;
    CardKeys keys_;
    bool built_ = false;
    bool covered_ = false;  // a card was on screen at the end of the last frame
    uint64_t adRevision_ = 0;
    bool formShown_ = false;
    int width_ = 0;
    int height_ = 0;
    engine::Rect safeArea_;
};

}  // namespace Tollwick::AdmobAdManager
