#pragma once

#include <string>
#include <vector>

#include "services/consent/DebugGeography.h"

namespace services::consent {

// The debug geography is honoured only on a device listed here, so a release
// build that forgot its debug settings still asks where it must.
struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

}  // namespace services::consent
