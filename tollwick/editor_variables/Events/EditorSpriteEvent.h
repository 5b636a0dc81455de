#pragma once
// Passes an image on to its event unchanged; it has no modifier, whatever
// modifierEnabed says.

#include "tollwick/editor_variables/EditorVariableEvent.h"
#include "tollwick/editor_variables/SpriteRef.h"

namespace Tollwick::EditorVariables {

class EditorSpriteEvent : public EditorVariableEvent<SpriteRef> {
public:
    EditorSpriteEvent() = default;

    void Invoke(SpriteRef sprite) override;
    using engine::Component::Invoke;
};

}  // namespace Tollwick::EditorVariables
