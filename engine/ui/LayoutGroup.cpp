/*
 * Gathers the children a layout group places, keeps the sizes worked out for the group and turns
 * its alignment into a start offset. The horizontal input step has to run first, since it fills
 * rectChildren_; SetLayoutInputForAxis then stores the totals that the size getters return.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& LayoutGroup::GetRectTransform() const {
    // A missing RectTransform is added on the spot, so this const call can change the owner.
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *Owner().AddComponent<RectTransform>();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Clearing keeps the vector's capacity, so the room reserved by the constructor is used again.
    rectChildren_.clear();
    for (Transform* child : GetTransform().Children()) {
        SceneObject& o = child->Owner();
        if (!o.ActiveInHierarchy()) continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    if (axis == 0) {
        totalMin_.x = totalMin;
        totalPreferred_.x = totalPreferred;
        totalFlexible_.x = totalFlexible;
    } else {
        totalMin_.y = totalMin;
        totalPreferred_.y = totalPreferred;
        totalFlexible_.y = totalFlexible;
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorFractionX(childAlignment) : AnchorFractionFromTop(childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpace) const {
    const float required = requiredSpace + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = GetRectTransform().Size()[axis];
    // With 200 available, 100 of content, padding 10 on both sides and an alignment fraction of
    // 0.5, the surplus is 80 and the offset 10 + 40 = 50. Content that is too large makes the
    // surplus negative and can start before the padding.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// Axis 1 is measured from the top edge, so a larger `pos` lies further down.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    child.SetInsetFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos);
}

void LayoutGroup::OnEnabled() { LayoutRebuilder::MarkLayoutDirty(&GetRectTransform()); }

// Passes the group itself, not GetRectTransform, which could add a component during disabling.
void LayoutGroup::OnDisabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }

void LayoutGroup::Register() {
    TypeRegistry::Register<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    TypeRegistry::Register<LayoutGroup>("LayoutGroup")
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
}

}  // namespace engine
