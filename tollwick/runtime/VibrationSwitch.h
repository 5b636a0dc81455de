#pragma once
// The switch beside the sound switch: on means the phone buzzes briefly on a
// miss and on a new best (where it has a motor). It shows the stored choice
// from its first frame and remembers every change between launches. Buzz is
// how the game asks for one: it obeys the stored choice.

#include "engine/scene/Engine.h"
#include "engine/ui/Toggle.h"

namespace Tollwick {

class VibrationSwitch : public engine::Component {
public:
    // How long a miss and a new best buzz, in milliseconds.
    static constexpr int MISS_MS = 60;
    static constexpr int NEW_BEST_MS = 120;

    static bool IsVibrationOff();
    // A short buzz, unless the player switched it off.
    static void Buzz(int milliseconds);

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Toggle> toggle;
};

}  // namespace Tollwick
