// Every button a player can press on every screen is big enough for a
// finger and clear of its neighbours: 44 x 44 points and 8 points apart on
// a 390 x 844-point phone, scaled with the layout on other screens. The
// buttons are found, not listed: whatever a screen offers is held to it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "ScreensFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace {

using engine::Rect;

constexpr float kSidePoints = 44;
constexpr float kGapPoints = 8;

struct Target {
    std::string name;
    Rect rect;
};

// The gap between two rectangles along the axis they are apart on (0 when they overlap).
float Gap(const Rect& a, const Rect& b) {
    const float dx = std::max(a.x - b.XMax(), b.x - a.XMax());
    const float dy = std::max(a.y - b.YMax(), b.y - a.YMax());
    return std::max({dx, dy, 0.0f});
}

}  // namespace

class TapTargets : public ScreensTest {
protected:
    // What a tap can reach on this screen: the card's buttons while a card
    // takes the taps, else every control on top at its own middle. A
    // control over the whole screen (tap anywhere to play) has no neighbour
    // to miss.
    std::vector<Target> Reachable(const ShownScreen& shown) {
        std::vector<Target> out;
        if (shown.card && shown.card->coversGame) {
            for (size_t i = 0; i < shown.cardButtons.size(); ++i) {
                out.push_back({fmt::format("{} button {}", shown.name, i + 1), shown.cardButtons[i]});
            }
            return out;
        }
        const float screenArea = float(engine::Screen::Width()) * float(engine::Screen::Height());
        for (engine::Selectable* control : eng.FindAll<engine::Selectable>()) {
            if (!control->IsInteractableNow()) continue;
            const Rect r = control->GetComponent<engine::RectTransform>()->WorldRect();
            if (r.width * r.height >= 0.9f * screenArea) continue;
            if (engine::UISystem::ControlFor(ui.Raycast(r.Center())) != control) continue;
            out.push_back({Path(control->Owner()), r});
        }
        return out;
    }

    // Checks one screen; returns its smallest button, for the summary.
    std::string Check(const ShownScreen& shown) {
        const float pt = PixelsPerPoint();
        const std::vector<Target> targets = Reachable(shown);
        std::string smallest = "no buttons";
        float least = 1e9f;
        for (size_t i = 0; i < targets.size(); ++i) {
            const Target& t = targets[i];
            const float w = t.rect.width / pt, h = t.rect.height / pt;
            if (std::min(w, h) < least) {
                least = std::min(w, h);
                smallest = fmt::format("{:.0f} x {:.0f} pt ({})", w, h, t.name);
            }
            EXPECT_GE(w + 0.5f, kSidePoints) << shown.name << ": " << t.name << " is " << w << " points wide";
            EXPECT_GE(h + 0.5f, kSidePoints) << shown.name << ": " << t.name << " is " << h << " points high";
            for (size_t j = i + 1; j < targets.size(); ++j) {
                const float gap = Gap(t.rect, targets[j].rect) / pt;
                EXPECT_GE(gap + 0.5f, kGapPoints)
                    << shown.name << ": " << t.name << " and " << targets[j].name << " are " << gap << " points apart";
            }
        }
        return smallest;
    }
};

TEST_F(TapTargets, EveryTapTargetOnAPhoneIsAFingerWideAndApart) {
    for (const char* language : {"en", "de", "ru"}) {
        SCOPED_TRACE(language);
        WalkScreens({1170, 2532, {}}, language, [&](const ShownScreen& shown) {
            const std::string smallest = Check(shown);
            if (std::string(language) == "en" && std::getenv("OCTAROLL_TAP_REPORT"))
                std::printf("  %-22s smallest button %s\n", shown.name.c_str(), smallest.c_str());
        });
    }
}

TEST_F(TapTargets, EveryTapTargetScalesAlikeOnOtherScreens) {
    const ScreenCase cases[] = {
        {1080, 1920, {}},
        {1080, 2400, {0, 100, 1080, 2200}},  // a notch and a home bar
        {1920, 1080, {}},                    // landscape: a desktop window
        {1536, 2048, {}},                    // a tablet
    };
    for (const ScreenCase& screen : cases) {
        SCOPED_TRACE(screen.Name());
        WalkScreens(screen, "en", [&](const ShownScreen& shown) { Check(shown); });
    }
}
