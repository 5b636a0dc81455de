#include "game/run/RunSummary.h"

#include <nlohmann/json.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/run/GameManager.h"
#include "game/run/Player.h"

namespace {

const char* StateOf(const GameManager& game) {
    if (GameManager::GameStarted) return game.isJumping ? "jumping" : "rolling";
    // After a miss the ball is left to physics until the next run or revive.
    const Player* player = game.player.Get();
    const engine::Rigidbody* body = player ? player->rb.Get() : nullptr;
    const bool loose = body && !body->IsKinematic();
    const bool below = game.playerTransform && game.playerTransform->Position().y < game.groundHight - 0.01f;
    return loose || below ? "fallen" : "waiting";
}

}  // namespace

std::string RunSummaryJson() {
    engine::Engine& eng = engine::Engine::Current();
    nlohmann::ordered_json out;
    out["frames"] = eng.frameCount;
    const engine::Scene* scene = eng.Scenes().ActiveScene();
    out["scene"] = scene ? scene->name : std::string();
    const GameManager* game = engine::FindFirst<GameManager>();
    out["state"] = game ? StateOf(*game) : "none";
    out["score"] = game ? game->score : 0;
    out["collectedGems"] = game ? game->collectedGems : 0;
    out["speed"] = game ? game->speed : 0.0f;
    int planks = 0;
    if (game) {
        for (const auto& c : game->cubes) planks += c.Alive() ? 1 : 0;
    }
    out["livePlanks"] = planks;
    out["bestScore"] = GameManager::BestScore();
    out["gems"] = GameManager::Gems();
    return out.dump();
}
