#include "app/BestRunKeeper.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/run/GameManager.h"
#include "game/progress/PlayerProgress.h"
#include "game/run/RunSummary.h"
#include "game/run/WatchBestRunButton.h"

BestRunKeeper::BestRunKeeper(engine::Engine& engine, const engine::ReplayRecorder* recorder, std::filesystem::path file,
                             void (*kept)())
    : EngineSystem(engine), recorder_(recorder), file_(std::move(file)), kept_(kept) {
    runsSeen_ = GameManager::runsFinished;
    best_ = PlayerProgress::BestScore();
    // A run is watched from its scene's first frame: the waiting screen, then the tap.
    loaded_ = engine.Scenes().sceneLoaded.AddListener(
        [this, &engine](const engine::Scene&) { runStart_ = engine.FrameCount(); });
}

BestRunKeeper::~BestRunKeeper() {
    if (engine::Engine* engine = JoinedEngine()) engine->Scenes().sceneLoaded.RemoveListener(loaded_);
}

void BestRunKeeper::OnEndOfFrame() {
    if (GameManager::runsFinished == runsSeen_) return;
    runsSeen_ = GameManager::runsFinished;
    const int best = PlayerProgress::BestScore();
    if (best <= best_) return;
    best_ = best;
    // Noted in memory first, so the run's end kept in the replay holds the
    // note; saved after the file, since a browser copies the folder to
    // lasting storage when the preferences are saved.
    engine::Prefs::SetInt(WatchBestRunButton::kKeptKey, 1);
    bool written = false;
    if (recorder_) {
        std::string problem = "the session grew too long for a replay";
        const auto replay = recorder_->Snapshot(RunSummaryJson(), runStart_);
        written = replay && replay->Write(file_, problem);
        if (written) {
            engine::Log::Info(fmt::format("Replay: the best run, {} points, is kept in {}.", best, file_.string()));
        } else {
            engine::Log::Warning(fmt::format("Replay: the best run is not kept: {}", problem));
        }
    }
    engine::Prefs::Save();
    // A save that had nothing new to commit stores no files: the file asks itself.
    if (written && kept_) kept_();
}
