#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

void Transform::MarkDirty() {
    // A world value is only ever read after its parent's, so a part that is
    // dirty all through has a subtree that is too: nobody read it since.
    if ((dirty_ & kAllDirty) == kAllDirty) return;
    dirty_ |= kAllDirty;
    for (Transform* c : children_) {
        if ((c->dirty_ & kAllDirty) != kAllDirty) c->MarkDirty();
    }
}

namespace {
// a * b for matrices whose bottom row is (0, 0, 0, 1), as every TRS product
// is: the same sums as the full product, without the terms that are zero.
void ComposeAffine(const Matrix4x4& a, const Matrix4x4& b, Matrix4x4& out) {
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 3; ++row) {
            float s = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col);
            if (col == 3) s += a(row, 3);
            out(row, col) = s;
        }
        out(3, col) = col == 3 ? 1.0f : 0.0f;
    }
}
}  // namespace

void Transform::Recompute() const {
    if (dirty_ & kLocalDirty) {
        local_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        dirty_ &= ~kLocalDirty;
    }
    if (parent_) {
        ComposeAffine(parent_->LocalToWorldMatrix(), local_, world_);
    } else {
        world_ = local_;
    }
    dirty_ &= ~kMatrixDirty;
}

namespace {
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// Setting what is already there is no move: nothing under it needs
// recomputing, and the physics world is not told.
Transform::~Transform() {
    if (restingWatcher_) WakeWatcher();
}

void Transform::SetLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Stamp();
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    const Quaternion n = q.Normalized();
    if (Same(n, localRotation_)) return;
    localRotation_ = n;
    Stamp();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    Stamp();
    MarkDirty();
}

// Position and rotation are each worked out on their own when asked: a
// reader of the one does not pay for the other, nor for the whole matrix.
// The position is the parent's matrix applied to the local one, the same
// sums as the matrix's last column.
void Transform::WorkOutPosition() const {
    worldPosition_ = (dirty_ & kMatrixDirty) ? parent_->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_)
                                             : Vector3{world_.m[12], world_.m[13], world_.m[14]};
    dirty_ &= ~kPositionDirty;
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::WorkOutRotation() const {
    worldRotation_ = (parent_->Rotation() * localRotation_).Normalized();
    dirty_ &= ~kRotationDirty;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undo the parent chain step by step: exact for our TRS hierarchies and
    // free of a 4x4 inverse.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    local = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(local.x, localScale_.x), div(local.y, localScale_.y), div(local.z, localScale_.z)};
}

void Transform::Rotate(Vector3 eulers, Space space) {
    const Quaternion r = Quaternion::Euler(eulers);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    const Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) {
        SetPosition(Position() + TransformDirection(delta));
    } else {
        SetPosition(Position() + delta);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    const Vector3 wp = Position();
    const Quaternion wr = Rotation();
    const Vector3 ws = LossyScale();
    Transform* const oldParent = parent_;
    SceneObject& obj = Owner();
    obj.DetachFromParentList();
    parent_ = parent;
    obj.AttachToParentList();
    if (worldPositionStays) {
        if (parent_) {
            const Vector3 ps = parent_->LossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
            localRotation_ = (Quaternion::Inverse(parent_->Rotation()) * wr).Normalized();
            MarkDirty();
            localPosition_ = parent_->InverseTransformPoint(wp);
        } else {
            localScale_ = ws;
            localRotation_ = wr;
            localPosition_ = wp;
        }
    }
    Stamp();
    reparentClock_ = clock_;
    for (Transform* p = oldParent; p; p = p->parent_) p->belowStamp_ = clock_;
    MarkDirty();
    obj.RefreshActiveInHierarchy();
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->Owner().Name() == name) return c;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

size_t Transform::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : Owner().SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<size_t>(it - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : Owner().SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<long>(index), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
