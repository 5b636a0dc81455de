#pragma once
// The reminders' settings asset, found by the resource name
// "NotificationSettings". A new asset has no reminders and both switches off.

#include <vector>

#include "engine/data/Asset.h"
#include "tollwick/notifications/Notification.h"

namespace Tollwick::NotificationManager {

class NotificationSettings : public engine::Asset {
public:
    std::vector<Notification> notifications;
    // Every reminder fires seconds after the start instead of hours.
    bool notificationTestingEnabled = false;
    bool notificationsEnabled = false;

    static void Register();
};

}  // namespace Tollwick::NotificationManager
