#include "tollwick/runtime/OpenPanelButton.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "tollwick/runtime/SafeTemplate.h"

namespace Tollwick {

engine::Canvas* OpenPanelButton::Open() {
    if (opened) return opened.Get();
    if (!panel) {
        engine::Log::Warning("The button '" + Owner().Name() + "' has no panel to open.");
        return nullptr;
    }
    opened = SafeTemplate::Clone(panel);
    return opened.Get();
}

void OpenPanelButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void OpenPanelButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) {
        button->onClick.AddListener([self = engine::Ref<OpenPanelButton>(this)] {
            if (self) self->Open();
        });
    }
}

}  // namespace Tollwick
