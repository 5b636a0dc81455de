/*
 * Drives the game's scenes without a player: it sets up a screen, loads a scene, queues input and
 * runs frames until the wanted panel stands. Open comes first, because the other steps look up
 * objects in the scene it loaded and lay out cards for the screen size it set. Queued taps and
 * pause requests are each followed by a few frames so that the engine can act on them. Screen,
 * input, preferences and the random seed are process-wide, so the fixture resets that state both
 * when it is built and when it is destroyed.
 */
#include "ScreensFixture.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/run/GameManager.h"
#include "game/run/GameOverScreen.h"
#include "game/run/WatchBestRunButton.h"
#include "services/ads/ScreenMetrics.h"
#include "services/localization/Localization.h"
#include "tollwick/ads/BannerSize.h"
#include "tollwick/ads/PrivacyChoicesButton.h"
#include "tollwick/notifications/PermissionCardLayout.h"
#include "tollwick/runtime/FitCanvasToScreen.h"

// A safe area of zero width stands for the whole screen and is left out, so a plain touch phone
// reads "1080x1920 touch".
std::string ScreenCase::Name() const {
    std::string name = fmt::format("{}x{}", width, height);
    if (safeArea.width > 0)
        name += fmt::format(" safe {},{},{},{}", safeArea.x, safeArea.y, safeArea.width, safeArea.height);
    return touch ? name + " touch" : name;
}

ScreensTest::ScreensTest(std::unique_ptr<engine::SdlPlatform> w)
    : window(std::move(w)), eng(engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}) {
    test_support::ResetProcessState();
    RegisterEverything();
    Tollwick::AdmobAdManager::PrivacyChoicesButton::Register();  // on the settings panel
    // The order matters to callers that load by index: scene 0 is the game.
    eng.Scenes().SetBuildList({"scenes/Game.scene.json", "scenes/Shop.scene.json"});
}

ScreensTest::~ScreensTest() { test_support::ResetProcessState(); }

void ScreensTest::Open(const char* scene, const ScreenCase& screen, const std::string& language) {
    engine::Screen::SetSize(screen.width, screen.height);
    engine::Input::SetTouchScreen(screen.touch);
    if (screen.safeArea.width > 0) {
        engine::Screen::SetSafeArea(screen.safeArea);
    } else {
        engine::Screen::ClearSafeArea();
    }
    // Destroys the old localization before the new one is made; the assignment alone would let
    // both exist for a moment.
    localization.reset();
    localization = Tollwick::Localization::OpenLocalization(language);
    // A failed assertion in these helpers ends only the helper, not the test that called it.
    ASSERT_TRUE(eng.Scenes().LoadScene(scene));
    Frame(130);  // past the prompt's one-second delay
}

void ScreensTest::ShowRunEndPanels() {
    Find("RevivePanel").SetActive(true);
    auto* end = Find("EndPanel").GetComponent<GameOverScreen>();
    ASSERT_NE(end, nullptr);
    end->SetRunResult(true, 7);
    end->Show(42);
    Frame(4);
}

void ScreensTest::OpenSettingsAndMoreGames() {
    TapOn("SettingsButton");
    // Checked before the next tap, because a missing moreGames button would only show up as an
    // exception from Find.
    ASSERT_NE(eng.FindObject("SettingsPanel"), nullptr) << "the settings button opens the panel";
    TapOn("moreGames");
    ASSERT_NE(eng.FindObject("GamePromotionCanvas"), nullptr) << "more games opens the cross-promotion panel";
    Frame(4);
}

namespace {

namespace Ads = Tollwick::AdmobAdManager;

// Lays the card out for the current screen and safe area, so call it after Open. Only the buttons
// the layout really has are listed as tap targets.
ShownScreen WithCard(std::string name, const services::ads::AdPresentation& ads,
                     const std::optional<services::consent::ConsentFormCard>& form) {
    ShownScreen shown{std::move(name), {}, {}};
    shown.card = Ads::OverlayLayout::Build(ads, form, engine::Screen::Width(), engine::Screen::Height(),
                                           engine::Screen::SafeArea());
    for (const auto& button : {shown.card->closeButton, shown.card->consentButton, shown.card->declineButton}) {
        if (button) shown.cardButtons.push_back(*button);
    }
    return shown;
}

// A full-screen advertisement halfway through its countdown, its close
// control up.
services::ads::AdPresentation FullScreenAd(services::ads::AdFormat format) {
    services::ads::AdPresentation ads;
    auto& ad = ads.fullScreen.emplace();
    ad.format = format;
    ad.testAd = true;
    ad.countdownSeconds = 5;
    ad.secondsLeft = 2.5f;
    ad.closeAvailable = true;
    return ads;
}

// The game scene's banner: adaptive, full width, at the bottom of the safe area.
services::ads::AdPresentation Banner() {
    services::ads::AdPresentation ads;
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
    const auto size = Ads::AdSizeFor(Ads::BannerSize::Adaptive);
    const auto metrics = services::ads::ScreenMetrics::ForSize(width, height);
    auto& strip = ads.banners.emplace_back();
    strip.testAd = true;
    strip.position = services::ads::AdPosition::Bottom;
    // The top edge is the screen height less the banner's: a 150-pixel banner on a 1920-pixel
    // screen starts at 1770, counting down from the top.
    strip.rect = {0, height - size.HeightPxOn(metrics), size.WidthPxOn(metrics), size.HeightPxOn(metrics)};
    return ads;
}

}  // namespace

