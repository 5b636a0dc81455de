/*
 * Keeps the list of enabled cameras and converts points between screen, viewport and world space.
 * Screen conversions go through the viewport: PixelRect places it on the screen, and its shape
 * gives the aspect that both HalfExtentAt and the projection use. Results are computed from the
 * current fields on each call, so there is nothing to refresh after a change.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Never freed: a camera freed during exit may still take itself out.
std::vector<Camera*>& EnabledList() {
    static auto* cams = new std::vector<Camera*>();
    return *cams;
}
}  // namespace

Camera* Camera::Main() {
    // A camera that is disabled and enabled again moves to the end, which can change the one found
    // here.
    for (Camera* c : EnabledList()) {
        if (c->Owner().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

// This is the live list: enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::AllEnabled() { return EnabledList(); }

void Camera::OnEnabled() {
    auto& v = EnabledList();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Camera::OnDisabled() { std::erase(EnabledList(), this); }

Camera::~Camera() { std::erase(EnabledList(), this); }

Rect Camera::PixelRect() const {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    // The edges are clamped, not the size: x = -0.25 with width 0.5 covers 0 to 0.25 of the
    // screen.
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // Equal planes would make the depth range zero and the projection divide by it.
    const float n = nearClipPlane, f = farClipPlane == nearClipPlane ? nearClipPlane + 0.01f : farClipPlane;
    if (orthographic) {
        // A flat box would have no inverse; keep a sliver of a view instead.
        const float hh = std::max(std::fabs(orthographicSize), 1e-4f), hw = hh * aspect;
        return Matrix4x4::Ortho(-hw, hw, -hh, hh, n, f);
    }
    return Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 0.01f, 179.0f), aspect, n, f);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The rigid inverse of the camera's placement; its scale plays no part.
    const Transform& t = GetTransform();
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::one).Inverse();
}

Vector2 Camera::HalfExtentAt(float distance) const {
    // At 60 degrees and distance 10 the half height is 10 * tan(30°), about 5.77; an orthographic
    // view ignores the distance.
    const float hh = orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {hh * Aspect(), hh};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = GetTransform();
    const Vector2 half = HalfExtentAt(v.z);
    const Vector3 local{(v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z};
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // Undoes ViewportToWorldPoint. Behind a perspective camera z and the half extents are
    // negative, which mirrors x and y, so callers should check the sign of z.
    const Vector3 local = Quaternion::Inverse(t.Rotation()) * (world - t.Position());
    const Vector2 half = HalfExtentAt(local.z);
    // A point in the camera's own plane has no place on a perspective screen.
    if (half.x == 0 || half.y == 0) return {0.5f, 0.5f, local.z};
    return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

}  // namespace engine
