/*
 * Collects requests for layout and carries them out later, over whole canvases or just the
 * subtrees that changed. MarkLayoutDirty either lists an object in a fixed-size array or sets
 * dirty_, which stands for everything and makes the list needless. RebuildDirtyCanvases then
 * reduces listed objects to their layout roots and runs Rebuild on each one not covered by
 * another. Rebuild measures from the leaves up and sets rectangles from the root down, one axis at
 * a time.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class Fn>
void ForChildren(const RectTransform& rt, Fn fn) {
    for (Transform* child : rt.GetTransform().Children()) {
        SceneObject& o = child->Owner();
        if (!o.ActiveInHierarchy()) continue;
        if (auto* c = o.GetComponent<RectTransform>()) fn(*c);
    }
}

void Calculate(RectTransform& rt, int axis) {
    // Children go first because a group adds up its own size from theirs.
    ForChildren(rt, [axis](RectTransform& c) { Calculate(c, axis); });
    const SceneObject& obj = rt.Owner();
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* p = detail::CastComponent<LayoutProvider>(c);
        if (!p || !c->IsActiveAndEnabled()) continue;
        if (axis == 0) p->CalculateLayoutInputHorizontal();
        else p->CalculateLayoutInputVertical();
    }
}

void RunControllers(const SceneObject& obj, int axis, bool self) {
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* lc = detail::CastComponent<LayoutController>(c);
        if (!lc || !c->IsActiveAndEnabled() || lc->ControlsSelf() != self) continue;
        if (axis == 0) lc->SetLayoutHorizontal();
        else lc->SetLayoutVertical();
    }
}

// The object's own size has to be settled before its groups divide it among the children, and the
// children's rectangles before their own controllers run.
void Set(RectTransform& rt, int axis) {
    RunControllers(rt.Owner(), axis, true);
    RunControllers(rt.Owner(), axis, false);
    ForChildren(rt, [axis](RectTransform& c) { Set(c, axis); });
}

bool HasActiveGroup(const RectTransform& rt) {
    const LayoutGroup* g = rt.GetComponent<LayoutGroup>();
    return g && g->IsActiveAndEnabled();
}

// The search starts at the object itself, so a canvas counts as being under itself.
bool UnderEnabledCanvas(const RectTransform& rt) {
    for (const Transform* t = &rt.GetTransform(); t; t = t->Parent()) {
        if (const Canvas* c = t->Owner().GetComponent<Canvas>(); c && c->Enabled()) return true;
    }
    return false;
}

bool IsWithin(const RectTransform& inner, const RectTransform& outer) {
    for (const Transform* t = &inner.GetTransform(); t; t = t->Parent()) {
        if (t == &outer.GetTransform()) return true;
    }
    return false;
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) {
    if (!root.Owner().ActiveInHierarchy()) return;
    // The old value is put back at the end, so a Rebuild called inside another does not clear the
    // flag early. While it is set, marks are ignored, and rectangles changed by the pass do not
    // ask for another.
    const bool was = rebuilding_;
    rebuilding_ = true;
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Set(root, axis);
    }
    rebuilding_ = was;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) { Rebuild(root); }

void LayoutRebuilder::MarkLayoutDirty() {
    if (!rebuilding_) dirty_ = true;
}

void LayoutRebuilder::MarkLayoutDirty(RectTransform* changed) {
    if (rebuilding_ || dirty_) return;
    // An object that is null or has handle index 0 is not listed; the whole layout is marked
    // instead.
    if (!changed || changed->GetHandle().index == 0) {
        dirty_ = true;
        return;
    }
    for (int i = 0; i < pendingCount_; ++i) {
        if (pending_[i] == changed) return;
    }
    // Only when compacting frees no slot does the request grow into a full rebuild.
    if (pendingCount_ == kMaxPending && !Compact()) {
        dirty_ = true;
        return;
    }
    pending_[pendingCount_++] = changed;
}

// A full list: the rows of one list that all changed share a root, so the
// roots take their place, each once.
bool LayoutRebuilder::Compact() {
    // Roots are written over the front of the same array. n never passes i, so no unread entry is
    // lost. Entries whose object is gone, or that have no enabled canvas above them, drop out.
    int n = 0;
    for (int i = 0; i < pendingCount_; ++i) {
        RectTransform* changed = pending_[i].Get();
        RectTransform* root = changed ? LayoutRootOf(*changed) : nullptr;
        bool seen = false;
        for (int j = 0; j < n && !seen; ++j) seen = pending_[j] == root;
        if (root && !seen) pending_[n++] = root;
    }
    for (int i = n; i < pendingCount_; ++i) pending_[i].Reset();
    pendingCount_ = n;
    return n < kMaxPending;
}

void LayoutRebuilder::MarkLayoutDirtyAt(const Component& owner) {
    MarkLayoutDirty(owner.GetComponent<RectTransform>());
}

void LayoutRebuilder::MarkParentLayoutDirty(const Component& leaving) {
    if (rebuilding_ || dirty_) return;
    // The parent is read here, so the call has to come while the object is still attached to it.
    const Transform* parent = leaving.GetTransform().Parent();
    if (!parent) return;  // nothing lays it out
    MarkLayoutDirty(parent->Owner().GetComponent<RectTransform>());
}

// For a label in a row group inside a column group, the column is the root. The climb stops at the
// first parent without an active group, even if there are groups further up. Null means no enabled
// canvas holds the root, and no pass is needed.
RectTransform* LayoutRebuilder::LayoutRootOf(RectTransform& changed) {
    RectTransform* root = &changed;
    // A group's own sizes come from its children's, so the group above must
    // measure again, and the one above it while the chain holds.
    for (RectTransform* p = root->ParentRect(); p && HasActiveGroup(*p); p = p->ParentRect()) root = p;
    return UnderEnabledCanvas(*root) ? root : nullptr;
}

void LayoutRebuilder::RebuildAll() {
    // A canvas list that changes during a pass is picked up by the next one.
    const auto& canvases = Canvas::All();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->IsRootCanvas()) continue;
        c->UpdateRoot();
        Rebuild(c->GetRectTransform());
    }
}

void LayoutRebuilder::RebuildPending() {
    std::array<RectTransform*, kMaxPending> roots{};
    int n = 0;
    for (int i = 0; i < pendingCount_; ++i) {
        RectTransform* changed = pending_[i].Get();
        pending_[i].Reset();
        if (!changed) continue;
        if (RectTransform* root = LayoutRootOf(*changed)) roots[n++] = root;
    }
    // The list is emptied before any Rebuild runs, as the roots are already copied out.
    pendingCount_ = 0;
    for (int i = 0; i < n; ++i) {
        // One pass over a subtree covers every root inside it.
        bool covered = false;
        for (int j = 0; j < n && !covered; ++j) {
            if (j == i || !roots[j]) continue;
            // Equal roots lie within each other, so j < i keeps the first: of equals at 0 and 2,
            // only 2 is dropped. Skipping cleared entries loses nothing, since whatever covered
            // them also covers all that lies inside them.
            covered = IsWithin(*roots[i], *roots[j]) && (roots[i] != roots[j] || j < i);
        }
        if (covered) roots[i] = nullptr;
    }
    for (int i = 0; i < n; ++i) {
        if (roots[i]) Rebuild(*roots[i]);
    }
}

void LayoutRebuilder::Forget() {
    dirty_ = false;
    for (int i = 0; i < pendingCount_; ++i) pending_[i].Reset();
    pendingCount_ = 0;
}

void LayoutRebuilder::RebuildDirtyCanvases() {
    if (dirty_) {
        // Clearing comes first, so that a mark made between two canvases' passes is kept for the
        // next call and not wiped.
        Forget();
        RebuildAll();
    } else if (pendingCount_ > 0) {
        RebuildPending();
    }
}

}  // namespace engine
