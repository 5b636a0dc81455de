#pragma once
// Stepping a headless engine in tests: frames and seconds at one default
// step, and the reset of process-wide state (screen, input, preferences,
// listener volume) that no test may inherit from the one before it.

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/platform/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Engine.h"

namespace test_support {

// The frame time every helper uses unless a test asks for another.
inline constexpr float kFrameStep = 1.0f / 60;

inline void RunFrames(engine::Engine& engine, int frames, float step = kFrameStep) {
    for (int i = 0; i < frames; ++i) engine.RunFrame(step);
}

// Whole frames nearest to `seconds`.
inline int FramesIn(float seconds, float step = kFrameStep) { return int(std::lround(seconds / step)); }

inline void RunSeconds(engine::Engine& engine, float seconds, float step = kFrameStep) {
    RunFrames(engine, FramesIn(seconds, step), step);
}

// A phone's portrait screen without a safe area, no pointer, an empty
// in-memory preference store and full volume.
inline void ResetProcessState() {
    engine::Prefs::Use(nullptr);
    engine::Prefs::DeleteAll();
    engine::AudioListener::SetVolume(1);
    engine::Screen::ClearSafeArea();
    engine::Screen::SetSize(1080, 1920);
    engine::Input::Reset();
}

}  // namespace test_support
