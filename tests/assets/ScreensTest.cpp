// What the player sees on every screen shape and in every language: labels
// translated and whole, nothing under a notch, no button under the banner.

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ScreensFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "services/ads/ScreenMetrics.h"
#include "tollwick/ads/BannerSize.h"
#include "tollwick/localization/LocalizedText.h"

namespace {

using engine::Rect;

const char* const kLanguages[] = {"en", "de", "fr", "es", "pt", "it", "ru", "tr"};

// Why a label does not fit its rectangle, or empty when it does.
std::string Misfit(const engine::Text& text) {
    const Rect rect = text.GetComponent<engine::RectTransform>()->GetRect();
    const std::string& shown = text.GetText();
    if (shown.empty()) return "blank";
    constexpr float kSlack = 0.5f;
    if (text.GetHorizontalOverflow() == engine::Text::HorizontalOverflow::Overflow) {
        if (text.PreferredWidth() > rect.width + kSlack)
            return fmt::format("'{}' is {:.0f} wide in {:.0f}", shown, text.PreferredWidth(), rect.width);
    } else {
        // A word wider than the line would be broken in the middle.
        std::istringstream words(shown);
        for (std::string word; words >> word;) {
            engine::TextLayout layout;
            layout.Build(*text.GetFont(), word, {float(text.FontSize()), text.LineSpacing(), false, 0});
            if (layout.Width() > rect.width + kSlack)
                return fmt::format("the word '{}' is {:.0f} wide in {:.0f}", word, layout.Width(), rect.width);
        }
    }
    if (text.PreferredHeight() > rect.height + kSlack)
        return fmt::format("'{}' is {:.0f} high in {:.0f}", shown, text.PreferredHeight(), rect.height);
    return {};
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.XMax() <= outer.XMax() + kSlack &&
           inner.YMax() <= outer.YMax() + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
}

std::string Describe(const Rect& r) {
    return fmt::format("({:.0f}, {:.0f}) {:.0f} x {:.0f}", r.x, r.y, r.width, r.height);
}

// The keys of one language's table of the game's texts.
nlohmann::json Table(const std::string& language) {
    std::ifstream in(std::string(OCTAROLL_ASSETS_DIR) + "/localization/UI." + language + ".json");
    return nlohmann::json::parse(in);
}

// The banner the game scene asks for: adaptive, full width, at the bottom.
Rect BannerOn(int width, int height) {
    const auto size = Tollwick::AdmobAdManager::AdSizeFor(Tollwick::AdmobAdManager::BannerSize::Adaptive);
    const auto screen = services::ads::ScreenMetrics::ForSize(width, height);
    return {0, 0, float(size.WidthPxOn(screen)), float(size.HeightPxOn(screen))};
}

const ScreenCase kPhone{1080, 1920, {}};

}  // namespace

class EveryLanguage : public ScreensTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Every shown label with a key: translated in this language's table and
    // whole inside its rectangle.
    void ExpectLabelsFit(const std::string& language, int atLeast) {
        const nlohmann::json table = Table(language);
        int checked = 0;
        for (engine::SceneObject* o : ActiveObjects()) {
            auto* key = o->GetComponent<Tollwick::Localization::LocalizedText>();
            auto* text = o->GetComponent<engine::Text>();
            if (!key || !text) continue;
            ++checked;
            for (const std::string& k : {key->key, key->keyWithoutTouch}) {
                EXPECT_TRUE(k.empty() || table.contains(k)) << Path(*o) << ": no '" << k << "' in UI." << language;
            }
            EXPECT_EQ(Misfit(*text), "") << Path(*o) << (engine::Input::HasTouchScreen() ? " (touch)" : "");
        }
        EXPECT_GE(checked, atLeast) << "labels seen";
    }
};

// A phone's hints ask for a tap, a desktop's for a click or Space: both fit.
TEST_P(EveryLanguage, GameLabelsAndItsPanelsFit) {
    for (bool touch : {true, false}) {
        Open("Game", {kPhone.width, kPhone.height, {}, touch}, GetParam());
        OpenSettingsAndMoreGames();
        ShowRunEndPanels();
        Find("PausePanel").SetActive(true);  // its hint too
        Frame(3);
        ExpectLabelsFit(GetParam(), 26);
    }
}

