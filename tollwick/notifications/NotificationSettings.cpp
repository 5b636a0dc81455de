/*
 * Describes the settings asset and its entries to the type registry, where each Register first
 * registers the types its own fields hold, so a call for the asset covers the entries and their
 * localized strings too.
 */
#include "tollwick/notifications/NotificationSettings.h"

#include "engine/data/TypeRegistry.h"

namespace Tollwick::NotificationManager {

void Notification::Register() {
    services::localization::LocalizedString::Register();
    // Each member is tied to its name by hand, so a new field needs a line here to be known to the
    // registry.
    engine::TypeRegistry::Register<Notification>("Notification")
        .Field("format", &Notification::format)
        .Field("titleLocalized", &Notification::titleLocalized)
        .Field("messageLocalized", &Notification::messageLocalized)
        .Field("titleString", &Notification::titleString)
        .Field("messageString", &Notification::messageString)
        .Field("duration", &Notification::duration);
}

void NotificationSettings::Register() {
    Notification::Register();
    engine::TypeRegistry::Register<NotificationSettings>("NotificationSettings")
        .Field("notifications", &NotificationSettings::notifications)
        .Field("notificationTestingEnabled", &NotificationSettings::notificationTestingEnabled)
        .Field("notificationsEnabled", &NotificationSettings::notificationsEnabled);
}

}  // namespace Tollwick::NotificationManager
