#pragma once
// The notification stand-in's share of the frame: lets its scripted answers
// arrive on real frame time, and while the permission card is up draws it
// over everything (RenderOrder 210, above the ad overlays) and takes the
// pointer: the game, its UI and the ad overlays get none. Add it after the ad
// overlay system and before the UI system, so its swallow holds for both.

#include "engine/core/Rect.h"
#include "engine/scene/Engine.h"
#include "services/notifications/NotificationService.h"
#include "tollwick/ads/CardKeys.h"
#include "tollwick/ads/OverlayPainter.h"
#include "tollwick/notifications/PermissionCardLayout.h"

namespace Tollwick::NotificationManager {

class PermissionOverlaySystem : public engine::EngineSystem {
public:
    // The service is not owned and may be none.
    // It holds the service's changes over each frame and saves them at its
    // end, so the service must outlive it.
    explicit PermissionOverlaySystem(services::notifications::NotificationService* service) : service_(service) {}
    ~PermissionOverlaySystem() override;

    // None (headless): nothing is drawn, taps are still routed.
    void SetPainter(AdmobAdManager::OverlayPainter* painter) { painter_ = painter; }

    void OnFrameStart() override;
    void OnRender() override;
    void OnEndOfFrame() override;
    int RenderOrder() const override { return 210; }

    // The card was on screen at the end of the last frame: this frame's
    // press is its own.
    bool Covers() const { return covered_; }

    // What is on screen now (empty while no card is up).
    const PermissionCardLayout& Layout();

private:
    // The card is up: a press on its choices answers it, and the pointer is its own.
    void Cover();

    services::notifications::NotificationService* service_;
    AdmobAdManager::OverlayPainter* painter_ = nullptr;
    PermissionCardLayout layout_;
    AdmobAdManager::CardKeys keys_;
    bool built_ = false;
    bool shown_ = false;
    bool covered_ = false;
    bool batching_ = false;
    int width_ = 0;
    int height_ = 0;
    engine::Rect safeArea_;
};

}  // namespace Tollwick::NotificationManager
