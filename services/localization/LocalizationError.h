#pragma once
// A string table that cannot be used: the message names the file, the JSON
// path and what was expected there.

#include <stdexcept>
#include <string>

namespace services::localization {

class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace services::localization
