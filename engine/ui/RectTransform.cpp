/*
 * Keeps a UI rectangle as anchors, pivot, position and size, and derives the Transform's local x
 * and y from them. Setters first settle offsets still waiting from data, then store, reapply the
 * placement and mark the layout dirty. Sizes are computed on demand by walking up the parents,
 * while reads of world corners first refresh the chain from the root canvas down. A position
 * written straight to the Transform is noticed on the next apply and taken over as the anchored
 * position.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
// Positive when p lies left of the line from a to b, negative on the right, zero on it.
float Cross(Vector3 a, Vector3 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }
}  // namespace

// ---------------------------------------------------------------- values

Vector2 RectTransform::AnchorMin() const { return anchorMin_; }
Vector2 RectTransform::AnchorMax() const { return anchorMax_; }
Vector2 RectTransform::Pivot() const { return pivot_; }
Vector2 RectTransform::AnchoredPosition() const {
    Settle();
    return anchoredPosition_;
}
Vector2 RectTransform::SizeDelta() const {
    Settle();
    return sizeDelta_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Offsets waiting from data must be converted before the new value is stored; converted later,
    // they would overwrite or distort it. The other setters settle first for the same reason.
    Settle();
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Settle();
    anchorMax_ = v;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    Settle();
    pivot_ = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Settle();
    anchoredPosition_ = v;
    // Children are placed relative to this rectangle's size and pivot, so a plain move needs no
    // pass over the subtree.
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Settle();
    sizeDelta_ = v;
    Changed(true);
}

Vector2 RectTransform::OffsetMin() const {
    Settle();
    return anchoredPosition_ - Mul(sizeDelta_, pivot_);
}
Vector2 RectTransform::OffsetMax() const {
    Settle();
    return anchoredPosition_ + Mul(sizeDelta_, Vector2::one - pivot_);
}

// Moves the lower corner and leaves the upper one in place. With size 100, pivot 0.5 and position
// 0 the lower offset is -50; setting -30 gives size 80 and position 10, and the upper offset is
// still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Settle();
    const Vector2 offset = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
    sizeDelta_ -= offset;
    anchoredPosition_ += Mul(offset, Vector2::one - pivot_);
    Changed(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Settle();
    const Vector2 offset = v - (anchoredPosition_ + Mul(sizeDelta_, Vector2::one - pivot_));
    sizeDelta_ += offset;
    anchoredPosition_ += Mul(offset, pivot_);
    Changed(true);
}

// Only stores, since the pivot, position and size it is measured against may not have been read
// yet.
void RectTransform::DataOffsetMin(Vector2 v) {
    pendingOffsetMin_ = v;
    hasPendingMin_ = true;
    ++canvasRectChanges_;
}
void RectTransform::DataOffsetMax(Vector2 v) {
    pendingOffsetMax_ = v;
    hasPendingMax_ = true;
    ++canvasRectChanges_;
}

// Turns stored offsets into position and size, once, on first need; const because getters call it.
// Each step keeps the opposite corner, so both offsets hold at the end. From the defaults, offsets
// 10 and -10 give size 40 and position 30, then size -20 and position 0.
void RectTransform::Settle() const {
    if (!hasPendingMin_ && !hasPendingMax_) return;
    if (hasPendingMin_) {
        hasPendingMin_ = false;
        const Vector2 offset = pendingOffsetMin_ - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
        sizeDelta_ -= offset;
        anchoredPosition_ += Mul(offset, Vector2::one - pivot_);
    }
    if (hasPendingMax_) {
        hasPendingMax_ = false;
        const Vector2 offset = pendingOffsetMax_ - (anchoredPosition_ + Mul(sizeDelta_, Vector2::one - pivot_));
        sizeDelta_ += offset;
        anchoredPosition_ += Mul(offset, pivot_);
    }
}

// ---------------------------------------------------------------- geometry

RectTransform* RectTransform::ParentRect() const {
    const Transform* p = GetTransform().Parent();
    return p ? p->Owner().GetComponent<RectTransform>() : nullptr;
}

// Recurses through the parents until a canvas-driven rectangle or one without a parent rectangle.
// Anchors 0 to 1 in a parent of 200 with sizeDelta -20 give 180.
Vector2 RectTransform::Size() const {
    Settle();
    if (drivenByCanvas_) return sizeDelta_;
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->Size() : Vector2::zero;
    return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::GetRect() const {
    const Vector2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Where the pivot sits when anchoredPosition is zero, in the parent's space.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    const Rect pr = parent ? parent->GetRect() : Rect{};
    const Vector2 lo = pr.Min() + Mul(pr.Size(), anchorMin_);
    const Vector2 hi = pr.Min() + Mul(pr.Size(), anchorMax_);
    return lo + Mul(hi - lo, pivot_);
}

// The layout values win on the first call; after that, a local position differing from written_
// means other code moved the Transform. written_ must therefore be updated on every pass, or our
// own placement would be mistaken for such a move.
void RectTransform::ApplySelf() {
    Settle();
    if (drivenByCanvas_) return;
    Transform& t = GetTransform();
    const Vector3 lp = t.LocalPosition();
    const Vector2 ref = AnchorReference();
    // Someone placed the Transform itself (or reparented it keeping its world
    // place): that placement becomes the anchored position.
    if (hasWritten_ && (lp.x != written_.x || lp.y != written_.y)) anchoredPosition_ = Vector2{lp.x, lp.y} - ref;
    const Vector2 target = ref + anchoredPosition_;
    if (lp.x != target.x || lp.y != target.y) t.SetLocalPosition({target.x, target.y, lp.z});
    written_ = target;
    hasWritten_ = true;
}

// The descent stops at a child without a RectTransform, even if objects below it have one.
void RectTransform::Apply(bool subtree) {
    ApplySelf();
    if (!subtree) return;
    for (Transform* child : GetTransform().Children()) {
        if (auto* rt = child->Owner().GetComponent<RectTransform>()) rt->Apply(true);
    }
}

void RectTransform::Changed(bool subtree) {
    if (drivenByCanvas_) ++canvasRectChanges_;
    Apply(subtree);
    LayoutRebuilder::MarkLayoutDirty(this);
}

// Climbs to the root canvas, or to the topmost rectangle in an unbroken chain, then applies each
// rectangle on the way back down, so no ancestor's placement is stale when this one is read.
void RectTransform::RefreshChain() const {
    auto* self = const_cast<RectTransform*>(this);
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas && canvas->IsRootCanvas()) {
        canvas->UpdateRoot();
    } else if (RectTransform* parent = ParentRect()) {
        parent->RefreshChain();
    }
    self->ApplySelf();
}

void RectTransform::DriveFromCanvas(Vector2 size) {
    Settle();
    // Compared before the fields are overwritten. Driving again with the same size then marks
    // nothing dirty, so it can be repeated cheaply.
    const bool changed = !drivenByCanvas_ || sizeDelta_ != size;
    drivenByCanvas_ = true;
    anchorMin_ = anchorMax_ = Vector2::zero;
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = size;
    if (changed) Changed(true);
}

void RectTransform::GetLocalCorners(Vector3 (&corners)[4]) const {
    const Rect r = GetRect();
    corners[0] = {r.XMin(), r.YMin(), 0};
    corners[1] = {r.XMin(), r.YMax(), 0};
    corners[2] = {r.XMax(), r.YMax(), 0};
    corners[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    // Must come before the corners are transformed, as it may still move this Transform or those
    // above it.
    RefreshChain();
    GetLocalCorners(corners);
    const Transform& t = GetTransform();
    for (Vector3& c : corners) c = t.TransformPoint(c);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    Vector3 c[4];
    GetWorldCorners(c);
    return {c[0], c[1], c[2], c[3]};
}

Rect RectTransform::WorldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // Turned corners can come in any order, so all four are compared: a 100 by 100 square turned
    // by 45 degrees gives a box about 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsWorldPoint(Vector2 p) const {
    Vector3 c[4];
    GetWorldCorners(c);
    const float d0 = Cross(c[0], c[1], p), d1 = Cross(c[1], c[2], p);
    const float d2 = Cross(c[2], c[3], p), d3 = Cross(c[3], c[0], p);
    // A point is inside when it isn't on opposite sides of two edges. This holds for either
    // winding, so mirrored rectangles work, and points on an edge count as inside. The area test
    // rejects collapsed rectangles, where every sign could be zero.
    const bool anyNeg = d0 < 0 || d1 < 0 || d2 < 0 || d3 < 0;
    const bool anyPos = d0 > 0 || d1 > 0 || d2 > 0 || d3 > 0;
    const float area = Cross(c[0], c[1], {c[2].x, c[2].y});
    return area != 0 && !(anyNeg && anyPos);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Settle();
    const int a = static_cast<int>(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->Size()[a] : 0.0f;
    // Takes off what the anchors already span: size 150 with anchors 0 to 1 in a parent of 200
    // stores -50.
    sizeDelta_[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    Changed(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Settle();
    const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[a] = anchor;
    anchorMax_[a] = anchor;
    sizeDelta_[a] = size;
    // The position belongs to the pivot, not the edge. Right edge, inset 10, size 100 and pivot
    // 0.5 give -60, which puts the right side at -10.
    anchoredPosition_[a] = fromEnd ? -inset - size * (1 - pivot_[a]) : inset + size * pivot_[a];
    Changed(true);
}

void RectTransform::SetInsetFromParentEdge(Edge edge, float inset) {
    Settle();
    const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    SetInsetAndSizeFromParentEdge(edge, inset, sizeDelta_[a]);
}

// ---------------------------------------------------------------- hooks

void RectTransform::OnCreated() { Settle(); }

void RectTransform::OnEnabled() {
    ++canvasRectChanges_;
    Apply(true);
    LayoutRebuilder::MarkLayoutDirty(this);
}

void RectTransform::OnDisabled() {
    ++canvasRectChanges_;
    // Starts at the parent, whose layout has to close the gap; this rectangle itself needs no
    // pass.
    LayoutRebuilder::MarkParentLayoutDirty(*this);
}

// Data is read through the getters, which settle, but written through setters that only store and
// count.
void RectTransform::Register() {
    TypeRegistry::Register<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::DataAnchorMin)
        .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::DataAnchorMax)
        .Property("pivot", &RectTransform::Pivot, &RectTransform::DataPivot)
        .Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::DataAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::DataSizeDelta)
        .Property("offsetMin", &RectTransform::OffsetMin, &RectTransform::DataOffsetMin)
        .Property("offsetMax", &RectTransform::OffsetMax, &RectTransform::DataOffsetMax);
}

}  // namespace engine
