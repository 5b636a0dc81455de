#pragma once
// A button that opens the privacy policy in the player's language.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick::URLManager {

class PrivacyPolicyButton : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

private:
    engine::Ref<engine::Button> button;
};

}  // namespace Tollwick::URLManager
