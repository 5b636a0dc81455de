#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/Resources.h"
#include "engine/scene/Engine.h"
#include "tests/support/Frames.h"

// A headless engine with its audio device opened but paused: the test mixes
// block by block with Render and reads the mixer's state.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterAudioTypes();
        test_support::ResetProcessState();
    }
    void TearDown() override { test_support::ResetProcessState(); }

    // A clip whose every sample is `value`.
    engine::AudioClip* Constant(float value, int frames = 48000) {
        auto clip = engine::AudioClip::FromFrames("Constant", std::vector<float>(size_t(frames) * 2, value));
        return Keep(std::move(clip));
    }
    // A clip whose frame i holds i / frames on both channels.
    engine::AudioClip* Ramp(int frames) {
        std::vector<float> s(size_t(frames) * 2);
        for (int i = 0; i < frames; ++i) s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = float(i) / float(frames);
        return Keep(engine::AudioClip::FromFrames("Ramp", std::move(s)));
    }
    engine::AudioClip* Keep(std::unique_ptr<engine::AudioClip> clip) {
        clips.push_back(std::move(clip));
        return clips.back().get();
    }

    engine::AudioSource* Source(engine::AudioClip* clip, float volume = 1, float pitch = 1, bool loop = false) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(clip);
        s->SetVolume(volume);
        s->SetPitch(pitch);
        s->SetLoop(loop);
        return s;
    }

    // Mixes `frames` frames and returns them.
    std::vector<float> Mix(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        audio.Render(out.data(), frames);
        return out;
    }

    std::vector<std::unique_ptr<engine::AudioClip>> clips;  // outlive the engine's sources
    engine::Engine engine{engine::EngineConfig{nullptr, OCTAROLL_ASSETS_DIR}};
    engine::AudioSystem audio{engine, engine::AudioSystemConfig{"", true, true, 512}};
};
