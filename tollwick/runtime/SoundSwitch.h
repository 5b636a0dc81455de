#pragma once
// A toggle that mutes and unmutes every sound, the switch form of
// SoundOnOff: on means sound plays. It shows the stored choice from its first
// frame and remembers every change between launches.

#include "engine/scene/Engine.h"
#include "engine/ui/Toggle.h"

namespace Tollwick {

class SoundSwitch : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Toggle> toggle;
};

}  // namespace Tollwick
