/*
 * Fits the rectangle on one axis at a time to its measured minimum or preferred size; turning the
 * component on or off asks for a new layout.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

template <>
struct EnumNames<ContentSizeFitter::FitMode> {
    static constexpr bool named = true;
    static constexpr std::pair<const char*, ContentSizeFitter::FitMode> values[] = {
        {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
        {"MinSize", ContentSizeFitter::FitMode::MinSize},
        {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
};

// The axis is 0 for width and 1 for height. A missing rectangle or an Unconstrained mode leaves
// the size alone.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    // Once the size matches, nothing is written: a width of 100 with 140 preferred is set to 140,
    // and the next pass returns here.
    if (rt->Size()[axis] == size) return;
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::OnEnabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }
// The fitted size is not undone here; only a new layout is requested.
void ContentSizeFitter::OnDisabled() { LayoutRebuilder::MarkLayoutDirtyAt(*this); }

void ContentSizeFitter::Register() {
    TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
