/*
 * Registers the hook's state name, which AppliesTo compares with the state left.
 */
#include "engine/ui/StateExitHook.h"

#include "engine/data/TypeRegistry.h"

namespace engine {

void StateExitHook::Register() {
    TypeRegistry::Register<StateExitHook>("StateExitHook").Field("state", &StateExitHook::state);
}

}  // namespace engine
