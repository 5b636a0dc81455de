#pragma once
// A channel the game posts notifications on. The player sees its name and
// description in the phone's settings.

#include <string>

namespace services::notifications {

// The service's scale; 1 has no name on it.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;

    bool operator==(const NotificationChannel&) const = default;
};

}  // namespace services::notifications
