#pragma once
// Fixtures for the render tests: a headless engine, and a windowed one on
// SDL's offscreen driver (a real GL ES context on Mesa, no display needed)
// that skips itself when no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/UITypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/Frames.h"

class HeadlessRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();  // the demo scene carries a UI panel
        test_support::ResetProcessState();
    }
    void Frame(int n = 1, float dt = test_support::kFrameStep) { test_support::RunFrames(eng, n, dt); }
    engine::Engine eng{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
};

class GlRenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 270, kHeight = 480;

    void SetUp() override {
        // Tests never need a visible window; an explicit driver choice wins.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::RegisterRenderTypes();
        engine::RegisterUITypes();  // the demo scene carries a UI panel
        test_support::ResetProcessState();
        engine::Application::SetFocused(true);
        engine::SdlPlatformOptions opt;
        opt.width = kWidth;
        opt.height = kHeight;
        opt.msaaSamples = 0;  // exact pixels for the colour checks
        opt.vsync = false;
        std::string error;
        platform = engine::SdlPlatform::Create(opt, error);
        if (!platform) GTEST_SKIP() << "no GL context: " << error;
        eng = std::make_unique<engine::Engine>(engine::EngineConfig{platform.get(), OCTAROLL_ASSETS_DIR});
        render = std::make_unique<engine::RenderSystem>(*eng);
    }
    void TearDown() override {
        render.reset();
        eng.reset();
        platform.reset();
    }
    void Frame(int n = 1, float dt = test_support::kFrameStep) { test_support::RunFrames(*eng, n, dt); }

    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::RenderSystem> render;
};
