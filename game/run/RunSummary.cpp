/*
 * Takes a snapshot of the engine, the run controller and the stored progress, and returns it as
 * one line of JSON. Fields read from the run fall back to fixed values when there is no
 * controller, while stored values and counters are read either way, so the same keys come out in
 * both cases.
 */
#include "game/run/RunSummary.h"

#include <nlohmann/json.hpp>

#include "engine/scene/SceneManager.h"
#include "game/run/GameManager.h"
#include "game/progress/PlayerProgress.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/extensions/PrefKeys.h"

std::string RunSummaryJson() {
    engine::Engine& eng = engine::Engine::Current();
    // Keys come out in the order they are assigned here; a plain json object would sort them by
    // name.
    nlohmann::ordered_json out;
    out["frames"] = eng.FrameCount();
    const engine::Scene* scene = eng.Scenes().ActiveScene();
    out["scene"] = scene ? scene->name : std::string();
    const GameManager* game = GameManager::Current();
    // Null when there is no controller, so every read through it below must test it first.
    const RunStatus* run = game ? &game->Status() : nullptr;
    out["state"] = run ? RunStateName(run->state) : "none";
    out["score"] = run ? run->score : 0;
    out["collectedGems"] = run ? run->collectedGems : 0;
    out["speed"] = run ? run->speed : 0.0f;
    int planks = 0;
    if (run) {
        // Dead planks stay out of the sum: five entries with two dead give 3.
        for (const auto& c : run->cubes) planks += c.Alive() ? 1 : 0;
    }
    out["livePlanks"] = planks;
    out["bestScore"] = PlayerProgress::BestScore();
    out["gems"] = PlayerProgress::Gems();
    out["revived"] = run ? run->isRevived : false;
    out["gamesPlayed"] = PlayerProgress::GamesPlayed();
    out["unlockedSkins"] = Tollwick::PrefKeys::UNLOCKED_SKINS.Get();
    out["selectedSkin"] = Tollwick::PrefKeys::SELECTED_SKIN.Get();
    out["runsFinished"] = GameManager::runsFinished;
    out["interstitialsShown"] = Tollwick::AdmobAdManager::AdmobAdManager::InterstitialAdsOpened();
    out["rewardedShown"] = Tollwick::AdmobAdManager::AdmobAdManager::RewardedAdsOpened();
    // Stored text may hold bytes that are not UTF-8 (a hand-edited store):
    // they print as U+FFFD rather than ending the run.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
