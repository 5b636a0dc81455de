#pragma once
// A button: a click raises onClick, whose listeners come from the scene
// first, then from code.

#include "engine/data/UIEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    UIEvent onClick;

    // A click from code, as if the player had tapped it.
    void Press() { PointerClick(); }

    static void Register();

protected:
    void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine
