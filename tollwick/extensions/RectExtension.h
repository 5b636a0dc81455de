#pragma once
// Measurements and edge insets of a UI layout rectangle. Measurements read
// the rectangle's four world corners afresh on every call (bottom-left,
// top-left, top-right, bottom-right) and use their x and y only.

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class RectTransform;
}

class RectExtension {
public:
    // The middle of the corners at z = 0.
    static engine::Vector3 GetWorldPosition(const engine::RectTransform& rect);
    // Bottom-left to bottom-right, in the plane; a turned rectangle keeps its width.
    static float GetWorldWidth(const engine::RectTransform& rect);
    // Bottom-left to top-left, in the plane.
    static float GetWorldHeight(const engine::RectTransform& rect);
    static engine::Vector2 GetBottomLeftCorner(const engine::RectTransform& rect);
    static engine::Vector2 GetTopLeftCorner(const engine::RectTransform& rect);
    static engine::Vector2 GetTopRightCorner(const engine::RectTransform& rect);
    static engine::Vector2 GetBottomRightCorner(const engine::RectTransform& rect);

    // Insets from the anchors: a positive value moves that edge inward, so
    // the right and top insets are stored negated in the upper-right offset.
    static void SetLeft(engine::RectTransform& rect, float left);
    static void SetRight(engine::RectTransform& rect, float right);
    static void SetTop(engine::RectTransform& rect, float top);
    static void SetBottom(engine::RectTransform& rect, float bottom);
    // The rectangle fills the area between its anchors.
    static void ClearOffset(engine::RectTransform& rect);
};
