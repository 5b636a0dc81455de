#pragma once

namespace Tollwick::URLManager {

// Registers the link settings and the store and privacy-policy buttons.
void RegisterURLTypes();

}  // namespace Tollwick::URLManager
