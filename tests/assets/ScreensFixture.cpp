#include "ScreensFixture.h"

#include <fmt/format.h>

#include "game/run/GameOverScreen.h"
#include "services/localization/Localization.h"
#include "tollwick/ads/PrivacyChoicesButton.h"

std::string ScreenCase::Name() const {
    if (safeArea.width <= 0) return fmt::format("{}x{}", width, height);
    return fmt::format("{}x{} safe {},{},{},{}", width, height, safeArea.x, safeArea.y, safeArea.width,
                       safeArea.height);
}

ScreensTest::ScreensTest() {
    test_support::ResetProcessState();
    RegisterEverything();
    Tollwick::AdmobAdManager::PrivacyChoicesButton::Register();  // on the settings panel
    eng.Scenes().SetBuildList({"scenes/Game.scene.json", "scenes/Shop.scene.json"});
}

ScreensTest::~ScreensTest() {
    test_support::ResetProcessState();
}

void ScreensTest::Open(const char* scene, const ScreenCase& screen, const std::string& language) {
    engine::Screen::SetSize(screen.width, screen.height);
    if (screen.safeArea.width > 0) {
        engine::Screen::SetSafeArea(screen.safeArea);
    } else {
        engine::Screen::ClearSafeArea();
    }
    localization.reset();
    localization = Tollwick::Localization::OpenLocalization(language);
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
    ASSERT_NE(eng.FindObject("SettingsPanel"), nullptr) << "the settings button opens the panel";
    TapOn("moreGames");
    ASSERT_NE(eng.FindObject("GamePromotionCanvas"), nullptr) << "more games opens the cross-promotion panel";
    Frame(4);
}

void ScreensTest::Frame(int n) { test_support::RunFrames(eng, n, test_support::kFineStep); }

void ScreensTest::TapOn(const std::string& name) {
    engine::SceneObject& target = Find(name);
    auto* rect = target.GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    engine::Input::QueueFingerTap(rect->WorldRect().Center());
    Frame(3);
}

engine::SceneObject& ScreensTest::Find(const std::string& name) {
    engine::SceneObject* found = eng.FindObject(name);
    if (!found) throw std::runtime_error("no object named " + name);
    return *found;
}

std::vector<engine::SceneObject*> ScreensTest::ActiveObjects() {
    std::vector<engine::SceneObject*> out;
    engine::Engine::Current().VisitObjects([&](engine::SceneObject& o) {
        if (o.ActiveInHierarchy()) out.push_back(&o);
        return true;
    });
    return out;
}
