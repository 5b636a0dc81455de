#pragma once

namespace services::consent {

// Where a test device pretends to be. Disabled: where the device really is.
enum class DebugGeography : int {
    Disabled = 0,
    Eea = 1,  // inside the European Economic Area: consent is asked
    NotEea = 2,
};

}  // namespace services::consent
