#include "game/run/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/run/GameManager.h"
#include "game/run/GameOverScreen.h"
#include "tollwick/ui/ReviveScreen.h"
#include "tollwick/runtime/RestartSceneButton.h"

namespace {

// Where a finger would press a UI control: the middle of its rectangle.
engine::Vector2 ScreenCentreOf(const engine::SceneObject& obj) {
    if (auto* rt = obj.GetComponent<engine::RectTransform>()) {
        const engine::Rect r = rt->WorldRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
}

}  // namespace

float Autoplayer::JumpDistance(const GameManager& game, float dt) {
    // The same steps the controller takes from the frame of the tap to the
    // landing: ramp the speed, move, advance the timer, land once it is due.
    float speed = game.Status().speed;
    float timer = 0;
    float travelled = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        speed = engine::Mathf::Clamp(speed + 0.05f * dt, 0.0f, game.maxSpeed);
        travelled += dt * speed;
        timer += dt;
        const float duration = game.initialJumpDuration + (speed - game.initialSpeed) * -0.03f;
        if (timer >= duration) break;
    }
    return travelled;
}

float Autoplayer::LongestJump(const GameManager& game, float dt) {
    // Every step's speed is held in [0, the top speed] and grows by its ramp
    // a frame at most; the jump lasts longest at the slowest. Frames in the
    // air times the fastest step, with room for rounding.
    const float slowest = std::clamp(game.Status().speed, 0.0f, game.maxSpeed);
    const float longest = game.initialJumpDuration + (slowest - game.initialSpeed) * -0.03f;
    const float frames = std::min(std::max(longest, 0.0f) / dt * 1.01f + 2, 10000.0f);
    const float fastest = std::min(std::max(game.Status().speed, 0.0f) + frames * 0.05f * dt + 1e-3f, game.maxSpeed);
    return frames * dt * fastest * 1.01f;
}

void Autoplayer::OnLateUpdate() {
    const engine::Engine& eng = engine::Engine::Current();
    // One press a frame; a press queued last frame has just been read.
    if (eng.FrameCount() <= lastTapFrame_ + 1) return;
    // Paused (the window went to the background): a tap goes on at once,
    // for the pause holds the clock every wait below counts on.
    if (eng.Paused()) {
        Tap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
        return;
    }
    // Whatever covers the game takes the press first, as it would a finger's.
    const std::optional<engine::Vector2> cover = overlayPress_ ? overlayPress_() : std::nullopt;
    if (Waited(overlaySince_, cover.has_value(), settings_.overlayDelay)) {
        Tap(*cover);
        overlaySince_ = -1;  // whatever comes up next gets its own look first
        return;
    }
    if (cover) return;

    if (!game_.Alive()) {
        game_ = GameManager::Current();
        missedAt_ = 0;
    }
    const GameManager* game = game_.Get();
    if (!game) return;
    const RunStatus& run = game->Status();
    if (run.state == RunState::Fallen && run.score > 0) missedAt_ = run.score;

    // A revive is always worth a video.
    Tollwick::UI::ReviveScreen* revive = game->reviveScreen.Get();
    const bool offered = revive && revive->Owner().ActiveInHierarchy() && revive->reviveButton;
    if (Waited(reviveSince_, offered, settings_.reviveDelay)) {
        Tap(ScreenCentreOf(revive->reviveButton->Owner()));
        return;
    }
    if (offered) return;

    if (GameManager::GameStarted) {
        promptSince_ = panelSince_ = -1;
        PlayRun(*game);
        return;
    }
    engine::SceneObject* prompt = game->tapToPlay.Get();
    if (Waited(promptSince_, prompt && prompt->ActiveInHierarchy(), settings_.startDelay)) {
        Tap(ScreenCentreOf(*prompt));
        return;
    }
    if (!settings_.restartAfterRun) return;
    engine::SceneObject* panel = game->gameOverScreen ? &game->gameOverScreen->Owner() : nullptr;
    const bool panelUp = panel && panel->ActiveInHierarchy();
    if (Waited(panelSince_, panelUp, settings_.restartDelay)) {
        auto* restart = panel->GetComponentInChildren<Tollwick::RestartSceneButton>();
        if (restart) Tap(ScreenCentreOf(restart->Owner()));
    }
}

bool Autoplayer::Waited(double& since, bool showing, float delay) const {
    if (!showing) {
        since = -1;
        return false;
    }
    const double now = engine::Time::UnscaledNow();
    if (since < 0) since = now;
    return now - since >= delay;
}

bool Autoplayer::WantsMiss(const GameManager& game) {
    const int every = settings_.missEvery;
    const int score = game.Status().score;
    return every > 0 && score > 0 && score % every == 0 && score != missedAt_;
}

void Autoplayer::PlayRun(const GameManager& game) {
    if (game.Status().isJumping || WantsMiss(game)) return;
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0) return;
    const float z = game.playerTransform->Position().z;
    // The plank under the ball, found from the track itself.
    const Cube* under = nullptr;
    for (const auto& ref : game.Status().cubes) {
        const Cube* c = ref.Get();
        if (!c) continue;
        const float front = c->GetTransform().Position().z;
        if (z >= front - c->Length() && z < front) {
            under = c;
            break;
        }
    }
    if (!under) return;
    // Take off so that the landing falls as far into the next plank as the
    // take-off lies before its end: the safest place on both.
    const float front = under->GetTransform().Position().z;
    // A press that takes a while to arrive is given that much earlier.
    const float ahead = settings_.pressLead * game.Status().speed;
    // Far from the take-off even for the longest jump the speed allows: no
    // need to work the jump out step by step.
    if (z + ahead < front - LongestJump(game, dt) * 0.5f) return;
    const float jump = JumpDistance(game, dt);
    if (z + ahead >= front - jump * 0.5f) Tap({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
}

void Autoplayer::Tap(engine::Vector2 position) {
    if (press_) {
        press_(position);
    } else {
        engine::Input::QueueFingerTap(position);
    }
    lastTapFrame_ = engine::Engine::Current().FrameCount();
    ++taps_;
}
