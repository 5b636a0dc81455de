#pragma once
// Sizes its own rectangle to what its content asks for (a label's text, a
// layout group's children), on either axis, in the same layout pass.

#include "engine/scene/Component.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class ContentSizeFitter final : public Component, public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool ControlsSelf() const override { return true; }

    void OnEnabled() override;
    void OnDisabled() override;

    static void Register();

private:
    void Fit(int axis);
};

}  // namespace engine
