#pragma once
// The layout rectangle of a UI object, beside its Transform.
//
// anchorMin and anchorMax are fractions of the parent's rectangle; the pivot
// is the fraction of this rectangle the object is placed, turned and scaled
// about; anchoredPosition is the pivot's offset from its anchor point and
// sizeDelta how much larger this rectangle is than the span of its anchors.
// The Transform's local x and y follow from these values (its z, rotation and
// scale stay its own), so world points of a UI object come from the
// Transform as for any other object. Under a screen-space canvas, world space
// is screen pixels, origin bottom-left.

#include <array>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 AnchorMin() const;
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const;
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const;
    // Keeps anchoredPosition and sizeDelta, so the rectangle moves about the pivot.
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const;
    void SetSizeDelta(Vector2 v);
    // The lower-left corner's offset from the lower anchor, and the
    // upper-right corner's offset from the upper anchor.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // This rectangle in its own space: the pivot is the origin.
    Rect GetRect() const;
    Vector2 Size() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    std::array<Vector3, 4> WorldCorners() const;
    void GetLocalCorners(Vector3 (&corners)[4]) const;
    // The smallest world-space (screen) rectangle holding the four corners.
    Rect WorldRect() const;
    // Whether a world-space (screen) point lies inside the turned rectangle.
    bool ContainsWorldPoint(Vector2 p) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors this rectangle to one edge of its parent, `inset` from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // As above, keeping the current size along that axis.
    void SetInsetFromParentEdge(Edge edge, float inset);

    // The parent object's layout rectangle, if it has one.
    RectTransform* ParentRect() const;

    // Brings the Transform's local x and y in line with the layout values;
    // with `subtree`, the children's too. Callers seldom need this: setters
    // and reads of the corners keep things current.
    void Apply(bool subtree);

    // A root canvas places its own rectangle on the screen.
    void DriveFromCanvas(Vector2 size);
    bool DrivenByCanvas() const { return drivenByCanvas_; }
    // Counts what may have moved a canvas's own rectangle behind its back:
    // a change to a driven rectangle, values read in from data, a rectangle
    // coming or going. A root canvas that sees the same count needs no new
    // placement for it.
    static unsigned long long CanvasRectChanges() { return canvasRectChanges_; }

    ~RectTransform() override { ++canvasRectChanges_; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

private:
    void Settle() const;
    void Changed(bool subtree);
    void ApplySelf();
    void RefreshChain() const;
    Vector2 AnchorReference() const;
    // Data setters only store: offsets read from a file are turned into
    // position and size once every field is in, whatever the fields' order.
    void DataAnchorMin(Vector2 v) { DataSet(anchorMin_, v); }
    void DataAnchorMax(Vector2 v) { DataSet(anchorMax_, v); }
    void DataPivot(Vector2 v) { DataSet(pivot_, v); }
    void DataAnchoredPosition(Vector2 v) { DataSet(anchoredPosition_, v); }
    void DataSizeDelta(Vector2 v) { DataSet(sizeDelta_, v); }
    static void DataSet(Vector2& field, Vector2 v) {
        field = v;
        ++canvasRectChanges_;
    }
    void DataOffsetMin(Vector2 v);
    void DataOffsetMax(Vector2 v);

    mutable Vector2 anchorMin_{0.5f, 0.5f};
    mutable Vector2 anchorMax_{0.5f, 0.5f};
    mutable Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    mutable Vector2 sizeDelta_{100, 100};
    mutable Vector2 pendingOffsetMin_, pendingOffsetMax_;
    mutable bool hasPendingMin_ = false, hasPendingMax_ = false;
    Vector2 written_;  // the local x, y this rectangle last gave its Transform
    bool hasWritten_ = false;
    bool drivenByCanvas_ = false;
    static inline unsigned long long canvasRectChanges_ = 0;
};

}  // namespace engine
