#pragma once
// The common ground of layout groups: padding, where the children sit when
// they do not fill the group, and the sizes the group asks for itself, which
// follow from its children's.

#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Component, public LayoutProvider, public LayoutController {
public:
    // Room for a row of children from the start: a panel first laid out at
    // the run's end then grows no list.
    LayoutGroup() { rectChildren_.reserve(8); }

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;

    float MinWidth() const override { return totalMin_.x; }
    float PreferredWidth() const override { return totalPreferred_.x; }
    float FlexibleWidth() const override { return totalFlexible_.x; }
    float MinHeight() const override { return totalMin_.y; }
    float PreferredHeight() const override { return totalPreferred_.y; }
    float FlexibleHeight() const override { return totalFlexible_.y; }

    RectTransform& GetRectTransform() const;

    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

protected:
    // The children the group places: active, with a layout rectangle, and
    // not asking to be left alone. Gathered by CalculateLayoutInputHorizontal.
    std::vector<RectTransform*> rectChildren_;

    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float TotalMin(int axis) const { return axis == 0 ? totalMin_.x : totalMin_.y; }
    float TotalPreferred(int axis) const { return axis == 0 ? totalPreferred_.x : totalPreferred_.y; }
    float TotalFlexible(int axis) const { return axis == 0 ? totalFlexible_.x : totalFlexible_.y; }
    // Offset from the left or top edge of content needing `requiredSpace`
    // (padding excluded), following the child alignment.
    float GetStartOffset(int axis, float requiredSpace) const;
    float AlignmentOnAxis(int axis) const;
    // Places a child `pos` from the left (axis 0) or top (axis 1) edge.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

private:
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

}  // namespace engine
