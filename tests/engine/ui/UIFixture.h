#pragma once
// A headless engine with the UI types registered and a pointer the test
// drives frame by frame, plus helpers that build small canvases in code.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "engine/data/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"
#include "tests/support/Frames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

// Headless, but the pointer does what the test queued for the next poll.
class ScriptedPlatform final : public engine::Platform {
public:
    bool IsHeadless() const override { return true; }
    bool Poll() override {
        if (!steps.empty()) {
            steps.front()();
            steps.pop_front();
        }
        return true;
    }
    double Now() const override { return 0; }
    std::deque<std::function<void()>> steps;
};

class UITest : public ::testing::Test {
protected:
    UITest() {
        test_support::ResetProcessState();
        engine::RegisterUITypes();
    }
    ~UITest() override { test_support::ResetProcessState(); }

    void Frame(int n = 1) { test_support::RunFrames(engine, n); }
    // Pointer events land in the poll of the next frame.
    void Down(engine::Vector2 p) {
        platform.steps.push_back([p] { engine::Input::ReportPointerDown(p); });
        Frame();
    }
    void Move(engine::Vector2 p) {
        platform.steps.push_back([p] { engine::Input::ReportPointerMove(p); });
        Frame();
    }
    void Up(engine::Vector2 p) {
        platform.steps.push_back([p] { engine::Input::ReportPointerUp(p); });
        Frame();
    }

    engine::SceneObject* MakeCanvas(const std::string& name = "Canvas") {
        engine::SceneObject* o = engine.CreateObject(name);
        o->AddComponent<engine::Canvas>();
        return o;
    }
    // A child with a layout rectangle: anchors, pivot and offsets in one go.
    engine::RectTransform* MakeRect(engine::SceneObject* parent, const std::string& name, engine::Vector2 anchorMin,
                                    engine::Vector2 anchorMax, engine::Vector2 offsetMin, engine::Vector2 offsetMax,
                                    engine::Vector2 pivot = {0.5f, 0.5f}) {
        engine::SceneObject* o = engine.CreateObject(name);
        o->GetTransform().SetParent(&parent->GetTransform(), false);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->SetPivot(pivot);
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetOffsetMin(offsetMin);
        rt->SetOffsetMax(offsetMax);
        return rt;
    }

    ScriptedPlatform platform;
    engine::Engine engine{engine::EngineConfig{&platform, OCTAROLL_ASSETS_DIR}};
    engine::UISystem ui{engine};
};
