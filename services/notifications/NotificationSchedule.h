#pragma once
// What the notification stand-in keeps between starts: the channels, the
// notifications waiting to fire and the player's answer to the permission
// question.

#include <string>
#include <vector>

#include "services/notifications/LocalNotification.h"
#include "services/notifications/NotificationChannel.h"
#include "services/notifications/PermissionStatus.h"

namespace services::notifications {

struct NotificationSchedule {
    std::vector<NotificationChannel> channels;
    std::vector<LocalNotification> notifications;  // in the order they were sent
    PermissionStatus permission = PermissionStatus::NotRequested;
    int nextId = 1;

    bool operator==(const NotificationSchedule&) const = default;
};

}  // namespace services::notifications
