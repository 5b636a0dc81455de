#include "tollwick/runtime/ExitButton.h"

#include "engine/platform/Application.h"

namespace Tollwick {

void ExitButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) button->onClick.AddListener([] { engine::Application::Quit(); });
}

}  // namespace Tollwick
