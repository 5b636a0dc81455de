#include "tollwick/ads/AdOverlaySystem.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Bits.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "services/ads/ScreenMetrics.h"

namespace Tollwick::AdmobAdManager {

void AdOverlaySystem::OnFrameStart() {
    // What the player saw when pressing is what the last frame drew.
    // A card above ours (the reminders' permission request) keeps the pointer
    // too, whichever overlay runs first.
    const bool above = cardAbove_ && cardAbove_();
    bool swallow = covered_ || above;
    if (engine::Input::RawPointerDown() && !above && Press(engine::Input::PointerPosition())) swallow = true;
    if (covered_ && !above && engine::Input::AnyCommand()) KeysOnCard();
    engine::Input::SetSwallowed(swallow);
    if (!sdk_ || sdk_->Idle()) return;
    sdk_->Tick(engine::Time::UnscaledDeltaTime());
    sdk_->Pump();
    // Scripted reports wait for a release; once a frame lets the game run on its own.
    if (sdk_->Config().mode == services::ads::AdsMode::Scripted) sdk_->Flush();
}

// Apart from OnFrameStart, which runs every frame and should stay small.
[[gnu::cold]] bool AdOverlaySystem::Press(engine::Vector2 at) {
    const OverlayLayout& layout = Layout();
    if (covered_) {
        // The consent card lies on top of everything.
        if (layout.consentButton && layout.consentButton->Contains(at)) {
            consent_->Choose(true);
        } else if (layout.declineButton && layout.declineButton->Contains(at)) {
            consent_->Choose(false);
        } else if (!layout.consentButton && layout.closeButton && layout.closeButton->Contains(at)) {
            sdk_->PressClose();
        }
    }
    bool onBanner = false;
    for (const engine::Rect& banner : layout.banners) {
        if (banner.Contains(at)) onBanner = true;
    }
    return onBanner;
}

size_t AdOverlaySystem::CardButtons(const OverlayLayout& layout, engine::Rect* out, int& back) const {
    back = CardKeys::kNone;
    if (layout.consentButton && layout.declineButton) {
        out[0] = *layout.consentButton;
        out[1] = *layout.declineButton;
        return 2;
    }
    if (layout.closeButton) {
        out[0] = *layout.closeButton;
        back = 0;  // Back leaves an advertisement as its close control does
        return 1;
    }
    return 0;
}

[[gnu::cold]] void AdOverlaySystem::KeysOnCard() {
    engine::Rect buttons[2];
    int back = CardKeys::kNone;
    const size_t n = CardButtons(Layout(), buttons, back);
    const int press = keys_.Step(buttons, n, back);
    if (press != CardKeys::kNone) Press(buttons[press].Center());
}

void AdOverlaySystem::OnEndOfFrame() {
    // Set here as well, so that the next frame starts covered whichever
    // system reads the pointer first.
    covered_ = (sdk_ && sdk_->SwallowsTaps()) || (consent_ && consent_->SwallowsTaps());
    if (!covered_) keys_.Reset();  // the next card starts without a ring
    engine::Input::SetSwallowed(covered_ || (cardAbove_ && cardAbove_()));
}

void AdOverlaySystem::OnRender() {
    if (!painter_) return;
    const OverlayLayout& layout = Layout();
    layout.Paint(*painter_);
    if (covered_) {
        engine::Rect buttons[2];
        int back = CardKeys::kNone;
        keys_.PaintRing(*painter_, buttons, CardButtons(layout, buttons, back));
    }
    painter_->Finish();
}

const OverlayLayout& AdOverlaySystem::Layout() {
    const uint64_t revision = sdk_ ? sdk_->ScreenRevision() : 0;
    const bool formShown = consent_ && consent_->HasForm();
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    const engine::Rect safeArea = engine::Screen::SafeArea();
    // The safe area by its bits: equal bits build an equal layout.
    const auto now = engine::BitsOf<std::array<uint64_t, 2>>(safeArea);
    const auto then = engine::BitsOf<std::array<uint64_t, 2>>(safeArea_);
    if (built_ && revision == adRevision_ && formShown == formShown_ && width == width_ && height == height_ &&
        now[0] == then[0] && now[1] == then[1]) {
        return layout_;
    }
    return Rebuild(revision, formShown, width, height, safeArea);
}

// Apart from the check above, which runs every frame and should stay small.
[[gnu::cold]] const OverlayLayout& AdOverlaySystem::Rebuild(uint64_t revision, bool formShown, int width, int height,
                                                            engine::Rect safeArea) {
    built_ = true;
    adRevision_ = revision;
    formShown_ = formShown;
    width_ = width;
    height_ = height;
    safeArea_ = safeArea;
    // Kept from frame to frame: a countdown lays the card out anew each frame.
    if (sdk_) {
        auto screen = services::ads::ScreenMetrics::ForSize(width, height);
        if (safeArea.width > 0 && safeArea.height > 0) {
            screen.insetTop = std::max(0, height - static_cast<int>(safeArea.y + safeArea.height));
            screen.insetBottom = std::max(0, static_cast<int>(safeArea.y));
        }
        sdk_->Presentation(screen, ads_);
    } else ads_ = {};
    OverlayLayout::Build(ads_, consent_ ? consent_->Form() : std::nullopt, width, height, safeArea, layout_);
    return layout_;
}

}  // namespace Tollwick::AdmobAdManager
