/*
 * Holds its own copy of one game and ties the cell's picture and button to it. The click reads
 * that copy only when it happens, so SetOtherGame may run before or after OnStart, and a later
 * call redirects the same button.
 */
#include "tollwick/promotion/GamePromotionListItem.h"

#include "engine/data/TypeRegistry.h"
#include "tollwick/runtime/URLOpener.h"

namespace Tollwick::GamePromotion {

void GamePromotionListItem::SetOtherGame(const OtherGame& game) {
    otherGame = game;
    if (image) image->SetSprite(game.image.Get());
}

void GamePromotionListItem::OnStart() {
    if (!downloadButton) return;
    downloadButton->onClick.AddListener([self = engine::Ref<GamePromotionListItem>(this)] {
        if (self && self->otherGame && !self->otherGame->androidStoreUrl.empty())
            URLOpener::Open(self->otherGame->androidStoreUrl);
    });
}

void GamePromotionListItem::Register() {
    engine::TypeRegistry::Register<GamePromotionListItem>("GamePromotionListItem")
        .Field("image", &GamePromotionListItem::image)
        .Field("downloadButton", &GamePromotionListItem::downloadButton);
}

}  // namespace Tollwick::GamePromotion
