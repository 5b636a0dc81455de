#pragma once
// Sizes given by hand for one object, over what its label or image would ask
// for. -1 leaves a size to the others; ignoreLayout takes the object out of
// its parent's layout group.

#include "engine/scene/Component.h"
#include "engine/ui/LayoutProvider.h"

namespace engine {

class LayoutElement final : public Component, public LayoutProvider {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }
    bool IgnoreLayout() const override { return ignoreLayout; }

    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();
};

}  // namespace engine
