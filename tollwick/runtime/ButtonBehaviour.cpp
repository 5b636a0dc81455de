/*
 * Ensures the button at creation and wires it to OnClicked at start.
 */
#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick {

void ButtonBehaviour::OnCreated() {
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

// An override must call this one, or its clicks never reach OnClicked.
void ButtonBehaviour::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.AddListener([self = engine::Ref<ButtonBehaviour>(this)] {
            if (self) self->OnClicked();
        });
    }
}

}  // namespace Tollwick
