/*
 * Writes through a freshly taken module address; without a system, nothing happens.
 */
#include "game/run/ParticlesColorController.h"

void ParticlesColorController::SetStartColor(engine::Color color) {
    if (!system) return;
    module = &system->main;
    module->startColor = color;
}
