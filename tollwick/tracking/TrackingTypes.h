#pragma once

namespace Tollwick::AppTrackingTransparency {

// Registers ContextScreenManager, ContextScreenView and AutoSwitchLayout.
void RegisterTrackingTypes();

}  // namespace Tollwick::AppTrackingTransparency
