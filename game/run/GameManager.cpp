#include "game/run/GameManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "game/progress/PlayerProgress.h"
#include "game/run/AudioManager.h"
#include "game/run/GameOverScreen.h"
#include "game/run/Player.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Prefs.h"
#include "tollwick/ads/AdmobAdManager.h"
#include "tollwick/runtime/VibrationSwitch.h"
#include "tollwick/ui/ReviveScreen.h"

namespace {
constexpr int kTrackLength = 20;
// Only a run longer than this earns the offer of a revive.
constexpr int kReviveScore = 15;
// More than are ever alive at once: a sparkle lasts under a second.
constexpr size_t kReadySparkles = 4;

Tollwick::AdmobAdManager::AdmobAdManager* Ads() { return Tollwick::AdmobAdManager::AdmobAdManager::Current(); }
}  // namespace

const char* RunStateName(RunState state) {
    switch (state) {
        case RunState::Waiting: return "waiting";
        case RunState::Rolling: return "rolling";
        case RunState::Jumping: return "jumping";
        case RunState::Fallen: return "fallen";
        case RunState::ReviveOffer: return "revive-offer";
        case RunState::RewardedAd: return "rewarded-ad";
        case RunState::Revived: return "revived";
        case RunState::Final: return "final";
    }
    return "waiting";
}

GameManager* GameManager::Current() { return engine::FindFirst<GameManager>(); }

GameManager::GameManager() { run_.cubes.reserve(kTrackLength + 1); }

void GameManager::OnStart() {
    engine::Application::SetTargetFrameRate(120);
    GameStarted = false;
    tapToPlay->SetActive(false);
    run_.speed = initialSpeed;
    const float width = player->playerWidth;
    playerTransform->SetPosition({0, cubePrefab->Offset() + Cube::Height() * 0.5f + width * 0.5f, width});
    run_.groundHight = playerTransform->Position().y;
    run_.jumpHeight = run_.groundHight + 1;
    // A sparkle is made the moment a gem is picked up, mid-run: a few wait
    // ready, so that a pick-up builds nothing then.
    gemParticlesPrefab.Reserve(kReadySparkles);
    Invoke("ActivateTapToPlay", 1);
}

void GameManager::OnUpdate() {
    // Paused, the run is a picture: the ball does not even spin.
    if (engine::Time::Paused()) return;
    Prune();

    if (run_.cubes.size() < kTrackLength) {
        run_.length = run_.cubes.empty() ? initialCubeLength : engine::Random::Range(minCubeLength, maxCubeLength);
        run_.latestCubePosition += engine::Vector3::forward * run_.length;
        const engine::Quaternion rot = run_.cubes.empty() ? engine::Quaternion::identity : NextRotation();
        SpawnCube(run_.latestCubePosition, rot, run_.length);
    }

    if (!GameStarted) return;

    const float dt = engine::Time::DeltaTime();
    run_.speed = engine::Mathf::Clamp(run_.speed + 0.05f * dt, 0.0f, maxSpeed);

    GroundCheck();

    // A tap anywhere, Space, Enter or a pad's A.
    const bool jump = engine::Input::PointerDown() || engine::Input::Commanded(engine::InputCommand::Press);
    if (jump && !run_.isJumping) StartJump();
    if (GameStarted) run_.state = run_.isJumping ? RunState::Jumping : RunState::Rolling;

    engine::Transform& ball = *playerTransform;
    ball.SetPosition(ball.Position() + engine::Vector3::forward * (dt * run_.speed));
    // Per frame, not per second: the spin is part of the look, not the rules.
    ball.Rotate({run_.speed * 1.15f, 0, 0}, engine::Space::Self);

    if (run_.isJumping) {
        run_.jumpingTimer += dt;
        const float duration = jumpDuration();
        const float u = run_.jumpingTimer * (2 / duration) - 1;
        engine::Vector3 p = ball.Position();
        p.y = run_.groundHight + engine::Mathf::Clamp(1 - u * u, 0.0f, 1.0f) * (run_.jumpHeight - run_.groundHight);
        ball.SetPosition(p);
        GetTransform().SetRotation(engine::Quaternion::Lerp(run_.startRotation, run_.targetRotation,
                                                            engine::Mathf::Clamp01(run_.jumpingTimer / duration)));
        if (run_.jumpingTimer >= duration) {
            if (AudioManager* audio = AudioManager::Current()) audio->Jump();
            ++run_.score;
            UpdateScoreUI();
            run_.isJumping = false;
            if (GameStarted) run_.state = RunState::Rolling;
        }
    }
}

