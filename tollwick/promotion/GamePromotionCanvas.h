#pragma once
// The cross-promotion panel, the root of the template "GamePromotionCanvas".
// Before its first frame it builds a cell per game, last game first, lays
// them out at once, and lets its close button remove the whole panel.
// Entries without a picture or a store page get no cell.

#include "engine/data/Template.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tollwick/promotion/GamePromotionListItem.h"
#include "tollwick/promotion/GamePromotionSettings.h"

namespace Tollwick::GamePromotion {

class GamePromotionCanvas : public engine::Component {
public:
    void OnStart() override;

    static void Register();

private:
    // Answers false on Android; nothing in this game asks.
    bool IsIOS() const { return false; }

    engine::Ref<engine::Button> closeButton;
    engine::Ref<GamePromotionSettings> settings;
    engine::Ref<engine::RectTransform> container;
    engine::TemplateRef<GamePromotionListItem> listItemPrefab;
};

}  // namespace Tollwick::GamePromotion
