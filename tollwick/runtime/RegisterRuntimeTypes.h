#pragma once

namespace Tollwick {

// Registers the small buttons and the design-time markers of the package.
void RegisterRuntimeTypes();

}  // namespace Tollwick
