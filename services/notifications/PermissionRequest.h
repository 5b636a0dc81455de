#pragma once
// A request for permission to post notifications. Making it (through
// NotificationService::RequestPermission) asks; its status is then read,
// typically once a frame, until it is no longer RequestPending. Dropping
// every copy of a pending request withdraws the question.

#include <memory>

#include "services/notifications/PermissionStatus.h"

namespace services::notifications {

class PermissionRequest {
public:
    PermissionRequest() = default;

    PermissionStatus Status() const { return state_ ? state_->status : PermissionStatus::NotRequested; }
    bool Valid() const { return static_cast<bool>(state_); }

private:
    friend class NotificationService;
    struct State {
        PermissionStatus status = PermissionStatus::RequestPending;
        double waited = 0;  // seconds since the request, for a scripted answer
        bool asks = false;  // the player answers it on a card
    };
    explicit PermissionRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace services::notifications
