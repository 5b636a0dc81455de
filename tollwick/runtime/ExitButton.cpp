#include "tollwick/runtime/ExitButton.h"

#include "engine/platform/Application.h"

namespace Tollwick {

void ExitButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void ExitButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) button->onClick.AddListener([] { engine::Application::Quit(); });
}

}  // namespace Tollwick
