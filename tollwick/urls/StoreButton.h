#pragma once
// A button that opens the game's store page, where players rate it.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick::URLManager {

class StoreButton : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Button> button;
};

}  // namespace Tollwick::URLManager
