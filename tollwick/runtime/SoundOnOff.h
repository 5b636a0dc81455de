#pragma once
// A button that mutes and unmutes every sound at once and remembers the
// choice between launches.

#include "engine/render/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Tollwick {

class SoundOnOff : public engine::Component {
public:
    engine::Ref<engine::Sprite> soundOnSprite;
    engine::Ref<engine::Sprite> soundOffSprite;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;

    static bool IsSoundOff();
    // Shows the stored choice again, after something else changed it.
    void Refresh() { SetSoundOff(IsSoundOff()); }

    void OnCreated() override;
    void OnStart() override;

private:
    void SetSoundOff(bool isOff);
};

}  // namespace Tollwick
