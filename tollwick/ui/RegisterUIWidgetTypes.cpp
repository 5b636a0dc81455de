/*
 * Calls Register on the revive screen, the rounded button and the switch toggle, each of which
 * describes its own members.
 */
#include "tollwick/ui/RegisterUIWidgetTypes.h"

#include "tollwick/ui/ReviveScreen.h"
#include "tollwick/ui/RoundedButton.h"
#include "tollwick/ui/SwitchToggle.h"

namespace Tollwick::UI {

void RegisterUIWidgetTypes() {
    ReviveScreen::Register();
    RoundedButton::Register();
    SwitchToggle::Register();
}

}  // namespace Tollwick::UI
