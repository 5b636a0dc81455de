#pragma once
// A button that opens the game's store page, where players rate it.

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick::URLManager {

class StoreButton : public ButtonBehaviour {
protected:
    void OnClicked() override;
};

}  // namespace Tollwick::URLManager
