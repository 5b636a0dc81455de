/*
 * Keeps a Ref to the last clone and hands it back until that panel is gone.
 */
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
    // A failed clone leaves opened empty, so the next press tries again.
    opened = SafeTemplate::Clone(panel);
    return opened.Get();
}

}  // namespace Tollwick
