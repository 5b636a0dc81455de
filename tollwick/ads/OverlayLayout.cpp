/*
 * Turns what the SDK is presenting (banner strips, a full-screen advertisement, the consent card)
 * into one flat list of boxes and labels, back to front, and notes the rectangles of the controls
 * for whoever handles taps. Build resets those notes, lets the Add functions append through a
 * single Items cursor, and then parks the items left over from a larger layout in `spare`. The old
 * items stay in place until they are written over, so their strings keep their room from frame to
 * frame. Paint only replays the finished list, so Build must have run before it.
 */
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
std::string_view Ui(std::string_view english) { return services::localization::LocalizeView("UI", english); }

// Fills a layout's items in order over the ones it held: each item's text is
// written over the last one's, so a layout made again every frame needs no
// new memory once it has had its largest.
struct Items {
    OverlayLayout& out;
    // Items written in this pass. Those from here on still belong to the previous layout until
    // Build moves them to `spare`.
    size_t used = 0;
    // Gives out the next item with its old contents, so Box and Label must set every field. An old
    // item is used first, then a spare one, and a new one is made last. The reference holds only
    // until the next call, which may grow the vector.
    OverlayItem& Next() {
        if (used == out.items.size()) {
            if (out.spare.empty()) {
                out.items.emplace_back();
            } else {
                out.items.push_back(std::move(out.spare.back()));
                out.spare.pop_back();
            }
        }
        return out.items[used++];
    }
    void Box(Rect rect, Color colour, float radius = 0) {
        OverlayItem& item = Next();
        item.rect = rect;
        item.colour = colour;
        // Empty text is what makes Paint fill the rectangle, so the last label's text must go.
        item.text.clear();
        item.textHeight = 0;
        item.cornerRadius = radius;
    }
    // The text is written in by `write(std::string&)`, over an empty string.
    template <class Write>
    void Label(Rect area, float height, Color colour, const Write& write) {
        OverlayItem& item = Next();
        item.rect = area;
        item.colour = colour;
        item.text.clear();
        write(item.text);
        item.textHeight = height;
        item.cornerRadius = 0;
    }
    void Label(Rect area, std::string_view text, float height, Color colour) {
        Label(area, height, colour, [text](std::string& into) { into.assign(text); });
    }
};

// A translated pattern with one number; a broken translation falls back to English.
void UiCount(std::string& into, std::string_view english, int count) {
    try {
        fmt::format_to(std::back_inserter(into), fmt::runtime(Ui(english)), count);
    } catch (const fmt::format_error&) {
        // Formatting appends straight into the item's text, so a pattern that throws halfway may
        // have left a part behind.
        into.clear();
        fmt::format_to(std::back_inserter(into), fmt::runtime(english), count);
    }
}

// A card centred in the safe area.
Rect Card(const Rect& safe, float widthShare, float heightShare, float maxAspect) {
    // On a safe area of 360 by 640 at the origin, shares 0.86 and 0.6 with aspect 1.3 give a width
    // of 309.6 and a height of min(384, 402.48) = 384, placed at x 25.2, y 128. The aspect limit
    // matters on narrow, tall areas, where the height share alone would stretch the card.
    const float w = safe.width * widthShare;
    const float h = std::min(safe.height * heightShare, w * maxAspect);
    return {safe.x + (safe.width - w) * 0.5f, safe.y + (safe.height - h) * 0.5f, w, h};
}

// Rounded up, so 4.2 reads as 5 and a countdown still running never shows 0.
int Seconds(float seconds) { return static_cast<int>(std::ceil(seconds)); }

void AddBanners(Items& out, const services::ads::AdPresentation& ads, int screenHeight, float unit) {
    for (const auto& strip : ads.banners) {
        // A strip that doesn't fit is neither drawn nor listed in `banners`.
        if (!strip.fitsScreen) continue;
        // The SDK lays out from the top-left, y down.
        const Rect rect{static_cast<float>(strip.rect.x),
                        static_cast<float>(screenHeight - strip.rect.y - strip.rect.height),
                        static_cast<float>(strip.rect.width), static_cast<float>(strip.rect.height)};
        out.out.banners.push_back(rect);
        out.Box(rect, kBannerEdge);
        const float edge = std::max(1.0f, unit);
        // The smaller box leaves the one beneath it visible as a border of at least one pixel.
        out.Box({rect.x + edge, rect.y + edge, rect.width - 2 * edge, rect.height - 2 * edge}, kBanner);
        // The height limit keeps the label inside thin strips: at unit 3 a strip 90 pixels high
        // gets 36 pixel text instead of 48.
        out.Label(rect, Ui(strip.testAd ? "Test ad" : "Advertisement"), std::min(16 * unit, rect.height * 0.4f),
                  kMuted);
    }
}

