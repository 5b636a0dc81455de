#pragma once
// The sun of the scene: a directional light shining along its object's
// forward axis. The first enabled one lights everything; the ambient colour
// comes from the render settings.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::white;
    float intensity = 1.0f;

    // The direction the light travels, in the world.
    Vector3 Direction() const;

    // The first enabled light, or nullptr.
    static Light* Main();

    ~Light() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

}  // namespace engine
