// The shipped settings panel, opened as the game opens it: every control
// does its job, and the card fits tall phones and short landscape windows.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITypes.h"
#include "tollwick/ads/PrivacyChoicesButton.h"
#include "tollwick/promotion/GamePromotionButton.h"
#include "tollwick/promotion/GamePromotionCanvas.h"
#include "tollwick/localization/PlayerLanguage.h"
#include "tollwick/promotion/RegisterPromotionTypes.h"
#include "tollwick/runtime/ClosePanelButton.h"
#include "tollwick/runtime/OpenPanelButton.h"
#include "tollwick/runtime/RegisterRuntimeTypes.h"
#include "tollwick/runtime/SoundSwitch.h"
#include "tollwick/runtime/URLOpener.h"
#include "tollwick/ui/RegisterUIWidgetTypes.h"
#include "tollwick/ui/RoundedButton.h"
#include "tollwick/ui/SwitchToggle.h"
#include "tollwick/urls/PrivacyPolicyButton.h"
#include "tollwick/urls/RegisterURLTypes.h"
#include "tollwick/urls/StoreButton.h"
#include "tollwick/urls/URLManager.h"
#include "tests/support/Frames.h"

namespace {

// Runs the shipped assets in an engine with preferences held in memory and links written to a
// list, so a test can press a control and read back its effect. Open must come before any lookup
// of a panel object.
class SettingsPanel : public testing::Test {
protected:
    SettingsPanel() {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(OCTAROLL_ASSETS_DIR);
        test_support::ResetProcessState();
        // The sound switch reads and writes its setting through Prefs, so tests can prepare or
        // inspect it directly in this store.
        engine::Prefs::Use(store.get());
        // The panel template names its components by type, so the types are registered before Open
        // loads it.
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();
        Tollwick::RegisterRuntimeTypes();
        Tollwick::UI::RegisterUIWidgetTypes();
        Tollwick::Localization::RegisterLocalizationTypes();  // the panels' labels
        Tollwick::URLManager::RegisterURLTypes();
        Tollwick::GamePromotion::RegisterPromotionTypes();
        Tollwick::AdmobAdManager::PrivacyChoicesButton::Register();
        // The chosen privacy link is kept for the whole process, so a link picked under another
        // test's language would otherwise be returned here.
        Tollwick::URLManager::URLManager::ResetCaches();
        // Hands out a pointer to a member, which is why the destructor has to take it back before
        // the list is destroyed.
        Tollwick::URLOpener::RecordLinksInto(&opened);
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR});
        eng->Scenes().CreateEmpty("Game");
    }
    ~SettingsPanel() override {
        Tollwick::URLOpener::RecordLinksInto(nullptr);
        Tollwick::URLManager::URLManager::ResetCaches();
        eng.reset();
        engine::Resources::UnloadAll();
        test_support::ResetProcessState();
    }

    // The settings button the game scene carries, pressed once.
    void Open() {
        // Only OpenPanelButton is added, yet a Button is pressed below: adding the opener brings
        // the Button with it.
        engine::SceneObject* o = eng->CreateObject("SettingsButton");
        auto* opener = o->AddComponent<Tollwick::OpenPanelButton>();
        // The loader is asked for a Template by type, which is what makes the static cast valid.
        // The reference is set before the first frame, so the opener already has its panel when it
        // starts.
        opener->panel = engine::TemplateRef<engine::Canvas>(static_cast<engine::Template*>(engine::Resources::LoadPath(
            "templates/SettingsPanel.template.json", engine::TypeRegistry::Of<engine::Template>())));
        // One frame for the opener to start before the press, and another after it for the new
        // panel to start before a test looks at it.
        Frame();
        o->GetComponent<engine::Button>()->Press();
        Frame();
    }
    void Frame() { test_support::RunFrames(*eng, 1); }
    engine::SceneObject& Object(const char* name) {
        engine::SceneObject* found = eng->FindObject(name);
        // The ASSERT macros work only in functions returning void, so this one uses EXPECT; the
        // message names the object that was not found.
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    engine::Button& ButtonOf(const char* name) { return *Object(name).GetComponent<engine::Button>(); }

    // Members are destroyed in reverse order, so the store and the list are declared before the
    // engine that uses them.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::InMemory();
    std::vector<std::string> opened;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(SettingsPanel, EveryControlIsARoundedButtonOrASwitchWiredToItsJob) {
    Open();
    EXPECT_NE(Object("privacyPolicy").GetComponent<Tollwick::URLManager::PrivacyPolicyButton>(), nullptr);
    EXPECT_NE(Object("rateGame").GetComponent<Tollwick::URLManager::StoreButton>(), nullptr);
    EXPECT_NE(Object("moreGames").GetComponent<Tollwick::GamePromotion::GamePromotionButton>(), nullptr);
    EXPECT_NE(Object("privacyChoices").GetComponent<Tollwick::AdmobAdManager::PrivacyChoicesButton>(), nullptr);
    EXPECT_NE(Object("close").GetComponent<Tollwick::ClosePanelButton>(), nullptr);
    for (const char* name : {"privacyPolicy", "rateGame", "moreGames", "privacyChoices", "close"}) {
        EXPECT_NE(Object(name).GetComponent<Tollwick::UI::RoundedButton>(), nullptr) << name;
    }
    EXPECT_NE(Object("SoundSwitch").GetComponent<Tollwick::UI::SwitchToggle>(), nullptr);
    EXPECT_NE(Object("SoundSwitch").GetComponent<Tollwick::SoundSwitch>(), nullptr);
}

TEST_F(SettingsPanel, ButtonsOpenTheirLinksThePromotionAndTheSoundSwitchMutes) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    Open();
    // Pressed while the locale is still German, so the link is right whether the language is read
    // on opening the panel or on the press.
    ButtonOf("privacyPolicy").Press();
    ButtonOf("rateGame").Press();
    ::unsetenv("LC_ALL");
    // The list holds the links in the order of the presses. The policy link carries the German
    // suffix; the store link has no language part.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tollwick.games/octaroll/privacy/de",
                                                "https://tollwick.games/store/octaroll?platform=android"}));

    ButtonOf("moreGames").Press();
    Frame();
    EXPECT_EQ(eng->FindAll<Tollwick::GamePromotion::GamePromotionCanvas>().size(), 1u);

    auto* sound = Object("SoundSwitch").GetComponent<engine::Toggle>();
    // Nothing was stored beforehand, so this also checks that sound is on by default.
    EXPECT_TRUE(sound->IsOn());
    sound->PointerClick();
    // The stored value is the reverse of the toggle: 1 means muted. The default of -1 tells a
    // value never written from a stored 0.
    EXPECT_EQ(store->GetInt("soundOff", -1), 1);

    ButtonOf("close").Press();
    // The panel is looked for one frame after the press, which gives the close time to take
    // effect.
    Frame();
    EXPECT_EQ(eng->FindObject("SettingsPanel"), nullptr);
}

