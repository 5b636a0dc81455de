/*
 * Resets every parameter by name as the state is left, whichever one started the animation.
 */
#include "game/economy/GemsTextAnimBehaviour.h"

void GemsTextAnimBehaviour::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& /*left*/,
                                        int /*layerIndex*/) {
    for (const auto& p : animator.Parameters()) animator.ResetTrigger(p.name);
}
