#pragma once
// Shows the portrait layout while the screen is not wider than it is high
// (a square screen counts as portrait) and the landscape one otherwise,
// switching only when the aspect ratio changes.

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"

namespace Tollwick::AppTrackingTransparency {

class AutoSwitchLayout : public engine::Component {
public:
    engine::Ref<engine::RectTransform> portraitModeLayoutTransform;
    engine::Ref<engine::RectTransform> landscapeModeLayoutTransform;

    void OnUpdate() override;

    float PreviousAspectRatio() const { return m_PreviousAspectRatio; }

    // The equality the switch uses: relative to the larger magnitude, with a
    // floor of eight times the smallest positive float.
    static bool Approximately(float a, float b);

    static void Register();

private:
    float m_PreviousAspectRatio = 0;
};

}  // namespace Tollwick::AppTrackingTransparency
