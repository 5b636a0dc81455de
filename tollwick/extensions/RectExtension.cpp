/*
 * Measures a UI rectangle from its world corners and moves its edges relative to the anchors. The
 * measuring functions fetch the corners and pick them by Corner; each edge setter writes a whole
 * offset pair, reading the other component back so that the neighbouring edge stays where it is.
 */
#include "tollwick/extensions/RectExtension.h"

#include "engine/ui/RectTransform.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The values index the result of WorldCorners(), so they must follow its order.
enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

Vector2 CornerOf(const RectTransform& rect, Corner which) { return rect.WorldCorners()[which].XY(); }

}  // namespace

Vector3 RectExtension::GetWorldPosition(const RectTransform& rect) {
    const auto c = rect.WorldCorners();
    // x comes from one diagonal and y from the other; in a rectangle both have the same midpoint.
    // Corners (0, 0), (0, 2), (4, 2), (4, 0) give (2, 1, 0).
    return {(c[BottomLeft].x + c[TopRight].x) / 2, (c[TopLeft].y + c[BottomRight].y) / 2, 0};
}

float RectExtension::GetWorldWidth(const RectTransform& rect) {
    const auto c = rect.WorldCorners();
    // With z dropped, a rectangle tilted out of the plane measures narrower than it is.
    return Vector2::Distance(c[BottomLeft].XY(), c[BottomRight].XY());
}

float RectExtension::GetWorldHeight(const RectTransform& rect) {
    const auto c = rect.WorldCorners();
    return Vector2::Distance(c[BottomLeft].XY(), c[TopLeft].XY());
}

Vector2 RectExtension::GetBottomLeftCorner(const RectTransform& rect) { return CornerOf(rect, BottomLeft); }
Vector2 RectExtension::GetTopLeftCorner(const RectTransform& rect) { return CornerOf(rect, TopLeft); }
Vector2 RectExtension::GetTopRightCorner(const RectTransform& rect) { return CornerOf(rect, TopRight); }
Vector2 RectExtension::GetBottomRightCorner(const RectTransform& rect) { return CornerOf(rect, BottomRight); }

void RectExtension::SetLeft(RectTransform& rect, float left) { rect.SetOffsetMin({left, rect.OffsetMin().y}); }
// An inset of 10 is stored as x = -10, pulling the right edge to the left.
void RectExtension::SetRight(RectTransform& rect, float right) { rect.SetOffsetMax({-right, rect.OffsetMax().y}); }
void RectExtension::SetTop(RectTransform& rect, float top) { rect.SetOffsetMax({rect.OffsetMax().x, -top}); }
void RectExtension::SetBottom(RectTransform& rect, float bottom) { rect.SetOffsetMin({rect.OffsetMin().x, bottom}); }

void RectExtension::ClearOffset(RectTransform& rect) {
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
}
