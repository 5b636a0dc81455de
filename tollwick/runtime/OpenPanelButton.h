#pragma once
// A button that opens a panel kept as a template (a settings panel, say) on a
// canvas of its own. While the panel it opened is still up, further presses
// do nothing, so quick double taps open one panel.

#include "engine/data/Template.h"
#include "engine/ui/Canvas.h"
#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick {

class OpenPanelButton : public ButtonBehaviour {
public:
    engine::TemplateRef<engine::Canvas> panel;

    // Opens the panel unless the last one is still up; returns the open one.
    engine::Canvas* Open();

protected:
    void OnClicked() override { Open(); }

private:
    engine::Ref<engine::Canvas> opened;
};

}  // namespace Tollwick
