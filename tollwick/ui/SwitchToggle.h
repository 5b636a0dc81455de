#pragma once
// Dresses a toggle as a sliding switch: the circle sits at the right end of
// the track when on and at the left end when off, and the track takes the on
// or off colour. Nothing is applied when it is created: until the toggle
// first changes, the switch keeps the look it was authored with.

#include "engine/core/Color.h"
#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "tollwick/runtime/HiddenAttribute.h"

namespace Tollwick::UI {

class SwitchToggle : public engine::Component {
public:
    bool IsOn() const;
    // The toggle reports a change only when the state differs.
    void SetIsOn(bool on);

    void OnCreated() override;

    static void Register();

private:
    void SetSelected(bool isSelected);

    [[no_unique_address]] HiddenAttribute hidden_toggle;
    engine::Ref<engine::Toggle> toggle;
    [[no_unique_address]] HiddenAttribute hidden_circle;
    engine::Ref<engine::RectTransform> circle;
    [[no_unique_address]] HiddenAttribute hidden_background;
    engine::Ref<engine::Image> background;
    engine::Color colorOn;
    engine::Color colorOff;

public:
    // Raised with the new state after every change of the toggle.
    engine::UIEvent1<bool> onValueChanged;
};

}  // namespace Tollwick::UI
