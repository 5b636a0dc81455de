#pragma once
// Stepping a headless engine in tests: frames and seconds at one default
// step, and the reset of process-wide state that no test may inherit from
// the one before it.

#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"

namespace test_support {

// The frame time every helper uses unless a test asks for another.
inline constexpr float kFrameStep = 1.0f / 60;
// The headless app's frame time: tests of physics and of a run step at it.
inline constexpr float kFineStep = 1.0f / 120;

inline void RunFrames(engine::Engine& engine, int frames, float step = kFrameStep) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(step);
}

// Whole frames nearest to `seconds`.
inline int FramesIn(float seconds, float step = kFrameStep) { return int(std::lround(seconds / step)); }

inline void RunSeconds(engine::Engine& engine, float seconds, float step = kFrameStep) {
    RunFrames(engine, FramesIn(seconds, step), step);
}

// What a new engine forgets (the pointer, physics and render settings, the
// volume, the ad manager's statics), and what the app sets before its
// engine on purpose: here a phone's portrait screen without a safe area and
// an empty in-memory preference store. Nothing waits for the main thread.
inline void ResetProcessState() {
    engine::Engine::ResetProcessState();
    engine::Prefs::Use(nullptr);
    engine::Prefs::DeleteAll();
    engine::Screen::ClearSafeArea();
    engine::Screen::SetSize(1080, 1920);
    engine::MainThreadQueue::Current().Clear();
}

}  // namespace test_support
