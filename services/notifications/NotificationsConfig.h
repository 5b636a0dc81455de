#pragma once
// How the notification stand-in answers a permission request: the one place
// its defaults live. The --notifications value changes them:
//
//   --notifications deny                 every request is denied
//   --notifications allow,latency=500    allowed half a second after asking
//   --notifications answer=pending       never answered (the asker's bound ends it)
//
// Answers: ask (a card the player answers; the default in a window), allow,
// deny, dont-ask-again, pending, blocked (refused at once, no question).
// latency: milliseconds from the request to a scripted answer.

#include <string>
#include <string_view>

namespace services::notifications {

enum class PermissionAnswer { Ask, Allow, Deny, DontAskAgain, Pending, Blocked };

std::string_view PermissionAnswerName(PermissionAnswer answer);

struct NotificationsConfig {
    PermissionAnswer answer = PermissionAnswer::Ask;
    int latencyMs = 0;

    // Applies a --notifications value on top of base. Throws
    // NotificationsConfigError.
    static NotificationsConfig ParseOption(std::string_view text);
    static NotificationsConfig ParseOption(std::string_view text, NotificationsConfig base);

    bool operator==(const NotificationsConfig&) const = default;

    // These values in --notifications form, for the log.
    std::string Describe() const;
};

}  // namespace services::notifications
