#include "game/run/RunFeedback.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Mathf.h"
#include "game/run/GameManager.h"

// With extra 0.22 and seconds 0.2, an age of 0.1 gives t 0.5, ease 0.25 and scale 1.055. A zero or
// negative duration gives a plain 1.
float RunFeedback::Pulse::Step(float dt, float extra, float seconds) {
    age += dt;
    if (seconds <= 0 || age >= seconds) return 1;
    const float t = age / seconds;
    const float ease = (1 - t) * (1 - t);  // quick out, soft landing
    return 1 + extra * ease;
}

template <class T>
void RunFeedback::ScaleTo(const engine::Ref<T>& label, float s, Shown& shown) {
    // The scale starts as NaN, which equals nothing, so the first write always goes through.
    if (shown.label == label.GetHandle() && shown.scale == s) return;
    T* c = label.Get();
    if (!c) return;
    c->GetTransform().SetLocalScale({s, s, 1});
    shown = {label.GetHandle(), s};
}

// Out of the frame's path: a pickup is rare next to the frames between.
[[gnu::cold]] void RunFeedback::ShowGems(int gems) {
    gemsPulse_.Play();
    seenGems_ = gems;
    if (engine::Text* label = gemsLabel.Get()) label->SetText(fmt::format("\u25C6 {}", seenGems_));
}

void RunFeedback::OnUpdate() {
    const GameManager* manager = game.Get();
    if (!manager) return;
    const RunStatus& run = manager->Status();
    const float dt = engine::Time::UnscaledDeltaTime();

    if (run.score > seenScore_) scorePulse_.Play();
    seenScore_ = run.score;
    if (run.collectedGems != seenGems_) ShowGems(run.collectedGems);
    // From the first pickup to the run's end: the end panel then shows the
    // gems won, and the counter would stick out above it.
    if (engine::Text* label = gemsLabel.Get()) {
        const bool show = seenGems_ > 0 && run.state != RunState::Final;
        if (label->Owner().ActiveSelf() != show) label->Owner().SetActive(show);
    }

    ScaleTo(scoreLabel, scorePulse_.Step(dt, punch, pulseSeconds), scoreShown_);
    ScaleTo(gemsLabel, gemsPulse_.Step(dt, punch * 1.5f, pulseSeconds * 1.5f), gemsShown_);
    if (engine::RectTransform* mark = newBestMark.Get(); mark && mark->Owner().ActiveInHierarchy()) {
        throbTime_ += dt;
        const float s = 1 + 0.07f * std::sin(throbTime_ * 2 * engine::Mathf::PI * 1.4f);
        mark->GetTransform().SetLocalScale({s, s, 1});
    }
}
