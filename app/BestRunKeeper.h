#pragma once
// Keeps the player's best run. When a run ends on a new best score, the
// session's replay up to that frame goes to the data folder (written beside
// and renamed over, at most engine::Replay::kMaxBytes), to be watched from
// the frame that run's scene loaded. The preferences note that a best run
// is kept (the waiting screen's button reads it); a playback notes it in
// its private copy at the same frame, so it sees the same screens, and
// writes no file.

#include <filesystem>

#include "engine/core/Event.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/Engine.h"

class BestRunKeeper final : public engine::EngineSystem {
public:
    static constexpr const char* kFileName = "best-run.replay";

    // recorder: none in a playback. kept: after the file was written (the
    // page stores its files then).
    BestRunKeeper(engine::Engine& engine, const engine::ReplayRecorder* recorder, std::filesystem::path file,
                  void (*kept)() = nullptr);
    ~BestRunKeeper() override;

    void OnEndOfFrame() override;

private:
    const engine::ReplayRecorder* recorder_;
    std::filesystem::path file_;
    void (*kept_)() = nullptr;
    engine::ListenerId loaded_ = 0;
    long long runsSeen_ = 0;
    int best_ = 0;
    long long runStart_ = 0;
};
