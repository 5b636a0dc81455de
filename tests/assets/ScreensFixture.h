#pragma once
// The game's and the shop's screens as a player sees them: headless, on a
// given screen and safe area, in a given language, with every panel the
// player can reach opened the way the player opens it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/game/run/RunFixture.h"
#include "tollwick/ads/OverlayLayout.h"
#include "tollwick/localization/PlayerLanguage.h"

struct ScreenCase {
    int width, height;
    engine::Rect safeArea;  // empty: the whole screen
    bool touch = false;     // a touch screen: the hints say "tap"
    std::string Name() const;
};

// One screen as the player meets it: the game's UI as it stands, and the
// SDK's card drawn over it, if any.
struct ShownScreen {
    std::string name;
    std::optional<Tollwick::AdmobAdManager::OverlayLayout> card;
    // Taps on the card: the buttons it draws.
    std::vector<engine::Rect> cardButtons;
};

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() : ScreensTest(nullptr) {}
    // With a window the screens can be drawn: the engine still runs
    // headless, and the window lends its GL context.
    explicit ScreensTest(std::unique_ptr<engine::SdlPlatform> window);
    ~ScreensTest() override;

    // Sets the screen, then opens the scene and lets its labels settle.
    void Open(const char* scene, const ScreenCase& screen, const std::string& language = "en");
    // Shows the panels a run ends with (the revive offer, the end panel
    // with a new best), as the game would.
    void ShowRunEndPanels();
    // Opens the settings panel from the waiting screen, then the
    // cross-promotion panel from it, by tapping their buttons.
    void OpenSettingsAndMoreGames();

    // Every screen a player can reach, in the order a player meets them:
    // the consent form and the permission card over the waiting screen, the
    // waiting screen, a run and its pause, the revive offer and the ads over it, the end
    // panel without and with a new best, the settings, more games and the
    // shop. `look` sees each one as it stands.
    void WalkScreens(const ScreenCase& screen, const std::string& language,
                     const std::function<void(const ShownScreen&)>& look);

    void Frame(int n = 1);
    void TapOn(const std::string& name);
    engine::SceneObject& Find(const std::string& name);

    // Every active object of the open scenes, the panels opened over them included.
    static std::vector<engine::SceneObject*> ActiveObjects();
    // Where an object sits in its tree, for messages.
    static std::string Path(const engine::SceneObject& o);
    // A point is what a 390-point-wide phone shows of the game's 1080-unit
    // layout, so buttons and texts measured in points scale with the canvas
    // on every screen.
    static float PixelsPerPoint();

    std::unique_ptr<services::localization::Localization> localization;
    std::unique_ptr<engine::SdlPlatform> window;
    engine::Engine eng;
    engine::PhysicsSystem physics{eng};  // the run stays on its track once started
    engine::UISystem ui{eng};
};
