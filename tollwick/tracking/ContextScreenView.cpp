/*
 * Answers the screen's request with a log line alone and registers that request by name.
 */
#include "tollwick/tracking/ContextScreenView.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace Tollwick::AppTrackingTransparency {

void ContextScreenView::RequestAuthorizationTracking() {
    engine::Log::Info(
        "Requested the iOS app tracking transparency system dialog, but the platform is not iOS; nothing was asked.");
}

void ContextScreenView::Register() {
    // Only the request is registered: the event is private state that listeners reach through the
    // header's methods.
    engine::TypeRegistry::Register<ContextScreenView>("ContextScreenView")
        .Method("RequestAuthorizationTracking", &ContextScreenView::RequestAuthorizationTracking);
}

}  // namespace Tollwick::AppTrackingTransparency
