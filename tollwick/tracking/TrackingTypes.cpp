/*
 * Gathers the registration of the tracking components into one call; each class's own Register
 * lists the members it exposes.
 */
#include "tollwick/tracking/TrackingTypes.h"

#include "tollwick/tracking/AutoSwitchLayout.h"
#include "tollwick/tracking/ContextScreenManager.h"
#include "tollwick/tracking/ContextScreenView.h"

namespace Tollwick::AppTrackingTransparency {

void RegisterTrackingTypes() {
    ContextScreenView::Register();
    ContextScreenManager::Register();
    AutoSwitchLayout::Register();
}

}  // namespace Tollwick::AppTrackingTransparency
