#pragma once
// A button that closes the panel it sits on: the panel's object goes, and
// everything on it with it, at the end of the frame.

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick {

class ClosePanelButton : public ButtonBehaviour {
public:
    engine::Ref<engine::SceneObject> panel;  // none: the top of this object's tree

    void OnStart() override;

protected:
    void OnClicked() override;
};

}  // namespace Tollwick
