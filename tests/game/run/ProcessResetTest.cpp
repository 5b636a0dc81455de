// A new engine forgets what the one before it left in the process, in every
// room that keeps something process-wide; what the app sets before its
// engine on purpose (the screen, the preference store) is kept.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/Engine.h"
#include "game/run/RegisterSceneTypes.h"
#include "tests/support/Frames.h"
#include "tollwick/ads/AdmobAdManager.h"

namespace {

using Tollwick::AdmobAdManager::AdmobAdManager;

// Pairs a way to spoil one process-wide setting with a test of whether it is back at its starting
// value. The first test below spoils each setting in its list under one engine, ends that engine,
// and expects clean to answer false until a second engine is built and true after it.
struct Leftover {
    const char* name;
    std::function<void()> dirty;
    std::function<bool()> clean;
};

// Runs a few frames, leaves everything dirty and cleans nothing up: what a
// careless test or an earlier run in the same process would leave.
class CarelessRun {
public:
    explicit CarelessRun(const std::vector<Leftover>& leftovers) {
        // The frames come first: run afterwards, they could use up or overwrite some of the dirt,
        // such as the reported pointer.
        test_support::RunFrames(engine_, 2);
        for (const Leftover& l : leftovers) l.dirty();
    }

private:
    engine::Engine engine_;
};

TEST(ProcessReset, AFreshEngineSeesNothingAnEarlierOneLeft) {
    RegisterSceneTypes();
    test_support::ResetProcessState();
    // Read right after the reset, so the fog entry needs no fixed default: dirty sets the opposite
    // and clean compares with this value.
    const bool fogAtStart = engine::RenderSettings::Fog();
    const std::vector<Leftover> leftovers = {
        {"pointer",
         [] {
             engine::Input::ReportPointerDown({10, 10});
         },
         [] { return !engine::Input::RawPointerDown() && !engine::Input::PointerHeld(); }},
        {"quit request", [] { engine::Application::Quit(); }, [] { return !engine::Application::QuitRequested(); }},
        {"ray casts and triggers", [] { engine::Physics::queriesHitTriggers = false; },
         [] { return engine::Physics::queriesHitTriggers; }},
        {"gravity",
         [] {
             engine::Physics::SetGravity({0, 3, 0});
         },
         [] { return engine::Physics::Gravity().y == -9.81f && engine::Physics::Gravity().x == 0; }},
        {"fog", [=] { engine::RenderSettings::SetFog(!fogAtStart); },
         [=] { return engine::RenderSettings::Fog() == fogAtStart; }},
        {"draw calls", [] { engine::RenderStats::CountDrawCall(3, 12); },
         [] { return engine::RenderStats::DrawCalls() == 0 && engine::RenderStats::Triangles() == 0; }},
        {"volume", [] { engine::AudioListener::SetVolume(0); }, [] { return engine::AudioListener::Volume() == 1; }},
        {"full-screen ads switched off", [] { AdmobAdManager::DisableInterstitialAds(); },
         [] { return !AdmobAdManager::InterstitialAdsDisabled(); }},
        {"banner switched off", [] { AdmobAdManager::DisableBannerAds(); },
         [] { return !AdmobAdManager::BannerAdsDisabled(); }},
    };
    { CarelessRun run(leftovers); }
    // The first engine is already destroyed here, so the dirt must have outlived it. Without this
    // check an entry whose dirty did nothing would pass the final loop unnoticed.
    for (const Leftover& l : leftovers) EXPECT_FALSE(l.clean()) << l.name << " was never dirtied";

    // Construction alone has to do the resetting; no frame is run before the check.
    engine::Engine fresh;
    for (const Leftover& l : leftovers) EXPECT_TRUE(l.clean()) << l.name << " reached the fresh engine";
}

TEST(ProcessReset, WhatTheAppSetsBeforeItsEngineIsKept) {
    test_support::ResetProcessState();
    auto store = engine::PreferenceStore::InMemory();
    // The store is declared before the engine and so outlives it. Prefs is detached at the end of
    // the test, while the store still exists.
    engine::Prefs::Use(store.get());
    engine::Prefs::SetInt("gems", 40);
    engine::Screen::SetSize(720, 1280);
    engine::Screen::SetSafeArea({0, 40, 720, 1200});

    engine::Engine eng;
    EXPECT_EQ(engine::Screen::Width(), 720);
    EXPECT_EQ(engine::Screen::SafeArea().y, 40);
    // The same value through Prefs and straight from the store shows that the new engine neither
    // swapped the store nor emptied it.
    EXPECT_EQ(engine::Prefs::GetInt("gems"), 40);
    EXPECT_EQ(store->GetInt("gems"), 40);
    engine::Prefs::Use(nullptr);
    test_support::ResetProcessState();
}

}  // namespace
