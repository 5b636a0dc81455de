#pragma once
// What a button does, kept beside the button on its own object: the object
// always has a button, and before its first frame the behaviour takes it and
// listens to its clicks. A behaviour that outlives its object hears nothing.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick {

class ButtonBehaviour : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

protected:
    virtual void OnClicked() = 0;

    engine::Ref<engine::Button> button;
};

}  // namespace Tollwick
