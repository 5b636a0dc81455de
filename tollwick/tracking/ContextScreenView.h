#pragma once
// The tracking-permission context screen. The permission is an iOS matter:
// on this platform the request only says that it was made, and nothing
// raises sentTrackingAuthorizationRequest.

#include "engine/core/Event.h"
#include "engine/scene/Engine.h"

namespace Tollwick::AppTrackingTransparency {

class ContextScreenView : public engine::Component {
public:
    engine::ListenerId AddSentTrackingAuthorizationRequest(std::function<void()> listener) {
        return sentTrackingAuthorizationRequest.AddListener(std::move(listener));
    }
    void RemoveSentTrackingAuthorizationRequest(engine::ListenerId id) {
        sentTrackingAuthorizationRequest.RemoveListener(id);
    }
    size_t SentTrackingAuthorizationRequestListenerCount() const {
        return sentTrackingAuthorizationRequest.ListenerCount();
    }

    // Bound to a control of the screen.
    void RequestAuthorizationTracking();

    static void Register();

private:
    engine::Event<> sentTrackingAuthorizationRequest;
};

}  // namespace Tollwick::AppTrackingTransparency
