#pragma once
// Registers the UI's component types, their fields (UI events among them,
// so scenes bind listeners) and bindable methods, and the ".ttf" font loader.

namespace engine {

void RegisterUITypes();

}  // namespace engine
