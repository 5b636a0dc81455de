#pragma once
// The game scene, headless, with physics, sound (no device) and the UI's
// pointer handling, a fixed frame time and a seeded random generator.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"
#include "game/run/RegisterSceneTypes.h"
#include "tests/support/Frames.h"

inline constexpr const char* kGameScene = "scenes/Game.scene.json";

inline void RegisterEverything() { RegisterSceneTypes(); }

// Angles in [0, 360) compared the short way round.
inline float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// A run set up mid-way (a score, a speed, a timer), as only the controller
// could otherwise leave it.
struct GameManagerTestAccess {
    static RunStatus& Status(GameManager& game) { return game.run_; }
};
inline RunStatus& RunOf(GameManager& game) { return GameManagerTestAccess::Status(game); }

class RunTest : public ::testing::Test {
protected:
    RunTest() {
        test_support::ResetProcessState();
        engine::Random::InitState(7);
        RegisterEverything();
        eng.Scenes().SetBuildList({kGameScene});
    }
    ~RunTest() override { test_support::ResetProcessState(); }

    // Opens the game scene; its start-up runs with the first frame.
    void Load() { eng.Scenes().LoadScene(0); }
    void Frame(int n = 1) { test_support::RunFrames(eng, n, dt); }
    void Seconds(float s) { test_support::RunSeconds(eng, s, dt); }
    // A finger's press lands in the next frame and lifts in the one after.
    void Tap() { engine::Input::QueueFingerTap({540, 960}); }

    // The scene, then a press on the prompt once it shows: the run starts.
    void StartRun() {
        Load();
        PressPrompt();
    }
    void PressPrompt() {
        for (int i = 0; i < 240 && !(GameManager::Current() && Game().tapToPlay->ActiveSelf()); ++i) Frame();
        ASSERT_TRUE(Game().tapToPlay->ActiveSelf()) << "the prompt shows one second in";
        Tap();
        Frame(2);  // the prompt's button clicks when the finger lifts
        ASSERT_TRUE(GameManager::GameStarted);
    }

    GameManager& Game() { return *GameManager::Current(); }
    RunStatus& Run() { return RunOf(Game()); }
    engine::Transform& Ball() { return *Game().playerTransform; }
    engine::Transform& Camera() { return engine::Camera::Main()->GetTransform(); }

    float dt = 1.0f / 120;
    engine::Engine eng{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    engine::PhysicsSystem physics{eng};
    engine::AudioSystem audio{eng, engine::AudioSystemConfig{"", false, true, 512}};
    engine::UISystem ui{eng};
};
