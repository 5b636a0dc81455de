#pragma once
// A button that loads the open scene again, from the start.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick {

class RestartSceneButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void OnCreated() override;
    void OnStart() override;
};

}  // namespace Tollwick
