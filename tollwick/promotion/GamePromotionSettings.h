#pragma once
// The games to promote, found by the resource name "GamePromotionSettings".

#include <vector>

#include "engine/data/Asset.h"
#include "tollwick/promotion/OtherGame.h"

namespace Tollwick::GamePromotion {

class GamePromotionSettings : public engine::Asset {
public:
    std::vector<OtherGame> otherGames;

    static void Register();
};

}  // namespace Tollwick::GamePromotion
