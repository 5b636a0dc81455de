#pragma once
// A bad --notifications value. The kind says what went wrong; the message
// names the entry and says what would be accepted.

#include <stdexcept>
#include <string>

namespace services::notifications {

class NotificationsConfigError : public std::runtime_error {
public:
    enum class Kind {
        Syntax,  // an empty entry or empty text
        UnknownKey,
        BadValue,   // an unknown answer or a latency out of range
        Duplicate,  // the same setting twice
    };

    NotificationsConfigError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace services::notifications
