#pragma once
// One promoted game in the panel: its picture and a download button that
// opens its store page. The panel stays open behind the store.

#include <optional>

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tollwick/promotion/OtherGame.h"

namespace Tollwick::GamePromotion {

class GamePromotionListItem : public engine::Component {
public:
    // None until the panel assigns one.
    const std::optional<OtherGame>& GetOtherGame() const { return otherGame; }
    // Shows the game's picture at once.
    void SetOtherGame(const OtherGame& game);

    void OnStart() override;

    static void Register();

private:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> downloadButton;
    std::optional<OtherGame> otherGame;
};

}  // namespace Tollwick::GamePromotion
