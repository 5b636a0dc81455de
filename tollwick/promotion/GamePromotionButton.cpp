#include "tollwick/promotion/GamePromotionButton.h"

#include "tollwick/promotion/GamePromotionManager.h"

namespace Tollwick::GamePromotion {

void GamePromotionButton::OnCreated() {
    // It works through a button on its own object, so there always is one.
    if (!GetComponent<engine::Button>()) Owner().AddComponent<engine::Button>();
}

void GamePromotionButton::OnStart() {
    button = GetComponent<engine::Button>();
    if (button) button->onClick.AddListener([] { GamePromotionManager::Show(); });
}

}  // namespace Tollwick::GamePromotion
