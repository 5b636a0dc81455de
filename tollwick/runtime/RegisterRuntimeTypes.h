#pragma once

namespace Tollwick {

// Registers the small buttons, the link opener, the panel buttons, the
// screen-fit helpers and the design-time markers of the package.
void RegisterRuntimeTypes();

}  // namespace Tollwick
