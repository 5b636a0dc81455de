#pragma once

namespace engine {

// Registers the render components, assets and records with their fields,
// and the ".png" loader (PNG files load as sprites). Call it before loading
// scenes that use them; calling it again is harmless.
void RegisterRenderTypes();

}  // namespace engine
