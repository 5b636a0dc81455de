#pragma once
// Where a request for permission to post notifications stands.

#include <optional>
#include <string_view>

namespace services::notifications {

enum class PermissionStatus {
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedDontAskAgain = 3,
    RequestPending = 4,
    NotificationsBlockedForApp = 5,
};

// "Allowed", "RequestPending", ...
std::string_view PermissionStatusName(PermissionStatus status);
std::optional<PermissionStatus> PermissionStatusFromName(std::string_view name);

}  // namespace services::notifications
