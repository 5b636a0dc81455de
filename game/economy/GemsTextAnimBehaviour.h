#pragma once
// On the gem label's animated state: leaving it clears every flag of the
// animator, so the next gems added play it again.

#include "engine/ui/Animator.h"
#include "engine/ui/StateExitHook.h"

class GemsTextAnimBehaviour : public engine::StateExitHook {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& left, int layerIndex) override;
};
