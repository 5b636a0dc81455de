#pragma once
// One reminder of the settings asset: its texts, plain or localized, and how
// many hours after the start it fires.

#include <cstdint>
#include <string>

#include "services/localization/LocalizedString.h"
#include "tollwick/notifications/NotificationFormat.h"

namespace Tollwick::NotificationManager {

struct Notification {
    NotificationFormat format = NotificationFormat::String;
    services::localization::LocalizedString titleLocalized;
    services::localization::LocalizedString messageLocalized;
    std::string titleString;
    std::string messageString;
    int32_t duration = 0;  // hours

    bool IsPlain() const { return format == NotificationFormat::String; }

    static void Register();
};

}  // namespace Tollwick::NotificationManager
