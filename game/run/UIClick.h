#pragma once
// Put on a button: every press plays the click cue.

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

class UIClick : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void OnCreated() override;
    void OnStart() override;

private:
    static void PlayClick();
};
