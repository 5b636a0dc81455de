#pragma once
// A button that quits the game.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick {

class ExitButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void OnCreated() override;
    void OnStart() override;
};

}  // namespace Tollwick
