#pragma once
// Free gems for a rewarded advertisement. The button is ready (enabledColor)
// while the stored "canAddGems" flag allowed it when the button was enabled
// and an advertisement can be shown; a granted reward adds FREE_GEMS and
// leaves it unavailable until it is enabled again.
//
// The ad manager may answer on its own thread: the answer is only handed to
// the main-thread queue, and the gems, the colour and onGemsAdded all change
// in that queued step.

#include "engine/core/Color.h"
#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class AddGemsButton : public engine::Component {
public:
    static constexpr int FREE_GEMS = 20;

    engine::Color enabledColor = engine::Color::white;
    engine::Color disabledColor = engine::Color::white;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::UIEvent onGemsAdded;
    bool isRewardedAdReady = false;  // as seen in the last frame
    bool canAddGems = false;         // the stored flag, copied when enabled

    engine::Color EnabledColor() const { return enabledColor; }
    void SetEnabledColor(engine::Color c);
    engine::Color DisabledColor() const { return disabledColor; }
    void SetDisabledColor(engine::Color c) { disabledColor = c; }

    // Clears the stored free-gems flag (PlayerProgress), saved at once.
    void DisableGemAdd();

    void OnStart() override;
    void OnEnabled() override;
    void OnUpdate() override;

    // What a click does: asks for the advertisement when the button is ready.
    void OnClick();
    // The main-thread step after the ad manager's answer.
    void OnRewardAnswer(bool rewarded);

private:
    void Tint(engine::Color c);
};
