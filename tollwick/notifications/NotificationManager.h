#pragma once
// Schedules the reminders that call the player back. Made once per process
// before the first scene (Initialize, a start-up hook) and kept across
// scenes. Before its first frame it cancels every earlier reminder,
// registers the "notifications" channel, asks for permission once (until a
// request is answered), and schedules each entry of "NotificationSettings"
// counted from now, in list order.

#include <cstdint>
#include <string>

#include "engine/scene/Engine.h"
#include "tollwick/notifications/NotificationSettings.h"

namespace Tollwick::NotificationManager {

class NotificationManager : public engine::Component {
public:
    static inline const std::string NOTIFICATION_CHANNEL_ID = "notifications";
    static inline const std::string NOTIFICATION_REQUEST_KEY = "notificationsRequested";
    // Set at start when a tap on one of the reminders opened the game; never cleared.
    static inline bool IsAppOpenedWithNotification = false;

    // Once, before the first scene: clones the "NotificationManager"
    // template and keeps it across scene changes.
    static void Initialize();

    // Sends one reminder on the channel, firing `duration` hours from now
    // (10 seconds from now while testing is on).
    void ScheduleNotification(const std::string& title, const std::string& message, int32_t duration);

    void OnStart() override;

    // Longest wait for the localization service before a text falls back to its key.
    static constexpr float kLocalizationTimeoutSeconds = 10;
    static constexpr float kPermissionTimeoutSeconds = 30;

    static void Register();

private:
    engine::Routine Start();
    engine::Routine RequestNotificationPermission();
    engine::Routine ScheduleLocalized(const Notification& entry);

    engine::Ref<NotificationSettings> settings;
    const int32_t testingDuration = 10;
};

}  // namespace Tollwick::NotificationManager
