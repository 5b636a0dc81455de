#pragma once
// A button that opens the privacy policy in the player's language.

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick::URLManager {

class PrivacyPolicyButton : public ButtonBehaviour {
protected:
    void OnClicked() override;
};

}  // namespace Tollwick::URLManager
