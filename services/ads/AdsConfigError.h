#pragma once
// A bad --ads value or ad settings file. The kind says what went wrong; the
// message names the entry and says what would be accepted.

#include <stdexcept>
#include <string>

namespace services::ads {

class AdsConfigError : public std::runtime_error {
public:
    enum class Kind {
        Syntax,  // not "key=value", an empty entry or empty text
        UnknownKey,
        BadValue,   // wrong type or out of range
        Duplicate,  // the same key twice in one --ads value
        File,       // the settings file cannot be read
        Json,       // the settings file is not JSON
    };

    AdsConfigError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace services::ads
