#pragma once
// A button that opens the cross-promotion panel.

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick::GamePromotion {

class GamePromotionButton : public ButtonBehaviour {
protected:
    void OnClicked() override;
};

}  // namespace Tollwick::GamePromotion
