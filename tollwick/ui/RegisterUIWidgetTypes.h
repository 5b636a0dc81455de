#pragma once

namespace Tollwick::UI {

// Registers the rounded button and the switch toggle.
void RegisterUIWidgetTypes();

}  // namespace Tollwick::UI
