#pragma once
// The game's and the shop's screens as a player sees them: headless, on a
// given screen and safe area, in a given language, with every panel the
// player can reach opened the way the player opens it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/game/run/RunFixture.h"
#include "tollwick/localization/PlayerLanguage.h"

struct ScreenCase {
    int width, height;
    engine::Rect safeArea;  // empty: the whole screen
    std::string Name() const;
};

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest();
    ~ScreensTest() override;

    // Sets the screen, then opens the scene and lets its labels settle.
    void Open(const char* scene, const ScreenCase& screen, const std::string& language = "en");
    // Shows the panels a run ends with (the revive offer, the end panel
    // with a new best), as the game would.
    void ShowRunEndPanels();
    // Opens the settings panel from the waiting screen, then the
    // cross-promotion panel from it, by tapping their buttons.
    void OpenSettingsAndMoreGames();

    void Frame(int n = 1);
    void TapOn(const std::string& name);
    engine::SceneObject& Find(const std::string& name);

    // Every active object of the open scenes, the panels opened over them included.
    static std::vector<engine::SceneObject*> ActiveObjects();

    std::unique_ptr<services::localization::Localization> localization;
    engine::Engine eng{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    engine::PhysicsSystem physics{eng};  // the run stays on its track once started
    engine::UISystem ui{eng};
};
