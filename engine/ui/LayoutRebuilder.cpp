#include "engine/ui/LayoutRebuilder.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutController.h"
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
    ForChildren(rt, [axis](RectTransform& c) { Calculate(c, axis); });
    const SceneObject& obj = rt.Owner();
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* p = dynamic_cast<LayoutProvider*>(c);
        if (!p || !c->IsActiveAndEnabled()) continue;
        if (axis == 0) p->CalculateLayoutInputHorizontal();
        else p->CalculateLayoutInputVertical();
    }
}

void RunControllers(const SceneObject& obj, int axis, bool self) {
    for (size_t i = 0; i < obj.ComponentCount(); ++i) {
        Component* c = obj.ComponentAt(i);
        auto* lc = dynamic_cast<LayoutController*>(c);
        if (!lc || !c->IsActiveAndEnabled() || lc->ControlsSelf() != self) continue;
        if (axis == 0) lc->SetLayoutHorizontal();
        else lc->SetLayoutVertical();
    }
}

void Set(RectTransform& rt, int axis) {
    RunControllers(rt.Owner(), axis, true);
    RunControllers(rt.Owner(), axis, false);
    ForChildren(rt, [axis](RectTransform& c) { Set(c, axis); });
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) {
    if (!root.Owner().ActiveInHierarchy()) return;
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

void LayoutRebuilder::RebuildDirtyCanvases() {
    if (!dirty_) return;
    dirty_ = false;
    // A canvas list that changes during a pass is picked up by the next one.
    const auto& canvases = Canvas::All();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->IsRootCanvas()) continue;
        c->UpdateRoot();
        Rebuild(c->GetRectTransform());
    }
}

}  // namespace engine
