#pragma once
// A hook on an animator state: beside the animator on its object, it is
// called each time the animator leaves the state it names (every state when
// it names none). Derive from it and register with .Base<StateExitHook>().

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/AnimatorStateInfo.h"

namespace engine {

class Animator;

class StateExitHook : public Component {
public:
    std::string state;

    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*left*/, int /*layerIndex*/) {}

    bool AppliesTo(const AnimatorStateInfo& left) const { return state.empty() || left.IsName(state); }

    static void Register();
};

}  // namespace engine
