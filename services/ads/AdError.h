#pragma once
// What a failed load or show carries. Callers may branch on the code; the
// message is for log lines.

#include <string>

namespace services::ads {

enum class AdErrorCode {
    Internal,        // the SDK could not do it (a scripted failure lands here)
    InvalidRequest,  // empty or unknown unit id, wrong format, bad size or position
    NoFill,          // a known unit had no advertisement to give
    NotReady,        // shown before it loaded, or after it expired
    AlreadyShown,    // a full-screen ad shows once
    AnotherAdShowing,
    AdDestroyed,
    ShutDown,  // the SDK object has gone
};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
};

}  // namespace services::ads
