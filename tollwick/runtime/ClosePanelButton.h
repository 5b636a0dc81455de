#pragma once
// A button that closes the panel it sits on: the panel's object goes, and
// everything on it with it, at the end of the frame.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick {

class ClosePanelButton : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;  // none: the top of this object's tree

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Button> button;
};

}  // namespace Tollwick
