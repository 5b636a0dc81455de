#pragma once
// Where the notification permission card sits: a dimmed screen, a card in
// the middle of the safe area with the question, and two choices of the same
// size. One layout serves drawing and taps. Pixels, origin bottom-left.
// Every text goes through the "UI" table in the player's language.

#include <optional>
#include <vector>

#include "engine/core/Rect.h"
#include "services/notifications/PermissionPromptCard.h"
#include "tollwick/ads/OverlayLayout.h"
#include "tollwick/ads/OverlayPainter.h"

namespace Tollwick::NotificationManager {

struct PermissionCardLayout {
    std::vector<AdmobAdManager::OverlayItem> items;  // back to front
    std::optional<engine::Rect> allowButton;
    std::optional<engine::Rect> denyButton;

    static PermissionCardLayout Build(const services::notifications::PermissionPromptCard& card, int screenWidth,
                                      int screenHeight, const engine::Rect& safeArea);
    void Paint(AdmobAdManager::OverlayPainter& painter) const;
};

}  // namespace Tollwick::NotificationManager
