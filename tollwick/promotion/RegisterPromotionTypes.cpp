/*
 * Gathers the promotion types' registration in one call: the data first, then the cell, then the
 * panel that refers to it.
 */
#include "tollwick/promotion/RegisterPromotionTypes.h"

#include "engine/data/TypeRegistry.h"
#include "tollwick/promotion/GamePromotionButton.h"
#include "tollwick/promotion/GamePromotionCanvas.h"
#include "tollwick/promotion/GamePromotionListItem.h"
#include "tollwick/promotion/GamePromotionSettings.h"

namespace Tollwick::GamePromotion {

void RegisterPromotionTypes() {
    GamePromotionSettings::Register();
    GamePromotionListItem::Register();
    GamePromotionCanvas::Register();
    // The button has no fields to describe, so it needs no Register method.
    engine::TypeRegistry::Register<GamePromotionButton>("GamePromotionButton");
}

}  // namespace Tollwick::GamePromotion
