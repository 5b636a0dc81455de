#pragma once
// A button that shows the consent form again, so the player can change the
// answer given at the first start. While its form is up, further presses do
// nothing.

#include "tollwick/runtime/ButtonBehaviour.h"

namespace Tollwick::AdmobAdManager {

class PrivacyChoicesButton : public ButtonBehaviour {
public:
    static void Register();

protected:
    void OnClicked() override;

private:
    bool waiting = false;
};

}  // namespace Tollwick::AdmobAdManager