TEST_F(SettingsPanel, AMutedPlayerSeesTheSwitchOffFromTheFirstFrame) {
    // Has to be stored before Open, because the test is about the state the switch starts in, not
    // about a later change.
    store->SetInt("soundOff", 1);
    Open();
    EXPECT_FALSE(Object("SoundSwitch").GetComponent<engine::Toggle>()->IsOn());
    // The knob's anchor is 0.05 of the width when off and 0.95 when on.
    EXPECT_FLOAT_EQ(Object("Knob").GetComponent<engine::RectTransform>()->AnchorMin().x, 0.05f) << "knob on the left";
    const engine::Color track = Object("Track").GetComponent<engine::Image>()->GetColor();
    EXPECT_LT(track.g, 0.5f) << "the off colour, not the teal of on";
}

// The unnamed namespace keeps this apart from the differently shaped ScreenCase in the tracking
// tests, should both be linked into one program.
struct ScreenCase {
    const char* name;
    int width, height;
    engine::Rect safe;  // empty: the whole screen
};

inline void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class SettingsPanelFit : public SettingsPanel, public testing::WithParamInterface<ScreenCase> {};

// Shared edges count as inside, and half a unit of slack absorbs rounding in the layout: against
// an outer edge at 0, an inner edge at -0.4 passes and one at -0.6 fails.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    const float slack = 0.5f;
    return inner.XMin() >= outer.XMin() - slack && inner.YMin() >= outer.YMin() - slack &&
           inner.XMax() <= outer.XMax() + slack && inner.YMax() <= outer.YMax() + slack;
}

