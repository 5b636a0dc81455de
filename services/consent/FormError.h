#pragma once

#include <string>

namespace services::consent {

enum class FormErrorCode {
    Internal,
    Network,          // the consent information could not be fetched
    NotUpdated,       // the form was asked for before a successful update
    AlreadyShowing,   // a second form while one is on screen
    FormUnavailable,  // the form could not be loaded
    TimedOut,         // no answer came within the caller's bound
};

struct FormError {
    FormErrorCode code = FormErrorCode::Internal;
    std::string message;
};

}  // namespace services::consent
