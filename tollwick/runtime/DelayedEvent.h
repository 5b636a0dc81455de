#pragma once
// Raises its event once, a number of seconds of game time after its first
// frame: a tutorial hint, a panel that opens by itself, a demo's next step.

#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"

namespace Tollwick {

class DelayedEvent : public engine::Component {
public:
    float seconds = 0;
    engine::UIEvent onElapsed;

    void OnStart() override;

private:
    engine::Routine Wait();
};

}  // namespace Tollwick
