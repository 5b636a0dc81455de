#pragma once
// A button that shows the consent form again, so the player can change the
// answer given at the first start. While its form is up, further presses do
// nothing.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace Tollwick::AdmobAdManager {

class PrivacyChoicesButton : public engine::Component {
public:
    void OnCreated() override;
    void OnStart() override;

    static void Register();

private:
    void Show();

    engine::Ref<engine::Button> button;
    bool waiting = false;
};

}  // namespace Tollwick::AdmobAdManager
