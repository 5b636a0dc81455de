/*
 * Fills the panel once, at start: each complete entry in the settings becomes a cell cloned under
 * the container, and the layout is rebuilt when the loop is over. The close button is wired
 * outside that branch, so a panel that could not build its list can still be closed.
 */
#include "tollwick/promotion/GamePromotionCanvas.h"

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tollwick/runtime/SafeTemplate.h"

namespace Tollwick::GamePromotion {

void GamePromotionCanvas::OnStart() {
    if (settings && container && listItemPrefab) {
        const auto& games = settings->otherGames;
        for (auto it = games.rbegin(); it != games.rend(); ++it) {
            if (!it->IsComplete()) {
                engine::Log::Warning("A promoted game without a picture or a store link was left out of the panel.");
                continue;
            }
            GamePromotionListItem* cell = SafeTemplate::Clone(listItemPrefab, &container->GetTransform());
            if (!cell) break;  // a broken cell template: logged once, not per game
            cell->SetOtherGame(*it);
        }
        // Once, after the last clone, so ten games cost one rebuild and not ten.
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
    } else {
        engine::Log::Warning("The promotion panel '" + Owner().Name() +
                             "' lacks its games, container or cell template.");
    }
    if (closeButton) {
        // The listener keeps a Ref and tests it, so a click that arrives when the panel no longer
        // exists does nothing.
        closeButton->onClick.AddListener([self = engine::Ref<GamePromotionCanvas>(this)] {
            if (self) engine::Engine::Current().Destroy(&self->Owner());
        });
    }
}

void GamePromotionCanvas::Register() {
    engine::TypeRegistry::Register<GamePromotionCanvas>("GamePromotionCanvas")
        .Field("closeButton", &GamePromotionCanvas::closeButton)
        .Field("settings", &GamePromotionCanvas::settings)
        .Field("container", &GamePromotionCanvas::container)
        .Field("listItemPrefab", &GamePromotionCanvas::listItemPrefab);
}

}  // namespace Tollwick::GamePromotion
