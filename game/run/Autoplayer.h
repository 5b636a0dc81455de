#pragma once
// Plays the run as a good player would, for the attract mode and soak runs.
// It only reads the run and presses the pointer: every action is a tap
// queued for the next frame, exactly as a finger would give it.

#include <functional>
#include <optional>

#include "engine/scene/Engine.h"

class GameManager;

class Autoplayer : public engine::EngineSystem {
public:
    struct Settings {
        float startDelay = 0.4f;    // seconds the prompt is on screen before the press
        float restartDelay = 1.0f;  // seconds the end panel is on screen before going again
        bool restartAfterRun = true;
        float overlayDelay = 0.6f;  // seconds something covers the game before the press
        float reviveDelay = 0.8f;   // seconds the revive offer is on screen before accepting it
        int missEvery = 0;          // > 0: miss on purpose when the score reaches a multiple of it
        float pressLead = 0.0f;     // seconds a press takes to arrive beyond the next frame
    };
    // Where a finger would press on whatever covers the game (an
    // advertisement's close control, a form's choice); none while nothing does.
    using OverlayPress = std::function<std::optional<engine::Vector2>()>;

    Autoplayer() = default;
    explicit Autoplayer(Settings settings) : settings_(settings) {}
    // Plays in the engine's loop for as long as it lives.
    Autoplayer(engine::Engine& engine, Settings settings) : EngineSystem(engine), settings_(settings) {}

    // After every component has run: a tap queued now lands in the next frame.
    void OnLateUpdate() override;

    void SetOverlayPress(OverlayPress press) { overlayPress_ = std::move(press); }
    // Where the presses go; none: a finger tap queued for the next frame.
    // A browser's test takes them and taps the page there itself.
    void SetPress(std::function<void(engine::Vector2)> press) { press_ = std::move(press); }

    long long TapsQueued() const { return taps_; }

    // How far the ball travels in a jump that starts next frame, given its
    // speed now and a steady frame time.
    static float JumpDistance(const GameManager& game, float dt);
    // A length no such jump exceeds, found without stepping it through.
    static float LongestJump(const GameManager& game, float dt);

private:
    void Tap(engine::Vector2 position);
    void PlayRun(const GameManager& game);
    // True while the run's score asks for a miss that has not happened yet.
    bool WantsMiss(const GameManager& game);
    bool Waited(double& since, bool showing, float delay) const;

    Settings settings_;
    OverlayPress overlayPress_;
    std::function<void(engine::Vector2)> press_;
    engine::Ref<GameManager> game_;
    double overlaySince_ = -1;
    double promptSince_ = -1;
    double panelSince_ = -1;
    double reviveSince_ = -1;
    int missedAt_ = 0;  // the score of this run's last miss on purpose
    long long lastTapFrame_ = -1000;
    long long taps_ = 0;
};
