#pragma once

namespace services::consent {

enum class ConsentStatus {
    Unknown,      // no successful update yet
    NotRequired,  // outside the consent region, or under age
    Required,     // asked for and not yet answered
    Obtained,     // answered, either way
};

}  // namespace services::consent
