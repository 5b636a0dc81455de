/*
 * Describes the promotion data to the type registry. The strings are names apart from the C++
 * members: renaming a member need not touch them, but changing one breaks data that uses the old
 * name.
 */
#include "tollwick/promotion/GamePromotionSettings.h"

#include "engine/data/TypeRegistry.h"

namespace Tollwick::GamePromotion {

void GamePromotionSettings::Register() {
    engine::TypeRegistry::Register<OtherGame>("OtherGame")
        .Field("androidStoreUrl", &OtherGame::androidStoreUrl)
        .Field("iosStoreUrl", &OtherGame::iosStoreUrl)
        .Field("image", &OtherGame::image);
    engine::TypeRegistry::Register<GamePromotionSettings>("GamePromotionSettings")
        .Field("otherGames", &GamePromotionSettings::otherGames);
}

}  // namespace Tollwick::GamePromotion