TEST_P(SettingsPanelFit, CardAndEveryButtonStayOnTheSafePartOfTheScreen) {
    const ScreenCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    // An empty rectangle has width 0 and skips the call, leaving the safe area at its default.
    // Size and safe area are both in place before Open, so the first layout already uses them.
    if (c.safe.width > 0) engine::Screen::SetSafeArea(c.safe);
    Open();
    const engine::Rect screen = engine::Screen::SafeArea();
    const engine::Rect card = Object("Card").GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_TRUE(Inside(card, screen)) << "card " << card.x << "," << card.y << " " << card.width << "x" << card.height;
    // These are checked against the card rather than the screen; as the card was checked above,
    // they are on the safe area as well, give or take the slack.
    for (const char* name :
         {"Title", "SoundSwitch", "privacyPolicy", "rateGame", "moreGames", "privacyChoices", "close"}) {
        const engine::Rect r = Object(name).GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_TRUE(Inside(r, card)) << name << " " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // Buttons big enough for a thumb: at least 7 mm on a 400 dpi phone, and
    // the same share of a short window.
    const engine::Rect close = Object("close").GetComponent<engine::RectTransform>()->WorldRect();
    // Works out at 120 pixels on the 2400 high phone and 27 in the 540 high window.
    EXPECT_GE(close.height / float(c.height), 0.05f);

    // The promotion panel it opens fits the same screen, its cells included.
    ButtonOf("moreGames").Press();
    Frame();
    const auto promotions = eng->FindAll<Tollwick::GamePromotion::GamePromotionCanvas>();
    // ASSERT stops the test here, because the next line reads the first element.
    ASSERT_EQ(promotions.size(), 1u);
    // The card is reached by position: the first child of the canvas's second child. Reordering
    // the children in the promotion template breaks this lookup.
    engine::Transform& promoCard = *promotions[0]->GetTransform().Child(1)->Child(0);
    const engine::Rect promo = promoCard.Owner().GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_TRUE(Inside(promo, screen)) << "promotion card " << promo.x << "," << promo.y << " " << promo.width << "x"
                                       << promo.height;
    std::vector<engine::RectTransform*> parts;
    promoCard.Owner().GetComponentsInChildren<engine::RectTransform>(parts);
    // Without a minimum the loop below would pass on an empty list and prove nothing.
    EXPECT_GT(parts.size(), 10u) << "cells and buttons";
    for (const engine::RectTransform* part : parts) {
        const engine::Rect r = part->WorldRect();
        EXPECT_TRUE(Inside(r, promo)) << part->Owner().Name() << " " << r.x << "," << r.y << " " << r.width << "x"
                                      << r.height;
    }
}

// The notched phone keeps 100 pixels free at each end of its height (100 + 2200 = 2300 of 2400).
// The landscape phone keeps 132 free at each side (132 + 2136 = 2268 of 2400).
INSTANTIATE_TEST_SUITE_P(Screens, SettingsPanelFit,
                         testing::Values(ScreenCase{"Phone", 1080, 1920, {}},
                                         ScreenCase{"NotchedPhone", 1080, 2400, {0, 100, 1080, 2200}},
                                         ScreenCase{"SmallWindow", 540, 960, {}},
                                         ScreenCase{"ShortLandscapeWindow", 960, 540, {}},
                                         ScreenCase{"LandscapePhone", 2400, 1080, {132, 0, 2136, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
