#pragma once
// A button that opens a panel kept as a template (a settings panel, say) on a
// canvas of its own. While the panel it opened is still up, further presses
// do nothing, so quick double taps open one panel.

#include "engine/data/Template.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace Tollwick {

class OpenPanelButton : public engine::Component {
public:
    engine::TemplateRef<engine::Canvas> panel;

    // Opens the panel unless the last one is still up; returns the open one.
    engine::Canvas* Open();

    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Canvas> opened;
};

}  // namespace Tollwick
