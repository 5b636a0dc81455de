#pragma once
// A UI rectangle that frames a 3D view: it reports where it is on screen,
// and keeps a camera's viewport on that spot, so a model that only that
// camera sees (by its culling mask) shows inside the panel.

#include <vector>

#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Camera;

class ModelView final : public Component {
public:
    Ref<Camera> camera;  // optional: its viewport follows this rectangle

    // In screen pixels, origin bottom-left.
    Rect ScreenRect() const;
    // As fractions of the screen, the way a camera's viewport is given.
    Rect ViewportRect() const;
    // Moves the camera's viewport onto the rectangle (the UI system does
    // this every frame after layout).
    void UpdateCamera();

    ~ModelView() override;
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    // Every enabled model view.
    static const std::vector<ModelView*>& All();

    static void Register();
};

}  // namespace engine
