#pragma once
// Placement of a scene object: local position, rotation and scale under a
// parent. World values are derived and cached; a change marks the subtree
// once, and every change is stamped for whoever watches for moves.

#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform final : public Component {
public:
    ~Transform() override;
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    // Read far more often than they change: the cached answer is at hand
    // without a call, the work is done out of line.
    Vector3 Position() const {
        if (!parent_) {
            dirty_ &= ~kPositionDirty;
            return localPosition_;
        }
        if (dirty_ & kPositionDirty) WorkOutPosition();
        return worldPosition_;
    }
    void SetPosition(Vector3 p);
    Quaternion Rotation() const {
        if (!parent_) {
            dirty_ &= ~kRotationDirty;
            return localRotation_;
        }
        if (dirty_ & kRotationDirty) WorkOutRotation();
        return worldRotation_;
    }
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // World scale, exact for uniform or unrotated parents.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::forward; }
    Vector3 Up() const { return Rotation() * Vector3::up; }
    Vector3 Right() const { return Rotation() * Vector3::right; }

    const Matrix4x4& LocalToWorldMatrix() const {
        if (dirty_ & kMatrixDirty) Recompute();
        return world_;
    }
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }

    // Turns by Euler angles about the object's own axes (Self) or the world's.
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Translate(Vector3 delta, Space space = Space::Self);

    Transform* Parent() const { return parent_; }
    // Reparents; with worldPositionStays the world placement is kept,
    // otherwise the local values are kept. nullptr makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    Transform* Child(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Root();
    Transform* Find(std::string_view name) const;  // a direct child by name
    bool IsChildOf(const Transform* ancestor) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // When this transform's own values (or its parent) last changed, on one
    // clock shared by every transform: a parent's move leaves it alone, so a
    // watcher walks up the chain to see whether anything above moved.
    unsigned long long LocalChangeStamp() const { return localStamp_; }
    // When anything below this transform last changed (or was taken away).
    unsigned long long BelowChangeStamp() const { return belowStamp_; }
    static unsigned long long ChangeClock() { return clock_; }
    // When some transform last got a new parent: until then every chain of
    // parents seen earlier still stands, and a watcher may keep pointers
    // into it.
    static unsigned long long ReparentClock() { return reparentClock_; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class Component;
    void MarkDirty();
    void Recompute() const;
    void WorkOutPosition() const;
    void WorkOutRotation() const;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // Every change of the own values comes through here.
    void Stamp() {
        dirty_ |= kLocalDirty;
        if (restingWatcher_) WakeWatcher();
        localStamp_ = ++clock_;
        for (Transform* p = parent_; p; p = p->parent_) p->belowStamp_ = clock_;
    }
    void WakeWatcher() {
        restingWatcher_->restingOn_ = nullptr;
        restingWatcher_ = nullptr;
    }
    Component* restingWatcher_ = nullptr;  // rests until this moves
    unsigned long long localStamp_ = 0;
    unsigned long long belowStamp_ = 0;
    static inline unsigned long long clock_ = 0;
    static inline unsigned long long reparentClock_ = 0;

    mutable Matrix4x4 local_;  // kept while only something above moves
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldPosition_;
    // Which world values need working out again, one bit each: a part
    // dirty all through is told apart in one test.
    static constexpr unsigned char kMatrixDirty = 1;    // world_
    static constexpr unsigned char kRotationDirty = 2;  // worldRotation_
    static constexpr unsigned char kPositionDirty = 4;  // worldPosition_
    static constexpr unsigned char kAllDirty = 7;
    static constexpr unsigned char kLocalDirty = 8;  // local_, set only by a change of the own values
    mutable unsigned char dirty_ = kAllDirty | kLocalDirty;
};

}  // namespace engine
