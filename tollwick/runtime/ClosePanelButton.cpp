#include "tollwick/runtime/ClosePanelButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tollwick {

void ClosePanelButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void ClosePanelButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (!panel) panel = &GetTransform().Root()->Owner();
    if (button) {
        button->onClick.AddListener([self = engine::Ref<ClosePanelButton>(this)] {
            if (self && self->panel) engine::Engine::Current().Destroy(self->panel.Get());
        });
    }
}

}  // namespace Tollwick