bool GameManager::TrackInOrder() const {
    // A plank's world z is then its own z scaled and shifted: the sideways
    // parts of its place add nothing, so the spawn order is the order along
    // the track. Every plank still being a child here (a plank freed by
    // anything but Prune leaves this list short) keeps the list whole.
    const engine::Transform& self = GetTransform();
    const engine::Quaternion r = self.LocalRotation();
    return planksInOrder_ && !self.Parent() && r.x == 0 && r.y == 0 && self.LocalScale().z > 0 &&
           self.ChildCount() == run_.cubes.size();
}

void GameManager::Prune() {
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    const float limit = cam->GetTransform().Position().z - 2;
    if (TrackInOrder()) {
        // Oldest first: the first plank still ahead of the camera has every
        // later one ahead of it too.
        size_t gone = 0;
        bool whole = true;
        for (; gone < run_.cubes.size(); ++gone) {
            Cube* c = run_.cubes[gone].Get();
            if (!c) {
                whole = false;  // not as Prune left it: the full look below
                break;
            }
            if (!(c->GetTransform().Position().z < limit)) break;
            engine::Destroy(&c->Owner());
        }
        run_.cubes.erase(run_.cubes.begin(), run_.cubes.begin() + static_cast<std::ptrdiff_t>(gone));
        if (whole) return;
    }
    for (size_t i = 0; i < run_.cubes.size();) {
        Cube* c = run_.cubes[i].Get();
        if (!c || c->GetTransform().Position().z < limit) {
            if (c) engine::Destroy(&c->Owner());
            run_.cubes.erase(run_.cubes.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void GameManager::GroundCheck() {
    if (run_.cubes.size() < 2) return;
    const engine::Vector3 origin = playerTransform->Position();
    if (engine::Physics::Raycast(origin, engine::Vector3::down, FLT_MAX, cubeLayer, run_.hit)) {
        Cube* found = run_.hit.collider ? run_.hit.collider->GetComponentInParent<Cube>() : nullptr;
        run_.currentCube = found;
        run_.nextCube.Reset();
        if (!found) return;
        auto it = std::find_if(run_.cubes.begin(), run_.cubes.end(),
                               [&](const engine::Ref<Cube>& c) { return c && c->Equals(*found); });
        if (it != run_.cubes.end() && it + 1 != run_.cubes.end()) run_.nextCube = *(it + 1);
    } else if (!run_.isJumping) {
        player->ActivatePhysics();
        GameStarted = false;
        run_.state = RunState::Fallen;
        Tollwick::VibrationSwitch::Buzz(Tollwick::VibrationSwitch::MISS_MS);
        Invoke("GameOver", 0.5f);
    }
}

void GameManager::StartJump() {
    // With no plank ahead known yet there is nothing to roll to.
    if (!run_.nextCube) return;
    run_.isJumping = true;
    run_.jumpingTimer = 0;
    run_.startRotation = GetTransform().Rotation();
    const float z = run_.nextCube->GetTransform().LocalEulerAngles().z;
    run_.targetRotation = engine::Quaternion::Euler(0, 0, 360 - z);
}

void GameManager::StartGame() {
    GameStarted = true;
    run_.state = RunState::Rolling;
}

void GameManager::ActivateTapToPlay() { tapToPlay->SetActive(true); }

void GameManager::UpdateScoreUI() {
    if (scoreText) scoreText->SetText(fmt::format("{}", run_.score));
}

void GameManager::SpawnCube(engine::Vector3 pos, engine::Quaternion rot, float length) {
    Cube* made = cubePrefab.Clone(pos, engine::Quaternion::identity, &GetTransform());
    run_.cube = made;
    made->GetTransform().SetLocalRotation(rot);
    made->SetLength(length);
    made->id = run_.numberOfCubesSpawned;
    made->SetGemEnabled(RandomBool(0.2f));
    ++run_.numberOfCubesSpawned;
    // Placed here, further along than the newest: the track stays in order.
    const engine::Transform& t = made->GetTransform();
    const engine::Vector3 at = t.LocalPosition();
    if (run_.cubes.empty()) planksInOrder_ = true;
    const Cube* newest = run_.cubes.empty() ? nullptr : run_.cubes.back().Get();
    planksInOrder_ = planksInOrder_ && t.Parent() == &GetTransform() && std::isfinite(at.x) && std::isfinite(at.y) &&
                     (run_.cubes.empty() || (newest && at.z > newest->GetTransform().LocalPosition().z));
    run_.cubes.push_back(made);
}

engine::Quaternion GameManager::NextRotation() {
    const float r = engine::Random::Value();
    const float z = run_.latestCubeRotation.EulerAngles().z;
    const float next = r < 0.5f ? z + 45 : z - 45;
    run_.latestCubeRotation = engine::Quaternion::Euler(0, 0, next);
    return run_.latestCubeRotation;
}

bool GameManager::RandomBool(float probability) { return engine::Random::Value() < probability; }

void GameManager::GemCollected(engine::Vector3 position, engine::Transform* gemParent) {
    if (AudioManager* audio = AudioManager::Current()) audio->GemCollect();
    ++run_.collectedGems;
    if (gemParticlesPrefab) {
        const engine::Quaternion rot = gemParticlesPrefab->Rotation();
        gemParticlesPrefab.Clone(position, rot, gemParent);
    }
}

void GameManager::GameOver() {
    if (run_.state == RunState::Final) return;  // a run banks its result once
    const auto* ads = Ads();
    if (!run_.isRevived && run_.score > kReviveScore && ads && ads->IsRewardedAdReady() && reviveScreen) {
        run_.state = RunState::ReviveOffer;
        const engine::Ref<GameManager> self(this);
        reviveScreen->Show([self](bool accepted) {
            if (GameManager* game = self.Get()) game->OnReviveAnswer(accepted);
        });
        return;
    }
    FinalResult();
}

void GameManager::OnReviveAnswer(bool accepted) {
    auto* ads = Ads();
    if (!accepted || !ads) {
        run_.isRevived = true;
        GameOver();
        return;
    }
    run_.state = RunState::RewardedAd;
    // The answer may come on the advertising SDK's thread: it only hops.
    const engine::Ref<GameManager> self(this);
    ads->ShowRewardedAdIfLoaded([self](bool adOpened) {
        engine::MainThreadQueue::Post([self, adOpened] {
            if (GameManager* game = self.Get()) game->OnRewardAnswer(adOpened);
        });
    });
}

void GameManager::OnRewardAnswer(bool adOpened) {
    if (adOpened) {
        Revive();
        return;
    }
    run_.isRevived = true;
    GameOver();
}

void GameManager::Revive() {
    run_.isRevived = true;
    Cube* oldest = nullptr;
    for (const auto& c : run_.cubes) {
        if ((oldest = c.Get())) break;
    }
    if (oldest) {
        const float z = oldest->GetTransform().LocalEulerAngles().z;
        GetTransform().SetRotation(engine::Quaternion::Euler(0, 0, 360 - z));
        const float width = player->playerWidth;
        const float back = oldest->GetTransform().Position().z - oldest->Length();
        playerTransform->SetPosition({0, cubePrefab->Offset() + Cube::Height() * 0.5f + width * 0.5f, back + width});
    }
    player->ResetPos();
    // A tap in the very frame of the miss may have started a jump; carried
    // over, it would land at once and score a point for nothing.
    run_.isJumping = false;
    run_.jumpingTimer = 0;
    tapToPlay->SetActive(true);
    run_.state = RunState::Revived;
}

void GameManager::FinalResult() {
    run_.state = RunState::Final;
    ++runsFinished;
    const bool newBest = run_.score > PlayerProgress::BestScore();
    {
        // Best score, gems, the counted game and the free-gems flag land
        // together: a kill at any moment keeps all of them or none. The
        // panel only shows them.
        engine::PrefsBatch batch;
        if (newBest) {
            PlayerProgress::SetBestScore(run_.score);
            Tollwick::VibrationSwitch::Buzz(Tollwick::VibrationSwitch::NEW_BEST_MS);
        }
        PlayerProgress::AddGems(run_.collectedGems);
        PlayerProgress::SetCanAddGems(true);
        PlayerProgress::SetGamesPlayed(PlayerProgress::GamesPlayed() + 1);
        if (scoreText) scoreText->Owner().SetActive(false);
        if (gameOverScreen) {
            gameOverScreen->SetRunResult(newBest, run_.collectedGems);
            gameOverScreen->Show(run_.score);
        }
    }
}
