#pragma once
// A view of the scene. Cameras draw by depth (lowest first) into their
// viewport rectangle (fractions of the screen), each clearing as it says and
// showing only the layers in its culling mask; a second camera with a small
// rectangle and its own layer is how a 3D preview sits inside a UI panel.
// Screen points are in pixels with the origin at the bottom-left; their z is
// the distance in front of the camera, in world units.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"
#include "engine/data/Codec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

enum class CameraClear {
    FogColor,    // the fog colour while fog is on, else the background colour
    SolidColor,  // always the background colour
    DepthOnly,   // keeps what earlier cameras drew
    Nothing,
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float orthographicSize = 5.0f;  // half the visible height (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClear clearFlags = CameraClear::FogColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect{0, 0, 1, 1};
    LayerMask cullingMask = LayerMask::Everything();

    // The first enabled camera tagged "MainCamera", or nullptr.
    static Camera* Main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& AllEnabled();

    // The viewport in pixels of the current screen.
    Rect PixelRect() const;
    float Aspect() const;
    Matrix4x4 ProjectionMatrix() const;
    // World to the camera's own space (looking along +Z).
    Matrix4x4 WorldToCameraMatrix() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    ~Camera() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Half the visible height and width at `distance` in front of the camera.
    Vector2 HalfExtentAt(float distance) const;
};

template <>
struct EnumNames<CameraClear> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, CameraClear> values[] = {{"FogColor", CameraClear::FogColor},
                                                                     {"SolidColor", CameraClear::SolidColor},
                                                                     {"DepthOnly", CameraClear::DepthOnly},
                                                                     {"Nothing", CameraClear::Nothing}};
};

}  // namespace engine
