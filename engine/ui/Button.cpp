/*
 * Puts the click event and a callable Press in the type registry, over Selectable.
 */
#include "engine/ui/Button.h"

#include "engine/data/TypeRegistry.h"

namespace engine {

void Button::Register() {
    TypeRegistry::Register<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Method("Press", &Button::Press);
}

}  // namespace engine
