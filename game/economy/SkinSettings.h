#pragma once
// The skin catalogue, authored with the game and referenced directly by the
// SkinManager that uses it.

#include <vector>

#include "engine/data/Asset.h"
#include "game/economy/GameSkin.h"

class SkinSettings : public engine::Asset {
public:
    std::vector<GameSkin> skins;
    bool unlockAllSkins = false;
    int skinPrice = 100;
};