void AddFullScreen(Items& out, const services::ads::FullScreenOverlay& ad, const Rect& screen, const Rect& safe,
                   float unit) {
    out.out.coversGame = true;
    // The whole screen is dimmed, notch areas included; only the card and its controls keep to the
    // safe area.
    out.Box(screen, kDim);
    const Rect card = Card(safe, 0.86f, 0.6f, 1.3f);
    out.Box(card, kCard, 12 * unit);
    const float pad = 16 * unit;
    const float titleHeight = 28 * unit;
    float top = card.YMax() - pad;
    out.Label({card.x, top - titleHeight * 1.5f, card.width, titleHeight * 1.5f}, Ui(ad.title), titleHeight, kInk);
    top -= titleHeight * 1.5f;
    if (ad.testAd) out.Label({card.x, top - 24 * unit, card.width, 24 * unit}, Ui("Test ad"), 16 * unit, kMuted);

    const bool rewarded = ad.format == services::ads::AdFormat::Rewarded;
    const float middle = card.y + card.height * 0.45f;
    const Rect statusArea{card.x, middle, card.width, 32 * unit};
    // A running countdown takes the status line. Once it is over a rewarded ad tells its outcome
    // there, and other formats leave the line out.
    if (ad.secondsLeft > 0) {
        out.Label(statusArea, 20 * unit, kInk, [&](std::string& into) {
            UiCount(into, rewarded ? "Reward in {} s" : "Close in {} s", Seconds(ad.secondsLeft));
        });
    } else if (rewarded) {
        out.Label(statusArea, Ui(ad.rewardEarned ? "Reward earned" : "No reward this time"), 20 * unit, kInk);
    }
    if (ad.countdownSeconds > 0) {
        const Rect track{card.x + pad, middle - 16 * unit, card.width - 2 * pad, 6 * unit};
        out.Box(track, kTrack, 3 * unit);
        // The share already watched: 12 of 30 seconds left gives 0.6. The test above keeps the
        // divisor from being zero, and the clamp keeps the bar within its track.
        const float done = std::clamp(1.0f - ad.secondsLeft / ad.countdownSeconds, 0.0f, 1.0f);
        if (done > 0) out.Box({track.x, track.y, track.width * done, track.height}, kProgress, 3 * unit);
    }

    if (ad.closeAvailable) {
        // Top-right of the safe area, clear of the card's title.
        const float w = 104 * unit;
        const float h = 48 * unit;
        const float inset = 8 * unit;
        const Rect close{safe.XMax() - w - inset, safe.YMax() - h - inset, w, h};
        out.out.closeButton = close;
        // Depends on the countdown alone: with no seconds left, closing forfeits nothing, whatever
        // the reward's outcome.
        out.out.closeForfeitsReward = rewarded && ad.secondsLeft > 0;
        out.Box(close, kControl, 8 * unit);
        out.Label(close, Ui("Close"), 18 * unit, kWhite);
    }
}

// The body's line height: as large as 16 dp while the text fits its area,
// smaller on short screens, never under 11 dp. Without a font (no assets)
// the full size is kept.
float BodyHeight(std::string_view text, const Rect& area, float unit) {
    // Tries 16, 15.5 and so on down to 11.5 dp, wrapped at the area's width. 11 dp is the fallback
    // and isn't measured, so a very long text may still be taller than its area.
    for (float dp = 16; dp > 11; dp -= 0.5f) {
        const engine::Vector2 size = engine::UIPainter::MeasureText(text, dp * unit, false, area.width);
        if (size.y <= area.height) return dp * unit;
    }
    return 11 * unit;
}

