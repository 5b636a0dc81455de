#pragma once
// A target for colour events in the scene: sets the fog colour.

#include "engine/core/Color.h"
#include "engine/scene/Engine.h"

class FogColor : public engine::Component {
public:
    void SetColor(engine::Color color);
};
