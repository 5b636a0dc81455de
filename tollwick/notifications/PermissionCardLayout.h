#pragma once
// Where the notification permission card sits: a dimmed screen, a card in
// the middle of the safe area with the question, and two choices of the same
// size. One layout serves drawing and taps. Pixels, origin bottom-left.
// Every text goes through the "UI" table in the player's language.

#include <optional>

#include "engine/core/Rect.h"
#include "services/notifications/PermissionPromptCard.h"
#include "tollwick/ads/OverlayLayout.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::NotificationManager {

struct PermissionCardLayout {
    AdmobAdManager::OverlayLayout overlay;  // what is drawn, back to front
    std::optional<engine::Rect> allowButton;
    std::optional<engine::Rect> denyButton;

    static PermissionCardLayout Build(const services::notifications::PermissionPromptCard& card, int screenWidth,
                                      int screenHeight, const engine::Rect& safeArea);
    void Paint(AdmobAdManager::OverlayPainter& painter) const { overlay.Paint(painter); }
};

}  // namespace Tollwick::NotificationManager
