#pragma once
// The consent step: when its scene starts it has the consent SDK refresh the
// player's consent information, lets the SDK show its form when one is
// required, and then loads scenePath one second later, or raises onComplete
// when no scene is set. A failed update or form still completes: the player
// always goes on, and so does one the SDK never answers (see
// ANSWER_TIMEOUT_SECONDS). The SDK answers on the main thread.

#include <functional>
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

    using FormAnswer = std::function<void(const std::optional<services::consent::FormError>& error)>;

    // How long the privacy choices wait for the SDK and the player together.
    static constexpr double PRIVACY_FORM_TIMEOUT_SECONDS = 120.0;

    // Shows the consent form again so the player can change the answer (the
    // settings panel's privacy choices), updating the consent information
    // first when that has not happened yet. `done` is called once, on the
    // main thread: none after the player chose, else the error. A form left
    // unanswered for `timeoutSeconds` of real time is taken off the screen,
    // the earlier answer kept, and `done` gets TimedOut.
    static void ShowPrivacyOptionsForm(FormAnswer done, double timeoutSeconds = PRIVACY_FORM_TIMEOUT_SECONDS);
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
