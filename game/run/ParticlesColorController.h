#pragma once
// A target for colour events in the scene: sets the start colour of one
// particle system.

#include "engine/core/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Engine.h"

class ParticlesColorController : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> system;

    void SetStartColor(engine::Color color);

private:
    engine::ParticleSystem::MainModule* module = nullptr;
};
