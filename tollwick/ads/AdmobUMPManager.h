#pragma once
// The consent step: when its scene starts it has the consent SDK refresh the
// player's consent information, lets the SDK show its form when one is
// required, and then loads scenePath one second later, or raises onComplete
// when no scene is set. A failed update or form still completes: the player
// always goes on. The SDK answers on the main thread.

#include <optional>
#include <string>

#include "engine/data/UIEvent.h"
#include "engine/scene/Engine.h"
#include "services/consent/FormError.h"

namespace Tollwick::AdmobAdManager {

class AdmobUMPManager : public engine::Component {
public:
    bool loadSceneAfterComplete = false;
    engine::UIEvent onComplete;
    std::string scenePath;
    bool underAge = false;

    void OnStart() override;

    static void Register();

private:
    void OnConsentInfoUpdated(const std::optional<services::consent::FormError>& error);
    engine::Routine Complete();
};

}  // namespace Tollwick::AdmobAdManager
