#include "tollwick/tracking/ContextScreenView.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"

namespace Tollwick::AppTrackingTransparency {

void ContextScreenView::RequestAuthorizationTracking() {
    // Off iOS this says nothing a player needs: a debug line, shown by --verbose.
    engine::Log::Debug(
        "Requested the iOS app tracking transparency system dialog, but the platform is not iOS; nothing was asked.");
}

void ContextScreenView::Register() {
    // Only the request is registered: the event is private state that listeners reach through the
    // header's methods.
    engine::TypeRegistry::Register<ContextScreenView>("ContextScreenView")
        .Method("RequestAuthorizationTracking", &ContextScreenView::RequestAuthorizationTracking);
}

}  // namespace Tollwick::AppTrackingTransparency
