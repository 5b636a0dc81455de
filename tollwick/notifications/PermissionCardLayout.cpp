#include "tollwick/notifications/PermissionCardLayout.h"

#include <algorithm>

#include "services/localization/Localization.h"

namespace Tollwick::NotificationManager {
namespace {

using engine::Color;
using engine::Rect;

constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kCard{0.98f, 0.97f, 1.0f, 1};
constexpr Color kBadge{0.99f, 0.42f, 0.42f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.14f, 1};
constexpr Color kMuted{0.32f, 0.33f, 0.4f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kAllow{0.23f, 0.25f, 0.43f, 1};
constexpr Color kDeny{0.88f, 0.88f, 0.92f, 1};
// The card's height in units: the badge, three lines of title, three of body
// and the two buttons, with their gaps.
constexpr float kCardHeight = 360;

// The English text itself is the key looked up in the table.
std::string Ui(const std::string& english) { return services::localization::Localize("UI", english); }

}  // namespace

PermissionCardLayout PermissionCardLayout::Build(const services::notifications::PermissionPromptCard& card,
                                                 int screenWidth, int screenHeight, const engine::Rect& safeArea) {
    PermissionCardLayout out;
    if (screenWidth <= 0 || screenHeight <= 0) return out;
    const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    const Rect safe = safeArea.width > 0 && safeArea.height > 0 ? safeArea : screen;
    // One unit is one density-independent pixel of a phone this size; on a
    // screen too short for the whole card (a phone held sideways) every part
    // shrinks alike, so the texts never run into each other.
    const float unit = std::min(std::max(1.0f, static_cast<float>(std::min(screenWidth, screenHeight)) / 360.0f),
                                safe.height * 0.94f / kCardHeight);
    auto& items = out.overlay.items;
    out.overlay.coversGame = true;
    auto box = [&](Rect r, Color c, float radius) { items.push_back({r, c, {}, 0, radius}); };
    auto label = [&](Rect r, std::string text, float height, Color c) {
        items.push_back({r, c, std::move(text), height, 0});
    };

    box(screen, kDim, 0);
    const float pad = 18 * unit;
    const float buttonHeight = 46 * unit;
    const float w = std::min(safe.width * 0.86f, 340 * unit);
    const float h = kCardHeight * unit;
    const Rect cardRect{safe.x + (safe.width - w) * 0.5f, safe.y + (safe.height - h) * 0.5f, w, h};
    box(cardRect, kCard, 16 * unit);

    // A bell on a round badge at the top says what is asking.
    const float badge = 48 * unit;
    const Rect badgeRect{cardRect.x + (w - badge) * 0.5f, cardRect.YMax() - pad - badge, badge, badge};
    box(badgeRect, kBadge, badge * 0.5f);
    const float cx = badgeRect.x + badge * 0.5f;
    const float b = badge;
    box({cx - 0.05f * b, badgeRect.y + 0.70f * b, 0.10f * b, 0.10f * b}, kWhite, 0.05f * b);  // the loop
    box({cx - 0.20f * b, badgeRect.y + 0.34f * b, 0.40f * b, 0.40f * b}, kWhite, 0.20f * b);  // the dome
    box({cx - 0.20f * b, badgeRect.y + 0.30f * b, 0.40f * b, 0.16f * b}, kWhite, 0);          // its sides
    box({cx - 0.29f * b, badgeRect.y + 0.26f * b, 0.58f * b, 0.08f * b}, kWhite, 0.04f * b);  // the rim
    box({cx - 0.07f * b, badgeRect.y + 0.15f * b, 0.14f * b, 0.10f * b}, kWhite, 0.05f * b);  // the clapper

    const Rect deny{cardRect.x + pad, cardRect.y + pad, w - 2 * pad, buttonHeight};
    const Rect allow{cardRect.x + pad, deny.YMax() + 10 * unit, w - 2 * pad, buttonHeight};
    const float titleHeight = 20 * unit;
    const Rect title{cardRect.x + pad, badgeRect.y - 12 * unit - titleHeight * 3.3f, w - 2 * pad, titleHeight * 3.3f};
    const Rect body{cardRect.x + pad, allow.YMax() + 10 * unit, w - 2 * pad, title.y - allow.YMax() - 16 * unit};
    label(title, Ui(card.title), titleHeight, kInk);
    label(body, Ui(card.body), 15 * unit, kMuted);
    box(allow, kAllow, 10 * unit);
    label(allow, Ui(card.allowLabel), 18 * unit, kWhite);
    box(deny, kDeny, 10 * unit);
    label(deny, Ui(card.denyLabel), 18 * unit, kInk);
    out.allowButton = allow;
    out.denyButton = deny;
    return out;
}

}  // namespace Tollwick::NotificationManager
