#pragma once
// A headless engine with the game's types, the real assets folder, an
// in-memory preference store and a phone screen at half size (so the UI's
// world units are not its reference units), plus catalogues made in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/Frames.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UISystem.h"
#include "game/economy/SkinManager.h"
#include "game/economy/SkinSettings.h"
#include "tests/game/run/RunFixture.h"  // the game's types, as the run registers them

class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() {
        test_support::ResetProcessState();
        engine::Screen::SetSize(540, 960);
        RegisterEverything();
    }
    ~EconomyTest() override { test_support::ResetProcessState(); }

    void Frame(int n = 1) { test_support::RunFrames(eng, n); }
    // A press and its lift at a screen point (pixels, origin bottom-left).
    void Tap(engine::Vector2 at) {
        engine::Input::QueueFingerTap(at);
        Frame(2);
    }

    // A catalogue of n skins, each with its own material.
    SkinSettings& Catalogue(int n, bool unlockAll = false, int price = 100) {
        settings = std::make_unique<SkinSettings>();
        settings->unlockAllSkins = unlockAll;
        settings->skinPrice = price;
        materials.clear();
        for (int i = 0; i < n; ++i) {
            materials.push_back(std::make_unique<engine::Material>());
            materials.back()->color = engine::Color(0.1f * float(i), 0.5f, 1.0f, 1.0f);
            settings->skins.push_back({materials.back().get()});
        }
        return *settings;
    }
    // A skin manager on the catalogue last made (one of n skins if none).
    SkinManager& Manager(int n = 5) {
        if (!settings) Catalogue(n);
        auto* manager = eng.CreateObject("SkinManager")->AddComponent<SkinManager>();
        manager->settings = settings.get();
        return *manager;
    }

    static std::string Owned() { return engine::Prefs::GetString("unlockedSkins", "(absent)"); }

    engine::Engine eng{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    engine::UISystem ui{eng};
    std::vector<std::unique_ptr<engine::Material>> materials;
    std::unique_ptr<SkinSettings> settings;
    engine::LogCapture log;
};
