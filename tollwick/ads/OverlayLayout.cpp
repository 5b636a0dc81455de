#include "tollwick/ads/OverlayLayout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ui/UIPainter.h"
#include "services/localization/Localization.h"

namespace Tollwick::AdmobAdManager {
namespace {

using engine::Color;
using engine::Rect;

constexpr Color kDim{0, 0, 0, 0.92f};
constexpr Color kConsentDim{0, 0, 0, 0.6f};
constexpr Color kCard{0.96f, 0.96f, 0.96f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kMuted{0.4f, 0.4f, 0.45f, 1};
constexpr Color kTrack{0.82f, 0.82f, 0.85f, 1};
constexpr Color kProgress{0.95f, 0.7f, 0.1f, 1};
constexpr Color kControl{0.15f, 0.15f, 0.17f, 0.9f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPrimary{0.16f, 0.4f, 0.86f, 1};
constexpr Color kSecondary{0.86f, 0.86f, 0.88f, 1};
constexpr Color kBannerEdge{0.55f, 0.55f, 0.6f, 1};
constexpr Color kBanner{0.93f, 0.93f, 0.95f, 1};

// Every text the player reads goes through the "UI" table.
std::string Ui(std::string_view english) { return services::localization::Localize("UI", english); }

// A translated pattern with one number; a broken translation falls back to English.
std::string UiCount(std::string_view english, std::string_view count) {
    try {
        return fmt::format(fmt::runtime(Ui(english)), count);
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(english), count);
    }
}

void Box(OverlayLayout& out, Rect rect, Color colour, float radius = 0) {
    out.items.push_back({rect, colour, {}, 0, radius});
}

void Label(OverlayLayout& out, Rect area, std::string text, float height, Color colour) {
    out.items.push_back({area, colour, std::move(text), height, 0});
}

// A card centred in the safe area.
Rect Card(const Rect& safe, float widthShare, float heightShare, float maxAspect) {
    const float w = safe.width * widthShare;
    const float h = std::min(safe.height * heightShare, w * maxAspect);
    return {safe.x + (safe.width - w) * 0.5f, safe.y + (safe.height - h) * 0.5f, w, h};
}

std::string Seconds(float seconds) { return fmt::format("{}", static_cast<int>(std::ceil(seconds))); }

void AddBanners(OverlayLayout& out, const services::ads::AdPresentation& ads, int screenHeight, float unit) {
    for (const auto& strip : ads.banners) {
        if (!strip.fitsScreen) continue;
        // The SDK lays out from the top-left, y down.
        const Rect rect{static_cast<float>(strip.rect.x),
                        static_cast<float>(screenHeight - strip.rect.y - strip.rect.height),
                        static_cast<float>(strip.rect.width), static_cast<float>(strip.rect.height)};
        out.banners.push_back(rect);
        Box(out, rect, kBannerEdge);
        const float edge = std::max(1.0f, unit);
        Box(out, {rect.x + edge, rect.y + edge, rect.width - 2 * edge, rect.height - 2 * edge}, kBanner);
        Label(out, rect, Ui(strip.testAd ? "Test ad" : "Advertisement"), std::min(16 * unit, rect.height * 0.4f),
              kMuted);
    }
}

void AddFullScreen(OverlayLayout& out, const services::ads::FullScreenOverlay& ad, const Rect& screen,
                   const Rect& safe, float unit) {
    out.coversGame = true;
    Box(out, screen, kDim);
    const Rect card = Card(safe, 0.86f, 0.6f, 1.3f);
    Box(out, card, kCard, 12 * unit);
    const float pad = 16 * unit;
    const float titleHeight = 28 * unit;
    float top = card.YMax() - pad;
    Label(out, {card.x, top - titleHeight * 1.5f, card.width, titleHeight * 1.5f}, Ui(ad.title), titleHeight, kInk);
    top -= titleHeight * 1.5f;
    if (ad.testAd) {
        Label(out, {card.x, top - 24 * unit, card.width, 24 * unit}, Ui("Test ad"), 16 * unit, kMuted);
    }

    std::string status;
    const bool rewarded = ad.format == services::ads::AdFormat::Rewarded;
    if (ad.secondsLeft > 0) {
        status = rewarded ? UiCount("Reward in {} s", Seconds(ad.secondsLeft))
                          : UiCount("Close in {} s", Seconds(ad.secondsLeft));
    } else if (rewarded) {
        status = Ui(ad.rewardEarned ? "Reward earned" : "No reward this time");
    }
    const float middle = card.y + card.height * 0.45f;
    if (!status.empty()) Label(out, {card.x, middle, card.width, 32 * unit}, std::move(status), 20 * unit, kInk);
    if (ad.countdownSeconds > 0) {
        const Rect track{card.x + pad, middle - 16 * unit, card.width - 2 * pad, 6 * unit};
        Box(out, track, kTrack, 3 * unit);
        const float done = std::clamp(1.0f - ad.secondsLeft / ad.countdownSeconds, 0.0f, 1.0f);
        if (done > 0) Box(out, {track.x, track.y, track.width * done, track.height}, kProgress, 3 * unit);
    }

    if (ad.closeAvailable) {
        // Top-right of the safe area, clear of the card's title.
        const float w = 96 * unit;
        const float h = 40 * unit;
        const float inset = 8 * unit;
        const Rect close{safe.XMax() - w - inset, safe.YMax() - h - inset, w, h};
        out.closeButton = close;
        out.closeForfeitsReward = rewarded && ad.secondsLeft > 0;
        Box(out, close, kControl, 8 * unit);
        Label(out, close, Ui("Close"), 18 * unit, kWhite);
    }
}

// The body's line height: as large as 16 dp while the text fits its area,
// smaller on short screens, never under 11 dp. Without a font (no assets)
// the full size is kept.
float BodyHeight(std::string_view text, const Rect& area, float unit) {
    for (float dp = 16; dp > 11; dp -= 0.5f) {
        const engine::Vector2 size = engine::UIPainter::MeasureText(text, dp * unit, false, area.width);
        if (size.y <= area.height) return dp * unit;
    }
    return 11 * unit;
}

void AddConsent(OverlayLayout& out, const services::consent::ConsentFormCard& form, const Rect& screen,
                const Rect& safe, float unit) {
    out.coversGame = true;
    Box(out, screen, kConsentDim);
    // A landscape, square or short screen gets a taller share, and the
    // choices side by side, so the text keeps its room.
    const bool wide = safe.width * 4 > safe.height * 3;
    const Rect card = wide ? Card(safe, 0.8f, 0.9f, 1.4f) : Card(safe, 0.88f, 0.62f, 1.4f);
    Box(out, card, kCard, 12 * unit);
    const float pad = 16 * unit;
    const float gap = 12 * unit;
    const float buttonHeight = (wide ? 40 : 48) * unit;
    Rect consent{card.x + pad, card.y + pad + buttonHeight + gap, card.width - 2 * pad, buttonHeight};
    Rect decline{card.x + pad, card.y + pad, card.width - 2 * pad, buttonHeight};
    if (wide) {
        const float half = (card.width - 2 * pad - gap) * 0.5f;
        consent = {card.x + pad + half + gap, card.y + pad, half, buttonHeight};
        decline = {card.x + pad, card.y + pad, half, buttonHeight};
    }
    const float titleHeight = (wide ? 20 : 24) * unit;
    const Rect title{card.x + pad, card.YMax() - pad - titleHeight * 1.5f, card.width - 2 * pad, titleHeight * 1.5f};
    const Rect body{card.x + pad, consent.YMax() + pad, card.width - 2 * pad, title.y - consent.YMax() - 2 * pad};
    const std::string bodyText = Ui(form.body);
    Label(out, title, Ui(form.title), titleHeight, kInk);
    Label(out, body, bodyText, BodyHeight(bodyText, body, unit), kInk);
    // The two choices are the same size: neither is hidden or smaller.
    Box(out, consent, kPrimary, 8 * unit);
    Label(out, consent, Ui(form.consentLabel), 18 * unit, kWhite);
    Box(out, decline, kSecondary, 8 * unit);
    Label(out, decline, Ui(form.declineLabel), 18 * unit, kInk);
    out.consentButton = consent;
    out.declineButton = decline;
    out.consentBody = body;
}

}  // namespace

OverlayLayout OverlayLayout::Build(const services::ads::AdPresentation& ads,
                                   const std::optional<services::consent::ConsentFormCard>& consentForm,
                                   int screenWidth, int screenHeight, const engine::Rect& safeArea) {
    OverlayLayout out;
    if (screenWidth <= 0 || screenHeight <= 0) return out;
    const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    const Rect safe = safeArea.width > 0 && safeArea.height > 0 ? safeArea : screen;
    // One unit is one density-independent pixel of a phone this size.
    const float unit = std::max(1.0f, static_cast<float>(std::min(screenWidth, screenHeight)) / 360.0f);
    AddBanners(out, ads, screenHeight, unit);
    if (ads.fullScreen) AddFullScreen(out, *ads.fullScreen, screen, safe, unit);
    if (consentForm) AddConsent(out, *consentForm, screen, safe, unit);
    return out;
}

void OverlayLayout::Paint(OverlayPainter& painter) const {
    for (const OverlayItem& item : items) {
        if (item.text.empty()) {
            painter.FillRect(item.rect, item.colour, item.cornerRadius);
        } else {
            painter.DrawText(item.rect, item.text, item.textHeight, item.colour);
        }
    }
}

}  // namespace Tollwick::AdmobAdManager
