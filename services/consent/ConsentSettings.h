#pragma once

#include <string>

namespace services::consent {

// What the stand-in takes to be true of this device.
struct ConsentSettings {
    bool deviceInEea = true;
    // The id a debug settings list names to make this a test device.
    std::string deviceId = "octaroll-host-device";
};

}  // namespace services::consent
