/*
 * A click asks the manager for a panel and drops the returned pointer.
 */
#include "tollwick/promotion/GamePromotionButton.h"

#include "tollwick/promotion/GamePromotionManager.h"

namespace Tollwick::GamePromotion {

void GamePromotionButton::OnClicked() { GamePromotionManager::Show(); }

}  // namespace Tollwick::GamePromotion
