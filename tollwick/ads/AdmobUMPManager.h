#pragma once
// The consent step: when its scene starts it has the consent SDK refresh the
// player's consent information, lets the SDK show its form when one is
// required, and then loads scenePath one second later, or raises onComplete
// when no scene is set. A failed update or form still completes: the player
// always goes on, and so does one the SDK never answers (see
// ANSWER_TIMEOUT_SECONDS). The SDK answers on the main thread.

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

    // An SDK that never answers (an update, or a form that never shows)
    // would hold the player here for ever: past this many real seconds the
    // step completes as if the SDK had failed.
    static constexpr double ANSWER_TIMEOUT_SECONDS = 10.0;

    void OnStart() override;

    static void Register();

private:
    void OnConsentInfoUpdated(const std::optional<services::consent::FormError>& error);
    engine::Routine Complete();
    void Finish();
    engine::Routine Watchdog();
    bool finished_ = false;
};

}  // namespace Tollwick::AdmobAdManager
