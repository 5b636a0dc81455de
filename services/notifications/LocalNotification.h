#pragma once
// One notification handed to the phone: what it shows and when. It fires
// once; nothing repeats it.

#include <chrono>
#include <string>

namespace services::notifications {

struct LocalNotification {
    int id = 0;  // given by the service when it is sent
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
    std::string channel;

    bool operator==(const LocalNotification&) const = default;
};

}  // namespace services::notifications