TEST_P(EveryLanguage, ShopLabelsFit) {
    for (bool touch : {true, false}) {
        Open("Shop", {kPhone.width, kPhone.height, {}, touch}, GetParam());
        ExpectLabelsFit(GetParam(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryLanguage, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

// Notches, a tall phone and landscape windows: what the player reads or
// presses lies inside the safe area; only the tap-to-play button, which is
// the whole screen, reaches under the notch.
TEST_F(ScreensTest, NothingToReadOrPressUnderANotch) {
    const ScreenCase cases[] = {
        {1080, 1920, {0, 0, 1080, 1770}},  // a 150-pixel notch
        {540, 960, {0, 0, 540, 885}},      // the same at half size
        {1080, 2400, {0, 100, 1080, 2200}}, {960, 540, {}},
        {1920, 1080, {90, 0, 1740, 1080}},  // landscape, notches at the sides
    };
    for (const ScreenCase& screen : cases) {
        for (const char* scene : {"Game", "Shop"}) {
            SCOPED_TRACE(screen.Name() + " " + scene);
            Open(scene, screen, "de");
            if (std::string(scene) == "Game") {
                OpenSettingsAndMoreGames();
                ShowRunEndPanels();
            }
            const Rect safe = engine::Screen::SafeArea();
            std::vector<engine::SceneObject*> checked{&Find("Balance")};
            if (std::string(scene) == "Game") checked.push_back(&Find("Score"));
            for (engine::Button* button : eng.FindAll<engine::Button>()) {
                if (button->Owner().Name() != "TapToPlay") checked.push_back(&button->Owner());
            }
            EXPECT_GE(checked.size(), std::string(scene) == "Game" ? 12u : 14u);
            for (engine::SceneObject* o : checked) {
                const Rect r = o->GetComponent<engine::RectTransform>()->WorldRect();
                EXPECT_TRUE(Inside(r, safe)) << Path(*o) << " at " << Describe(r) << " outside " << Describe(safe);
            }
            eng.Scenes().LoadScene(0);
            Frame(2);
        }
    }
}

TEST_F(ScreensTest, NoButtonUnderTheBanner) {
    const ScreenCase cases[] = {
        {540, 960, {}},   {1080, 1920, {}}, {1080, 1920, {0, 0, 1080, 1770}},
        {1080, 2400, {}}, {960, 540, {}},   {1920, 1080, {}},
    };
    for (const ScreenCase& screen : cases) {
        for (const char* scene : {"Game", "Shop"}) {
            SCOPED_TRACE(screen.Name() + " " + scene);
            Open(scene, screen);
            if (std::string(scene) == "Game") {
                OpenSettingsAndMoreGames();
                ShowRunEndPanels();
            }
            const Rect banner = BannerOn(screen.width, screen.height);
            int checked = 0;
            for (engine::Button* button : eng.FindAll<engine::Button>()) {
                if (button->Owner().Name() == "TapToPlay") continue;
                ++checked;
                const Rect r = button->GetComponent<engine::RectTransform>()->WorldRect();
                EXPECT_FALSE(Overlap(r, banner))
                    << Path(button->Owner()) << " at " << Describe(r) << " under the banner " << Describe(banner);
            }
            EXPECT_GE(checked, 10);
        }
    }
}

// The tap-to-play prompt hides neither the ball nor SHOP nor the best score,
// on phones, tablets either way up and windows of every shape; on a phone
// it stays where the scene puts it.
TEST_F(ScreensTest, ThePromptLeavesTheBallInSight) {
    const ScreenCase cases[] = {
        {1080, 1920, {}}, {540, 960, {}},   {960, 540, {}},   {1024, 768, {}},
        {768, 1024, {}},  {2048, 1536, {}}, {1920, 1080, {}}, {1080, 2400, {0, 100, 1080, 2200}},
    };
    for (const ScreenCase& screen : cases) {
        SCOPED_TRACE(screen.Name());
        Open("Game", screen, "de");
        const engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        const engine::Transform& t = Find("Ball").GetTransform();
        const engine::Vector3 at = t.Position(), up = camera->GetTransform().Up() * (0.5f * t.LossyScale().y);
        const engine::Vector3 centre = camera->WorldToScreenPoint(at);
        const float r = std::fabs(camera->WorldToScreenPoint(at + up).y - centre.y);
        const Rect ball{centre.x - r, centre.y - r, 2 * r, 2 * r};
        const Rect prompt = Find("PromptBand").GetComponent<engine::RectTransform>()->WorldRect();
        const Rect shop = Find("ShopButton").GetComponent<engine::RectTransform>()->WorldRect();
        const Rect best = Find("Best").GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_FALSE(Overlap(prompt, ball)) << "the prompt " << Describe(prompt) << " over the ball " << Describe(ball);
        EXPECT_FALSE(Overlap(prompt, shop)) << "the prompt " << Describe(prompt) << " over SHOP " << Describe(shop);
        EXPECT_FALSE(Overlap(prompt, best)) << "the prompt " << Describe(prompt) << " over BEST " << Describe(best);
        EXPECT_TRUE(Inside(prompt, {0, 0, float(screen.width), float(screen.height)})) << Describe(prompt);
        if (screen.width == 1080 && screen.height == 1920)
            EXPECT_EQ(Find("PromptBlock").GetComponent<engine::RectTransform>()->AnchoredPosition().y, 590);
    }
}

// The settings button belongs to the waiting screen: there before the first
// tap, gone with the screen once the run starts.
TEST_F(ScreensTest, TheSettingsButtonLeavesWithTheWaitingScreen) {
    Open("Game", kPhone);
    engine::SceneObject& settings = Find("SettingsButton");
    ASSERT_TRUE(settings.ActiveInHierarchy());
    ASSERT_TRUE(Find("TapToPlay").ActiveInHierarchy());
    engine::Input::QueueFingerTap({540, 960});
    Frame(3);
    ASSERT_TRUE(GameManager::GameStarted);
    EXPECT_FALSE(settings.ActiveInHierarchy());
    EXPECT_EQ(eng.FindObject("SettingsPanel"), nullptr) << "the tap that starts the run opens nothing";
}

// Keys as a player without a touch screen uses them: Space starts and jumps
// whatever the pointer rests on, Esc closes the top panel and leaves the
// shop, Tab and Enter reach every button.
TEST_F(ScreensTest, KeysStartJumpAndWalkThePanels) {
    using engine::InputCommand;
    auto command = [&](InputCommand c, int frames = 3) {
        engine::Input::QueueCommand(c);
        Frame(frames);
    };
    Open("Game", kPhone);
    engine::Input::ReportPointerMove(Find("ShopButton").GetComponent<engine::RectTransform>()->WorldRect().Center());
    command(InputCommand::Press);
    EXPECT_TRUE(GameManager::GameStarted) << "Space plays";
    EXPECT_EQ(eng.Scenes().ActivePath(), "scenes/Game.scene.json") << "and never presses the button under the pointer";
    auto* run = GameManager::Current();
    engine::Input::QueueCommand(InputCommand::Press);
    Frame();
    EXPECT_TRUE(run->Status().isJumping) << "Space jumps";

    Open("Game", kPhone);
    TapOn("SettingsButton");
    TapOn("moreGames");
    ASSERT_NE(eng.FindObject("GamePromotionCanvas"), nullptr);
    command(InputCommand::Back);
    EXPECT_EQ(eng.FindObject("GamePromotionCanvas"), nullptr) << "Esc closes the top panel";
    EXPECT_NE(eng.FindObject("SettingsPanel"), nullptr) << "and only it";
    // Tab to "more games" and press it, as a keyboard alone would.
    for (int i = 0; i < 12 && !eng.FindObject("GamePromotionCanvas"); ++i) {
        command(InputCommand::Next, 1);
        engine::Selectable* focused = ui.FocusedControl();
        ASSERT_NE(focused, nullptr);
        if (focused->Owner().Name() == "moreGames") command(InputCommand::Press);
    }
    EXPECT_NE(eng.FindObject("GamePromotionCanvas"), nullptr) << "Tab and Enter reach every button";
    command(InputCommand::Back);
    command(InputCommand::Back);
    EXPECT_EQ(eng.FindObject("SettingsPanel"), nullptr);
    EXPECT_FALSE(GameManager::GameStarted) << "closing panels starts no run";

    Open("Shop", kPhone);
    command(InputCommand::Back);
    EXPECT_EQ(eng.Scenes().ActivePath(), "scenes/Game.scene.json") << "Esc in the shop goes back to the game";
}
