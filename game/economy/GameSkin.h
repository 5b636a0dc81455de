#pragma once
// One look for the ball: the material it wears, in the game and in the shop.
// Its place in the catalogue is its number everywhere.

#include "engine/render/Material.h"
#include "engine/scene/Object.h"

struct GameSkin {
    engine::Ref<engine::Material> material;
};
