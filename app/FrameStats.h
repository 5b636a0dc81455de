#pragma once
// What --stats prints at exit: frame-time percentiles, draw calls and heap
// allocations per frame, what the last frame asked of GL (calls, state
// changes, bytes sent) and the texture bytes sent once play had settled, the
// UI page's size, and when the last frame ended (so the time the process
// then takes to exit can be read from outside).

#include <array>
#include <string>

#include "engine/platform/GlLibrary.h"
#include "engine/scene/Engine.h"

class FrameStats : public engine::EngineSystem {
public:
    FrameStats() = default;
    explicit FrameStats(engine::Engine& engine) : EngineSystem(engine) {}
    void OnFrameStart() override;
    void OnEndOfFrame() override;
    // The lines printed at exit.
    std::string Report() const;

private:
    static constexpr int kSettledFrames = 120;
    static constexpr int kBuckets = 20000;  // 10 microseconds each, up to 200 ms
    std::array<unsigned, kBuckets> histogram_{};
    double frameStart_ = 0;
    double lastFrameEnd_ = 0;
    long long frames_ = 0;
    long long drawCalls_ = 0;
    int maxDrawCalls_ = 0;
    long long allocations_ = 0;
    long long allocationsAtStart_ = 0;
    double maxMs_ = 0;
    engine::GlCounts glAtStart_, glLastFrame_;
    unsigned long long settledTextureBytes_ = 0;
};
