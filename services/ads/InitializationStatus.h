#pragma once

#include <string>

namespace services::ads {

// Handed to the completion of AdSdk::Initialize.
struct InitializationStatus {
    bool ready = false;
    std::string description;
};

}  // namespace services::ads
