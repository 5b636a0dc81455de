#pragma once
// What makes a run feel alive without touching its rules: the score label
// punches on each landing, the run's gem counter counts up and pops on each
// pickup, and the "new best" mark on the end panel throbs while it shows.
// It only watches the run controller; every motion runs on unscaled time.

#include <limits>

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GameManager;

class RunFeedback : public engine::Component {
public:
    engine::Ref<GameManager> game;
    engine::Ref<engine::RectTransform> scoreLabel;
    engine::Ref<engine::Text> gemsLabel;  // the run's gems, shown from the first pickup
    engine::Ref<engine::RectTransform> newBestMark;
    float punch = 0.22f;  // extra scale at the start of a pulse
    float pulseSeconds = 0.2f;

    void OnUpdate() override;

private:
    struct Pulse {
        float age = 1e9f;
        void Play() { age = 0; }
        // Scale now: 1 + punch, easing back to 1.
        float Step(float dt, float punch, float seconds);
    };

    // The scale last written to a label. The labels' scale is this
    // component's alone, so a settled pulse costs no lookup and no write.
    struct Shown {
        engine::Handle label;
        float scale = std::numeric_limits<float>::quiet_NaN();
    };
    void ShowGems(int gems);
    template <class T>
    static void ScaleTo(const engine::Ref<T>& label, float s, Shown& shown);

    int seenScore_ = 0;
    int seenGems_ = 0;
    float throbTime_ = 0;
    Pulse scorePulse_;
    Pulse gemsPulse_;
    Shown scoreShown_;
    Shown gemsShown_;
};
