/*
 * Maps permission statuses to fixed names and back through one table, so both directions agree.
 * NotificationStore writes these names to its file, so renaming one makes schedules that hold the
 * old name unreadable.
 */
#include "services/notifications/PermissionStatus.h"

#include <array>
#include <utility>

namespace services::notifications {
namespace {

constexpr std::array<std::pair<PermissionStatus, std::string_view>, 6> kNames{{
    {PermissionStatus::NotRequested, "NotRequested"},
    {PermissionStatus::Allowed, "Allowed"},
    {PermissionStatus::Denied, "Denied"},
    {PermissionStatus::DeniedDontAskAgain, "DeniedDontAskAgain"},
    {PermissionStatus::RequestPending, "RequestPending"},
    {PermissionStatus::NotificationsBlockedForApp, "NotificationsBlockedForApp"},
}};

}  // namespace

std::string_view PermissionStatusName(PermissionStatus status) {
    for (const auto& [value, name] : kNames) {
        if (value == status) return name;
    }
    // This text is not in the table, so PermissionStatusFromName turns it into nullopt.
    return "Unknown";
}

std::optional<PermissionStatus> PermissionStatusFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace services::notifications