void AddConsent(Items& out, const services::consent::ConsentFormCard& form, const Rect& screen, const Rect& safe,
                float unit) {
    out.out.coversGame = true;
    out.Box(screen, kConsentDim);
    // A landscape, square or short screen gets a taller share, and the
    // choices side by side, so the text keeps its room.
    const bool wide = safe.width * 4 > safe.height * 3;
    // A safe area of 640 by 360 is wide (2560 > 1080), one of 360 by 640 is not (1440 against
    // 1920).
    const Rect card = wide ? Card(safe, 0.8f, 0.9f, 1.4f) : Card(safe, 0.88f, 0.62f, 1.4f);
    out.Box(card, kCard, 12 * unit);
    const float pad = 16 * unit;
    const float gap = 12 * unit;
    const float buttonHeight = (wide ? 40 : 48) * unit;
    Rect consent{card.x + pad, card.y + pad + buttonHeight + gap, card.width - 2 * pad, buttonHeight};
    Rect decline{card.x + pad, card.y + pad, card.width - 2 * pad, buttonHeight};
    if (wide) {
        // Two equal halves with the gap between them, decline on the left.
        const float half = (card.width - 2 * pad - gap) * 0.5f;
        consent = {card.x + pad + half + gap, card.y + pad, half, buttonHeight};
        decline = {card.x + pad, card.y + pad, half, buttonHeight};
    }
    const float titleHeight = (wide ? 20 : 24) * unit;
    const Rect title{card.x + pad, card.YMax() - pad - titleHeight * 1.5f, card.width - 2 * pad, titleHeight * 1.5f};
    // The body gets what the title and choices leave. At unit 1 on a 360 by 640 safe area the
    // consent button ends at 245.6 and the title starts at 466.4, so 188.8 remain after both pads.
    // Consent's top is the limit in both arrangements, as decline is below or level with it.
    const Rect body{card.x + pad, consent.YMax() + pad, card.width - 2 * pad, title.y - consent.YMax() - 2 * pad};
    const std::string_view bodyText = Ui(form.body);
    out.Label(title, Ui(form.title), titleHeight, kInk);
    out.Label(body, bodyText, BodyHeight(bodyText, body, unit), kInk);
    // The two choices are the same size: neither is hidden or smaller.
    out.Box(consent, kPrimary, 8 * unit);
    out.Label(consent, Ui(form.consentLabel), 18 * unit, kWhite);
    out.Box(decline, kSecondary, 8 * unit);
    out.Label(decline, Ui(form.declineLabel), 18 * unit, kInk);
    out.out.consentButton = consent;
    out.out.declineButton = decline;
    out.out.consentBody = body;
}

}  // namespace

OverlayLayout OverlayLayout::Build(const services::ads::AdPresentation& ads,
                                   const std::optional<services::consent::ConsentFormCard>& consentForm,
                                   int screenWidth, int screenHeight, const engine::Rect& safeArea) {
    OverlayLayout out;
    Build(ads, consentForm, screenWidth, screenHeight, safeArea, out);
    return out;
}

void OverlayLayout::Build(const services::ads::AdPresentation& ads,
                          const std::optional<services::consent::ConsentFormCard>& consentForm, int screenWidth,
                          int screenHeight, const engine::Rect& safeArea, OverlayLayout& out) {
    // `items` is deliberately not cleared here: its strings are about to be written over.
    out.banners.clear();
    out.coversGame = false;
    out.closeButton.reset();
    out.closeForfeitsReward = false;
    out.consentButton.reset();
    out.declineButton.reset();
    out.consentBody.reset();
    Items items{out};
    if (screenWidth > 0 && screenHeight > 0) {
        const Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
        // An empty safe area counts as none given, and the whole screen is used.
        const Rect safe = safeArea.width > 0 && safeArea.height > 0 ? safeArea : screen;
        // One unit is one density-independent pixel of a phone this size.
        const float unit = std::max(1.0f, static_cast<float>(std::min(screenWidth, screenHeight)) / 360.0f);
        // The order of these calls is the paint order: banners lowest, then the advertisement,
        // then the consent card. `unit` is 3 on a 1080 by 1920 screen and stays 1 on 320 by 480.
        AddBanners(items, ads, screenHeight, unit);
        if (ads.fullScreen) AddFullScreen(items, *ads.fullScreen, screen, safe, unit);
        if (consentForm) AddConsent(items, *consentForm, screen, safe, unit);
    }
    // Room for every item there has been, made only when the items' own room grew.
    if (out.spare.capacity() < out.items.capacity()) out.spare.reserve(out.items.capacity());
    // With no screen size nothing was used, so every item moves to `spare` and the layout is
    // empty.
    while (out.items.size() > items.used) {
        out.spare.push_back(std::move(out.items.back()));
        out.items.pop_back();
    }
}

void OverlayLayout::Reserve(size_t count, size_t textRoom) {
    items.reserve(count);
    banners.reserve(count);
    spare.reserve(count);
    // New items go into `spare`, so the layout still counts as empty, and Next takes them from
    // there. With 3 items and 5 spares, a count of 20 makes 12 more; only those get `textRoom`.
    while (items.size() + spare.size() < count) {
        spare.emplace_back().text.reserve(textRoom);
    }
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
