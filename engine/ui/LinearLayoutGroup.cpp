/*
 * Sizes and places children in a row or column, one axis at a time. CalcAlongAxis adds up what the
 * children ask for and stores the totals through SetLayoutInputForAxis; SetChildrenAlongAxis later
 * compares those totals with the group's real size and hands out the space. The first must
 * therefore have run for the same axis and the same children before the second. Both take each
 * child's numbers from GetChildSizes, so the totals and the shares agree.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LinearLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                      float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        // An uncontrolled child counts with its sizeDelta as both minimum and preferred size, so
        // its slot can't shrink below what it occupies.
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises 0 or 0.5 to 1 and leaves 3 alone. For an uncontrolled child this widens only the
    // slot; the child keeps its size inside it.
    if (forceExpand && flexible < 1) flexible = 1;
}

void LinearLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the line of children: the width of a column or the height of
    // a row. There the largest child decides; along the line the sizes add up.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing per child, one more than there are gaps. Three children of 50 with
    // spacing 10 and padding 20 come to 20 + 180 - 10 = 190; without children the padding alone
    // remains.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = GetRectTransform().Size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const size_t n = rectChildren_.size();
    // Reversing changes only the order of visiting, so the last child comes first from the left or
    // top while rectChildren_ stays as it is.
    auto childAt = [&](size_t i) -> RectTransform& { return *rectChildren_[reverseArrangement ? n - 1 - i : i]; };

    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (size_t i = 0; i < n; ++i) {
            RectTransform& child = childAt(i);
            float min = 0, preferred = 0, flexible = 0;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float upper = flexible > 0 ? size : preferred;
            // With size 200, padding 20 and a child of minimum 30 and preferred 80, the child gets
            // 80, or the full inner 180 if it is flexible. The inner max keeps the upper bound
            // from falling below the minimum when the group is smaller than that.
            const float required = Mathf::Clamp(innerSize, min, std::max(min, upper));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offsetInCell = (required - child.SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    const float surplus = size - TotalPreferred(axis);
    // Extra room either moves the children as one block or, if some are flexible, is shared out:
    // size 300, preferred 200 and total flexible 2 give 50 for each unit of flexibility.
    if (surplus > 0) {
        if (TotalFlexible(axis) == 0) {
            pos = GetStartOffset(
                axis, TotalPreferred(axis) - static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical()));
        } else {
            itemFlexibleMultiplier = surplus / TotalFlexible(axis);
        }
    }
    float minMaxLerp = 0;
    // Size 150 between totals of 100 and 200 gives 0.5, so each child lands halfway between its
    // own minimum and preferred size. Equal totals would divide by zero; the factor then stays 0,
    // and minimum and preferred are the same anyway.
    if (TotalMin(axis) != TotalPreferred(axis))
        minMaxLerp = Mathf::Clamp01((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
    for (size_t i = 0; i < n; ++i) {
        RectTransform& child = childAt(i);
        float min = 0, preferred = 0, flexible = 0;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // A child of 40 in a slot of 100 with alignment 0.5 moves in by 30.
            const float offsetInCell = (childSize - child.SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

void LinearLayoutGroup::Register() {
    TypeRegistry::Register<LinearLayoutGroup>("LinearLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &LinearLayoutGroup::spacing)
        .Field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &LinearLayoutGroup::childControlWidth)
        .Field("childControlHeight", &LinearLayoutGroup::childControlHeight)
        .Field("reverseArrangement", &LinearLayoutGroup::reverseArrangement);
}

}  // namespace engine
