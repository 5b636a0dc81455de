/*
 * Settles which panel to close at start and destroys it on a click.
 */
#include "tollwick/runtime/ClosePanelButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tollwick {

void ClosePanelButton::OnStart() {
    // Wires the click to OnClicked.
    ButtonBehaviour::OnStart();
    if (!panel) panel = &GetTransform().Root()->Owner();
}

void ClosePanelButton::OnClicked() {
    if (panel) engine::Engine::Current().Destroy(panel.Get());
}

}  // namespace Tollwick
