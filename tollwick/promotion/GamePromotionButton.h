#pragma once
// A button that opens the cross-promotion panel.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick::GamePromotion {

class GamePromotionButton : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Button> button;
};

}  // namespace Tollwick::GamePromotion
