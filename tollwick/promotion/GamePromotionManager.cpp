/*
 * Works through settings, list, template and clone in that order, and the first one that yields
 * nothing ends the call with null. The panel's template is therefore not even loaded when the list
 * is empty.
 */
#include "tollwick/promotion/GamePromotionManager.h"

#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "tollwick/promotion/GamePromotionCanvas.h"
#include "tollwick/promotion/GamePromotionSettings.h"
#include "tollwick/runtime/SafeTemplate.h"

namespace Tollwick::GamePromotion {

GamePromotionCanvas* GamePromotionManager::Show() {
    const auto* settings = engine::Resources::Load<GamePromotionSettings>("GamePromotionSettings");
    if (!settings || settings->otherGames.empty()) return nullptr;
    engine::Template* panel = engine::Resources::LoadTemplate("GamePromotionCanvas");
    if (!panel) return nullptr;
    engine::SceneObject* obj = SafeTemplate::Clone(*panel);
    // The clone is the panel's whole object, while callers get the component on it.
    return obj ? obj->GetComponent<GamePromotionCanvas>() : nullptr;
}

}  // namespace Tollwick::GamePromotion
