#include "tollwick/ads/AdmobUMPManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "services/consent/ConsentDebugSettings.h"
#include "services/consent/ConsentInformation.h"
#include "services/consent/ConsentRequestParameters.h"

namespace Tollwick::AdmobAdManager {

using services::consent::ConsentInformation;
using services::consent::FormError;

void AdmobUMPManager::OnStart() {
    services::consent::ConsentDebugSettings debugSettings;
    debugSettings.debugGeography = services::consent::DebugGeography::Disabled;
    services::consent::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = underAge;
    parameters.debugSettings = debugSettings;

    ConsentInformation* consent = ConsentInformation::Current();
    if (!consent) {
        // A wiring fault, not the player's: say so and let the player through.
        engine::Log::Error("No consent SDK is running; the consent step is skipped.");
        Finish();
        return;
    }
    StartRoutine(Watchdog());
    // The answer comes through the main-thread queue; this scene may have gone by then.
    const engine::Ref<AdmobUMPManager> self = this;
    consent->Update(parameters, [self](const std::optional<FormError>& error) {
        if (AdmobUMPManager* manager = self.Get()) manager->OnConsentInfoUpdated(error);
    });
}

void AdmobUMPManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
    ConsentInformation* consent = ConsentInformation::Current();
    if (error || !consent) {
        Finish();
        return;
    }
    const engine::Ref<AdmobUMPManager> self = this;
    consent->LoadAndShowConsentFormIfRequired([self](const std::optional<FormError>&) {
        if (AdmobUMPManager* manager = self.Get()) manager->Finish();
    });
}

void AdmobUMPManager::Finish() {
    if (finished_) return;  // the SDK's late answer after the watchdog's
    finished_ = true;
    StartRoutine(Complete());
}

engine::Routine AdmobUMPManager::Watchdog() {
    // The SDK has the bound to answer; while its form is up the player is
    // reading it, and the clock starts again when the form goes.
    double quietSince = engine::Time::UnscaledNow();
    co_await engine::WaitUntil{[this, &quietSince] {
        if (finished_) return true;
        const double now = engine::Time::UnscaledNow();
        const ConsentInformation* consent = ConsentInformation::Current();
        if (consent && consent->HasForm()) quietSince = now;
        return now - quietSince >= ANSWER_TIMEOUT_SECONDS;
    }};
    if (finished_) co_return;
    engine::Log::Warning(fmt::format("The consent SDK did not answer within {} seconds; the game goes on as if it "
                                     "had failed.",
                                     ANSWER_TIMEOUT_SECONDS));
    Finish();
}

engine::Routine AdmobUMPManager::Complete() {
    if (loadSceneAfterComplete && !scenePath.empty()) {
        co_await engine::WaitSeconds{1.0f};
        engine::Engine::Current().Scenes().LoadScene(scenePath);
        co_return;
    }
    onComplete.Invoke();
}

void AdmobUMPManager::Register() {
    engine::TypeRegistry::Register<AdmobUMPManager>("AdmobUMPManager")
        .Field("loadSceneAfterComplete", &AdmobUMPManager::loadSceneAfterComplete)
        .Field("onComplete", &AdmobUMPManager::onComplete)
        .Field("scenePath", &AdmobUMPManager::scenePath)
        .Field("underAge", &AdmobUMPManager::underAge);
}

}  // namespace Tollwick::AdmobAdManager