void ScreensTest::WalkScreens(const ScreenCase& screen, const std::string& language,
                              const std::function<void(const ShownScreen&)>& look) {
    // Seeded before the scene loads, so that whatever the track draws while loading repeats too.
    engine::Random::InitState(7);  // the same track every time
    // A player with a best run kept: the waiting screen offers to watch it.
    engine::Prefs::SetInt(WatchBestRunButton::kKeptKey, 1);
    Open("Game", screen, language);
    // The game beneath stays on its waiting screen for this card and the next two; only the
    // overlay handed to the callback changes.
    look(WithCard("consent", {}, services::consent::ConsentFormCard{}));
    {
        ShownScreen card{"permission card", {}, {}};
        const auto layout = Tollwick::NotificationManager::PermissionCardLayout::Build(
            {}, engine::Screen::Width(), engine::Screen::Height(), engine::Screen::SafeArea());
        card.card = layout.overlay;
        for (const auto& button : {layout.allowButton, layout.denyButton}) {
            if (button) card.cardButtons.push_back(*button);
        }
        look(card);
    }
    look(WithCard("waiting", Banner(), std::nullopt));

    engine::Input::QueueFingerTap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
    Frame(90);
    look({"playing", {}, {}});
    // Esc, Back or a pad's Start mid-run.
    engine::Application::RequestPause();
    Frame(3);
    ASSERT_TRUE(eng.Paused());
    look({"paused", {}, {}});
    // The run must go on, since the walk later waits for it to end by itself.
    eng.Resume();
    Frame(2);

    Find("RevivePanel").SetActive(true);
    Frame(4);
    look({"revive offer", {}, {}});
    look(WithCard("rewarded ad", FullScreenAd(services::ads::AdFormat::Rewarded), std::nullopt));
    // Hidden again so that the panel doesn't show up in the end screens that follow.
    Find("RevivePanel").SetActive(false);

    // Left alone, the ball rolls off its plank and the game ends the run.
    auto* run = GameManager::Current();
    ASSERT_NE(run, nullptr);
    // The frame limit turns a run that never ends into a failed assertion below instead of a hang.
    for (int i = 0; i < 2400 && run->Status().state != RunState::Final; ++i) Frame();
    ASSERT_EQ(run->Status().state, RunState::Final);
    Frame(4);
    look({"end panel", {}, {}});
    look(WithCard("full-screen ad", FullScreenAd(services::ads::AdFormat::Interstitial), std::nullopt));
    auto* end = Find("EndPanel").GetComponent<GameOverScreen>();
    ASSERT_NE(end, nullptr);
    end->SetRunResult(true, 7);
    end->Show(42);
    Frame(4);
    look({"end panel, new best", {}, {}});

    // A fresh load brings back the waiting screen, as the settings button is gone once a run has
    // started.
    Open("Game", screen, language);
    TapOn("SettingsButton");
    look({"settings", {}, {}});
    TapOn("moreGames");
    Frame(4);
    look({"more games", {}, {}});

    Open("Shop", screen, language);
    look({"shop", {}, {}});
}

void ScreensTest::Frame(int n) { test_support::RunFrames(eng, n, test_support::kFineStep); }

void ScreensTest::TapOn(const std::string& name) {
    engine::SceneObject& target = Find(name);
    auto* rect = target.GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    // Aims at the centre of the object's rectangle as it is now, so the layout must have settled
    // before the call.
    engine::Input::QueueFingerTap(rect->WorldRect().Center());
    Frame(3);
}

engine::SceneObject& ScreensTest::Find(const std::string& name) {
    engine::SceneObject* found = eng.FindObject(name);
    // Throws because gtest's fatal assertions can't be used in a function that returns a value,
    // and a reference can't be null.
    if (!found) throw std::runtime_error("no object named " + name);
    return *found;
}

std::string ScreensTest::Path(const engine::SceneObject& o) {
    std::string path = o.Name();
    // Climbs to the root and puts each parent's name in front, giving a path such as
    // Canvas/Panel/Button.
    for (const engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->Owner().Name() + "/" + path;
    }
    return path;
}

float ScreensTest::PixelsPerPoint() {
    // The game's canvases: a 1080 x 1920 reference, fitted whole to the screen.
    constexpr float kWidth = 1080, kHeight = 1920;
    const float w = float(engine::Screen::Width()), h = float(engine::Screen::Height());
    const bool byHeight = Tollwick::FitCanvasToScreen::MatchFor(kWidth, kHeight, int(w), int(h)) > 0.5f;
    // Canvas scale times the 1080 / 390 units in a point. At 540 x 960 both ratios are 0.5, so a
    // point is about 1.38 pixels; at 1080 x 1920 it is about 2.77.
    return (byHeight ? h / kHeight : w / kWidth) * kWidth / 390.0f;
}

std::vector<engine::SceneObject*> ScreensTest::ActiveObjects() {
    std::vector<engine::SceneObject*> out;
    engine::Engine::Current().VisitObjects([&](engine::SceneObject& o) {
        if (o.ActiveInHierarchy()) out.push_back(&o);
        // Returning true keeps the visit going, so inactive objects are skipped without ending it.
        return true;
    });
    return out;
}
